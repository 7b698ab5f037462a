/*
 * Checks that an atomic write either replaces a file whole or leaves the old one in place, and
 * that a whole-file read tells an absent file from one it cannot or will not read. Each test
 * builds its files in a fresh TempFolder, makes the call and then looks at the result, the content
 * on disk and often the number of entries, which gives away a forgotten temporary. Where a system
 * call has to fail, a FaultyFileSystem is passed in that fails the nth call of one kind. Two tests
 * reach beyond their folder: one changes the process's umask and puts it back, the other registers
 * a folder that links may lead into.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "common/file_writing.h"
#include "support/faulty_file_system.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor {
namespace {

namespace fs = std::filesystem;
using test_support::FaultyFileSystem;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;
using Call = FaultyFileSystem::Call;

// Counts the direct entries, hidden ones included, so a temporary whose name starts with a dot is
// counted too. Entries of subfolders are not.
std::size_t entries_in(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

mode_t permissions(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // Drops the file type and keeps the permission, set-ID and sticky bits: a regular file's
    // 0100600 becomes 0600. stat follows links, so for a link this would be the target's mode.
    return status.st_mode & 07777;
}

TEST(WriteFileAtomically_ExistingFile, ReplacedWholeAndNoTemporaryLeft) {
    const TempFolder folder;
    const fs::path& dir = folder.path();
    // The first content is much longer than the second: writing "bc" over it in place without
    // truncating would leave 998 old bytes behind it.
    ASSERT_TRUE(write_file_atomically(dir / "f.bin", std::string(1000, 'a')).ok);

    ASSERT_TRUE(write_file_atomically(dir / "f.bin", std::string_view("bc")).ok);

    EXPECT_EQ(read_whole_file(dir / "f.bin").bytes, "bc");
    EXPECT_EQ(entries_in(dir), 1u);
}

TEST(WriteFileAtomically_MissingFolder, FailsWithAReasonNamingTheFile) {
    const TempFolder folder;
    const fs::path target = folder / "no_such_folder" / "f.bin";

    const WriteResult result = write_file_atomically(target, std::string_view("x"));

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("no_such_folder"), std::string::npos);
}

TEST(WriteFileAtomically_ACallFails, OldFileRemainsAndNoTemporaryIsLeft) {
    // One fault for each step up to and including the rename. They can share one file because each
    // of them must leave it as it was.
    const FaultyFileSystem::Fault faults[] = {
        {Call::Write, 1, ENOSPC},
        {Call::Sync, 1, EIO},
        {Call::Close, 1, EIO},
        {Call::Rename, 1, EACCES},
    };
    const TempFolder folder;
    write_file(folder / "f.xml", "old");
    for (const FaultyFileSystem::Fault& fault : faults) {
        FaultyFileSystem faulty(fault.call, fault.nth, fault.error);

        const WriteResult result = write_file_atomically(folder / "f.xml", "new", faulty);

        // Without this check a fault that was never reached would let the test pass for the wrong
        // reason.
        ASSERT_TRUE(faulty.all_failed());
        EXPECT_FALSE(result.ok);
        // The reason must carry the error of the call that failed, so removing the temporary
        // afterwards must not change which error is reported.
        EXPECT_EQ(result.reason, "cannot write " + (folder / "f.xml").string() + ": " +
                                     std::strerror(fault.error));
        EXPECT_EQ(read_file(folder / "f.xml"), "old");
        EXPECT_EQ(entries_in(folder.path()), 1u);
    }
}

// The file was replaced; only the sync of its folder failed. Calling it a
// failure would have the user write it again over a success.
TEST(WriteFileAtomically_FolderSyncFails, WrittenButUnconfirmed) {
    const TempFolder folder;
    write_file(folder / "f.xml", "old");
    // The first sync belongs to the temporary and comes before the rename; the second is the
    // folder's, after the new file is already in place.
    FaultyFileSystem faulty(Call::Sync, 2, EIO);

    const WriteResult result = write_file_atomically(folder / "f.xml", "new", faulty);

    ASSERT_TRUE(faulty.all_failed());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.unconfirmed);
    EXPECT_EQ(result.reason, "the folder of " + (folder / "f.xml").string() +
                                 " could not be synced: " + std::strerror(EIO));
    EXPECT_EQ(read_file(folder / "f.xml"), "new");
}

TEST(WriteFileAtomically_PermissionsUnknownOrWriteProtected, RefusedAndKept) {
    const TempFolder folder;
    write_file(folder / "private.xml", "old");
    ::chmod((folder / "private.xml").c_str(), 0640);
    // If the old file's mode cannot be read, it cannot be carried over to the new one, so the
    // write is refused rather than risk opening a private file to others.
    FaultyFileSystem faulty(Call::Status, 1, EIO);

    const WriteResult unknown = write_file_atomically(folder / "private.xml", "new", faulty);
    ::chmod((folder / "private.xml").c_str(), 0444);
    // A rename needs write permission on the folder, not on the file it replaces, so a read-only
    // file stays protected only if its mode is checked beforehand.
    const WriteResult protected_file = write_file_atomically(folder / "private.xml", "new");

    EXPECT_FALSE(unknown.ok);
    EXPECT_FALSE(protected_file.ok);
    EXPECT_NE(protected_file.reason.find("write-protected"), std::string::npos);
    EXPECT_EQ(read_file(folder / "private.xml"), "old");
    EXPECT_EQ(permissions(folder / "private.xml"), 0444u);
    EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(WriteFileAtomically_WhatTheUserSet, PermissionsAndLinksAreKept) {
    const TempFolder folder;
    write_file(folder / "private.xml", "old");
    ::chmod((folder / "private.xml").c_str(), 0600);
    write_file(folder / "real" / "device.eds", "old");
    // Relative link targets count from the link's own folder. The second link leads to a file that
    // does not exist yet, and the write has to create it there.
    fs::create_symlink("real/device.eds", folder / "link.eds");
    fs::create_symlink("real/later.eds", folder / "dangling.eds");

    ASSERT_TRUE(write_file_atomically(folder / "private.xml", "new").ok);
    ASSERT_TRUE(write_file_atomically(folder / "link.eds", "new").ok);
    ASSERT_TRUE(write_file_atomically(folder / "dangling.eds", "new").ok);

    EXPECT_EQ(permissions(folder / "private.xml"), 0600u);
    // Renaming a temporary onto the link's own name would turn the link into a plain file, so the
    // link has to be resolved before the write.
    EXPECT_TRUE(fs::is_symlink(folder / "link.eds"));
    EXPECT_EQ(read_file(folder / "real" / "device.eds"), "new");
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.eds"));
    EXPECT_EQ(read_file(folder / "real" / "later.eds"), "new");
}

// A link steers a write only within its own folder or an allowed one, as
// the workspace root is: never onto a stranger's file elsewhere.
TEST(WriteFileAtomically_LinkOutOfItsFolder, RefusedNamingLinkAndTargetUnlessAllowed) {
    const TempFolder folder;
    const TempFolder elsewhere;
    const TempFolder root;
    write_file(elsewhere / "passwd", "a stranger's file");
    write_file(root / "shared.xml", "old");
    fs::create_directories(folder / "conf");
    fs::create_symlink(elsewhere / "passwd", folder / "conf" / "Plexor.xml");
    fs::create_symlink(root / "shared.xml", folder / "conf" / "shared.xml");

    const WriteResult stranger = write_file_atomically(folder / "conf" / "Plexor.xml", "new");
    // Allowing root must come before the second write, whose link leads out of conf. The folder
    // elsewhere is never allowed.
    file_writing::allow_link_targets_in(root.path());
    const WriteResult allowed = write_file_atomically(folder / "conf" / "shared.xml", "new");

    EXPECT_FALSE(stranger.ok);
    EXPECT_NE(stranger.reason.find((folder / "conf" / "Plexor.xml").string()), std::string::npos);
    // The target is compared in its canonical form, since the path to the temporary folder may
    // itself pass through links.
    EXPECT_NE(stranger.reason.find(fs::canonical(elsewhere / "passwd").string()), std::string::npos)
        << stranger.reason;
    EXPECT_EQ(read_file(elsewhere / "passwd"), "a stranger's file");
    EXPECT_TRUE(allowed.ok) << allowed.reason;
    EXPECT_EQ(read_file(root / "shared.xml"), "new");
}

TEST(WriteFileAtomically_NewFile, TakesThePermissionsOfAnyNewFile) {
    const TempFolder folder;
    // With the mask 022 an ordinary new file gets 0666 less 022, which is 0644. A temporary
    // created private, with 0600, has to be widened to that. The mask belongs to the whole
    // process, hence the reset before the check.
    const mode_t mask = ::umask(022);

    ASSERT_TRUE(write_file_atomically(folder / "new.xml", "x").ok);

    ::umask(mask);
    EXPECT_EQ(permissions(folder / "new.xml"), 0644u);
}

TEST(WriteFileAtomically_TargetIsNoPlainFile, RefusedAndLeftAsItIs) {
    const TempFolder folder;
    fs::create_directory(folder / "folder.eds");
    // Opening a pipe for writing blocks until it has a reader, and a rename would replace the
    // pipe, so the type must be checked before either is tried.
    ASSERT_EQ(::mkfifo((folder / "pipe.eds").c_str(), 0644), 0);

    const WriteResult to_folder = write_file_atomically(folder / "folder.eds", "x");
    const WriteResult to_pipe = write_file_atomically(folder / "pipe.eds", "x");

    EXPECT_FALSE(to_folder.ok);
    EXPECT_NE(to_folder.reason.find("it is a folder, not a file"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(folder / "folder.eds"));
    EXPECT_FALSE(to_pipe.ok);
    EXPECT_NE(to_pipe.reason.find("it is not a regular file"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.eds"));
    EXPECT_EQ(entries_in(folder.path()), 2u);
}

TEST(WriteFileAtomically_LongestName, TemporaryNameStaysWithinTheLimit) {
    const TempFolder folder;
    // 255 bytes is the usual limit for one name. A temporary called "." + name + ".plexor-" + six
    // characters would need 1 + 255 + 14 = 270, so a long name has to be shortened for it.
    const std::string name = std::string(251, 'n') + ".eds";  // 255 bytes

    const WriteResult result = write_file_atomically(folder / name, "x");

    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(read_file(folder / name), "x");
    EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(WriteFileAtomically_LeftoverOfAKilledWriter, RemovedButANewerOneIsKept) {
    const TempFolder folder;
    // Three leftovers differ in one point each: AAAAAA belongs to this target and is an hour old,
    // BBBBBB is as fresh as that of a running writer, and CCCCCC is old but belongs to another
    // target. Removal takes both the right target and the age.
    write_file(folder / ".f.xml.plexor-AAAAAA", "half");
    fs::last_write_time(folder / ".f.xml.plexor-AAAAAA",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    write_file(folder / ".f.xml.plexor-BBBBBB", "a writer at work");
    write_file(folder / ".other.xml.plexor-CCCCCC", "another target's");
    fs::last_write_time(folder / ".other.xml.plexor-CCCCCC",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));

    ASSERT_TRUE(write_file_atomically(folder / "f.xml", "x").ok);

    EXPECT_FALSE(fs::exists(folder / ".f.xml.plexor-AAAAAA"));
    EXPECT_TRUE(fs::exists(folder / ".f.xml.plexor-BBBBBB"));
    EXPECT_TRUE(fs::exists(folder / ".other.xml.plexor-CCCCCC"));
}

TEST(ReadWholeFile_NotAReadableFile, MissingOnlyWhenThereIsNoSuchFile) {
    const TempFolder folder;
    fs::create_directory(folder / "folder.xml");
    ASSERT_EQ(::mkfifo((folder / "pipe.xml").c_str(), 0644), 0);
    // A link to itself can never be resolved. The dangling link does exist as an entry, so it is
    // not reported as missing: a caller that takes missing for "no such file yet" would overlook
    // it.
    fs::create_symlink("loop.xml", folder / "loop.xml");
    fs::create_symlink("nowhere.xml", folder / "dangling.xml");
    struct Case {
        const char* name;
        bool missing;
        const char* reason;
    };
    const Case cases[] = {
        {"absent.xml", true, "No such file or directory"},
        {"folder.xml", false, "it is a folder, not a file"},
        {"pipe.xml", false, "it is not a regular file"},
        {"loop.xml", false, "Too many levels of symbolic links"},
        {"dangling.xml", false, "it is a symbolic link to a file that does not exist"},
    };
    for (const Case& c : cases) {
        const ReadResult read = read_whole_file(folder / c.name);

        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(read.missing, c.missing) << c.name;
        EXPECT_EQ(read.reason, c.reason) << c.name;
    }
}

TEST(ReadWholeFile_LargerThanTheLimit, RefusedWithoutReadingIt) {
    const TempFolder folder;
    const fs::path huge = folder / "huge.xml";
    write_file(huge, "");
    // Setting the size alone takes up no disk space, yet reading the file would mean 2 TiB of
    // zeros, so the refusal has to come from the size.
    fs::resize_file(huge, std::uintmax_t{2} << 40);  // 2 TiB, sparse
    write_file(folder / "small.xml", "12345");

    const ReadResult too_large = read_whole_file(huge);
    // The limit is inclusive: the five bytes are refused at 4 and accepted at 5.
    const ReadResult over_a_small_limit = read_whole_file(folder / "small.xml", 4);
    const ReadResult at_the_limit = read_whole_file(folder / "small.xml", 5);

    EXPECT_FALSE(too_large.ok);
    EXPECT_EQ(too_large.reason, "the file is larger than 64 MiB");
    EXPECT_FALSE(over_a_small_limit.ok);
    EXPECT_EQ(over_a_small_limit.reason, "the file is larger than 4 bytes");
    EXPECT_TRUE(at_the_limit.ok);
    EXPECT_EQ(at_the_limit.bytes, "12345");
}

}  // namespace
}  // namespace plexor
