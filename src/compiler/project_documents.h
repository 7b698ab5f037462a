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
#include "compiler/document_layouts.h"

namespace plexor::compiler {

// A table document: the loaded XML and its rows, the child nodes of its root,
// with the attributes of its layout read.
struct TableDocument {
    explicit TableDocument(std::span<const std::string_view> layout) : rows(layout) {}

    LoadedDocument xml;
    DocumentFields rows;

    bool loaded() const { return xml.loaded(); }
};

// emcyword.xml: one frame node under its root for each emergency, each frame
// node holding its registers as child nodes.
struct FrameDocument {
    LoadedDocument xml;
    DocumentFields registers{kEmcyWordLayout.names};  // all frames' registers in order
    std::vector<std::size_t> frame_ends;              // frame f: registers [end of f - 1, end of f)

    bool loaded() const { return xml.loaded(); }
    std::size_t frames() const { return frame_ends.size(); }
    RowRange frame(std::size_t f) const {
        const std::size_t first = f == 0 ? 0 : frame_ends[f - 1];
        return RowRange(registers, first, frame_ends[f] - first);
    }
};

// The ten documents of a configuration, each loaded and its rows read once per
// compilation, and read by the compact build and both table builds. The rows
// point into the documents, so the record stays where it was loaded.
struct ProjectDocuments {
    LoadedDocument ParGen;
    TableDocument Sdo{kSdoLayout.names};
    TableDocument Sdo_Server{kSdoServerLayout.names};
    TableDocument Emcy_Def{kEmcyDefLayout.names};
    FrameDocument Emcy_Word;
    TableDocument Rpdo_Def{kRpdoDefLayout.names};
    TableDocument Sdo_Pdo{kSdoPdoLayout.names};
    TableDocument Transmit_Pdo{kTransmitPdoLayout.names};
    TableDocument Transmit_PDO_Define{kTransmitPdoDefineLayout.names};
    TableDocument NodeGuard{kNodeGuardLayout.names};

    ProjectDocuments() = default;
    ProjectDocuments(const ProjectDocuments&) = delete;
    ProjectDocuments& operator=(const ProjectDocuments&) = delete;
};

// Loads every document of `project_dir` into `out`. A missing document is
// not an error; one that cannot be read or is not well-formed XML stops the
// compilation, with its name and where parsing failed.
std::optional<DocumentError> load_project_documents(const std::filesystem::path& project_dir,
                                                    ProjectDocuments& out);

// Composes the error's message from its document, row, item and attribute.
// `what` is the part after the location, e.g. "is missing".
DocumentError located_error(std::string_view document, int row, int item, std::string attribute,
                            std::string text, const std::string& what);

}  // namespace plexor::compiler
