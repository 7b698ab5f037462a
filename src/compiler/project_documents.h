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
#include "documents/document_specs.h"

namespace plexor::compiler {

// A table document: whether it exists, and its rows (the child nodes of its
// root) with the attributes of its layout read.
struct TableDocument {
    TableDocument(const documents::DocumentSpec& spec, std::span<const std::string_view> layout)
        : spec(spec), rows(layout) {}

    const documents::DocumentSpec& spec;
    LoadStatus status = LoadStatus::Missing;
    DocumentFields rows;

    bool loaded() const { return status == LoadStatus::Loaded; }
};

// emcyword.xml: one frame node under its root for each emergency, each frame
// node holding its registers as child nodes.
struct FrameDocument {
    LoadStatus status = LoadStatus::Missing;
    DocumentFields registers{kEmcyWordLayout.names};  // all frames' registers in order
    std::vector<std::size_t> frame_ends;              // frame f: registers [end of f - 1, end of f)

    bool loaded() const { return status == LoadStatus::Loaded; }
    std::size_t frames() const { return frame_ends.size(); }
    RowRange frame(std::size_t f) const {
        const std::size_t first = f == 0 ? 0 : frame_ends[f - 1];
        return RowRange(registers, first, frame_ends[f] - first);
    }
};

// The ten documents of a configuration, each loaded and its rows read once per
// compilation, and read by the compact build and both table builds.
struct ProjectDocuments {
    LoadedDocument ParGen;
    TableDocument Sdo{documents::kSdo, kSdoLayout.names};
    TableDocument Sdo_Server{documents::kSdoServer, kSdoServerLayout.names};
    TableDocument Emcy_Def{documents::kEmcyDef, kEmcyDefLayout.names};
    FrameDocument Emcy_Word;
    TableDocument Rpdo_Def{documents::kRpdoDef, kRpdoDefLayout.names};
    TableDocument Sdo_Pdo{documents::kSdoPdo, kSdoPdoLayout.names};
    TableDocument Transmit_Pdo{documents::kTransmitPdo, kTransmitPdoLayout.names};
    TableDocument Transmit_PDO_Define{documents::kTransmitPdoDefine,
                                      kTransmitPdoDefineLayout.names};
    TableDocument NodeGuard{documents::kNodeGuard, kNodeGuardLayout.names};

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
