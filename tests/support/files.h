#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plexor::test_support {

// Writes `bytes` to `file` as they are, creating missing folders on the way;
// a failure fails the running test.
void write_file(const std::filesystem::path& file, std::string_view bytes);

// The bytes of a file; a file that cannot be read fails the running test.
std::string read_file(const std::filesystem::path& file);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);

}  // namespace plexor::test_support
