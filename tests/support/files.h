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

// Files that are there but cannot be read as documents, each for its own
// reason; a reader must not take them for missing ones. A failure to make one
// fails the running test.
void make_link_to_itself(const std::filesystem::path& file);
void make_folder(const std::filesystem::path& file);
void make_fifo(const std::filesystem::path& file);
// `start`, then zeros up to 2 TiB (sparse, so it takes no room).
void make_huge_file(const std::filesystem::path& file, std::string_view start);

}  // namespace plexor::test_support
