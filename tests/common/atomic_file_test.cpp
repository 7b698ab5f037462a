#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plexor {
namespace {

namespace fs = std::filesystem;

TEST(WriteFileAtomically_ExistingFile, ReplacedWholeAndNoTemporaryLeft) {
    const fs::path dir = fs::path(::testing::TempDir()) / "atomic_replace";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(write_file_atomically(dir / "f.bin", std::string(1000, 'a')).ok);

    ASSERT_TRUE(write_file_atomically(dir / "f.bin", std::string_view("bc")).ok);

    EXPECT_EQ(read_whole_file(dir / "f.bin").bytes, "bc");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomically_MissingFolder, FailsWithAReasonNamingTheFile) {
    const fs::path target = fs::path(::testing::TempDir()) / "no_such_folder" / "f.bin";

    const WriteResult result = write_file_atomically(target, std::string_view("x"));

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("no_such_folder"), std::string::npos);
}

}  // namespace
}  // namespace plexor
