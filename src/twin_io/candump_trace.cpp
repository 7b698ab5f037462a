/*
 * Formats CAN frames and comments as candump log lines and writes them to a trace file. Frames and
 * comments both go through the two formatting functions into TraceFile::line, which appends to a
 * buffered stream; flush pushes the buffer out when something was added. Write errors do not
 * interrupt the caller: the first one is kept as text. trace_refusal judges a path without opening
 * it, while TraceFile::create does the opening and reports failures as a string.
 */
#include "twin_io/candump_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "documents/document_specs.h"

namespace plexor::twin_io {
namespace {

// The process's file mode mask, read without changing it for long.
mode_t current_umask() {
    // umask has no way to read without setting, so the first call fetches the mask and the second
    // puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The fraction is padded to six digits: 1718000000000042 gives "(1718000000.000042)".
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
    // Three digits for an 11-bit identifier: 0x181 gives 1, 8, 1. Higher bits are masked off.
    line += kHex[(frame.id >> 8) & 0x7];
    line += kHex[(frame.id >> 4) & 0xF];
    line += kHex[frame.id & 0xF];
    line += '#';
    // A length above 8 counts as 8, which bounds both the data loop and the single length digit of
    // a remote frame.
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

std::string trace_refusal(const std::filesystem::path& path,
                          const std::filesystem::path& project_dir) {
    if (!project_dir.empty()) {
        if (const auto document = documents::replaced_document(project_dir, path))
            return path.string() + " is the configuration's " + std::string(*document);
    }
    // stat follows links, so a link is judged by what it points to.
    struct stat about {};
    if (::stat(path.c_str(), &about) != 0)
        return {};  // a new file; whether it can be made is for create to say
    if (S_ISDIR(about.st_mode))
        return path.string() + " is a folder";
    if (S_ISFIFO(about.st_mode))
        return path.string() + " is a fifo";
    if (S_ISCHR(about.st_mode) || S_ISBLK(about.st_mode))
        return path.string() + " is a device";
    if (S_ISSOCK(about.st_mode))
        return path.string() + " is a socket";
    return {};
}

std::variant<std::unique_ptr<TraceFile>, std::string> TraceFile::create(
    const std::filesystem::path& path, bool append) {
    if (append) {
        std::FILE* file = std::fopen(path.c_str(), "ae");
        if (file == nullptr)
            return path.string() + ": " + std::strerror(errno);
        return std::unique_ptr<TraceFile>(new TraceFile(file));
    }
    // Through a link, the file it names is replaced and the link kept.
    std::error_code error;
    // weakly_canonical also accepts a path whose last part does not exist yet, as for a new trace.
    std::filesystem::path place = std::filesystem::weakly_canonical(path, error);
    if (error)
        place = path;
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    std::string temporary = (place.parent_path() / ("." + place.filename().string() + ".XXXXXX"))
                                .string();
    // mkostemp writes the real name over the X's, so `temporary` is valid for the rename and
    // unlink below. It creates the file with mode 0600; the fchmod then gives the usual mode, 0644
    // under a mask of 022.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return path.string() + ": " + std::strerror(errno);
    ::fchmod(fd, 0666 & ~current_umask());
    if (::rename(temporary.c_str(), place.c_str()) != 0) {
        // Saved at once, since close and unlink may overwrite errno.
        const int rename_error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return path.string() + ": " + std::strerror(rename_error);
    }
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        ::close(fd);
        return path.string() + ": " + std::strerror(errno);
    }
    return std::unique_ptr<TraceFile>(new TraceFile(file));
}

// Writes out what is still buffered and closes the descriptor with the stream.
TraceFile::~TraceFile() { std::fclose(file_); }

// The stream is buffered, so a full disk may show up only in flush; both places record an error
// only if none is held yet.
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
    // Cleared before the attempt, so after a failure flush does nothing until another line is
    // added.
    dirty_ = false;
    if (std::fflush(file_) != 0 && error_.empty())
        error_ = std::strerror(errno);
}

}  // namespace plexor::twin_io
