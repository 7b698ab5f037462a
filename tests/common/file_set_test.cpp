// replace_files_together: the folder holds all the old files or all the new
// ones, whichever call fails, and nothing of ours is left behind.
#include "common/file_set.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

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

// The order matters: the numbered faults below count calls file by file in this order, so the
// third write is the one for bank_ESP32_1.bin and the second sync the one for bank2.bin.
constexpr const char* kNames[] = {"bank.bin", "bank2.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"};

// Every name in `folder`, sorted, and the names below it as "sub/name".
std::vector<std::string> tree(const fs::path& folder) {
    // Folders are entries too, so "bin" itself counts when the walk starts at its parent.
    // fs::relative resolves symbolic links, so a link is listed under the path of its target; the
    // number of entries is still right.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order, and callers compare the result with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits, so the result
// compares directly with a value such as 0750. If stat fails, the test is marked failed and the
// zeroed struct gives 0.
mode_t permissions(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Sets the last write time an hour back, which is what makes a leftover count as abandoned. A
// leftover with a current time is taken for the work of a running writer and stays.
void make_stale(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Gives each test a temporary folder whose "bin" holds the four old files, plus the set of new
// contents to pass to replace_files_together. The tests look at the parent as well as at "bin",
// because staged and old folders appear beside it under names starting with ".bin.plexor-".
class ReplaceFilesTogether : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kNames)
            write_file(bin / name, std::string("old ") + name);
        // The new text is over a thousand bytes longer than the old: 1012 bytes against 12 for
        // bank.bin. All the strings exist before the set is built from them, so no later push_back
        // can move them while it refers to them.
        for (const char* name : kNames)
            new_contents.push_back(std::string("new ") + name + std::string(1000, '.'));
        for (std::size_t i = 0; i < 4; ++i)
            files.push_back({kNames[i], new_contents[i]});
    }

    // Any age other than "old" means the new contents. Each file is compared whole, so a mixed or
    // half-written set fails under the name of the file concerned.
    void expect_all(const std::string& age) const {
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string expected =
                age == "old" ? std::string("old ") + kNames[i] : new_contents[i];
            EXPECT_EQ(read_file(bin / kNames[i]), expected) << kNames[i];
        }
    }

    TempFolder folder;
    // Built from `folder`, which therefore has to be declared first.
    fs::path bin = folder / "bin";
    std::vector<std::string> new_contents;
    std::vector<SetFile> files;
};

// Each fault strikes while the new files are being staged, before "bin" is touched. The error must
// name the final path of the file being written, not its temporary one, and the staging folder
// must be gone afterwards.
TEST_F(ReplaceFilesTogether, ACallFails_AllOldFilesRemainAndNothingOfOursIsLeft) {
    struct Case {
        const char* what;
        FaultyFileSystem::Fault fault;
        std::string failed;  // the file or folder named, within the configuration
        std::string reason;
    };
    // The number in each fault picks the file. Each of the four files is synced once, so the fifth
    // sync is that of the staged folder, which is reported as "bin".
    const Case cases[] = {
        {"third write, disk full",
         {Call::Write, 3, ENOSPC},
         "bin/bank_ESP32_1.bin",
         "No space left on device"},
        {"second sync", {Call::Sync, 2, EIO}, "bin/bank2.bin", "Input/output error"},
        {"fourth file cannot be created",
         {Call::Open, 4, EMFILE},
         "bin/bank_ESP32_2.bin",
         "Too many open files"},
        {"first close", {Call::Close, 1, EIO}, "bin/bank.bin", "Input/output error"},
        {"sync of the staged folder", {Call::Sync, 5, EIO}, "bin", "Input/output error"},
    };
    write_file(bin / "notes.txt", "mine");
    // The cases share one folder. This works because a failed call must leave it exactly as it
    // was, so every case starts from the same old files.
    for (const Case& c : cases) {
        FaultyFileSystem faulty(c.fault.call, c.fault.nth, c.fault.error);

        const SetWriteResult result = replace_files_together(bin, files, faulty);

        // Shows that the planned fault was reached; otherwise the checks below would be judging
        // some other outcome.
        ASSERT_TRUE(faulty.all_failed()) << c.what;
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.file, folder / c.failed) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
        expect_all("old");
        // The walk starts at the parent of "bin", so a staging folder left beside it would show up
        // here as well as a stray file inside it.
        EXPECT_EQ(tree(folder.path()),
                  (std::vector<std::string>{"bin", "bin/bank.bin", "bin/bank2.bin",
                                            "bin/bank_ESP32_1.bin", "bin/bank_ESP32_2.bin",
                                            "bin/notes.txt"}))
            << c.what;
    }
}

// These two errors mean that the file system lacks a feature, not that the write failed. The
// writer has to go another way and still succeed, with the entries outside the set kept.
TEST_F(ReplaceFilesTogether, NoExchangeOrNoLinks_NewFilesTogetherAllTheSame) {
    const FaultyFileSystem::Fault cases[] = {
        {Call::Exchange, 1, EINVAL},  // the file system cannot exchange names
        {Call::Link, 1, EPERM},       // no second links to the other files
    };
    write_file(bin / "notes.txt", "mine");
    write_file(bin / "archive" / "a.txt", "kept");
    for (const FaultyFileSystem::Fault& fault : cases) {
        FaultyFileSystem faulty(fault.call, fault.nth, fault.error);

        const SetWriteResult result = replace_files_together(bin, files, faulty);

        ASSERT_TRUE(faulty.all_failed());
        EXPECT_TRUE(result.ok) << result.reason;
        expect_all("new");
        EXPECT_EQ(read_file(bin / "notes.txt"), "mine");
        EXPECT_EQ(read_file(bin / "archive" / "a.txt"), "kept");
        // The eight are bin, the four files of the set, notes.txt, archive and archive/a.txt.
        EXPECT_EQ(tree(folder.path()).size(), 8u);
    }
}

// Without an exchange the swap takes two renames: the old folder aside, then the new one into its
// place. If the second fails, the first has to be undone, or "bin" would be missing. An exchange
// that fails with EIO is a real failure and is reported without trying the renames.
TEST_F(ReplaceFilesTogether, NoExchangeAndARenameFails_AllOldFilesRemain) {
    struct Case {
        const char* what;
        // A list, because the renames are reached just when the exchange has failed first.
        std::vector<FaultyFileSystem::Fault> faults;
    };
    const Case cases[] = {
        {"the folder cannot be renamed aside",
         {{Call::Exchange, 1, EINVAL}, {Call::Rename, 1, EIO}}},
        {"the new folder cannot take its place",
         {{Call::Exchange, 1, ENOSYS}, {Call::Rename, 2, ENOSPC}}},
        {"the exchange fails for another reason", {{Call::Exchange, 1, EIO}}},
        {"no folder can be made beside it", {{Call::MakeFolder, 1, EACCES}}},
        {"the folder cannot be listed", {{Call::ListFolder, 1, EMFILE}}},
    };
    write_file(bin / "notes.txt", "mine");
    for (const Case& c : cases) {
        FaultyFileSystem faulty(c.faults);

        const SetWriteResult result = replace_files_together(bin, files, faulty);

        ASSERT_TRUE(faulty.all_failed()) << c.what;
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.file, bin) << c.what;
        expect_all("old");
        // Six entries are bin, the four files and notes.txt, so neither the staged folder nor the
        // one set aside is left.
        EXPECT_EQ(tree(folder.path()).size(), 6u) << c.what;
    }
}

// Once the swap is done the new files stay, yet the call reports failure, because it cannot tell
// what the old folder still holds. The result names that folder so the user can find the rest.
TEST_F(ReplaceFilesTogether, OldFolderCannotBeListedAfterTheSwap_KeptAndReported) {
    write_file(bin / "sub" / "keep.txt", "keep");
    // The first listing is of the folder before the swap, the second of the
    // old folder after it.
    FaultyFileSystem faulty(Call::ListFolder, 2, EMFILE);

    const SetWriteResult result = replace_files_together(bin, files, faulty);

    ASSERT_TRUE(faulty.all_failed());
    EXPECT_FALSE(result.ok);
    // The end of the name is not known to the test, so just the fixed beginning is compared.
    EXPECT_TRUE(result.file.filename().string().starts_with(".bin.plexor-")) << result.file;
    EXPECT_NE(result.reason.find("Too many open files"), std::string::npos) << result.reason;
    expect_all("new");
    EXPECT_EQ(read_file(result.file / "sub" / "keep.txt"), "keep");

    // A later process puts it back.
    make_stale(result.file);
    // The old folder is now an hour old and counts as abandoned, so this run moves "sub" back into
    // bin and removes the folder.
    ASSERT_TRUE(replace_files_together(bin, files).ok);
    EXPECT_EQ(read_file(bin / "sub" / "keep.txt"), "keep");
    EXPECT_FALSE(fs::exists(result.file));
}

// Here the first listing is that of the leftover, which is looked at before the target. Failing to
// read it does not fail the write, but the leftover must stay, since it may hold the last copy of
// something.
TEST_F(ReplaceFilesTogether, StaleFolderCannotBeListed_KeptForALaterRun) {
    const fs::path killed = folder / ".bin.plexor-AAAAAA";
    write_file(killed / "archive" / "a.txt", "kept");
    make_stale(killed);
    FaultyFileSystem faulty(Call::ListFolder, 1, EIO);

    const SetWriteResult result = replace_files_together(bin, files, faulty);

    ASSERT_TRUE(faulty.all_failed());
    ASSERT_TRUE(result.ok) << result.reason;
    expect_all("new");
    EXPECT_EQ(read_file(killed / "archive" / "a.txt"), "kept");
}

TEST_F(ReplaceFilesTogether, OtherEntriesAndWhatTheUserSetAreKept) {
    write_file(bin / "notes.txt", "mine");
    // Has the name of a file of the set but lies deeper, so it must not be replaced.
    write_file(bin / "archive" / "2024" / "bank2.bin", "kept");
    fs::create_symlink("notes.txt", bin / "link to notes");
    ::chmod(bin.c_str(), 0750);
    ::chmod((bin / "bank2.bin").c_str(), 0600);

    const SetWriteResult result = replace_files_together(bin, files);

    ASSERT_TRUE(result.ok) << result.reason;
    expect_all("new");
    EXPECT_EQ(read_file(bin / "notes.txt"), "mine");
    EXPECT_EQ(read_file(bin / "archive" / "2024" / "bank2.bin"), "kept");
    EXPECT_EQ(fs::read_symlink(bin / "link to notes"), "notes.txt");
    EXPECT_EQ(permissions(bin), 0750u);
    EXPECT_EQ(permissions(bin / "bank2.bin"), 0600u);
    // The ten are bin, the four files, notes.txt, the link, archive, archive/2024 and the
    // bank2.bin in it.
    EXPECT_EQ(tree(folder.path()).size(), 10u);
}

// A folder cannot have a second hard link as a file can, so subfolders are moved out of the old
// folder by rename after the swap. If that fails, the new files stay and the old folder is kept
// with the subfolder inside.
TEST_F(ReplaceFilesTogether, ASubfolderCannotBeMovedBack_KeptReportedAndPutBackLater) {
    write_file(bin / "archive" / "a.txt", "kept");
    // The only rename of the staged way: the subfolder out of the old folder.
    FaultyFileSystem faulty(Call::Rename, 1, EIO);

    const SetWriteResult result = replace_files_together(bin, files, faulty);

    ASSERT_TRUE(faulty.all_failed());
    EXPECT_FALSE(result.ok);
    expect_all("new");
    // The old folder is searched for by its prefix, since the result names the subfolder inside
    // it.
    std::vector<fs::path> old_folders;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with(".bin.plexor-"))
            old_folders.push_back(entry.path());
    }
    ASSERT_EQ(old_folders.size(), 1u);
    EXPECT_EQ(result.file, old_folders[0] / "archive");
    EXPECT_EQ(read_file(old_folders[0] / "archive" / "a.txt"), "kept");

    // A run of a later process puts it back.
    make_stale(old_folders[0]);
    ASSERT_TRUE(replace_files_together(bin, files).ok);
    EXPECT_EQ(read_file(bin / "archive" / "a.txt"), "kept");
    EXPECT_FALSE(fs::exists(old_folders[0]));
}

// The swap has to work on the folder the link points to; exchanging "bin" itself would put a real
// folder where the link was. The files are then read through the link.
TEST_F(ReplaceFilesTogether, FolderIsALink_TheLinkStaysAndItsFolderIsReplaced) {
    fs::rename(bin, folder / "images");
    fs::create_directory_symlink("images", bin);

    const SetWriteResult result = replace_files_together(bin, files);

    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_TRUE(fs::is_symlink(bin));
    expect_all("new");
}

// The check comes before anything is replaced, so one unsuitable name keeps the whole set old. The
// link points to a file that does not exist, so it has to be recognised without following it.
TEST_F(ReplaceFilesTogether, ANameOfTheSetIsNoPlainFile_NothingIsReplaced) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& file);
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& file) { fs::create_directory(file); },
         "it is a folder, not a file"},
        {"a link", [](const fs::path& file) { fs::create_symlink("../elsewhere.bin", file); },
         "it is a symbolic link"},
    };
    for (const Case& c : cases) {
        // Clears the way for both cases: it removes the plain file first, then the empty folder
        // the first case made.
        fs::remove(bin / "bank2.bin");
        c.make(bin / "bank2.bin");

        const SetWriteResult result = replace_files_together(bin, files);

        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.file, bin / "bank2.bin") << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
        // bank2.bin is left out because it is now the folder or the link.
        for (const char* name : {"bank.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
            EXPECT_EQ(read_file(bin / name), std::string("old ") + name) << c.what;
    }
}

// The folder is not created on demand: the error names it, and it is still missing afterwards.
TEST_F(ReplaceFilesTogether, MissingFolder_FailsNamingIt) {
    fs::remove_all(bin);

    const SetWriteResult result = replace_files_together(bin, files);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.file, bin);
    EXPECT_EQ(result.reason, "No such file or directory");
    EXPECT_FALSE(fs::exists(bin));
}

TEST_F(ReplaceFilesTogether, LeftoversOfAKilledWriter_RemovedAndWhatTheFolderLacksPutBack) {
    // Killed after its exchange: the old folder, with a subfolder still to
    // move back. Killed one-by-one: a temporary file beside its target.
    const fs::path killed = folder / ".bin.plexor-AAAAAA";
    // The folder already has a bank2.bin, so this older copy must not come back over it; the
    // archive below is missing there and must.
    write_file(killed / "bank2.bin", "old bank2.bin");
    write_file(killed / "archive" / "a.txt", "kept");
    write_file(bin / ".bank.bin.plexor-BBBBBB", "half a file");
    make_stale(killed);
    make_stale(bin / ".bank.bin.plexor-BBBBBB");
    // A writer at work now owns this one.
    const fs::path working = folder / ".bin.plexor-CCCCCC";
    // Made just now and not aged, so it has to survive the clean-up.
    fs::create_directory(working);

    const SetWriteResult result = replace_files_together(bin, files);

    ASSERT_TRUE(result.ok) << result.reason;
    expect_all("new");
    EXPECT_EQ(read_file(bin / "archive" / "a.txt"), "kept");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(bin / ".bank.bin.plexor-BBBBBB"));
    EXPECT_TRUE(fs::exists(working));
}

// The folder set aside holds what the user had, while the prepared one holds an unfinished set.
// The next write must bring back notes.txt and archive from the former and drop the rest of both.
TEST_F(ReplaceFilesTogether, KilledBetweenTheTwoRenames_NextWriteRestoresWhatTheFolderHeld) {
    // The folder renamed aside, the new one not yet in its place; the
    // compiler makes the missing folder again, empty, before writing.
    const fs::path aside = folder / ".bin.plexor-AAAAAA";
    const fs::path prepared = folder / ".bin.plexor-BBBBBB";
    fs::rename(bin, aside);
    write_file(aside / "notes.txt", "mine");
    write_file(aside / "archive" / "a.txt", "kept");
    for (const char* name : kNames)
        write_file(prepared / name, "half done");
    // A second link to the same file, as staging makes for entries outside the set, so notes.txt
    // is found in both leftovers.
    fs::create_hard_link(aside / "notes.txt", prepared / "notes.txt");
    make_stale(aside);
    make_stale(prepared);
    fs::create_directory(bin);

    const SetWriteResult result = replace_files_together(bin, files);

    ASSERT_TRUE(result.ok) << result.reason;
    expect_all("new");
    EXPECT_EQ(read_file(bin / "notes.txt"), "mine");
    EXPECT_EQ(read_file(bin / "archive" / "a.txt"), "kept");
    // Bin, the four files, notes.txt, archive and a.txt make eight, so both leftovers are gone.
    EXPECT_EQ(tree(folder.path()).size(), 8u);
}

}  // namespace
}  // namespace plexor
