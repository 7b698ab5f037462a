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

// Rows past those a reader keeps are far past every table of the device;
// the build would miss them, so nothing is built.
std::optional<DocumentError> too_many_rows(std::string_view name, std::size_t kept,
                                           std::size_t not_kept) {
    if (not_kept == 0)
        return std::nullopt;
    DocumentError error;
    error.document = name;
    error.text = std::to_string(kept + not_kept);
    error.message = std::string(name) + " holds " + error.text +
                    " rows, far more than any table of the device; nothing was compiled";
    return error;
}

template <class Document>
std::optional<DocumentError> load_table(const std::filesystem::path& project_dir,
                                        TableDocument<Document>& table) {
    documents::TextRows read = documents::read_text_rows(project_dir / table.spec.file, table.spec);
    if (read.malformed())
        return unreadable(table.spec.file, read.parse_error, read.located);
    if (auto error = too_many_rows(table.spec.file, read.rows.size(), read.rows_not_kept))
        return error;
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
    std::size_t kept = 0;
    for (const std::vector<documents::TextRow>& frame : read.frames)
        kept += frame.size();
    if (auto error = too_many_rows(documents::kEmcyWord.file, kept, read.rows_not_kept))
        return error;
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
