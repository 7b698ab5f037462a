/*
 * Puts files and awkward file-system entries in place for tests and reads them back, turning
 * failures into failed checks of the running test. ADD_FAILURE does not stop the test, so a caller
 * carries on afterwards, with an empty result if a read failed. The byte reader and the huge-file
 * maker go through read_file and write_file and so report in the same way.
 */
#include "support/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace plexor::test_support {

void write_file(const std::filesystem::path& file, std::string_view bytes) {
    // Not looked at afterwards: if a folder could not be made, the stream fails to open and the
    // last check reports it.
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails at that late point, as on a full disk,
    // still shows in the stream state tested next.
    out.close();
    if (!out)
        ADD_FAILURE() << "cannot write " << file;
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    const std::string bytes = read_file(file);
    return {bytes.begin(), bytes.end()};
}

void make_link_to_itself(const std::filesystem::path& file) {
    std::error_code error;
    // The target is the bare name, resolved from the link's own folder, so following the link
    // leads back to it without end.
    std::filesystem::create_symlink(file.filename(), file, error);
    if (error)
        ADD_FAILURE() << "cannot link " << file << ": " << error.message();
}

void make_folder(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directory(file, error);
    if (error)
        ADD_FAILURE() << "cannot make the folder " << file << ": " << error.message();
}

void make_fifo(const std::filesystem::path& file) {
    if (::mkfifo(file.c_str(), 0644) != 0)
        ADD_FAILURE() << "cannot make the FIFO " << file;
}

void make_huge_file(const std::filesystem::path& file, std::string_view start) {
    write_file(file, start);
    std::error_code error;
    std::filesystem::resize_file(file, std::uintmax_t{2} << 40, error);
    if (error)
        ADD_FAILURE() << "cannot grow " << file << ": " << error.message();
}

}  // namespace plexor::test_support
