#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "check/findings.h"
#include "check/loaded_configuration.h"
#include "check/register_uses.h"
#include "language/lang_table.h"

namespace plexor::check {

// The passes of the whole-configuration check, each adding its findings in
// document order and row order.

// Every check the editors' OK runs: the communication parameters' first
// refusal, each table's failing rows and the definition registers the forms
// would refuse.
void add_editor_findings(const LoadedConfiguration& configuration, const language::LangTable& texts,
                         std::vector<Finding>& out);

// The compilation and the EDS file, built in memory; also the rows each
// device table would hold.
void add_build_findings(const LoadedConfiguration& configuration, const language::LangTable& texts,
                        std::vector<Finding>& out, std::vector<TableCapacity>& capacity);

// Registers used by more than one document; COB-IDs used by more than one PDO.
// Their sentences are in the language of `texts`.
void add_conflict_findings(const LoadedConfiguration& configuration,
                           std::span<const RegisterUse> uses, const language::LangTable& texts,
                           std::vector<Finding>& out);

// Definitions naming no frame, byte positions past their frame, registers
// filled by nothing, rows the editors ignore.
void add_dangling_findings(const LoadedConfiguration& configuration,
                           const language::LangTable& texts, std::vector<Finding>& out);

// What CANopen masters refuse in the EDS and DCF files: a bit rate the
// files cannot select, SDO server entries they cannot describe.
void add_eds_findings(const LoadedConfiguration& configuration, const language::LangTable& texts,
                      std::vector<Finding>& out);

// What the nodes' dictionaries (their EDS or DCF files in the configuration)
// say against the tables: SDO client rows on objects a node does not have,
// of another size or access, guarded nodes that cannot be guarded, emergency
// rows of nodes that send none. A node without a dictionary gives nothing.
void add_dictionary_findings(const LoadedConfiguration& configuration,
                             const language::LangTable& texts, std::vector<Finding>& out);

}  // namespace plexor::check
