#include "compiler/project_documents.h"

#include <utility>

#include "documents/document_specs.h"

namespace plexor::compiler {

DocumentError located_error(std::string_view document, int row, int item, std::string attribute,
                            std::string text, const std::string& what) {
    DocumentError error{Place{std::string(document), row, item, std::move(attribute)},
                        std::move(text), {}};
    error.message = place_heading(error) + what;
    return error;
}

namespace {

// `located`: a parse failure with its place; otherwise the file itself could
// not be read, and `why` says so ("cannot be read: Permission denied").
std::optional<DocumentError> unreadable(std::string_view name, std::string why, bool located) {
    DocumentError error;
    error.document = name;
    error.text = std::move(why);
    error.message = std::string(name) +
                    (located ? " cannot be read as XML (" + error.text + ")" : " " + error.text) +
                    "; nothing was compiled";
    return error;
}

template <class Document>
std::optional<DocumentError> load_table(const std::filesystem::path& project_dir,
                                        TableDocument<Document>& table) {
    documents::TextRows read = documents::read_text_rows(project_dir / table.spec.file, table.spec);
    if (read.malformed())
        return unreadable(table.spec.file, read.parse_error, read.located);
    table.status = read.status;
    table.rows.append(std::move(read.rows));
    return std::nullopt;
}

std::optional<DocumentError> load_frames(const std::filesystem::path& project_dir,
                                         FrameDocument& words) {
    documents::TextFrames read =
        documents::read_text_frames(project_dir / documents::kEmcyWord.file, documents::kEmcyWord);
    if (read.malformed())
        return unreadable(documents::kEmcyWord.file, read.parse_error, read.located);
    words.status = read.status;
    for (std::vector<documents::TextRow>& frame : read.frames) {
        words.registers.append(std::move(frame));
        words.frame_ends.push_back(words.registers.size());
    }
    return std::nullopt;
}

}  // namespace

std::optional<DocumentError> load_project_documents(const std::filesystem::path& project_dir,
                                                    ProjectDocuments& out) {
    // Loaded in this order, so that of several unreadable documents the first
    // is the one reported.
    out.ParGen = load_document(project_dir / documents::kParGen.file);
    if (out.ParGen.status == LoadStatus::Malformed) {
        const bool located = out.ParGen.line > 0;
        return unreadable(documents::kParGen.file,
                          located ? out.ParGen.where() : out.ParGen.parse_error, located);
    }
    std::optional<DocumentError> error;
    auto load = [&](auto&... tables) {
        return ((error = load_table(project_dir, tables)).has_value() || ...);
    };
    if (load(out.Sdo, out.Sdo_Server, out.Emcy_Def))
        return error;
    if ((error = load_frames(project_dir, out.Emcy_Word)))
        return error;
    load(out.Rpdo_Def, out.Sdo_Pdo, out.Transmit_Pdo, out.Transmit_PDO_Define, out.NodeGuard);
    return error;
}

}  // namespace plexor::compiler
