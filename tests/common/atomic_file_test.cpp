#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace plexor {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

TEST(WriteFileAtomically_ExistingFile, ReplacedWholeAndNoTemporaryLeft) {
    const TempFolder folder;
    const fs::path& dir = folder.path();
    ASSERT_TRUE(write_file_atomically(dir / "f.bin", std::string(1000, 'a')).ok);

    ASSERT_TRUE(write_file_atomically(dir / "f.bin", std::string_view("bc")).ok);

    EXPECT_EQ(read_whole_file(dir / "f.bin").bytes, "bc");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomically_MissingFolder, FailsWithAReasonNamingTheFile) {
    const TempFolder folder;
    const fs::path target = folder / "no_such_folder" / "f.bin";

    const WriteResult result = write_file_atomically(target, std::string_view("x"));

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("no_such_folder"), std::string::npos);
}

}  // namespace
}  // namespace plexor
