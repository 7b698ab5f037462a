// Where the workspace lives and what start-up says when it cannot be used.
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "workspace/workspace_root.h"
#include "workspace_fixture.h"

namespace plexor::workspace::testing {
namespace {

using Variables = std::map<std::string, std::string>;

// The lookup owns a copy of the map, so it stays valid when built from a temporary, as with the
// empty map below. An unset name gives nullopt but a variable set to "" gives an empty string,
// which is how the empty PLEXOR_HOME row reaches the code under test.
EnvironmentLookup environment_of(const Variables& variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(std::string(name));
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

TEST(ChooseWorkspaceRoot, OptionThenPlexorHomeThenXdgThenHome) {
    const fs::path here = fs::current_path();
    // The option and PLEXOR_HOME name the root itself, while XDG_DATA_HOME gets "plexor" appended
    // and HOME gets ".local/share/plexor". Relative paths are treated differently: the option is
    // resolved against the current folder and loses its dot, so "ws/./a" ends in ws/a, but a
    // relative XDG_DATA_HOME is passed over for HOME.
    const struct {
        const char* what;
        std::optional<fs::path> option;
        Variables variables;
        fs::path expected;
    } cases[] = {
        {"option wins",
         fs::path("/w/opt"),
         {{"PLEXOR_HOME", "/w/env"}, {"XDG_DATA_HOME", "/w/xdg"}, {"HOME", "/h"}},
         "/w/opt"},
        {"relative option made absolute", fs::path("ws/./a"), {{"HOME", "/h"}}, here / "ws" / "a"},
        {"PLEXOR_HOME",
         std::nullopt,
         {{"PLEXOR_HOME", "/w/env"}, {"XDG_DATA_HOME", "/w/xdg"}, {"HOME", "/h"}},
         "/w/env"},
        {"empty PLEXOR_HOME is unset",
         std::nullopt,
         {{"PLEXOR_HOME", ""}, {"XDG_DATA_HOME", "/w/xdg"}},
         "/w/xdg/plexor"},
        {"relative XDG_DATA_HOME ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/h"}},
         "/h/.local/share/plexor"},
        {"HOME", std::nullopt, {{"HOME", "/h"}}, "/h/.local/share/plexor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);

        const std::optional<fs::path> root =
            choose_workspace_root(c.option, environment_of(c.variables));

        ASSERT_TRUE(root);
        EXPECT_EQ(*root, c.expected);
    }
}

TEST(ChooseWorkspaceRoot, NoHomeVariable_UserDatabaseHome) {
    // With no variables the answer depends on the account running the test, so only its shape is
    // checked: absolute and ending in "plexor".
    const std::optional<fs::path> root = choose_workspace_root(std::nullopt, environment_of({}));

    ASSERT_TRUE(root);
    EXPECT_TRUE(root->is_absolute());
    EXPECT_EQ(root->filename(), "plexor");
}

TEST(TakeWorkspaceOption, SpellingsAndMistakes) {
    using Args = std::vector<std::string>;
    // The option may stand before or among the other arguments and is taken out of them, leaving
    // their order as it was. A missing value, an empty value and a second use are errors, even
    // when the two uses are spelled differently.
    const struct {
        Args args;
        std::optional<fs::path> workspace;
        Args rest;
        bool error;
    } cases[] = {
        {{"compile", "P"}, std::nullopt, {"compile", "P"}, false},
        {{"--workspace", "/w", "compile", "P"}, fs::path("/w"), {"compile", "P"}, false},
        {{"compile", "--workspace=/w", "P"}, fs::path("/w"), {"compile", "P"}, false},
        {{"--workspace"}, std::nullopt, {}, true},
        {{"--workspace="}, std::nullopt, {}, true},
        {{"--workspace", ""}, std::nullopt, {}, true},
        {{"--workspace=/a", "--workspace", "/b"}, std::nullopt, {}, true},
    };
    for (const auto& c : cases) {
        const WorkspaceArguments taken = take_workspace_option(c.args);

        EXPECT_EQ(!taken.error.empty(), c.error) << c.args.size();
        // For an error row only the presence of a message counts; the other two results are not
        // compared.
        if (!c.error) {
            EXPECT_EQ(taken.workspace, c.workspace);
            EXPECT_EQ(taken.rest, c.rest);
        }
    }
}

TEST_F(WorkspaceTest, StartUp_RootMissing_CreatedWithItsFolders) {
    // None of these three levels exists yet, so start_up has to create the parents as well.
    const fs::path root = exe_dir / "deep" / "er" / "plexor";

    const std::optional<Message> problem = start_up(ws, root);

    EXPECT_FALSE(problem);
    EXPECT_EQ(ws.Exe_Dir, root);
    for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
}

TEST_F(WorkspaceTest, StartUp_RootUnusable_OneMessageNamingFolderAndReason) {
    write(exe_dir / "file", "x");
    // Here the root itself is a usable folder and only PROJECTS inside it is blocked, so the
    // message must name the inner path. In the other two rows the named path is the root.
    write(exe_dir / "ws" / "PROJECTS", "a file where a folder belongs");
    const struct {
        fs::path root;
        fs::path named;
        std::string reason;
    } cases[] = {
        {exe_dir / "file", exe_dir / "file", "Not a directory"},
        {exe_dir / "file" / "plexor", exe_dir / "file" / "plexor", "Not a directory"},
        {exe_dir / "ws", exe_dir / "ws" / "PROJECTS", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // Starts each row from an empty Workspace, so nothing filled in by the row before can
        // satisfy the checks.
        ws = Workspace{};

        const std::optional<Message> problem = start_up(ws, c.root);

        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, MessageKind::Error);
        EXPECT_EQ(problem->slot, 34);
        EXPECT_EQ(problem->text,
                  "Error! Configurations and settings cannot be kept in this folder: " +
                      c.named.string() + " (" + c.reason + ")");
        // The rest of start-up ran: the program can show its window.
        EXPECT_EQ(ws.Lang_Table.size(), language::Lang_Table_Size);
        EXPECT_FALSE(ws.has_project());
    }
}

TEST_F(WorkspaceTest, StartUp_RootReadOnly_Reported) {
    // Permission bits do not hold back the superuser, so the failure this test needs would not
    // occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const fs::path root = exe_dir / "ro";
    fs::create_directories(root);
    // Read and execute still let the folder be listed and entered; only creating entries in it
    // fails.
    fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);

    const std::optional<Message> problem = start_up(ws, root);

    // Write permission comes back before the first ASSERT, which on failure would leave the test
    // at once and skip this line.
    fs::permissions(root, fs::perms::owner_all);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->text.find(root.string() + " (Permission denied)"), std::string::npos);
}

TEST(ShippedLanguageDir, BesideTheExecutablesFolderOnlyWhenPresent) {
    const test_support::TempFolder folder;
    const fs::path prefix = folder / "usr";
    fs::create_directories(prefix / "bin");

    // Only bin exists so far, so the answer must be empty rather than a path to a folder that is
    // not there.
    EXPECT_FALSE(shipped_language_dir(prefix / "bin"));
    fs::create_directories(prefix / "share" / "plexor" / "LANGUAGE");
    // Paths compare element by element, so a result spelled with "bin/.." would not match even
    // though it leads to the same folder.
    EXPECT_EQ(shipped_language_dir(prefix / "bin"), prefix / "share" / "plexor" / "LANGUAGE");
}

}  // namespace
}  // namespace plexor::workspace::testing
