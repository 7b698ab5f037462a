/*
 * Checks that two snapshots of a folder, taken before and after some writes, give the files
 * written in between. The test takes the first snapshot, replaces, edits and adds files, then
 * compares it with a second one.
 */
#include "common/folder_stamps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace plexor {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(FolderStampsTest, NamesWhatWasWrittenSinceAndNothingElse) {
    // mkdtemp replaces the XXXXXX in the string itself, so `pattern` holds the real path
    // afterwards.
    std::string pattern = (fs::path(::testing::TempDir()) / "plexor_stamps_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    write(folder / "sdo.xml", "<sdo/>");
    write(folder / "rpdodef.xml", "<rpdodef/>");
    write(folder / "NodeGuard.xml", "<Node_Guarding/>");
    fs::create_directory(folder / "bin");
    const FolderStamps before = folder_stamps(folder);

    // Replaced whole with the same bytes (a new inode), changed in place, new,
    // and a save's hidden record: only the first three were written.
    write(folder / "sdo.xml.new", "<sdo/>");
    fs::rename(folder / "sdo.xml.new", folder / "sdo.xml");
    write(folder / "rpdodef.xml", "<rpdodef><row/></rpdodef>");
    write(folder / "sdopdo.xml", "<sdopdo/>");
    write(folder / ".plexor-saving", "x");
    write(folder / "bin" / "bank1.bin", "x");

    const std::vector<fs::path> written = written_since(before, folder_stamps(folder));

    // The result is in name order. The untouched NodeGuard.xml, the hidden file and the file
    // inside bin are left out.
    EXPECT_EQ(written, (std::vector<fs::path>{folder / "rpdodef.xml", folder / "sdo.xml",
                                              folder / "sdopdo.xml"}));
    // A missing folder gives an empty snapshot, not an error.
    EXPECT_TRUE(folder_stamps(folder / "missing").empty());
    fs::remove_all(folder);
}

}  // namespace
}  // namespace plexor
