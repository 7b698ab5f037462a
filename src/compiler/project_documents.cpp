#include "compiler/project_documents.h"

#include <array>
#include <utility>

#include "documents/document_specs.h"

namespace plexor::compiler {

DocumentError located_error(std::string_view document, int row, int item, std::string attribute,
                            std::string text, const std::string& what) {
    std::string message(document);
    if (row > 0) {
        // Emergency word rows sit inside their frame node.
        message += item > 0
                       ? ", frame " + std::to_string(row) + ", register " + std::to_string(item)
                       : ", row " + std::to_string(row);
    }
    message += ": ";
    if (!attribute.empty())
        message += "attribute \"" + attribute + "\" ";
    message += what;
    return DocumentError{std::string(document), row, std::move(attribute), std::move(text),
                         std::move(message),    item};
}

namespace {

std::optional<DocumentError> load(const std::filesystem::path& project_dir, std::string_view name,
                                  LoadedDocument& document) {
    document = load_document(project_dir / name);
    if (document.status != LoadStatus::Malformed)
        return std::nullopt;
    DocumentError error;
    error.document = name;
    error.text = document.line > 0 ? document.where() : document.parse_error;
    error.message =
        std::string(name) + " cannot be read as XML (" + error.text + "); nothing was compiled";
    return error;
}

}  // namespace

std::optional<DocumentError> load_project_documents(const std::filesystem::path& project_dir,
                                                    ProjectDocuments& out) {
    // Loaded in this order, so that of several unreadable documents the first
    // is the one reported.
    const std::array<std::pair<std::string_view, LoadedDocument*>, 10> documents = {{
        {documents::kParGen.file, &out.ParGen},
        {documents::kSdo.file, &out.Sdo.xml},
        {documents::kSdoServer.file, &out.Sdo_Server.xml},
        {documents::kEmcyDef.file, &out.Emcy_Def.xml},
        {documents::kEmcyWord.file, &out.Emcy_Word.xml},
        {documents::kRpdoDef.file, &out.Rpdo_Def.xml},
        {documents::kSdoPdo.file, &out.Sdo_Pdo.xml},
        {documents::kTransmitPdo.file, &out.Transmit_Pdo.xml},
        {documents::kTransmitPdoDefine.file, &out.Transmit_PDO_Define.xml},
        {documents::kNodeGuard.file, &out.NodeGuard.xml},
    }};
    for (const auto& [name, document] : documents) {
        if (auto error = load(project_dir, name, *document))
            return error;
    }

    for (TableDocument* table :
         {&out.Sdo, &out.Sdo_Server, &out.Emcy_Def, &out.Rpdo_Def, &out.Sdo_Pdo, &out.Transmit_Pdo,
          &out.Transmit_PDO_Define, &out.NodeGuard})
        table->rows.read_rows(document_root(table->xml.doc));
    FrameDocument& words = out.Emcy_Word;
    const pugi::xml_node frames = document_root(words.xml.doc);
    for (pugi::xml_node frame = frames.first_child(); frame; frame = frame.next_sibling()) {
        words.registers.read_rows(frame);
        words.frame_ends.push_back(words.registers.size());
    }
    return std::nullopt;
}

}  // namespace plexor::compiler
