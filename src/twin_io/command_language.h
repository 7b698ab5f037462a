#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "twin/node_commands.h"

namespace plexor::twin_io {

// One line of the command language that drives the simulated side:
//   set NODE INDEX:SUB VALUE      set 5 6000:01 1234
//   pdo COBID BYTE...             pdo 201 01 F1
//   emcy NODE CODE REGISTER BYTE... emcy 5 8130 11 01 02
//   silent NODE / alive NODE
//   nmt COMMAND NODE              nmt start 0, nmt 128 5
//   wait MS                       wait 250
// As candump and the object dictionary write them, identifiers, indexes,
// sub-indexes, error codes, the error register and data bytes are
// hexadecimal; node numbers, values, NMT commands and milliseconds are
// decimal. Either kind takes a "0x" prefix for hexadecimal. "#" starts a
// comment; blank lines are nothing.
struct ParsedLine {
    std::optional<twin::NodeCommand> command;  // nothing for a blank or comment line
    std::string error;                         // not empty: the line is refused, and why
};

ParsedLine parse_command_line(std::string_view line);

// Splits text that arrives in pieces (standard input) into numbered lines. A
// line longer than kMaxLine is refused as a whole, without keeping it.
class CommandLines {
  public:
    static constexpr std::size_t kMaxLine = 1024;

    struct Line {
        std::size_t number = 0;
        ParsedLine parsed;
    };

    std::vector<Line> feed(std::string_view bytes);
    // The last line when the input ends without a line break.
    std::vector<Line> finish();

  private:
    std::size_t number_ = 0;
    std::string pending_;
    bool too_long_ = false;
};

// "--nodes FILE line 3: ..." style message of a refused line.
std::string line_message(std::string_view source, std::size_t number, std::string_view reason);

}  // namespace plexor::twin_io
