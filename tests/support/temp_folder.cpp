#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <iostream>
#include <stdexcept>
#include <string>

namespace plexor::test_support {
namespace {

// "Suite.Name" of the running test with every character that does not belong
// in a file name replaced, cut to a length any file system takes.
std::string test_name() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "outside-a-test";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain)
            c = '_';
    }
    constexpr std::size_t kLongest = 120;
    return name.substr(0, kLongest);
}

}  // namespace

TempFolder::TempFolder() : TempFolder(std::filesystem::path(::testing::TempDir())) {}

TempFolder::TempFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / ("plexor-" + test_name() + "-XXXXXX")).string();
    // mkdtemp picks a name nobody holds and creates the folder in one step.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder like " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    if (::testing::Test::HasFailure()) {
        std::cerr << "Temporary folder kept: " << path_.string() << '\n';
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace plexor::test_support
