#pragma once

// What the live view polls of a configuration, from its register map: every
// register once, read-write when a use lets the master write it, all
// visible; the header's the communication parameters set.
#include <filesystem>
#include <map>

#include "check/register_map.h"
#include "language/lang_table.h"
#include "live/live_registers.h"

namespace plexor::bench {

inline live::PollInput live_input(const std::filesystem::path& project) {
    language::LangTable texts;
    language::Load_Default_Language(texts);
    const check::RegisterMap map = check::Register_Map(project, texts);
    std::map<std::uint16_t, bool> read_write;
    live::PollInput input;
    for (const check::RegisterUse& use : map.uses) {
        read_write[use.address] = read_write[use.address] || use.access == check::Access::ReadWrite;
        if (use.source == check::UseSource::CommunicationParameter)
            input.header.push_back(use.address);
    }
    for (const auto& [address, writable] : read_write)
        input.registers.push_back({address, writable, true});
    return input;
}

}  // namespace plexor::bench
