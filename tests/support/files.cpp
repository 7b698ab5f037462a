#include "support/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace plexor::test_support {

void write_file(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

}  // namespace plexor::test_support
