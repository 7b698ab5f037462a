/*
 * Gives the workspace tests a temporary folder to write in and a Workspace not yet started.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "support/files.h"
#include "support/temp_folder.h"
#include "workspace/workspace.h"

namespace plexor::workspace::testing {

namespace fs = std::filesystem;

// A fresh executable folder per test.
class WorkspaceTest : public ::testing::Test {
  protected:
    static void write(const fs::path& path, std::string_view content) {
        test_support::write_file(path, content);
    }

    test_support::TempFolder folder;
    // Members initialise in declaration order, so folder has to stay above this line.
    fs::path exe_dir = folder.path();
    Workspace ws;
};

}  // namespace plexor::workspace::testing
