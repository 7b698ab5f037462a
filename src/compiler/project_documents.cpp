#include "compiler/project_documents.h"

#include <array>
#include <utility>

#include "workspace/workspace.h"

namespace plexor::compiler {

CompileError located_error(std::string document, int row, int item, std::string attribute,
                           std::string text, const std::string& what) {
    std::string message = document;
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
    return CompileError{std::move(document), row, std::move(attribute), std::move(text),
                        std::move(message),  item};
}

namespace {

std::optional<CompileError> load(const std::filesystem::path& project_dir, const char* name,
                                 LoadedDocument& document) {
    document = load_document(project_dir / name);
    if (document.status != LoadStatus::Malformed)
        return std::nullopt;
    CompileError error;
    error.document = name;
    error.text = document.line > 0 ? document.where() : document.parse_error;
    error.message =
        std::string(name) + " cannot be read as XML (" + error.text + "); nothing was compiled";
    return error;
}

}  // namespace

std::optional<CompileError> load_project_documents(const std::filesystem::path& project_dir,
                                                   ProjectDocuments& out) {
    if (auto error = load(project_dir, workspace::kParGenFile, out.ParGen))
        return error;
    const std::array<std::pair<const char*, TableDocument*>, 9> tables = {{
        {workspace::kSdoFile, &out.Sdo},
        {workspace::kSdoServerFile, &out.Sdo_Server},
        {workspace::kEmcyDefFile, &out.Emcy_Def},
        {workspace::kEmcyWordFile, &out.Emcy_Word},
        {workspace::kRpdoDefFile, &out.Rpdo_Def},
        {workspace::kSdoPdoFile, &out.Sdo_Pdo},
        {workspace::kTransmitPdoFile, &out.Transmit_Pdo},
        {workspace::kTransmitPdoDefineFile, &out.Transmit_PDO_Define},
        {workspace::kNodeGuardFile, &out.NodeGuard},
    }};
    for (const auto& [name, table] : tables) {
        if (auto error = load(project_dir, name, table->xml))
            return error;
        table->rows = DocumentRows(document_root(table->xml.doc));
    }
    const pugi::xml_node frames = document_root(out.Emcy_Word.xml.doc);
    for (pugi::xml_node frame = frames.first_child(); frame; frame = frame.next_sibling())
        out.Emcy_Word_Frames.emplace_back(frame);
    return std::nullopt;
}

}  // namespace plexor::compiler
