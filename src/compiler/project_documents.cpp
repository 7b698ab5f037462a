/*
 * Turns loaded documents into the compiler's value tables and words the errors that stop a
 * compilation. read_project_documents clears the output, then hands over the documents in a fixed
 * order; read_project_document picks the reader for each by the address of its spec. A malformed
 * document, a refused row or too many rows ends the reading, and what was stored before that stays
 * in the output. A missing document is no error: only its status tells it from one without rows.
 */
#include "compiler/project_documents.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "documents/document_specs.h"
#include "documents/row_cells.h"

namespace plexor::compiler {

DocumentError located_error(std::string_view document, int row, int item, std::string attribute,
                            std::string text, const std::string& what) {
    DocumentError error{Place{std::string(document), row, item, std::move(attribute)},
                        std::move(text), {}};
    // Built last, because place_heading is given the error with its place already filled in.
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
    // One row left out is enough to fail; the number kept does not matter here.
    if (not_kept == 0)
        return std::nullopt;
    DocumentError error;
    error.document = name;
    error.text = std::to_string(kept + not_kept);
    error.message = std::string(name) + " holds " + error.text +
                    " rows, far more than any table of the device; nothing was compiled";
    return error;
}

std::size_t child_count(pugi::xml_node parent) {
    return static_cast<std::size_t>(std::distance(parent.begin(), parent.end()));
}

// The texts of a document's values are part of its text, so room for as many
// bytes holds them all; what they do not use is never touched.
std::size_t text_bytes(const LoadedDocument& loaded) {
    return loaded.text ? loaded.text->size() : 0;
}

// The error that stops the compilation when the document could not be read.
std::optional<DocumentError> open_error(const LoadedDocument& loaded, std::string_view name) {
    if (loaded.status != LoadStatus::Malformed)
        return std::nullopt;
    // A line above 0 is what tells a parse failure from a file that could not be read, and it
    // decides which text becomes the reason.
    const bool located = loaded.line > 0;
    return unreadable(name, located ? loaded.where() : loaded.parse_error, located);
}

template <class Document>
std::optional<DocumentError> read_table(const LoadedDocument& loaded,
                                        TableDocument<Document>& table) {
    const std::string_view name = table.spec.file;
    if (auto error = open_error(loaded, name))
        return error;
    table.status = loaded.status;
    if (!loaded.loaded())
        return std::nullopt;
    const pugi::xml_node root = document_root(loaded.doc);
    // The cap keeps an overlong document from reserving room for rows that would be dropped
    // anyway.
    table.rows.reserve(std::min(child_count(root), documents::kMostRowsKept), text_bytes(loaded));
    std::size_t not_kept = 0;
    std::string refused;
    if (!documents::read_row_cells(root, table.spec, "", table.rows, not_kept, refused))
        return unreadable(name, std::move(refused), false);
    return too_many_rows(name, table.rows.size(), not_kept);
}

std::optional<DocumentError> read_frames(const LoadedDocument& loaded, FrameDocument& words) {
    const documents::DocumentSpec& spec = documents::kEmcyWord;
    if (auto error = open_error(loaded, spec.file))
        return error;
    words.status = loaded.status;
    if (!loaded.loaded())
        return std::nullopt;
    const pugi::xml_node root = document_root(loaded.doc);
    std::size_t rows = 0;
    // This pass only adds up the rows for a single reservation, with each frame capped on its own.
    for (pugi::xml_node frame = root.first_child(); frame; frame = frame.next_sibling())
        rows += std::min(child_count(frame), documents::kMostRowsKept);
    words.registers.reserve(rows, text_bytes(loaded));
    std::size_t not_kept = 0;
    for (pugi::xml_node frame = root.first_child(); frame; frame = frame.next_sibling()) {
        if (words.frames() == documents::kMostRowsKept) {
            // A frame past the limit counts once, however many registers it holds; any count above
            // zero stops the compilation.
            ++not_kept;
            continue;
        }
        std::string refused;
        const std::string where = "frame " + std::to_string(words.frames() + 1) + ", ";
        if (!documents::read_row_cells(frame, spec, where, words.registers, not_kept, refused))
            return unreadable(spec.file, std::move(refused), false);
        // Registers of all frames lie in one run, and this marks where each frame ends: frames of
        // 2, 0 and 3 registers give ends 2, 2, 5.
        words.frame_ends.push_back(words.registers.size());
    }
    return too_many_rows(spec.file, words.registers.size(), not_kept);
}

}  // namespace

// ParGen points here after a clear, so it is not null even before a document is read.
const LoadedDocument kNoDocument;

void ProjectDocuments::clear() {
    ParGen = &kNoDocument;
    Sdo.clear();
    Sdo_Server.clear();
    Emcy_Def.clear();
    Emcy_Word.clear();
    Rpdo_Def.clear();
    Sdo_Pdo.clear();
    Transmit_Pdo.clear();
    Transmit_PDO_Define.clear();
    NodeGuard.clear();
}

std::optional<DocumentError> read_project_document(const documents::DocumentSpec& spec,
                                                   const LoadedDocument& loaded,
                                                   ProjectDocuments& out) {
    if (&spec == &documents::kParGen) {
        if (auto error = open_error(loaded, spec.file))
            return error;
        // Only the address is kept, so `loaded` must outlive `out` and stay in place. A missing
        // document is stored this way too.
        out.ParGen = &loaded;
        return std::nullopt;
    }
    if (&spec == &documents::kEmcyWord)
        return read_frames(loaded, out.Emcy_Word);
    std::optional<DocumentError> error;
    // Compares the spec's address with that of each table and calls read_table with the matching
    // table's own type. A copy of a spec would match none and leave `error` empty, with nothing
    // read.
    auto read = [&](auto&... tables) {
        ((&tables.spec == &spec ? (void)(error = read_table(loaded, tables)) : (void)0), ...);
    };
    read(out.Sdo, out.Sdo_Server, out.Emcy_Def, out.Rpdo_Def, out.Sdo_Pdo, out.Transmit_Pdo,
         out.Transmit_PDO_Define, out.NodeGuard);
    return error;
}

std::optional<DocumentError> read_project_documents(
    std::span<const LoadedDocument, documents::kAllDocuments.size()> loaded, ProjectDocuments& out) {
    // Rows are appended to the tables, so without this those of an earlier reading would stay in
    // front of the new ones.
    out.clear();
    // Read in this order, so that of several unreadable documents the first
    // is the one reported.
    for (std::size_t i = 0; i < documents::kAllDocuments.size(); ++i) {
        // Entry i of `loaded` must be the document of spec i, as only the index pairs them. After
        // an error the later documents are not read.
        if (auto error = read_project_document(*documents::kAllDocuments[i], loaded[i], out))
            return error;
    }
    return std::nullopt;
}

}  // namespace plexor::compiler
