// plexor-cli compile killed at random points: the four images in bin are
// always one compilation's set, and what a killed run left is cleared by the
// next one that finishes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"
#include "support/configuration_document.h"
#include "support/files.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using plexor::test_support::read_file;
using plexor::test_support::write_file;

// Two hundred runs, unless a slow build (under the sanitizers, each start of
// plexor-cli takes a tenth of a second) would take far longer: then the loop
// stops after five seconds, but never before fifty runs.
constexpr int kRuns = 200;
constexpr int kFewestRuns = 50;
constexpr auto kTimeBudget = std::chrono::seconds(5);
constexpr std::array<const char*, 4> kImages = {"bank.bin", "bank2.bin", "bank_ESP32_1.bin",
                                                "bank_ESP32_2.bin"};
using ImageSet = std::array<std::string, 4>;

// Syncing to a disk would make each run slow for no gain here: in memory, a
// sync costs nothing and every step of the writer still happens.
fs::path fast_parent() {
    const fs::path memory = "/dev/shm";
    return ::access(memory.c_str(), W_OK) == 0 ? memory : fs::path(::testing::TempDir());
}

// Two configurations whose images differ in every one of the four files.
std::string receive_pdos(int count) {
    std::vector<plexor::test_support::Attributes> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"cobid", std::to_string(0x201 + i)},
                        {"id_dev_orig", "1"},
                        {"dimension", "8"},
                        {"posind", "0"},
                        {"n_tpdo", "0"},
                        {"TimeOut", "100"},
                        {"Mnemonic", "m"}});
    }
    return plexor::test_support::table_document("rpdodef", rows);
}

ImageSet images_of(const fs::path& project) {
    plexor::compiler::ProjectCompiler compiler;
    plexor::CollectingSink sink;
    EXPECT_TRUE(plexor::compiler::Compile_Project(compiler, project, sink).ok());
    ImageSet set;
    const plexor::compiler::ImageBuffer* buffers[] = {
        &compiler.compact, &compiler.main, &compiler.esp32_parameters, &compiler.esp32_tables};
    for (std::size_t i = 0; i < 4; ++i)
        set[i] = std::string(buffers[i]->image().begin(), buffers[i]->image().end());
    return set;
}

ImageSet images_on_disk(const fs::path& project) {
    ImageSet set;
    for (std::size_t i = 0; i < 4; ++i)
        set[i] = read_file(project / "bin" / kImages[i]);
    return set;
}

// Our temporary files and folders anywhere in the configuration.
std::vector<std::string> leftovers(const fs::path& project) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(project)) {
        if (entry.path().filename().string().find(".plexor-") != std::string::npos)
            found.push_back(fs::relative(entry.path(), project).string());
    }
    return found;
}

pid_t start_compile(const fs::path& project) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = PLEXOR_CLI_PATH;
    std::string command = "compile";
    std::string folder = project.string();
    char* arguments[] = {program.data(), command.data(), folder.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Runs a compilation to its end; true when it succeeded.
bool compile(const fs::path& project) {
    const pid_t pid = start_compile(project);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(CompileKilled, AtRandomPoints_ImagesAreAlwaysOneSetAndLeftoversAreCleared) {
    const plexor::test_support::TempFolder folder(fast_parent());
    const fs::path project = folder / "Plant";
    fs::create_directories(project / "bin");
    const std::array<std::string, 2> documents = {receive_pdos(1), receive_pdos(2)};
    std::array<ImageSet, 2> sets;
    for (std::size_t v = 0; v < 2; ++v) {
        write_file(project / "rpdodef.xml", documents[v]);
        sets[v] = images_of(project);
    }
    for (std::size_t i = 0; i < 4; ++i)
        ASSERT_NE(sets[0][i], sets[1][i]) << kImages[i] << " would not show a mix";
    // The first set on disk, and how long a whole run takes at best: the kills
    // fall anywhere within that time.
    write_file(project / "rpdodef.xml", documents[0]);
    auto run_time = Clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point started = Clock::now();
        ASSERT_TRUE(compile(project));
        run_time = std::min(run_time, Clock::now() - started);
    }
    ASSERT_EQ(images_on_disk(project), sets[0]);

    std::mt19937 random(20240307);
    std::uniform_int_distribution<long long> delay_ns(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(run_time).count());
    int killed = 0;
    int killed_while_writing = 0;
    int finished = 0;
    int runs = 0;
    const Clock::time_point loop_started = Clock::now();
    for (int run = 1; run <= kRuns; ++run) {
        runs = run;
        const std::size_t now = static_cast<std::size_t>(run % 2);
        write_file(project / "rpdodef.xml", documents[now]);

        const pid_t pid = start_compile(project);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay_ns(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        const ImageSet on_disk = images_on_disk(project);
        ASSERT_TRUE(on_disk == sets[0] || on_disk == sets[1]) << "a mixed set after run " << run;
        if (WIFEXITED(status)) {
            // A run that finished cleared what the killed ones before it left.
            ASSERT_EQ(WEXITSTATUS(status), 0) << run;
            ASSERT_EQ(on_disk, sets[now]) << run;
            ASSERT_EQ(leftovers(project), std::vector<std::string>{}) << run;
            ++finished;
        } else {
            ++killed;
            killed_while_writing += leftovers(project).empty() ? 0 : 1;
        }
        if (run >= kFewestRuns && Clock::now() - loop_started > kTimeBudget)
            break;
    }
    ASSERT_TRUE(compile(project));
    EXPECT_EQ(leftovers(project), std::vector<std::string>{});
    EXPECT_EQ(images_on_disk(project), sets[static_cast<std::size_t>(runs % 2)]);
    EXPECT_GT(killed, runs / 4);
    RecordProperty("runs", runs);
    RecordProperty("killed", killed);
    RecordProperty("killed_while_writing", killed_while_writing);
    RecordProperty("finished", finished);
}

}  // namespace
