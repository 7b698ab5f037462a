#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/xml_doc.h"
#include "compiler/compile_project.h"

namespace plexor::compiler {

// The ten documents of a configuration, each loaded once per compilation and
// read by the compact build and both table builds.
struct ProjectDocuments {
    LoadedDocument ParGen;
    LoadedDocument Sdo;
    LoadedDocument Sdo_Server;
    LoadedDocument Emcy_Def;
    LoadedDocument Emcy_Word;
    LoadedDocument Rpdo_Def;
    LoadedDocument Sdo_Pdo;
    LoadedDocument Transmit_Pdo;
    LoadedDocument Transmit_PDO_Define;
    LoadedDocument NodeGuard;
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
