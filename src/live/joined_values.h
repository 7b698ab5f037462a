#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/register_map.h"

namespace plexor::live {

// Where one byte of an object or frame sits: a register and its half.
struct BytePlace {
    std::uint16_t address = 0;
    bool high = false;
};

// One object or frame the map fills, with the place of each of its bytes.
struct JoinedSource {
    check::CanopenSide key;  // its byte is 0
    // An object's size in bytes (its NByte, or its highest mapped byte when
    // that is larger or the size is no size), 1..4; a frame's 8.
    int length = 0;
    std::array<std::optional<BytePlace>, 8> bytes;  // byte b at bytes[b - 1]
};

struct JoinedSources {
    std::vector<JoinedSource> sources;     // in the order the map first names them
    std::vector<std::vector<int>> of_use;  // for each use of the map, its sources
};

// The objects and frames of the map's uses; communication parameters and
// halves that nothing fills are no source.
JoinedSources joined_sources(const check::RegisterMap& map);

// The words a decoded text is made of, in the user's language; the English
// ones unless the window gives others. "%1" stands for the byte numbers.
struct JoinedWords {
    std::string node = "node";
    std::string sub = "sub";
    std::string own = "own";
    std::string byte_not_mapped = "byte %1 not mapped";
    std::string bytes_not_mapped = "bytes %1 not mapped";
};

// The latest value of a register, none while it has not been read.
using RegisterValueOf = std::function<std::optional<std::uint16_t>(std::uint16_t address)>;

// A source decoded from the latest values:
//   "node 5 0x2000 sub 1 = 0x12345678 (305419896)" (an object, little-endian
//   across its bytes), "... sub 1: bytes 3, 4 not mapped", "... = ?" while a
//   register of it is unread;
//   "RPDO 1 (0x181): 12 34 56 78 -- -- -- --" (a frame, "--" for bytes the
//   map leaves out, "??" for bytes not read yet).
std::string joined_text(const JoinedSource& source, const RegisterValueOf& value_of,
                        const JoinedWords& words = {});

// The decoded sources of a register's uses, "; " between them, each once.
std::string decoded_text(const JoinedSources& sources, const std::vector<int>& uses,
                         const RegisterValueOf& value_of, const JoinedWords& words = {});

}  // namespace plexor::live
