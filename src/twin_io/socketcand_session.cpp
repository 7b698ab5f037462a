/*
 * Turns a client's socketcand byte stream into replies and CAN frames, and formats bus frames as
 * text for the way back. SocketcandSession::feed collects one command at a time and hands it to
 * command, which splits it into words and acts according to the mode. The mode, the bus name and
 * the unfinished command live on between calls, while each call fills a fresh Output.
 * socketcand_frame_text uses none of that state.
 */
#include "twin_io/socketcand_session.h"

#include <charconv>
#include <optional>
#include <cstdio>

namespace plexor::twin_io {
namespace {

// The words are views into the given text, not copies, so they hold only while that text is
// unchanged. Runs of blanks count as one separator: " send 123 2 01 02 " gives five words.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' ||
                                    text[at] == '\n'))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' &&
               text[at] != '\n')
            ++at;
        // Trailing blanks bring the scan to the end of the text without a word; the test keeps an
        // empty one out of the list.
        if (at > start)
            words.push_back(text.substr(start, at - start));
    }
    return words;
}

// With base 16, from_chars accepts neither a sign nor a "0x" prefix for an unsigned value. The
// digit limit also refuses padded numbers: "0123" is too long where three digits are allowed.
std::optional<std::uint32_t> hex_word(std::string_view word, std::size_t max_digits) {
    if (word.empty() || word.size() > max_digits)
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    // The whole word must be used up: "1G" parses as 1 but stops at the G and is refused.
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// "ID" of send and sendrtr: an 11-bit identifier; the 8-digit extended form is
// refused, since no CANopen object of the gateway uses one.
std::optional<std::uint32_t> frame_id(std::string_view word, std::string& problem) {
    if (word.size() == 8) {
        problem = "extended identifiers are not carried on this bus";
        return std::nullopt;
    }
    // Three digits reach as far as FFF, so the range test is still needed: "7FF" passes, "800"
    // does not.
    const auto id = hex_word(word, 3);
    if (!id || *id > 0x7FF) {
        problem = "the identifier is not an 11-bit hexadecimal number";
        return std::nullopt;
    }
    return id;
}

// The length: a single digit 0..8, the same read as decimal or hexadecimal.
std::optional<std::uint8_t> frame_length(std::string_view word, std::string& problem) {
    if (word.size() != 1 || word[0] < '0' || word[0] > '8') {
        problem = "the length is not 0 to 8";
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(word[0] - '0');
}

std::string error_reply(std::string_view problem) {
    return "< error " + std::string(problem) + " >";
}

}  // namespace

// A command may arrive in pieces: "< op" stays in pending_ until a later call brings "en can0 >".
// Several commands in one chunk are handled in order and their replies are joined in one string.
SocketcandSession::Output SocketcandSession::feed(std::string_view bytes) {
    Output out;
    for (const char c : bytes) {
        if (c == '<') {
            // A "<" opens a command; one inside an unfinished command starts
            // over, so that the session finds its way back after garbage.
            pending_.assign(1, c);
            continue;
        }
        if (pending_.empty())
            continue;  // bytes between commands are not part of the protocol
        if (c == '>') {
            // The leading "<" is cut off here. command works on a view of pending_, so the buffer
            // may be cleared only after it returns.
            command(std::string_view(pending_).substr(1), out);
            pending_.clear();
            if (!out.close_reason.empty())
                return out;
            continue;
        }
        pending_.push_back(c);
        // The "<" counts and the ">" is never stored, so 128 kept characters are still accepted
        // and the 129th ends the session.
        if (pending_.size() > kMaxCommand) {
            out.close_reason = "a command longer than " + std::to_string(kMaxCommand) + " bytes";
            return out;
        }
    }
    return out;
}

void SocketcandSession::command(std::string_view text, Output& out) {
    const std::vector<std::string_view> words = split_words(text);
    if (words.empty()) {
        out.reply += error_reply("empty command");
        return;
    }
    const std::string_view name = words[0];
    // Answered before the mode is looked at, so a client can use it without an open bus.
    if (name == "echo") {
        out.reply += "< echo >";
        return;
    }
    // Until a bus is open, only "open" with a single name of at most 16 characters gets past this
    // point; a refusal leaves the mode as it was.
    if (mode_ == Mode::NoBus) {
        if (name != "open" || words.size() != 2 || words[1].size() > 16) {
            out.reply += error_reply("open a bus first: < open BUS >");
            return;
        }
        bus_ = std::string(words[1]);
        mode_ = Mode::Bcm;
        out.reply += "< ok >";
        return;
    }
    if (name == "rawmode" && words.size() == 1) {
        mode_ = Mode::Raw;
        out.entered_raw = true;
        out.reply += "< ok >";
        return;
    }
    if (name == "bcmmode" && words.size() == 1) {
        mode_ = Mode::Bcm;
        out.reply += "< ok >";
        return;
    }
    if (name == "send" || name == "sendrtr") {
        const bool remote = name == "sendrtr";
        std::string problem;
        twin::CanFrame frame;
        frame.remote = remote;
        // The length is read only when the identifier is good, so problem keeps the first fault
        // found. With fewer than three words neither is read and the text is set below.
        const auto id = words.size() >= 3 ? frame_id(words[1], problem) : std::nullopt;
        const auto length = id ? frame_length(words[2], problem) : std::nullopt;
        if (words.size() < 3)
            problem = "expects an identifier and a length";
        if (!id || !length) {
            out.reply += error_reply(problem);
            return;
        }
        frame.id = *id;
        frame.length = *length;
        // Cannot wrap below zero: a command with fewer than three words has no identifier and was
        // refused above.
        const std::size_t data_words = words.size() - 3;
        // A remote frame keeps its length but takes no data, as in "sendrtr 123 4". For "send 123
        // 2 01 02", five words less three leave two data bytes, matching the length.
        if (data_words != (remote ? 0u : std::size_t{*length})) {
            out.reply += error_reply(remote ? "a remote frame carries no data"
                                            : "the length and the number of data bytes differ");
            return;
        }
        for (std::size_t i = 0; i < data_words; ++i) {
            const auto byte = hex_word(words[3 + i], 2);
            if (!byte) {
                out.reply += error_reply("a data byte is not hexadecimal");
                return;
            }
            frame.data[i] = static_cast<std::uint8_t>(*byte);
        }
        // Reached only when every data byte was readable, so no half-filled frame gets out.
        // Success adds no reply.
        out.frames.push_back(frame);
        return;
    }
    out.reply += error_reply("unknown command");
}

std::string socketcand_frame_text(const twin::CanFrame& frame, std::int64_t unix_micros) {
    char head[64];
    const long long seconds = unix_micros / 1000000;
    const long long micros = unix_micros % 1000000;
    // Caps the length at 8, which also bounds the loop that reads the data below.
    const unsigned length = frame.length > 8 ? 8u : frame.length;
    if (frame.remote) {
        std::snprintf(head, sizeof head, "< rtr %03X %lld.%06lld %u >", frame.id, seconds, micros,
                      length);
        return head;
    }
    // The fraction is padded to six digits; without the zeros, 42 microseconds would read as .42
    // instead of .000042.
    std::snprintf(head, sizeof head, "< frame %03X %lld.%06lld ", frame.id, seconds, micros);
    std::string text = head;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned i = 0; i < length; ++i) {
        // High half first, so 0x1F becomes "1F".
        text += kHex[frame.data[i] >> 4];
        text += kHex[frame.data[i] & 0xF];
    }
    text += " >";
    return text;
}

}  // namespace plexor::twin_io
