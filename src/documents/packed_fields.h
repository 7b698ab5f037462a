#pragma once

#include <cstdint>
#include <string_view>

namespace plexor::documents {

// The values the documents store packed into one number, each read and
// written only here: the editors, the compiler, the check and the twin all
// take them apart the same way.

// Byte positions of a definition register (`poscomp` of sdopdo.xml, `PosComp`
// of Transmit_PDO_Define.xml, `Dati_Byte` of emcyword.xml): the high nibble
// is the frame byte (1-based, 0 for none) that fills the register's high
// half, the low nibble the one that fills its low half.
struct BytePositions {
    int high = 0;
    int low = 0;
};

constexpr std::int32_t pack_positions(int high, int low) {
    return high * 16 + low;
}

constexpr BytePositions unpack_positions(std::int32_t packed) {
    return BytePositions{(packed >> 4) & 15, packed & 15};
}

// `conf` of sdo.xml: bits 7-5 the Hi Byte, bit 4 set for read-write, bits
// 2-0 the Lo Byte.
struct SdoClientConf {
    int hi_byte = 0;
    int lo_byte = 0;
    bool read_write = false;
};

// Values past their bits wrap like the byte they are stored in.
constexpr std::uint8_t pack_sdo_conf(std::int32_t hi_byte, bool read_write, std::int32_t lo_byte) {
    const auto packed = static_cast<std::uint32_t>(hi_byte) * 32u + (read_write ? 16u : 0u) +
                        static_cast<std::uint32_t>(lo_byte);
    return static_cast<std::uint8_t>(packed & 0xFFu);
}

constexpr SdoClientConf unpack_sdo_conf(std::uint32_t conf) {
    const std::uint32_t bits = conf & 0xFFu;
    return SdoClientConf{static_cast<int>(bits >> 5), static_cast<int>(bits & 7u),
                         (bits & 0x10u) != 0};
}

// The access texts of the R/W cells ("ReadOnly", "ReadWrite"), and their
// upper-case forms, which the readers compare in any letter case.
inline constexpr std::string_view kReadOnlyText = "ReadOnly";
inline constexpr std::string_view kReadWriteText = "ReadWrite";
inline constexpr std::string_view kReadOnlyUpper = "READONLY";
inline constexpr std::string_view kReadWriteUpper = "READWRITE";

// True when `text` is "ReadWrite" in any letter case.
constexpr bool is_read_write(std::string_view text) {
    if (text.size() != kReadWriteUpper.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i];
        if (c != kReadWriteUpper[i])
            return false;
    }
    return true;
}

}  // namespace plexor::documents
