#include "twin_io/candump_trace.h"

#include <cerrno>
#include <cstring>

namespace plexor::twin_io {
namespace {

std::string stamp(std::int64_t unix_micros) {
    char text[40];
    std::snprintf(text, sizeof text, "(%lld.%06lld)",
                  static_cast<long long>(unix_micros / 1000000),
                  static_cast<long long>(unix_micros % 1000000));
    return text;
}

}  // namespace

std::string candump_line(const twin::CanFrame& frame, std::int64_t unix_micros,
                         std::string_view bus) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line = stamp(unix_micros);
    line += ' ';
    line += bus;
    line += ' ';
    line += kHex[(frame.id >> 8) & 0x7];
    line += kHex[(frame.id >> 4) & 0xF];
    line += kHex[frame.id & 0xF];
    line += '#';
    const unsigned length = frame.length > 8 ? 8u : frame.length;
    if (frame.remote) {
        line += 'R';
        if (length != 0)
            line += kHex[length];
        return line;
    }
    for (unsigned i = 0; i < length; ++i) {
        line += kHex[frame.data[i] >> 4];
        line += kHex[frame.data[i] & 0xF];
    }
    return line;
}

std::string candump_comment(std::string_view text, std::int64_t unix_micros) {
    std::string line = "# " + stamp(unix_micros) + " ";
    for (const char c : text)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    return line;
}

std::variant<std::unique_ptr<TraceFile>, std::string> TraceFile::create(
    const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return path.string() + ": " + std::strerror(errno);
    return std::unique_ptr<TraceFile>(new TraceFile(file));
}

TraceFile::~TraceFile() { std::fclose(file_); }

void TraceFile::line(const std::string& text) {
    if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) < 0) {
        if (error_.empty())
            error_ = std::strerror(errno);
    }
    dirty_ = true;
}

void TraceFile::frame(const twin::CanFrame& frame, std::int64_t unix_micros,
                      std::string_view bus) {
    line(candump_line(frame, unix_micros, bus));
}

void TraceFile::comment(std::string_view text, std::int64_t unix_micros) {
    line(candump_comment(text, unix_micros));
}

void TraceFile::flush() {
    if (!dirty_)
        return;
    dirty_ = false;
    if (std::fflush(file_) != 0 && error_.empty())
        error_ = std::strerror(errno);
}

}  // namespace plexor::twin_io
