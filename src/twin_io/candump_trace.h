#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "twin/can_frame.h"

namespace plexor::twin_io {

// "(1718000000.123456) can0 181#0102": the candump log line of a frame;
// "700#R" for a remote frame ("700#R1" with its length when not 0), as
// candump -l writes them and can-utils and python-can read them back.
std::string candump_line(const twin::CanFrame& frame, std::int64_t unix_micros,
                         std::string_view bus);

// "# (1718000000.123456) TEXT": a comment line, which can-utils' readers skip.
// Line breaks inside `text` become spaces, so that a comment stays one line.
std::string candump_comment(std::string_view text, std::int64_t unix_micros);

// Why `path` cannot be the trace of the configuration in `project_dir`: it
// is one of the configuration's documents, a folder, a fifo, a device or a
// socket (a fifo would hold the twin before it serves; a device is nobody's
// log). Empty when it can be.
std::string trace_refusal(const std::filesystem::path& path,
                          const std::filesystem::path& project_dir);

// The trace of a running twin: one line per frame or comment, written as it
// happens and flushed at each flush(), so that `tail -f` follows it.
class TraceFile {
  public:
    // A new trace in place of any file at `path`, swapped in whole by a
    // rename (a reader of the old file keeps it as it was), or, with
    // `append`, the lines added to the end of the file there.
    static std::variant<std::unique_ptr<TraceFile>, std::string> create(
        const std::filesystem::path& path, bool append = false);
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    void frame(const twin::CanFrame& frame, std::int64_t unix_micros, std::string_view bus);
    void comment(std::string_view text, std::int64_t unix_micros);
    void flush();
    // The first write error, "" while there is none.
    const std::string& error() const { return error_; }

  private:
    explicit TraceFile(std::FILE* file) : file_(file) {}
    void line(const std::string& text);

    std::FILE* file_;
    bool dirty_ = false;
    std::string error_;
};

}  // namespace plexor::twin_io
