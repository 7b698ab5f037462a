// Documents written by the definition editors compile into device images, the
// way Update Device and `plexor-cli compile` compile them.
#include <string>

#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"
#include "frame_define_fixture.h"

namespace plexor::editors::testing {
namespace {

// Takes registers from the definition editors' models through to the compiler's tables. Each test
// writes the frames, adds registers with FrameDefine, saves the definitions into the test's folder
// and compiles that folder. The compiler works from the folder and not from the models, so saving
// has to come before compile(). The results stay in the compiler member, where the tests read them
// after the images are written.
class FrameDefineCompile : public FrameDefineFixture {
  protected:
    void SetUp() override {
        // The base creates the temporary folder and loads the texts, so it has to run before
        // anything is written below.
        FrameDefineFixture::SetUp();
        fs::create_directories(folder / "bin");
        write(folder / "ParGen.xml",
              "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>\n"
              "<!--SW_VERSION = 2.205-->\n");
    }

    // Compiles the folder and writes the four images, as the command does.
    void compile() {
        const compiler::CompileResult result = compiler::Compile_Project(compiler, folder, sink);
        // A failed ASSERT leaves compile() but not the test that called it, which is why the first
        // test asserts a table's count before it indexes the table.
        ASSERT_TRUE(result.ok()) << result.error->message;
        EXPECT_TRUE(compiler::Write_Bank_Files(compiler, folder).ok);
        for (const char* image : {"bank.bin", "bank2.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
            EXPECT_TRUE(fs::exists(folder / "bin" / image)) << image;
    }

    static void save(const FrameDefine& model, const FrameDefinePaths& where) {
        ASSERT_EQ(model.save(where.definition), std::nullopt);
    }

    compiler::ProjectCompiler compiler;
    CollectingSink sink;
};

TEST_F(FrameDefineCompile, EditedThroughTheModels_TablesHoldTheRegisters) {
    for (const FrameKind kind :
         {FrameKind::Emergency, FrameKind::ReceivePdo, FrameKind::TransmitPdo})
        write_frames(kind, 2);
    FrameDefine emergency(FrameKind::Emergency, texts);
    FrameDefine receive(FrameKind::ReceivePdo, texts);
    FrameDefine transmit(FrameKind::TransmitPdo, texts);
    for (FrameDefine* model : {&emergency, &receive, &transmit})
        ASSERT_EQ(model->load(paths(model->spec().kind)), std::nullopt);

    ASSERT_EQ(create(emergency, 1, "40001", 2, 1), std::nullopt);
    // Both emergency registers go on frame 1, so this one becomes the table's second row.
    ASSERT_EQ(create(emergency, 1, "0x10", 0, 5), std::nullopt);
    ASSERT_EQ(create(receive, 1, "100", 1, 2), std::nullopt);
    // The $ prefix marks hexadecimal: $65 is 6 * 16 + 5 = 101. It is created after the register of
    // frame 1 on purpose, to show that the table is ordered by frame.
    ASSERT_EQ(create(receive, 0, "$65", 8, 0), std::nullopt);
    ASSERT_EQ(create(transmit, 0, "200", 8, 7, 1), std::nullopt);
    for (FrameDefine* model : {&emergency, &receive, &transmit})
        save(*model, paths(model->spec().kind));

    compile();

    const compiler::CompileTables& tables = compiler.model.Tables;
    ASSERT_EQ(tables.EMCY_Word_Table.count(), 2u);
    const compiler::MapRow& word = tables.EMCY_Word_Table[1];
    // The text 0x10 reaches the table as the number 16, and Frame counts from 0 as the model does.
    EXPECT_EQ(word.Register, 16);
    EXPECT_EQ(word.Hi_Pos, 0);
    EXPECT_EQ(word.Lo_Pos, 5);
    EXPECT_EQ(word.Frame, 1);
    ASSERT_EQ(tables.RPDO_Map_Table.count(), 2u);
    EXPECT_EQ(tables.RPDO_Map_Table[0].Register, 101);  // frame order, not creation order
    EXPECT_EQ(tables.RPDO_Map_Table[0].Frame, 0);
    EXPECT_EQ(tables.RPDO_Map_Table[1].Hi_Pos, 1);
    EXPECT_EQ(tables.RPDO_Map_Table[1].Lo_Pos, 2);
    EXPECT_EQ(tables.RPDO_Map_Table[1].Frame, 1);
    ASSERT_EQ(tables.TPDO_Map_Table.count(), 1u);
    EXPECT_EQ(tables.TPDO_Map_Table[0].Register, 200);
    EXPECT_EQ(tables.TPDO_Map_Table[0].Hi_Pos, 8);
    EXPECT_EQ(tables.TPDO_Map_Table[0].Lo_Pos, 7);
    EXPECT_EQ(tables.TPDO_Map_Table[0].Send_on_Write, 1);
}

TEST_F(FrameDefineCompile, FilledToTheRefusal_StillCompiles) {
    for (const FrameKind kind :
         {FrameKind::Emergency, FrameKind::ReceivePdo, FrameKind::TransmitPdo}) {
        SCOPED_TRACE(kind_name(kind));
        write_frames(kind, 5);
        FrameDefine model(kind, texts);
        ASSERT_EQ(model.load(paths(kind)), std::nullopt);
        // Fill frame after frame until Create refuses, as a determined user would.
        int frame = 0;
        // The index rises even after a refusal, so no index is tried twice. Emergencies take 255
        // registers on each of the first four frames, 1020 in all, and 4 more on the fifth. The
        // PDO kinds reach 512 on the first frame, and the other four refuse at once.
        for (int index = 0; frame < 5; ++index) {
            if (create(model, frame, std::to_string(index), 1, 2).has_value())
                ++frame;
        }
        save(model, paths(kind));
    }

    compile();

    const compiler::CompileTables& tables = compiler.model.Tables;
    EXPECT_EQ(tables.EMCY_Word_Table.count(), 1024u);
    EXPECT_EQ(tables.RPDO_Map_Table.count(), 512u);
    EXPECT_EQ(tables.TPDO_Map_Table.count(), 512u);
}

}  // namespace
}  // namespace plexor::editors::testing
