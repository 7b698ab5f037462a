// plexor-cli check and map: in-process, and each once as the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "check/check_fixture.h"
#include "cli_run.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using plexor::cli::testing::CliRun;
using plexor::cli::testing::run_binary;
using plexor::cli::testing::run_in_process;
using plexor::cli::testing::shell_words;

// Each test gets a new temporary folder holding a configuration named Plant, filled with the clean
// documents. A test then overwrites or spoils just the documents it is about, so a finding can be
// traced to that change.
class CheckCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // Creating bin also creates the project folder above it, which has to exist before the
        // documents are written.
        fs::create_directories(project / "bin");
        for (const auto& [file, text] : plexor::check::testing::clean_documents())
            write(file, text);
    }

    void write(const std::string& file, const std::string& text) const {
        plexor::test_support::write_file(project / file, text);
    }

    // The line is split by shell_words, so a path in it must be in single quotes to survive
    // blanks.
    CliRun run(const std::string& arguments) const {
        return run_in_process(shell_words(arguments));
    }

    // Every file and folder below the configuration, with its size.
    std::set<std::string> listing() const {
        // Two listings differ when an entry was added, removed or resized; new content of the same
        // length goes unnoticed. Folders get a fixed word because file_size is not meaningful for
        // them.
        std::set<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(project))
            entries.insert(entry.path().string() + " " +
                           (entry.is_regular_file() ? std::to_string(entry.file_size()) : "dir"));
        return entries;
    }

    std::string quoted_project() const { return "'" + project.string() + "'"; }

    // The order of these three members matters: they are initialised from top to bottom, and root
    // needs folder just as project needs root.
    plexor::test_support::TempFolder folder;
    fs::path root = folder.path();
    fs::path project = root / "Plant";
};

TEST_F(CheckCommand, CleanConfiguration_ExitsZeroAndWritesNothing) {
    // The listing covers only the project folder. run_binary puts its stdout.txt and stderr.txt
    // into root, one level up, so they do not show up as a difference.
    const std::set<std::string> before = listing();

    // Once as the real executable.
    const CliRun result = run_binary({"check", project.string()}, root);

    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("0 error(s), 0 warning(s)"), std::string::npos) << result.out;
    EXPECT_EQ(listing(), before);
}

TEST_F(CheckCommand, ExitCode_OneOnlyForErrors) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        int exit_code;
    };
    // The first case shows that a finding which is only a warning still leaves the exit code at 0;
    // the second has a node ID of 0, which is an error.
    const Case cases[] = {
        {"a warning", "sdopdo.xml",
         plexor::test_support::table_document(
             "sdopdo", {{{"index", "10"}, {"subindex", "0"}, {"nrpdo", "1"}, {"poscomp", "18"}}}),
         0},
        {"an editor error", "NodeGuard.xml",
         plexor::test_support::table_document(
             "Node_Guarding",
             {{{"NodeID", "0"}, {"GuardTime", "1"}, {"LifeTimeFactor", "1"}, {"Mnemonic", ""}}}),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The documents of earlier cases stay in place, so the second case runs with the warning
        // of the first still present and must exit with 1 all the same.
        write(c.file, c.text);

        const CliRun result = run("check " + quoted_project());

        EXPECT_EQ(result.exit_code, c.exit_code) << result.out;
    }
}

TEST_F(CheckCommand, Json_FindingsWithTheirPlaceAndTheCapacity) {
    // Node ID 0 lies just below the permitted range of 1 to 127, which gives exactly one error.
    // The single row also counts as used, hence 1 of 64 in the capacity entry.
    write("NodeGuard.xml",
          plexor::test_support::table_document(
              "Node_Guarding",
              {{{"NodeID", "0"}, {"GuardTime", "1"}, {"LifeTimeFactor", "1"}, {"Mnemonic", ""}}}));

    const CliRun result = run("check --format json " + quoted_project());

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.out.starts_with("{\n  \"configuration\": ")) << result.out;
    EXPECT_NE(result.out.find("\"errors\": 1,\n  \"warnings\": 0,"), std::string::npos)
        << result.out;
    // The adjacent literals join into one string, so the order of the keys and the blanks between
    // them are checked too. Rows count from 1 here.
    EXPECT_NE(result.out.find(R"({"severity": "error", "kind": "editor", "document": )"
                              R"("NodeGuard.xml", "row": 1, "item": 0, "field": "NodeID", )"
                              R"("text": "Error row 1!! Device ID must be between 1 and 127", )"
                              R"("related": []})"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(R"({"table": "NodeGuard_Table", "document": "NodeGuard.xml", )"
                              R"("used": 1, "available": 64})"),
              std::string::npos)
        << result.out;
}

TEST_F(CheckCommand, WrongUsageOrNoConfiguration_ExitsTwo) {
    // The bare commands are spelled as std::string because a braced list in a range-based for
    // needs elements of one type, and the others are already strings. The cases cover a missing
    // project, an unknown format, a surplus argument and a folder that does not exist.
    for (const std::string& arguments :
         {std::string("check"), "check --format xml " + quoted_project(),
          "check " + quoted_project() + " extra", "check '" + (root / "Nowhere").string() + "'",
          std::string("map"), "map --format pdf " + quoted_project(),
          "map '" + (root / "Nowhere").string() + "'"}) {
        const CliRun result = run(arguments);

        EXPECT_EQ(result.exit_code, 2) << arguments << "\n" << result.err;
        EXPECT_NE(result.err.find("Usage: plexor-cli "), std::string::npos) << result.err;
    }
}

TEST_F(CheckCommand, Map_CsvToStandardOutput) {
    const CliRun result = run("map " + quoted_project());

    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("address,register_4x,")) << result.out;
    // The second column is the address plus 400001, so address 51 gives 400052. The leading line
    // break ties the match to the start of a row.
    EXPECT_NE(result.out.find("\n51,400052,read-write,"), std::string::npos) << result.out;
}

TEST_F(CheckCommand, Map_OutputFileWrittenWholeAndNothingElse) {
    const fs::path target = root / "map.html";

    // Once as the real executable.
    const CliRun result =
        run_binary({"map", "--format", "html", "-o", target.string(), project.string()}, root);

    EXPECT_EQ(result.exit_code, 0) << result.err;
    // With -o the map goes to the file alone, so standard output has to stay empty.
    EXPECT_EQ(result.out, "");
    const std::string html = plexor::test_support::read_file(target);
    // Checking the first and the last characters shows that the file was not cut short.
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(html.find("<title>Modbus register map of Plant</title>"), std::string::npos);
    EXPECT_TRUE(html.ends_with("</html>\n"));
}

TEST_F(CheckCommand, Map_UnwritableOutput_ExitsOne) {
    // The folder "no" is never created, so the target cannot be opened. The command line itself is
    // valid, which is why the exit code is 1 and not 2.
    const CliRun result = run("map --format markdown -o '" + (root / "no" / "map.md").string() +
                              "' " + quoted_project());

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("map.md was not written"), std::string::npos) << result.err;
}

TEST_F(CheckCommand, Map_UnreadableOrMalformedDocument_ExitsOneNamingIt) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(const fs::path& document);
        const char* said;
    };
    // The link's target is its own file name, resolved in its own folder, so opening it loops
    // until the system gives up. The malformed text leaves both of its elements open.
    const Case cases[] = {
        {"a link to itself",
         [](const fs::path& document) { fs::create_symlink(document.filename(), document); },
         "sdo.xml cannot be read: "},
        {"not well-formed",
         [](const fs::path& document) { plexor::test_support::write_file(document, "<sdo><row>"); },
         "sdo.xml cannot be read as XML (line 1, column "},
        {"a folder", [](const fs::path& document) { fs::create_directory(document); },
         "sdo.xml cannot be read: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path must be free before the next spoiling, since a link or a folder cannot be
        // created over an existing file. From the second pass on nothing is there, and remove then
        // just returns false.
        fs::remove(project / "sdo.xml");
        c.spoil(project / "sdo.xml");

        const CliRun result = run("map " + quoted_project());

        EXPECT_EQ(result.exit_code, 1);
        // No part of a map may reach standard output when a document fails, not even the header
        // row.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(std::string("plexor-cli map: ") + c.said), std::string::npos)
            << result.err;
        // remove_all copes with all three kinds of entry and removes the link itself without
        // following it.
        fs::remove_all(project / "sdo.xml");
    }
}

TEST_F(CheckCommand, Map_OutputOverADocumentOfTheConfiguration_Refused) {
    // The link lies in root, outside the project, so it does not appear in the listing.
    fs::create_symlink(project / "sdo_server.xml", root / "server link.xml");
    const std::set<std::string> before = listing();
    // The same kind of target is given as a direct path, as a detour through bin/.. and through a
    // link elsewhere, so comparing path strings alone would not be enough to refuse them all.
    for (const std::string& target :
         {(project / "sdo.xml").string(), (project / "bin" / ".." / "ParGen.xml").string(),
          (root / "server link.xml").string()}) {
        const CliRun result = run("map -o '" + target + "' " + quoted_project());

        EXPECT_EQ(result.exit_code, 1) << target;
        EXPECT_NE(result.err.find(", a document of the configuration"), std::string::npos)
            << result.err;
        EXPECT_EQ(listing(), before);
    }
}

TEST_F(CheckCommand, Json_FolderNameThatIsNoUtf8_StillValidJson) {
    // 0xFC is a letter in Latin-1 but never valid in UTF-8. The escape ends before the r, which is
    // no hexadecimal digit.
    const fs::path latin1 = root / "Z\xFCrich";
    fs::rename(project, latin1);

    const CliRun result = run("check --format json '" + latin1.string() + "'");

    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The invalid byte has to come out as the escaped replacement character U+FFFD, with the rest
    // of the name unchanged.
    EXPECT_NE(result.out.find("Z\\ufffdrich\","), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\xFC'), std::string::npos);
}

}  // namespace

namespace {

// A document that exists but cannot be read is never taken for an empty one:
// every command that reads it refuses, names it and writes nothing.
TEST_F(CheckCommand, UnreadableDocument_EveryCommandRefusesNamingIt) {
    const fs::path outputs = root / "out";
    fs::create_directories(outputs);
    for (const char* document : {"ParGen.xml", "sdopdo.xml", "Transmit_Pdo.xml"}) {
        SCOPED_TRACE(document);
        // The previous pass removed the document it had spoiled, so the clean set is written again
        // and only one document is unreadable at a time.
        for (const auto& [file, text] : plexor::check::testing::clean_documents())
            write(file, text);
        // A folder in the document's place: it exists and cannot be read.
        fs::remove(project / document);
        fs::create_directories(project / document);
        const std::set<std::string> before = listing();

        // The opening quote is closed by each command after its file name, as in m.csv'.
        const std::string out = "'" + outputs.string() + "/";
        for (const std::string& command :
             {"check " + quoted_project(), "map " + quoted_project() + " -o " + out + "m.csv'",
              "dcf " + quoted_project() + " -o " + out + "d.dcf'",
              "compile " + quoted_project(), "simulate --explain " + quoted_project()}) {
            SCOPED_TRACE(command);
            const CliRun result = run(command);
            EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
            // Both streams are searched together, because the commands need not name the document
            // on the same one.
            EXPECT_NE((result.out + result.err).find(document), std::string::npos)
                << result.out << result.err;
        }
        // eds reads only its four documents.
        const bool eds_reads_it = std::string(document) != "sdopdo.xml";
        // For sdopdo.xml this run succeeds and writes t.eds, which has to be removed below before
        // the output folder is checked for being empty.
        const CliRun eds = run("eds " + quoted_project() + " " + out + "t.eds'");
        EXPECT_EQ(eds.exit_code, eds_reads_it ? 1 : 0) << eds.err;
        if (eds_reads_it) {
            EXPECT_NE(eds.err.find(document), std::string::npos) << eds.err;
        }
        fs::remove(outputs / "t.eds");

        EXPECT_TRUE(fs::is_empty(outputs));
        EXPECT_EQ(listing(), before);
        // The folder has to go so that the next pass can write a file under that name.
        fs::remove(project / document);
    }
}

}  // namespace
