#pragma once

#include <filesystem>

#include "check/findings.h"
#include "check/register_map.h"
#include "compiler/configuration.h"
#include "language/lang_table.h"

namespace plexor::check {

// The configuration checked as a whole: each document taken through its
// editor's own loading and checked by that editor's own
// checks, then the builds run in memory and the documents compared with one
// another. Nothing is written. Editor messages are in the language of
// `texts`.
CheckReport Check_Configuration(const compiler::Configuration& configuration,
                                const language::LangTable& texts);
// The check and the register map of the configuration, taken from the one
// loading of its documents.
struct CheckedConfiguration {
    CheckReport report;
    RegisterMap map;
};
CheckedConfiguration check_and_map(const compiler::Configuration& configuration,
                                   const language::LangTable& texts);

// The same for the configuration in `project_dir`, read first.
CheckReport Check_Configuration(const std::filesystem::path& project_dir,
                                const language::LangTable& texts);

}  // namespace plexor::check
