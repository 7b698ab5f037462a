/*
 * Gives a running test a folder that is emptied before use, and writes exact bytes to files.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace plexor::language::testing {

// A fresh, empty folder under the test temp folder, named after the running test.
inline std::filesystem::path fresh_folder() {
    // GoogleTest returns null here when no test is running, so call this from a test or its
    // fixture.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests have slashes in their names, which would otherwise nest folders.
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "plexor_language" / name;
    // Clears what an earlier run of the same test left behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    // Binary mode keeps line ends exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace plexor::language::testing
