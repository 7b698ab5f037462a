// Compile_Project and Write_Bank_Files: the four files on disk, and nothing on
// disk when the compilation stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/le_bytes.h"
#include "documents/text_rows.h"
#include "project_fixture.h"
#include "support/faulty_file_system.h"
#include "support/files.h"

namespace plexor::compiler::testing {
namespace {

// Checks the way from a configuration folder to the image files in its bin folder. Compile_Project
// leaves its images in a ProjectCompiler and Write_Bank_Files writes from that same object, so the
// order of the two calls matters: a write after a failed compilation must refuse and leave the
// disk as it was. Some tests stop the compilation with bad documents; others let it succeed and
// make the writing fail, through an odd entry in bin or a FaultyFileSystem that fails one chosen
// call.
TEST(WriteBankFiles_EmptyConfiguration, FourImagesByteForByte) {
    TempProject project;
    const Compilation run(project.dir);
    ASSERT_TRUE(run.result.ok());

    const WriteResult written = Write_Bank_Files(run.compiler, project.dir);

    EXPECT_TRUE(written.ok) << written.reason;
    const auto bank2 = project.read_bin("bank2.bin");
    // 67584 is 0x10800: 0x10000 bytes in front, then the 2048-byte parameter block.
    ASSERT_EQ(bank2.size(), 67584u);
    // The block ends with its checksum, low byte first: EF 0E is 0x0EEF, or 3823, the same number
    // the table image tests expect when ParGen.xml is missing.
    EXPECT_EQ(std::vector<std::uint8_t>(bank2.begin() + 0x107FC, bank2.end()),
              (std::vector<std::uint8_t>{0xEF, 0x0E, 0x00, 0x00}));
    EXPECT_TRUE(std::all_of(bank2.begin(), bank2.begin() + 0x10000, [](auto b) { return b == 0; }));
    EXPECT_EQ(load_u32(std::span(bank2).subspan(0x10000), 0), 250000u);

    const auto esp32_1 = project.read_bin("bank_ESP32_1.bin");
    ASSERT_EQ(esp32_1.size(), 2048u);
    // 0x12A0 is 4768, not 3823, although the configuration is the same: this block holds other
    // table addresses, and the checksum covers them.
    EXPECT_EQ(std::vector<std::uint8_t>(esp32_1.begin() + 2044, esp32_1.end()),
              (std::vector<std::uint8_t>{0xA0, 0x12, 0x00, 0x00}));
    // One of those table addresses, 0x319100 stored low byte first.
    EXPECT_EQ(std::vector<std::uint8_t>(esp32_1.begin() + 240, esp32_1.begin() + 244),
              (std::vector<std::uint8_t>{0x00, 0x91, 0x31, 0x00}));

    const auto esp32_2 = project.read_bin("bank_ESP32_2.bin");
    // Without rows the table image still has its full size, with every byte zero.
    EXPECT_EQ(esp32_2, std::vector<std::uint8_t>(55040, 0));
    EXPECT_EQ(project.read_bin("bank.bin").size(), 66u);
}

TEST(CompileProject_Failure, WritesNothingAndKeepsThePreviousFiles) {
    struct Case {
        const char* file;
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"sdo.xml", R"(<sdo><row conf="1" IndexA="0xZZ"/></sdo>)",
         R"(sdo.xml, row 1: attribute "IndexA" has "0xZZ")"},
        {"Transmit_PDO_Define.xml", "<Transmit_PDO_Define>\n<row></Transmit_PDO_Define>",
         "Transmit_PDO_Define.xml cannot be read as XML (line 2"},
        {"rpdodef.xml", "", "rpdodef.xml cannot be read as XML"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, or the bad document of one case would also stop the next.
        TempProject project;
        for (const char* name : kBankFiles) {
            test_support::write_file(project.dir / "bin" / name, "previous");
        }
        project.write(c.file, c.text);
        ProjectCompiler compiler;
        CollectingSink sink;

        const CompileResult result = Compile_Project(compiler, project.dir, sink);
        // Called in spite of the failure, to show that the writer itself refuses and does not rely
        // on its caller to look at the result.
        const WriteResult written = Write_Bank_Files(compiler, project.dir);

        ASSERT_FALSE(result.ok()) << c.file;
        EXPECT_EQ(result.error->document, c.file);
        // A fragment is enough here: the rest of the text can change without breaking the test.
        EXPECT_NE(result.error->message.find(c.fragment), std::string::npos)
            << result.error->message;
        EXPECT_FALSE(written.ok);
        for (const char* name : kBankFiles) {
            const auto bytes = project.read_bin(name);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "previous") << name;
        }
    }
}

TEST(CompileProject_UnreadableDocument, StopsLikeAMalformedOneAndSaysWhy) {
    // A document that is there but cannot be read must not pass for a missing
    // one, which would compile as an empty table.
    struct Case {
        const char* file;
        // A plain function pointer, so a lambda in the table can have no captures. The huge file
        // needs one because its helper takes a second argument.
        void (*make)(const fs::path& file);
        const char* message;
    };
    const Case cases[] = {
        {"rpdodef.xml", test_support::make_link_to_itself,
         "rpdodef.xml cannot be read: Too many levels of symbolic links; nothing was compiled"},
        {"sdo.xml", test_support::make_folder,
         "sdo.xml cannot be read: it is a folder, not a file; nothing was compiled"},
        {"NodeGuard.xml", test_support::make_fifo,
         "NodeGuard.xml cannot be read: it is not a regular file; nothing was compiled"},
        {"ParGen.xml",
         [](const fs::path& file) { test_support::make_huge_file(file, "<GeneralParameter/>"); },
         "ParGen.xml cannot be read: the file is larger than 64 MiB; nothing was compiled"},
    };
    for (const Case& c : cases) {
        TempProject project;
        c.make(project.dir / c.file);
        ProjectCompiler compiler;
        CollectingSink sink;

        const CompileResult result = Compile_Project(compiler, project.dir, sink);

        ASSERT_FALSE(result.ok()) << c.file;
        EXPECT_EQ(result.error->document, c.file);
        // The whole text is compared, including the system's own wording for ELOOP in the first
        // case.
        EXPECT_EQ(result.error->message, c.message);
    }
}

TEST(CompileProject_RowsPastWhatReadersKeep, NothingCompiledAndTheDocumentNamed) {
    // Receive PDO map rows naming no PDO are passed over, so rows not kept
    // could hide rows that count: the compilation stops instead.
    TempProject project;
    // One row past the limit: kMostRowsKept is 16384, so the message below must say 16385. With
    // nrpdo="0" no row would take a place in the map table, so it is not that table's capacity
    // that stops the compilation.
    std::vector<std::string> rows(documents::kMostRowsKept + 1,
                                  R"(index="1" subindex="0" nrpdo="0" poscomp="18")");
    project.write_rows("sdopdo.xml", "sdopdo", rows);
    ProjectCompiler compiler;
    CollectingSink sink;

    const CompileResult result = Compile_Project(compiler, project.dir, sink);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->document, "sdopdo.xml");
    EXPECT_EQ(result.error->message,
              "sdopdo.xml holds 16385 rows, far more than any table of the device; nothing was "
              "compiled");
}

TEST(CompileProject_HugeValue, MessageQuotesAReadablePiece) {
    TempProject project;
    // The message keeps the first 40 of the 4096 characters, adds an ellipsis and gives the full
    // length, so a huge value cannot flood the output.
    project.write_rows("sdo.xml", "sdo", {"conf=\"1\" IndexA=\"" + std::string(4096, 'Z') + "\""});
    ProjectCompiler compiler;
    CollectingSink sink;

    const CompileResult result = Compile_Project(compiler, project.dir, sink);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->message, "sdo.xml, row 1: attribute \"IndexA\" has \"" +
                                         std::string(40, 'Z') +
                                         "\u2026\" (4096 characters), which is not an integer");
}

TEST(CompileProject_AfterAFailure, AFailedCompilationLeavesNoImagesToWrite) {
    TempProject project;
    ProjectCompiler compiler;
    CollectingSink sink;
    // The first compilation has to succeed, so that the compiler holds images which the failure
    // after it must take away. They are not written, so bin stays empty until the end.
    ASSERT_TRUE(Compile_Project(compiler, project.dir, sink).ok());
    project.write("NodeGuard.xml", "<Node_Guarding><row NodeID=\"x\"/></Node_Guarding>");
    ASSERT_FALSE(Compile_Project(compiler, project.dir, sink).ok());

    const WriteResult written = Write_Bank_Files(compiler, project.dir);

    ASSERT_FALSE(written.ok);
    EXPECT_EQ(written.reason, "the configuration has not been compiled");
    for (const char* name : kBankFiles)
        EXPECT_FALSE(project.has_bin(name)) << name;
}

TEST(WriteBankFiles_BinFolderCannotBeMade, FailsNamingTheFolder) {
    TempProject project;
    // A regular file takes the place of bin. The compilation still succeeds, as it reads documents
    // from the project folder, and the error comes when the writer needs the folder.
    std::filesystem::remove_all(project.dir / "bin");
    plexor::test_support::write_file(project.dir / "bin", "a file where the folder belongs");
    const Compilation run(project.dir);
    ASSERT_TRUE(run.result.ok());

    const WriteResult written = Write_Bank_Files(run.compiler, project.dir);

    ASSERT_FALSE(written.ok);
    EXPECT_EQ(written.file, project.dir / "bin");
    EXPECT_EQ(written.reason, "Not a directory");
}

// The four images of one compilation stand or fall together: a device loaded
// from a mix would run the tables of one configuration with the parameters
// of another.
class WriteBankFilesOverOldOnes : public ::testing::Test {
  protected:
    // The compilation has already run when this begins, as run is initialised with the fixture.
    // Its result is asserted here because a fatal assertion cannot stand in a constructor.
    void SetUp() override {
        for (const char* name : kBankFiles)
            test_support::write_file(project.dir / "bin" / name, "previous");
        ASSERT_TRUE(run.result.ok());
    }

    void expect_previous_files() const {
        for (const char* name : kBankFiles) {
            // A name that is not a regular file is passed over, since one test puts a folder in
            // the place of bank2.bin.
            if (fs::is_regular_file(project.dir / "bin" / name)) {
                const auto bytes = project.read_bin(name);
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "previous") << name;
            }
        }
    }

    TempProject project;
    // Must stay below project: members are initialised in the order of declaration, and this one
    // reads project.dir.
    Compilation run{project.dir};
};

TEST_F(WriteBankFilesOverOldOnes, TheThirdTemporaryWriteFails_AllFourOldFilesRemain) {
    // The third write belongs to bank_ESP32_1.bin, the third name in kBankFiles. Two new images
    // have been written by then, and they must neither replace old files nor stay behind.
    test_support::FaultyFileSystem full_disk(test_support::FaultyFileSystem::Call::Write, 3,
                                             ENOSPC);

    const WriteResult written = Write_Bank_Files(run.compiler, project.dir, full_disk);

    ASSERT_FALSE(written.ok);
    EXPECT_EQ(written.file, project.dir / "bin" / "bank_ESP32_1.bin");
    EXPECT_EQ(written.reason, "No space left on device");
    expect_previous_files();
    // Nothing of the attempt is left: the configuration folder holds only bin,
    // and bin only the four files.
    EXPECT_EQ(std::distance(fs::directory_iterator(project.dir), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(project.dir / "bin"), fs::directory_iterator()),
              4);
}

TEST_F(WriteBankFilesOverOldOnes, OneNameIsAFolder_NoneIsReplaced) {
    // The other three names could be replaced without trouble, so this shows that one bad name
    // holds back the whole set.
    fs::remove(project.dir / "bin" / "bank2.bin");
    fs::create_directory(project.dir / "bin" / "bank2.bin");

    const WriteResult written = Write_Bank_Files(run.compiler, project.dir);

    ASSERT_FALSE(written.ok);
    EXPECT_EQ(written.file, project.dir / "bin" / "bank2.bin");
    EXPECT_EQ(written.reason, "it is a folder, not a file");
    expect_previous_files();
}

TEST_F(WriteBankFilesOverOldOnes, OldFolderCannotBeListedAfterTheSwap_TheUsersSubfolderIsKept) {
    test_support::write_file(project.dir / "bin" / "sub" / "keep.txt", "keep");
    // The first listing succeeds and the second fails with EMFILE. By then the new folder is in
    // place, and the old one still holds the user's subfolder.
    test_support::FaultyFileSystem out_of_descriptors(
        test_support::FaultyFileSystem::Call::ListFolder, 2, EMFILE);

    const WriteResult written = Write_Bank_Files(run.compiler, project.dir, out_of_descriptors);

    ASSERT_FALSE(written.ok);
    // The result names the folder where the old content now lies, directly inside the project
    // folder, so the user can find what was not carried over.
    EXPECT_EQ(written.file.parent_path(), project.dir);
    EXPECT_EQ(test_support::read_file(written.file / "sub" / "keep.txt"), "keep");
}

}  // namespace
}  // namespace plexor::compiler::testing
