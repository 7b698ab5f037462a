#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "workspace/workspace.h"

namespace plexor::workspace::testing {

namespace fs = std::filesystem;

// A fresh executable folder per test.
class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        exe_dir = fs::path(::testing::TempDir()) / "plexor_ws" /
                  (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(exe_dir);
        fs::create_directories(exe_dir);
    }

    static void write(const fs::path& path, std::string_view content) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    fs::path exe_dir;
    Workspace ws;
};

}  // namespace plexor::workspace::testing
