#pragma once

#include <filesystem>

#include "check/findings.h"
#include "language/lang_table.h"

namespace plexor::check {

// The configuration in `project_dir` checked as a whole: each document read
// once through its editor's own loading and checked by that editor's own
// checks, then the builds run in memory and the documents compared with one
// another. Nothing is written. Editor messages are in the language of
// `texts`.
CheckReport Check_Configuration(const std::filesystem::path& project_dir,
                                const language::LangTable& texts);

}  // namespace plexor::check
