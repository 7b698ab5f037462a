// write_documents_together: a table and its definitions are all old or all
// new to every reader, whatever step a kill or a failure hits, on a file
// system that exchanges names in one step, one that only renames, and one
// without hard links; and nothing else in the configuration is touched.
#include "common/document_pair.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/xml_doc.h"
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

// Each mode takes away more than the one before: RenameOnly refuses the one-step exchange but
// still links, and NoHardLinks refuses both.
enum class Mode { Exchange, RenameOnly, NoHardLinks };

// The system's calls, each counted; the nth of them, whatever its kind, ends
// the process there, as a kill would. In the modes without them, a one-step
// exchange or a hard link fails as those file systems fail it.
class KillingFileSystem : public FileSystem {
  public:
    // kill_at counts from 1. A number beyond the calls the work makes never strikes, and the work
    // then runs to its end.
    KillingFileSystem(int kill_at, Mode mode) : kill_at_(kill_at), mode_(mode) {}

    int open(const std::string& path, int flags, mode_t mode) override {
        step();
        return FileSystem::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        step();
        return FileSystem::write(fd, data, size);
    }
    int sync(int fd) override {
        step();
        return FileSystem::sync(fd);
    }
    int close(int fd) override {
        step();
        return FileSystem::close(fd);
    }
    int make_folder(const std::string& path, mode_t mode) override {
        step();
        return FileSystem::make_folder(path, mode);
    }
    int rename(const std::string& from, const std::string& to) override {
        step();
        return FileSystem::rename(from, to);
    }
    int exchange(const std::string& first, const std::string& second) override {
        // The call is counted before it is refused, so a kill can also strike at an exchange or
        // link that the mode lacks.
        step();
        if (mode_ != Mode::Exchange) {
            errno = EINVAL;
            return -1;
        }
        return FileSystem::exchange(first, second);
    }
    int link(const std::string& existing, const std::string& new_name) override {
        step();
        if (mode_ == Mode::NoHardLinks) {
            errno = EPERM;
            return -1;
        }
        return FileSystem::link(existing, new_name);
    }
    int unlink(const std::string& path) override {
        step();
        return FileSystem::unlink(path);
    }
    int status(const std::string& path, struct stat& out) override {
        step();
        return FileSystem::status(path, out);
    }

  private:
    void step() {
        // The process ends before the nth call is carried out. _exit runs no destructors, so
        // nothing is tidied up, as with a real kill. Its status 0 must differ from kFinished and
        // from the 1 of a failed save.
        if (++calls_ == kill_at_)
            ::_exit(0);
    }
    int kill_at_;
    Mode mode_;
    int calls_ = 0;
};

// The child's exit status for work that ran through and succeeded; 0 means it was killed on the
// way and 1 that it reported a failure.
constexpr int kFinished = 3;

// Shows whether a path is still the same object: a folder swapped for a rebuilt copy would have
// the same name and content but another inode.
ino_t inode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

class DocumentPair : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder / "bin");
        write_file(folder / "emcy.xml", "old table");
        write_file(folder / "emcydef.xml", "old definitions");
        write_file(folder / "sdo.xml", "another table");
        write_file(folder / "bin" / "notes.txt", "the user's notes");
        write_file(folder / "bin" / "bank.bin", "image");
    }

    // Every entry below the folder, with its content for a file.
    std::vector<std::string> others() const {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            const std::string name = fs::relative(entry.path(), folder.path()).string();
            // The two documents are meant to change, so they are left out. What remains must be
            // equal before and after a save, which also exposes leftover copies and records.
            if (name == "emcy.xml" || name == "emcydef.xml")
                continue;
            entries.push_back(name +
                              (entry.is_regular_file() ? "=" + read_file(entry.path()) : ""));
        }
        // Directory iteration has no fixed order, so two lists can be compared only once they are
        // sorted.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    // In this method fs is the file system passed in, not the namespace alias. The order of the
    // two files matters to the tests that pick a fault by its number.
    SetWriteResult write_new(FileSystem& fs) {
        const std::array<SetFile, 2> files{
            {{"emcy.xml", "new table"}, {"emcydef.xml", "new definitions"}}};
        return write_documents_together(folder.path(), files, fs);
    }

    TempFolder folder;
};

TEST_F(DocumentPair, KilledAtEveryStep_TheNextReaderSeesBothOldOrBothNew) {
    for (const Mode mode : {Mode::Exchange, Mode::RenameOnly, Mode::NoHardLinks}) {
        bool finished = false;
        int new_seen = 0;
        // The kill moves one call further each round until the child gets through unharmed. The
        // bound of 200 ends the loop if that never happens, and the check on finished then fails.
        for (int kill_at = 1; !finished && kill_at < 200; ++kill_at) {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", killed at call " +
                         std::to_string(kill_at));
            write_file(folder / "emcy.xml", "old table");
            write_file(folder / "emcydef.xml", "old definitions");
            const std::vector<std::string> before = others();
            const ino_t configuration = inode_of(folder.path());

            // The child works on the same folder and leaves through _exit, so it neither returns
            // into the test runner nor runs the fixture's destructors on files the parent still
            // needs.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                KillingFileSystem killing(kill_at, mode);
                ::_exit(write_new(killing).ok ? kFinished : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            finished = WEXITSTATUS(status) == kFinished;

            // Any reader completes what was interrupted before it reads.
            const LoadedDocument table = load_document(folder / "emcy.xml");
            EXPECT_EQ(table.status, LoadStatus::Malformed);  // neither is XML
            const std::string access = read_file(folder / "emcy.xml");
            const std::string definitions = read_file(folder / "emcydef.xml");
            // The table decides which state the pair is in, and the definitions must then match
            // it. A new table beside old definitions fails two lines below.
            const bool now_new = access == "new table";
            EXPECT_EQ(access, now_new ? "new table" : "old table");
            EXPECT_EQ(definitions, now_new ? "new definitions" : "old definitions");
            new_seen += now_new ? 1 : 0;
            EXPECT_FALSE(fs::exists(folder / std::string(kSaveJournalName)));
            // The folder must be updated in place, since swapping it for a new one would pull it
            // away from anyone who holds it open.
            EXPECT_EQ(inode_of(folder.path()), configuration);

            // Staged copies of a writer killed before its record are gone
            // with the next save by a later program.
            for (const auto& entry : fs::directory_iterator(folder.path())) {
                // Hidden entries are set back by an hour because a fresh one may belong to a
                // writer still at work and would be kept. The save below then removes them, and
                // the list matches the one from before.
                if (entry.path().filename().string().starts_with("."))
                    fs::last_write_time(entry.path(),
                                        fs::file_time_type::clock::now() - std::chrono::hours(1));
            }
            ASSERT_TRUE(write_new(system_file_system()).ok);
            EXPECT_EQ(others(), before);
        }
        EXPECT_TRUE(finished);
        // The round that finishes accounts for one new pair. More than one means that at least one
        // killed save was also carried through to the new state.
        EXPECT_GT(new_seen, 1);
    }
}

TEST_F(DocumentPair, ACallFailsBeforeTheRecord_BothOldAndNothingOfOursLeft) {
    const std::vector<std::string> before = others();
    // Rename 1 still counts as before the record takes effect, while rename 2, in the next test,
    // comes after it. Each fault leaves the folder unchanged, so the next one needs no new setup.
    const struct {
        Call call;
        int nth;
    } faults[] = {{Call::Open, 1},  {Call::Write, 2}, {Call::Sync, 2},   {Call::Open, 3},
                  {Call::Write, 3}, {Call::Sync, 3},  {Call::Rename, 1}, {Call::Status, 2}};
    for (const auto& fault : faults) {
        SCOPED_TRACE(std::to_string(static_cast<int>(fault.call)) + " #" +
                     std::to_string(fault.nth));
        FaultyFileSystem faulty(fault.call, fault.nth, EIO);
        const SetWriteResult result = write_new(faulty);
        EXPECT_TRUE(faulty.all_failed());
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.reason.empty());
        EXPECT_EQ(read_file(folder / "emcy.xml"), "old table");
        EXPECT_EQ(read_file(folder / "emcydef.xml"), "old definitions");
        // Unlike a killed save, a failed one still runs, so it must remove its own staged copies
        // at once and not leave them to a later save.
        EXPECT_EQ(others(), before);
    }
}

// Past the record the new pair is certain: it is never reported as not
// written, and the next reader puts the rest in place.
TEST_F(DocumentPair, ACallFailsAfterTheRecord_WrittenUnconfirmedAndCompletedByTheNextReader) {
    for (const Call call : {Call::Rename, Call::Sync}) {
        SCOPED_TRACE(static_cast<int>(call));
        write_file(folder / "emcy.xml", "old table");
        write_file(folder / "emcydef.xml", "old definitions");
        // Rename 2 is the first document's, sync 4 the folder's after the record.
        FaultyFileSystem faulty(call, call == Call::Rename ? 2 : 4, EIO);
        const SetWriteResult result = write_new(faulty);
        EXPECT_TRUE(faulty.all_failed());
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.unconfirmed);
        // This is the system's text for EIO, so the caller still learns what went wrong although
        // the save counts as written.
        EXPECT_NE(result.reason.find("Input/output error"), std::string::npos) << result.reason;

        // Called for its side effect alone. Reading either document completes the whole pair, here
        // starting from the second one.
        load_document(folder / "emcydef.xml");
        EXPECT_EQ(read_file(folder / "emcy.xml"), "new table");
        EXPECT_EQ(read_file(folder / "emcydef.xml"), "new definitions");
        EXPECT_FALSE(fs::exists(folder / std::string(kSaveJournalName)));
    }
}

// Completing an interrupted save is itself killed at every step: the reader
// after it still completes it.
TEST_F(DocumentPair, CompletionKilledAtEveryStep_TheNextReaderCompletesIt) {
    bool finished = false;
    for (int kill_at = 1; !finished && kill_at < 50; ++kill_at) {
        SCOPED_TRACE("killed at call " + std::to_string(kill_at));
        write_file(folder / "emcy.xml", "old table");
        write_file(folder / "emcydef.xml", "old definitions");
        // The first document's rename fails: the record stays, both copies staged.
        FaultyFileSystem interrupted(Call::Rename, 2, EIO);
        // Each round needs a newly interrupted save, as the previous round ended by completing its
        // own.
        ASSERT_TRUE(write_new(interrupted).unconfirmed);
        ASSERT_TRUE(fs::exists(folder / std::string(kSaveJournalName)));

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KillingFileSystem killing(kill_at, Mode::RenameOnly);
            ::_exit(finish_interrupted_save(folder.path(), killing).ok ? kFinished : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == kFinished;

        // In the last round the child has already completed the save, so this call also shows that
        // completing succeeds when there is nothing left to do.
        ASSERT_TRUE(finish_interrupted_save(folder.path()).ok);
        EXPECT_EQ(read_file(folder / "emcy.xml"), "new table");
        EXPECT_EQ(read_file(folder / "emcydef.xml"), "new definitions");
        EXPECT_FALSE(fs::exists(folder / std::string(kSaveJournalName)));
    }
    EXPECT_TRUE(finished);
}

TEST_F(DocumentPair, WriteProtectedOrUnstattableDocument_RefusedAndKept) {
    ::chmod((folder / "emcydef.xml").c_str(), 0444);
    SetWriteResult result = write_new(system_file_system());
    EXPECT_FALSE(result.ok);
    // The protected document is the second of the pair, yet the first stays old as well: the
    // refusal has to come before either one is replaced.
    EXPECT_EQ(result.file, folder / "emcydef.xml");
    EXPECT_NE(result.reason.find("write-protected"), std::string::npos) << result.reason;
    EXPECT_EQ(read_file(folder / "emcy.xml"), "old table");

    ::chmod((folder / "emcydef.xml").c_str(), 0640);
    FaultyFileSystem faulty(Call::Status, 2, EIO);
    result = write_new(faulty);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(read_file(folder / "emcydef.xml"), "old definitions");

    // The two refused saves must leave nothing behind that blocks this one. The file is replaced
    // here, so the 0640 below shows that its mode was carried over.
    ASSERT_TRUE(write_new(system_file_system()).ok);
    struct stat status {};
    ASSERT_EQ(::stat((folder / "emcydef.xml").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace plexor
