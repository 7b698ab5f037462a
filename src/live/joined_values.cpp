/*
 * Puts back together the CANopen objects and frames whose bytes a register map spreads over Modbus
 * registers, and writes them as text. joined_sources runs once per map and gives each object or
 * frame an index, a place for each mapped byte and a list per register use. joined_text and
 * decoded_text then follow those places and ask value_of for the latest register values, so
 * nothing read is stored here. Use numbers given to decoded_text must come from the same map, as
 * they index its of_use lists.
 */
#include "live/joined_values.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

namespace plexor::live {

namespace {

using check::CanopenSide;
using check::SideKind;

constexpr int kFrameBytes = 8;
// The largest object handled: its value is put together in 32 bits.
constexpr int kObjectBytes = 4;

bool is_object(SideKind kind) {
    return kind == SideKind::SdoClientObject || kind == SideKind::SdoServerObject;
}

using Key =
    std::tuple<SideKind, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

// Byte and size are left out on purpose: halves that carry different bytes of one object or frame
// must get the same key to be joined.
Key key_of(const CanopenSide& side) {
    return {side.kind, side.node, side.index, side.sub, side.frame, side.cob_id};
}

// `digits` is a minimum, filled with zeros: 0x181 with 3 digits is "0x181", 5 with 4 digits is
// "0x0005".
std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string source_name(const CanopenSide& key, const JoinedWords& words) {
    const auto index = static_cast<std::uint32_t>(key.index);
    const std::string object = hex(index, 4) + " " + words.sub + " " + std::to_string(key.sub);
    const std::string frame = std::to_string(key.frame);
    switch (key.kind) {
        case SideKind::SdoClientObject:
            return words.node + " " + std::to_string(key.node) + " " + object;
        case SideKind::SdoServerObject:
            return words.own + " " + object;
        case SideKind::ReceivePdo:
            return "RPDO " + frame + " (" + hex(static_cast<std::uint32_t>(key.cob_id), 3) + ")";
        case SideKind::TransmitPdo:
            return "TPDO " + frame + " (" + hex(static_cast<std::uint32_t>(key.cob_id), 3) + ")";
        case SideKind::Emergency:
            return "EMCY " + frame + " (" + words.node + " " + std::to_string(key.node) + ", " + hex(index, 4) +
                   ")";
        // joined_sources never makes a source of these kinds, so the empty name is only a
        // fallback.
        case SideKind::None:
        case SideKind::CommunicationParameter:
            break;
    }
    return {};
}

// `pattern` with its "%1" replaced by `numbers`.
std::string with_bytes(std::string pattern, const std::string& numbers) {
    // Only the first "%1" is replaced; a pattern without one is returned unchanged.
    if (const auto at = pattern.find("%1"); at != std::string::npos)
        pattern.replace(at, 2, numbers);
    return pattern;
}

// The byte at `place`, none while its register is unread.
std::optional<std::uint8_t> byte_at(const BytePlace& place, const RegisterValueOf& value_of) {
    const std::optional<std::uint16_t> value = value_of(place.address);
    if (!value)
        return std::nullopt;
    // For a register holding 0x1234 the high half is 0x12, the low half 0x34.
    return static_cast<std::uint8_t>(place.high ? *value >> 8 : *value & 0xFFu);
}

// An object is shown as one number, so a single gap makes it meaningless. Unmapped bytes are
// reported first, as no later read can fill them; then any unread byte gives "?".
std::string object_text(const JoinedSource& source, const RegisterValueOf& value_of,
                        const JoinedWords& words) {
    std::string missing;
    int missing_count = 0;
    for (int b = 0; b < source.length; ++b) {
        if (source.bytes[b])
            continue;
        // Byte numbers are shown from 1: a 4-byte object with only its first two bytes mapped
        // lists "3, 4".
        missing += (missing.empty() ? "" : ", ") + std::to_string(b + 1);
        ++missing_count;
    }
    const std::string name = source_name(source.key, words);
    if (missing_count > 0)
        return name + ": " + with_bytes(missing_count == 1 ? words.byte_not_mapped : words.bytes_not_mapped, missing);
    std::uint32_t value = 0;
    for (int b = 0; b < source.length; ++b) {
        // The dereference relies on the loop above: with no byte missing, each place up to length
        // is set.
        const auto byte = byte_at(*source.bytes[b], value_of);
        if (!byte)
            return name + " = ?";
        // Byte 1 is the lowest: 78 56 34 12 gives 0x12345678. Hex gets two digits per byte, so a
        // 2-byte object holding 5 shows 0x0005 (5).
        value |= static_cast<std::uint32_t>(*byte) << (8 * b);
    }
    return name + " = " + hex(value, 2 * source.length) + " (" + std::to_string(value) + ")";
}

// Unlike an object, a frame is shown byte by byte, so unmapped or unread bytes do not hide the
// others.
std::string frame_text(const JoinedSource& source, const RegisterValueOf& value_of,
                       const JoinedWords& words) {
    std::string text = source_name(source.key, words) + ":";
    for (int b = 0; b < source.length; ++b) {
        text += ' ';
        if (!source.bytes[b]) {
            text += "--";
            continue;
        }
        const auto byte = byte_at(*source.bytes[b], value_of);
        if (!byte) {
            text += "??";
            continue;
        }
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(*byte));
        text += digits;
    }
    return text;
}

}  // namespace

JoinedSources joined_sources(const check::RegisterMap& map) {
    JoinedSources out;
    // Sized up front so that a use without a source still has its own, empty list and the indices
    // match map.uses.
    out.of_use.resize(map.uses.size());
    std::map<Key, int> found;
    for (std::size_t u = 0; u < map.uses.size(); ++u) {
        const check::RegisterUse& use = map.uses[u];
        // The high half goes first, which also decides the order of two sources first named by the
        // same register.
        for (const bool high : {true, false}) {
            const CanopenSide& side = high ? use.high_side : use.low_side;
            if (side.kind == SideKind::None || side.kind == SideKind::CommunicationParameter)
                continue;
            const bool object = is_object(side.kind);
            const int limit = object ? kObjectBytes : kFrameBytes;
            // Bytes count from 1; one outside its object or frame has no slot and is skipped
            // before a source is made for it.
            if (side.byte < 1 || side.byte > limit)
                continue;
            const auto [at, added] =
                found.try_emplace(key_of(side), static_cast<int>(out.sources.size()));
            if (added) {
                JoinedSource source;
                source.key = side;
                source.key.byte = 0;
                // The size comes from the first half seen, but the mapped bytes can raise it: size
                // 2 with byte 3 mapped ends as length 3, and size 0 with byte 1 as length 1.
                source.length = object ? std::clamp(side.size, 0, kObjectBytes) : kFrameBytes;
                out.sources.push_back(source);
            }
            // Taken after the push_back, which may move the vector's elements.
            JoinedSource& source = out.sources[static_cast<std::size_t>(at->second)];
            source.length = std::max(source.length, side.byte);
            // A byte mapped twice is read where the map first puts it.
            if (!source.bytes[side.byte - 1])
                source.bytes[side.byte - 1] = BytePlace{use.address, high};
            std::vector<int>& of_use = out.of_use[u];
            // Both halves often belong to one source, which is listed once per use.
            if (std::find(of_use.begin(), of_use.end(), at->second) == of_use.end())
                of_use.push_back(at->second);
        }
    }
    return out;
}

std::string joined_text(const JoinedSource& source, const RegisterValueOf& value_of,
                        const JoinedWords& words) {
    return is_object(source.key.kind) ? object_text(source, value_of, words)
                                      : frame_text(source, value_of, words);
}

// Sources are named in the order of `uses`. One shared by several uses appears at its first, and a
// use number out of range is skipped.
std::string decoded_text(const JoinedSources& sources, const std::vector<int>& uses,
                         const RegisterValueOf& value_of, const JoinedWords& words) {
    std::vector<int> named;
    std::string text;
    for (const int use : uses) {
        if (use < 0 || static_cast<std::size_t>(use) >= sources.of_use.size())
            continue;
        for (const int s : sources.of_use[static_cast<std::size_t>(use)]) {
            if (std::find(named.begin(), named.end(), s) != named.end())
                continue;
            named.push_back(s);
            if (!text.empty())
                text += "; ";
            text += joined_text(sources.sources[static_cast<std::size_t>(s)], value_of, words);
        }
    }
    return text;
}

}  // namespace plexor::live
