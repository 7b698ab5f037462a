/*
 * Parses the text commands that drive the simulated nodes, one per line, into NodeCommand values
 * or error messages. CommandLines gathers bytes into lines and hands each to parse_command_line,
 * which splits it into words, checks the word count against the usage table and reads the fields
 * by command name. Field errors are collected in a Fields object, where the first one stays, and
 * are looked at once at the end. Until then a bad field reads as 0, so no command may leave before
 * that test.
 */
#include "twin_io/command_language.h"

#include <charconv>
#include <cstdint>

namespace plexor::twin_io {
namespace {

// Runs of blanks yield no empty words, and a carriage return counts as a blank, so lines ending in
// CR LF parse too. The words are views into `line` and live no longer than its characters.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

enum class Base { Decimal, Hex };

// A number in `base` (or hexadecimal after "0x"), within min..max.
std::optional<std::int64_t> number(std::string_view word, Base base, std::int64_t min,
                                   std::int64_t max) {
    bool negative = false;
    // The sign is taken off by hand because the digits are read as unsigned. A decimal field may
    // combine it with the prefix: "-0x10" is -16. A hexadecimal field has no sign, so "-1" fails
    // there.
    if (base == Base::Decimal && word.starts_with('-')) {
        negative = true;
        word.remove_prefix(1);
    }
    int radix = base == Base::Hex ? 16 : 10;
    // from_chars does not accept the prefix itself. In a decimal field it switches the radix, so
    // "0x10" is 16 but "10" is ten.
    if (word.starts_with("0x") || word.starts_with("0X")) {
        radix = 16;
        word.remove_prefix(2);
    }
    if (word.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(word.data(), word.data() + word.size(), magnitude, radix);
    // The whole word must be used up: "12ab" stops at the a and is refused, as is a number beyond
    // 64 bits.
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    // A negative number may have a magnitude one larger, since INT64_MIN is -2^63 while INT64_MAX
    // is 2^63 - 1.
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1u : 0u))
        return std::nullopt;
    // Negated while still unsigned, where wrapping is defined; negating 2^63 as a signed value
    // would overflow.
    const std::int64_t value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// Reads the fields of one command; the first problem wins.
class Fields {
  public:
    Fields(std::vector<std::string_view> words) : words_(std::move(words)) {}

    std::size_t size() const { return words_.size(); }

    // Returns 0 after any earlier error, which keeps the first message. A missing word also gives
    // 0 but sets no error, so the word count must have been checked before. A bad node reads "node
    // '200' is not a number from 1 to 127".
    std::int64_t take(std::size_t at, std::string_view what, Base base, std::int64_t min,
                      std::int64_t max) {
        if (!error.empty() || at >= words_.size())
            return 0;
        const auto value = number(words_[at], base, min, max);
        if (!value) {
            const bool hex = base == Base::Hex;
            error = what;
            error += " '" + std::string(words_[at]) + "' is not ";
            error += hex ? "a hexadecimal number" : "a number";
            error += " from " + (hex ? to_hex(min) : std::to_string(min)) + " to " +
                     (hex ? to_hex(max) : std::to_string(max));
            return 0;
        }
        return *value;
    }

    std::vector<std::uint8_t> bytes(std::size_t from) {
        std::vector<std::uint8_t> out;
        for (std::size_t at = from; at < words_.size(); ++at)
            out.push_back(static_cast<std::uint8_t>(take(at, "byte", Base::Hex, 0, 0xFF)));
        return out;
    }

    std::string_view word(std::size_t at) const { return words_[at]; }

    std::string error;

  private:
    // Lower-case digits without a prefix: 0x7FF is written "7ff".
    static std::string to_hex(std::int64_t value) {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
        return std::string(text, end);
    }

    std::vector<std::string_view> words_;
};

// NMT commands by name, as a CANopen engineer says them.
std::optional<std::uint8_t> nmt_command(std::string_view word) {
    struct Name {
        std::string_view name;
        std::uint8_t command;
    };
    static constexpr Name kNames[] = {{"start", 1},       {"stop", 2},   {"preop", 128},
                                      {"pre-operational", 128}, {"reset", 129},
                                      {"reset-node", 129}, {"reset-comm", 130}};
    for (const Name& name : kNames) {
        if (word == name.name)
            return name.command;
    }
    // The numeric form goes through number(), so "129" and "0x81" both mean reset-node. Other
    // values in 0..255 are refused by the list below.
    const auto value = number(word, Base::Decimal, 0, 255);
    if (value && (*value == 1 || *value == 2 || *value == 128 || *value == 129 || *value == 130))
        return static_cast<std::uint8_t>(*value);
    return std::nullopt;
}

// The word limits include the command name: pdo allows 10, being the name, the COB-ID and eight
// bytes.
struct Usage {
    std::string_view name;
    std::string_view form;
    std::size_t min_words;
    std::size_t max_words;
};

// A name added here also needs a branch in parse_command_line, whose final else treats whatever is
// left as a wait.
constexpr Usage kUsages[] = {
    {"set", "set NODE INDEX:SUB VALUE", 4, 4},
    {"pdo", "pdo COBID BYTE... (up to 8 bytes)", 2, 10},
    {"emcy", "emcy NODE CODE REGISTER BYTE... (up to 5 bytes)", 4, 9},
    {"silent", "silent NODE", 2, 2},
    {"alive", "alive NODE", 2, 2},
    {"nmt", "nmt COMMAND NODE", 3, 3},
    {"wait", "wait MS", 2, 2},
    {"delay", "delay NODE MS", 3, 3},
};

}  // namespace

// Gives a command, an error, or neither for a line that is blank or only a comment.
ParsedLine parse_command_line(std::string_view line) {
    // The comment starts at the first '#', even in the middle of a word.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    Fields fields(words_of(line));
    ParsedLine parsed;
    if (fields.size() == 0)
        return parsed;

    const std::string_view name = fields.word(0);
    const Usage* usage = nullptr;
    for (const Usage& candidate : kUsages) {
        if (candidate.name == name)
            usage = &candidate;
    }
    if (usage == nullptr) {
        parsed.error = "unknown command '" + std::string(name) +
                       "' (set, pdo, emcy, silent, alive, nmt, wait or delay)";
        return parsed;
    }
    // This check also keeps the fields.word() calls below in range, as word() does not test its
    // index.
    if (fields.size() < usage->min_words || fields.size() > usage->max_words) {
        parsed.error = "expected " + std::string(usage->form);
        return parsed;
    }

    // The lowest ID differs by command: nmt passes 0, which addresses all nodes in CANopen, and
    // the others pass 1.
    const auto node = [&](std::size_t at, std::int64_t min) {
        return static_cast<std::uint8_t>(fields.take(at, "node", Base::Decimal, min, 127));
    };
    twin::NodeCommand command;
    if (name == "set") {
        twin::SetObject set;
        set.node = node(1, 1);
        const std::string_view object = fields.word(2);
        const std::size_t colon = object.find(':');
        // Tested only while no error is set, so a bad node number is still the one reported.
        if (fields.error.empty() && colon == std::string_view::npos) {
            fields.error = "object '" + std::string(object) + "' is not INDEX:SUB (6000:01)";
        } else if (fields.error.empty()) {
            // "6000:01" becomes index 0x6000 and sub-index 1. An empty half, as in ":01", or a
            // second colon fails in number(). The parts have a Fields of their own, so their error
            // is carried over.
            Fields parts({object.substr(0, colon), object.substr(colon + 1)});
            set.index = static_cast<std::uint16_t>(parts.take(0, "index", Base::Hex, 0, 0xFFFF));
            set.sub_index =
                static_cast<std::uint8_t>(parts.take(1, "sub-index", Base::Hex, 0, 0xFF));
            fields.error = parts.error;
        }
        // Any signed 64-bit value passes; whether it fits the object is not tested here.
        set.value = fields.take(3, "value", Base::Decimal, INT64_MIN, INT64_MAX);
        command = set;
    } else if (name == "pdo") {
        twin::SendPdo pdo;
        pdo.cob_id = static_cast<std::uint16_t>(fields.take(1, "COB-ID", Base::Hex, 0, 0x7FF));
        // With no bytes after the COB-ID this is an empty payload.
        pdo.bytes = fields.bytes(2);
        command = pdo;
    } else if (name == "emcy") {
        twin::SendEmergency emcy;
        emcy.node = node(1, 1);
        emcy.code = static_cast<std::uint16_t>(fields.take(2, "error code", Base::Hex, 0, 0xFFFF));
        emcy.error_register =
            static_cast<std::uint8_t>(fields.take(3, "error register", Base::Hex, 0, 0xFF));
        emcy.bytes = fields.bytes(4);
        command = emcy;
    } else if (name == "silent") {
        command = twin::SilenceNode{node(1, 1)};
    } else if (name == "alive") {
        command = twin::ReviveNode{node(1, 1)};
    } else if (name == "nmt") {
        const auto nmt = nmt_command(fields.word(1));
        if (!nmt)
            fields.error = "NMT command '" + std::string(fields.word(1)) +
                           "' is not start (1), stop (2), preop (128), reset (129) or "
                           "reset-comm (130)";
        // The 0 for an unknown NMT command never gets out, because the error set above ends the
        // parse below.
        command = twin::SendNmt{nmt.value_or(0), node(2, 0)};
    } else if (name == "delay") {
        // Read before the delay, so that the node is named when both are wrong.
        const std::uint8_t id = node(1, 1);
        command = twin::DelayNode{
            id, static_cast<std::uint32_t>(fields.take(2, "delay", Base::Decimal, 0, 60'000))};
    } else {
        command = twin::Wait{
            static_cast<std::uint32_t>(fields.take(1, "wait", Base::Decimal, 0, 86'400'000))};
    }
    if (!fields.error.empty()) {
        parsed.error = std::string(name) + ": " + fields.error;
        return parsed;
    }
    parsed.command = std::move(command);
    return parsed;
}

// The bytes may be cut anywhere: pending_ and too_long_ carry an unfinished line over to the next
// call.
std::vector<CommandLines::Line> CommandLines::feed(std::string_view bytes) {
    std::vector<Line> lines;
    for (const char c : bytes) {
        if (c != '\n') {
            // A line of exactly kMaxLine characters still passes. Beyond that the rest is dropped
            // up to the line break, so pending_ stops growing, and the line is reported instead of
            // being parsed in part.
            if (pending_.size() >= kMaxLine)
                too_long_ = true;
            else
                pending_ += c;
            continue;
        }
        // Blank and comment lines count too, though they are not returned, so the numbers match
        // the source text.
        ++number_;
        Line line;
        line.number = number_;
        if (too_long_)
            line.parsed.error = "a line longer than " + std::to_string(kMaxLine) + " characters";
        else
            line.parsed = parse_command_line(pending_);
        pending_.clear();
        too_long_ = false;
        if (line.parsed.command || !line.parsed.error.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

// Ends a last line that came without a line break by feeding one. With nothing pending it returns
// nothing, so a second call is harmless.
std::vector<CommandLines::Line> CommandLines::finish() {
    if (pending_.empty() && !too_long_)
        return {};
    return feed("\n");
}

std::string line_message(std::string_view source, std::size_t number, std::string_view reason) {
    return std::string(source) + " line " + std::to_string(number) + ": " + std::string(reason);
}

}  // namespace plexor::twin_io
