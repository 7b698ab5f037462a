#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/xml_doc.h"
#include "compiler/compile_project.h"
#include "compiler/document_rows.h"

namespace plexor::compiler {

// A table document: the loaded XML and its rows, the child nodes of its root.
struct TableDocument {
    LoadedDocument xml;
    DocumentRows rows;

    bool loaded() const { return xml.loaded(); }
};

// The ten documents of a configuration, each loaded and its rows read once per
// compilation, and read by the compact build and both table builds. The rows
// point into the documents, so the record stays where it was loaded.
struct ProjectDocuments {
    LoadedDocument ParGen;
    TableDocument Sdo;
    TableDocument Sdo_Server;
    TableDocument Emcy_Def;
    TableDocument Emcy_Word;  // its rows are the frame nodes
    TableDocument Rpdo_Def;
    TableDocument Sdo_Pdo;
    TableDocument Transmit_Pdo;
    TableDocument Transmit_PDO_Define;
    TableDocument NodeGuard;
    // The registers of frame node f of emcyword.xml: the child nodes of that node.
    std::vector<DocumentRows> Emcy_Word_Frames;

    ProjectDocuments() = default;
    ProjectDocuments(const ProjectDocuments&) = delete;
    ProjectDocuments& operator=(const ProjectDocuments&) = delete;
};

// Loads every document of `project_dir` into `out`. A missing document is
// not an error; one that cannot be read or is not well-formed XML stops the
// compilation, with its name and where parsing failed.
std::optional<CompileError> load_project_documents(const std::filesystem::path& project_dir,
                                                   ProjectDocuments& out);

// Composes the error's message from its document, row, item and attribute.
// `what` is the part after the location, e.g. "is missing".
CompileError located_error(std::string document, int row, int item, std::string attribute,
                           std::string text, const std::string& what);

}  // namespace plexor::compiler
