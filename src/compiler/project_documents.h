#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/xml_doc.h"
#include "compiler/compile_project.h"
#include "compiler/document_fields.h"
#include "documents/document_specs.h"

namespace plexor::compiler {

// A table document: whether it exists, and its rows (the child nodes of its
// root) with every field read.
template <class Document>
struct TableDocument {
    static constexpr const documents::DocumentSpec& spec = Document::spec;

    LoadStatus status = LoadStatus::Missing;
    DocumentFields<Document> rows;

    bool loaded() const { return status == LoadStatus::Loaded; }
    void clear() {
        status = LoadStatus::Missing;
        rows.clear();
    }
};

using EmcyWordDocument = documents::emcy_word::Document;

// What a document that is not there reads as.
extern const LoadedDocument kNoDocument;

// emcyword.xml: one frame node under its root for each emergency, each frame
// node holding its registers as child nodes.
struct FrameDocument {
    LoadStatus status = LoadStatus::Missing;
    DocumentFields<EmcyWordDocument> registers;  // all frames' registers in order
    std::vector<std::size_t> frame_ends;         // frame f: registers [end of f - 1, end of f)

    bool loaded() const { return status == LoadStatus::Loaded; }
    void clear() {
        status = LoadStatus::Missing;
        registers.clear();
        frame_ends.clear();
    }
    std::size_t frames() const { return frame_ends.size(); }
    RowRange<EmcyWordDocument> frame(std::size_t f) const {
        const std::size_t first = f == 0 ? 0 : frame_ends[f - 1];
        return RowRange<EmcyWordDocument>(registers, first, frame_ends[f] - first);
    }
};

// The ten documents of a configuration with their rows read as the compiler
// reads them, once per reading of the configuration, and read by the compact
// build and both table builds.
struct ProjectDocuments {
    // ParGen.xml as read, held by the configuration this was read from.
    const LoadedDocument* ParGen = &kNoDocument;
    TableDocument<documents::sdo_client::Document> Sdo;
    TableDocument<documents::sdo_server::Document> Sdo_Server;
    TableDocument<documents::emcy_def::Document> Emcy_Def;
    FrameDocument Emcy_Word;
    TableDocument<documents::rpdo_def::Document> Rpdo_Def;
    TableDocument<documents::sdo_pdo::Document> Sdo_Pdo;
    TableDocument<documents::transmit_pdo::Document> Transmit_Pdo;
    TableDocument<documents::transmit_pdo_define::Document> Transmit_PDO_Define;
    TableDocument<documents::node_guard::Document> NodeGuard;

    ProjectDocuments() = default;
    ProjectDocuments(const ProjectDocuments&) = delete;
    ProjectDocuments& operator=(const ProjectDocuments&) = delete;

    void clear();
};

// Reads the rows of the documents as loaded (in the order of
// documents::kAllDocuments) into `out`, replacing what it held; `out` then
// points into `loaded`. A missing document is not an error; one that cannot
// be read or is not well-formed XML stops the compilation, with its name and
// where parsing failed.
// One document of them, read into its place in `out`; documents are read
// in the order of documents::kAllDocuments.
std::optional<DocumentError> read_project_document(const documents::DocumentSpec& spec,
                                                   const LoadedDocument& loaded,
                                                   ProjectDocuments& out);
std::optional<DocumentError> read_project_documents(
    std::span<const LoadedDocument, documents::kAllDocuments.size()> loaded, ProjectDocuments& out);

// Composes the error's message from its document, row, item and attribute.
// `what` is the part after the location, e.g. "is missing".
DocumentError located_error(std::string_view document, int row, int item, std::string attribute,
                            std::string text, const std::string& what);

}  // namespace plexor::compiler
