// Why a program could not be started, said so that the user can act on it.
#include "platform/start_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/process_launcher.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::platform {
namespace {

namespace fs = std::filesystem;

TEST(StartFailureReason, ProgramsTheLauncherRefuses_ReasonNamed) {
    const test_support::TempFolder folder;
    test_support::write_file(folder / "not_executable", "#!/bin/sh\nexit 0\n");
    fs::permissions(folder / "not_executable", fs::perms::owner_read | fs::perms::owner_write);
    test_support::write_file(folder / "no_format", "plain text, no program\n");
    fs::permissions(folder / "no_format", fs::perms::owner_all);
    fs::create_directory(folder / "a_folder");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing", "No such file or directory"},
        {"a_folder", "Is a directory"},
        {"not_executable", "Permission denied"},
        {"no_format", "Exec format error"},
    };
    PosixLauncher launcher;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = folder / c.name;
        // Root may read and write anything, but runs only what has an execute bit.
        ASSERT_FALSE(launcher.start(program, {}, ProgramWindow::Shown).has_value());

        const std::string reason = start_failure_reason(program);

        EXPECT_EQ(reason, c.reason);
    }
}

}  // namespace
}  // namespace plexor::platform
