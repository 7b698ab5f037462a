#pragma once

#include <cstdint>
#include <vector>

namespace plexor::live {

// One register the live view knows of, as the register table lists it.
struct LiveRegister {
    std::uint16_t address = 0;
    bool read_write = false;  // a use of the register lets the Modbus master write it
    bool visible = true;      // shown now (filters and scrolling decide)
};

// What the live view polls: the table's registers, each once, and the
// header's registers (the state register, the node-guarding registers),
// read whether or not a row of them is shown.
struct PollInput {
    std::vector<LiveRegister> registers;
    std::vector<std::uint16_t> header;
};

}  // namespace plexor::live
