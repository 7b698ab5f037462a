// Compile_Project and Write_Bank_Files: the four files on disk, and nothing on
// disk when the compilation stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/le_bytes.h"
#include "project_fixture.h"

namespace plexor::compiler::testing {
namespace {

TEST(WriteBankFiles_EmptyConfiguration, FourImagesByteForByte) {
    TempProject project;
    const Compilation run(project.dir);
    ASSERT_TRUE(run.result.ok());

    const auto failures = Write_Bank_Files(run.compiler, project.dir);

    EXPECT_TRUE(failures.empty());
    const auto bank2 = project.read_bin("bank2.bin");
    ASSERT_EQ(bank2.size(), 67584u);
    EXPECT_EQ(std::vector<std::uint8_t>(bank2.begin() + 0x107FC, bank2.end()),
              (std::vector<std::uint8_t>{0xEF, 0x0E, 0x00, 0x00}));
    EXPECT_TRUE(std::all_of(bank2.begin(), bank2.begin() + 0x10000, [](auto b) { return b == 0; }));
    EXPECT_EQ(load_u32(std::span(bank2).subspan(0x10000), 0), 250000u);

    const auto esp32_1 = project.read_bin("bank_ESP32_1.bin");
    ASSERT_EQ(esp32_1.size(), 2048u);
    EXPECT_EQ(std::vector<std::uint8_t>(esp32_1.begin() + 2044, esp32_1.end()),
              (std::vector<std::uint8_t>{0xA0, 0x12, 0x00, 0x00}));
    EXPECT_EQ(std::vector<std::uint8_t>(esp32_1.begin() + 240, esp32_1.begin() + 244),
              (std::vector<std::uint8_t>{0x00, 0x91, 0x31, 0x00}));

    const auto esp32_2 = project.read_bin("bank_ESP32_2.bin");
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
        TempProject project;
        for (const char* name : kBankFiles) {
            test_support::write_file(project.dir / "bin" / name, "previous");
        }
        project.write(c.file, c.text);
        ProjectCompiler compiler;
        CollectingSink sink;

        const CompileResult result = Compile_Project(compiler, project.dir, sink);
        const auto failures = Write_Bank_Files(compiler, project.dir);

        ASSERT_FALSE(result.ok()) << c.file;
        EXPECT_EQ(result.error->document, c.file);
        EXPECT_NE(result.error->message.find(c.fragment), std::string::npos)
            << result.error->message;
        EXPECT_EQ(failures.size(), 4u);
        for (const char* name : kBankFiles) {
            const auto bytes = project.read_bin(name);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "previous") << name;
        }
    }
}

TEST(CompileProject_AfterAFailure, AFailedCompilationLeavesNoImagesToWrite) {
    TempProject project;
    ProjectCompiler compiler;
    CollectingSink sink;
    ASSERT_TRUE(Compile_Project(compiler, project.dir, sink).ok());
    project.write("NodeGuard.xml", "<Node_Guarding><row NodeID=\"x\"/></Node_Guarding>");
    ASSERT_FALSE(Compile_Project(compiler, project.dir, sink).ok());

    const auto failures = Write_Bank_Files(compiler, project.dir);

    EXPECT_EQ(failures.size(), 4u);
    for (const char* name : kBankFiles)
        EXPECT_FALSE(project.has_bin(name)) << name;
}

TEST(WriteBankFiles_BinFolderCannotBeMade, ReportsEveryFileWithItsReason) {
    TempProject project;
    std::filesystem::remove_all(project.dir / "bin");
    plexor::test_support::write_file(project.dir / "bin", "a file where the folder belongs");
    const Compilation run(project.dir);
    ASSERT_TRUE(run.result.ok());

    const auto failures = Write_Bank_Files(run.compiler, project.dir);

    ASSERT_EQ(failures.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(failures[i].file, project.dir / "bin" / kBankFiles[i]);
        EXPECT_FALSE(failures[i].reason.empty());
    }
}

}  // namespace
}  // namespace plexor::compiler::testing
