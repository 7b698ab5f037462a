// What the definition editors read when they open and write on OK.
#include <string>
#include <vector>

#include "frame_define_fixture.h"

namespace plexor::editors::testing {
namespace {

// Checks what the definition editors read from their XML documents and the exact text they write
// back. Tests put access and definition documents in the folder, load them with open(), change the
// model and write it with saved() or save(). The folder keeps its files for the whole test, so a
// later open() reads what the previous save wrote. The cases cover packed byte positions, the link
// between registers and frames, odd or missing values, and the messages for documents that cannot
// be read or written.
class FrameDefineDocuments : public FrameDefineFixture {
  protected:
    FrameDefine open(FrameKind kind, std::optional<Message>* notice = nullptr) {
        FrameDefine model(kind, texts);
        const auto shown = model.load(paths(kind));
        // Without a notice pointer, any message from load fails the test. A caller that expects
        // one passes the pointer and checks the message itself.
        if (notice)
            *notice = shown;
        else
            EXPECT_EQ(shown, std::nullopt);
        return model;
    }
    std::string saved(const FrameDefine& model, FrameKind kind) {
        // A failed save is recorded but does not stop here, and the comparison then runs on
        // whatever the file holds.
        EXPECT_EQ(model.save(paths(kind).definition), std::nullopt);
        return read(paths(kind).definition);
    }
};

// Both byte positions share one value, the high one in the upper four bits: 2 * 16 + 1 = 33. An
// emergency register names its frame by the EMCY_ROW it sits in, while the PDO rows carry a frame
// number that starts at 1.
TEST_F(FrameDefineDocuments, Save_HighByte2LowByte1_Packed33InEachDocument) {
    const struct {
        FrameKind kind;
        const char* document;
    } cases[] = {
        {FrameKind::Emergency,
         "<EMCY_Word>\n  <EMCY_ROW>\n    <Dati Dati_Word=\"0x10\" Dati_Byte=\"33\" />\n"
         "  </EMCY_ROW>\n</EMCY_Word>\n<!--SW_VERSION = 2.205-->\n"},
        {FrameKind::ReceivePdo,
         "<sdopdo>\n  <row index=\"0x10\" subindex=\"0\" nrpdo=\"1\" poscomp=\"33\" />\n"
         "</sdopdo>\n<!--SW_VERSION = 2.205-->\n"},
        {FrameKind::TransmitPdo,
         "<Transmit_PDO_Define>\n"
         "  <row Index=\"0x10\" NrPdo=\"1\" PosComp=\"33\" Send_on_Write=\"1\" />\n"
         "</Transmit_PDO_Define>\n<!--SW_VERSION = 2.205-->\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kind_name(c.kind));
        write_frames(c.kind, 1);
        FrameDefine model = open(c.kind);

        // The write flag of 1 is passed for each kind, but it appears only in the Transmit PDO
        // document, the one with a Send_on_Write attribute.
        ASSERT_EQ(create(model, 0, "0x10", 2, 1, 1), std::nullopt);

        EXPECT_EQ(saved(model, c.kind), c.document);
    }
}

// Registers sit on the middle of three frames, so a frame lost on either side would shift them or
// change the frame count.
TEST_F(FrameDefineDocuments, Save_RegistersOnlyOnSecondFrame_EveryFrameKeepsItsPlace) {
    for (const FrameKind kind :
         {FrameKind::Emergency, FrameKind::ReceivePdo, FrameKind::TransmitPdo}) {
        SCOPED_TRACE(kind_name(kind));
        write_frames(kind, 3);
        FrameDefine model = open(kind);
        ASSERT_EQ(create(model, 1, "40001", 1, 0), std::nullopt);
        ASSERT_EQ(create(model, 1, "40002", 0, 2), std::nullopt);
        ASSERT_EQ(model.save(paths(kind).definition), std::nullopt);

        // A new model is loaded from the saved files, so the checks below see the documents and
        // not the state left in the first model.
        FrameDefine again = open(kind);

        EXPECT_TRUE(again.frames()[0].Lista_Mod_Reg.empty());
        EXPECT_EQ(again.frames()[1].Lista_Mod_Reg,
                  (std::vector<TMod_Reg>{{"40001", 1, 0, 0}, {"40002", 0, 2, 0}}));
        EXPECT_TRUE(again.frames()[2].Lista_Mod_Reg.empty());
    }
    const documents::TextFrames emergency =
        documents::read_text_frames(paths(FrameKind::Emergency).definition, documents::kEmcyWord);
    // Emergency frames are matched by position, so the empty ones must be written too. Without the
    // first empty row, the registers of frame 1 would load on frame 0.
    ASSERT_EQ(emergency.frames.size(), 3u);
    EXPECT_TRUE(emergency.frames[0].empty());
    EXPECT_EQ(emergency.frames[1].size(), 2u);
    EXPECT_TRUE(emergency.frames[2].empty());
    const documents::TextRows receive =
        documents::read_text_rows(paths(FrameKind::ReceivePdo).definition, documents::kSdoPdo);
    // The PDO document has a row for each register and none for an empty frame. The frame is given
    // by nrpdo, here 2 for frame index 1.
    ASSERT_EQ(receive.rows.size(), 2u);
    EXPECT_EQ(receive.rows[1].text(2), "2");  // nrpdo
}

// The stored texts differ from what a save produces: hexadecimal and padded numbers, rows out of
// frame order, an unreadable position and no version comment. The first save may therefore change
// the bytes, but saving its result again must not.
TEST_F(FrameDefineDocuments, LoadSaveLoad_SameBytes) {
    const struct {
        FrameKind kind;
        const char* stored;
    } cases[] = {
        {FrameKind::Emergency,
         "<EMCY_Word><EMCY_ROW/><EMCY_ROW><Dati Dati_Word=\"$20\" Dati_Byte=\"0x21\"/>"
         "<Dati Dati_Word=\" 7\" Dati_Byte=\"5\"/></EMCY_ROW></EMCY_Word>"},
        {FrameKind::ReceivePdo,
         "<sdopdo><row index=\"40001\" subindex=\"0\" nrpdo=\"2\" poscomp=\"16\"/>"
         "<row index=\"x1F\" subindex=\"0\" nrpdo=\"1\" poscomp=\"bad\"/></sdopdo>"},
        {FrameKind::TransmitPdo,
         "<Transmit_PDO_Define><row Index=\"5\" NrPdo=\"2\" PosComp=\"18\" Send_on_Write=\"1\"/>"
         "<row Index=\"6\" NrPdo=\"1\" PosComp=\"0\"/></Transmit_PDO_Define>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kind_name(c.kind));
        write_frames(c.kind, 2);
        write(paths(c.kind).definition, c.stored);
        // This is the reference for the second pass. It is not compared with the stored text,
        // which is allowed to look different.
        const std::string first = saved(open(c.kind), c.kind);

        const std::string second = saved(open(c.kind), c.kind);

        EXPECT_EQ(second, first);
        // The stored documents have no version comment, so the save must have added it.
        EXPECT_NE(first.find("SW_VERSION"), std::string::npos);
    }
}

TEST_F(FrameDefineDocuments, Load_ValuesAsStored_BadNumbersGiveDefaults) {
    write_frames(FrameKind::TransmitPdo, 1);
    write(paths(FrameKind::TransmitPdo).definition,
          R"(<Transmit_PDO_Define><row Index="0x10" NrPdo=" 1" PosComp="0x5A"/>)"
          R"(<row Index="abc" NrPdo="$1" PosComp="x" Send_on_Write="yes"/>)"
          R"(<row Index="3" NrPdo="1" PosComp="-1" Send_on_Write="1"/></Transmit_PDO_Define>)");

    const FrameDefine model = open(FrameKind::TransmitPdo);

    // 0x5A splits into 5 and 10, unreadable x gives 0 and 0, and -1 has all its low eight bits
    // set, which gives 15 and 15. The index stays as text, so abc is loaded unchanged.
    // Send_on_Write becomes 0 when it is absent or not a number. The frame numbers with a leading
    // space and with $ both read as 1.
    EXPECT_EQ(model.frames()[0].Lista_Mod_Reg,
              (std::vector<TMod_Reg>{{"0x10", 5, 10, 0}, {"abc", 0, 0, 0}, {"3", 15, 15, 1}}));
}

// With two frames, nrpdo 1 and 2 are valid. The rows with 0, 3, x and no nrpdo at all match no
// frame, which makes the 4 in the message and leaves 2 registers in the model.
TEST_F(FrameDefineDocuments, Load_RegistersOfMissingFrames_DroppedAndAnnounced) {
    write_frames(FrameKind::ReceivePdo, 2);
    write(paths(FrameKind::ReceivePdo).definition,
          R"(<sdopdo><row index="1" nrpdo="0" poscomp="1"/><row index="2" nrpdo="1" poscomp="1"/>)"
          R"(<row index="3" nrpdo="3" poscomp="1"/><row index="4" nrpdo="x" poscomp="1"/>)"
          R"(<row index="5" nrpdo="2" poscomp="1"/><row index="6" poscomp="1"/></sdopdo>)");
    std::optional<Message> notice;
    FrameDefine model = open(FrameKind::ReceivePdo, &notice);

    EXPECT_EQ(notice,
              error_message(1024,
                            "Warning! Modbus Registers whose frame is no longer in the list are "
                            "not shown, and OK will remove them: 4 (sdopdo.xml)"));
    EXPECT_EQ(model.register_count(), 2u);

    // The next OK writes only what was shown: the next opening announces nothing.
    ASSERT_EQ(model.save(paths(FrameKind::ReceivePdo).definition), std::nullopt);
    // open() gets no notice pointer here, so it also fails the test if load still announces
    // something.
    EXPECT_EQ(open(FrameKind::ReceivePdo).register_count(), 2u);
}

// One frame exists but the document has three nodes. The message counts the registers in the
// surplus nodes and not the nodes: the empty second one adds nothing and the third adds 2.
TEST_F(FrameDefineDocuments, Load_EmergencyNodesBeyondTheFrames_RegistersCounted) {
    write_frames(FrameKind::Emergency, 1);
    write(paths(FrameKind::Emergency).definition,
          R"(<EMCY_Word><EMCY_ROW><Dati Dati_Word="1" Dati_Byte="1"/></EMCY_ROW>)"
          R"(<EMCY_ROW/><EMCY_ROW><Dati Dati_Word="2" Dati_Byte="1"/>)"
          R"(<Dati Dati_Word="3" Dati_Byte="1"/></EMCY_ROW></EMCY_Word>)");
    std::optional<Message> notice;

    const FrameDefine model = open(FrameKind::Emergency, &notice);

    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->slot, 824);
    EXPECT_TRUE(notice->text.ends_with(": 2 (emcyword.xml)")) << notice->text;
    EXPECT_EQ(model.register_count(), 1u);
}

// The access document is never written here. Its absence counts as an empty list of frames, not as
// an error, so open() expects no message, and saving gives an empty root element followed by the
// version comment.
TEST_F(FrameDefineDocuments, MissingAccessDocument_NoFrames_OkWritesNoRows) {
    const struct {
        FrameKind kind;
        const char* document;
    } cases[] = {
        {FrameKind::Emergency, "<EMCY_Word />\n<!--SW_VERSION = 2.205-->\n"},
        {FrameKind::ReceivePdo, "<sdopdo />\n<!--SW_VERSION = 2.205-->\n"},
        {FrameKind::TransmitPdo, "<Transmit_PDO_Define />\n<!--SW_VERSION = 2.205-->\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kind_name(c.kind));
        FrameDefine model = open(c.kind);

        EXPECT_TRUE(model.frames().empty());
        EXPECT_EQ(create(model, 0, "1"), std::nullopt);  // no frame: nothing happens
        EXPECT_EQ(saved(model, c.kind), c.document);
    }
}

// A definition that does not exist yet is the normal start of a new configuration: the frames
// load, hold no registers, and nothing is announced.
TEST_F(FrameDefineDocuments, MissingDefinitionWithFrames_FramesWithoutRegisters) {
    write_frames(FrameKind::Emergency, 2);

    const FrameDefine model = open(FrameKind::Emergency);

    ASSERT_EQ(model.frames().size(), 2u);
    EXPECT_EQ(model.register_count(), 0u);
}

TEST_F(FrameDefineDocuments, Load_UnreadableDocuments_Announced) {
    // The row is cut off, so the access document cannot be parsed and gives no frames. The one
    // register in the intact definition then belongs to no frame, and both problems have to be
    // reported.
    write(paths(FrameKind::ReceivePdo).access, "<rpdodef><row cobid=\"0x181\"");
    write(paths(FrameKind::ReceivePdo).definition,
          R"(<sdopdo><row index="1" nrpdo="1" poscomp="1"/></sdopdo>)");
    std::optional<Message> notice;

    const FrameDefine model = open(FrameKind::ReceivePdo, &notice);

    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->kind, MessageKind::Error);
    EXPECT_EQ(notice->slot, 1024);
    // The two announcements share one message, joined by a line break, under the slot of the
    // removed registers. The comparison stops after the line number, so the wording of the
    // parser's details is left open.
    const std::string expected_start =
        "Warning! Modbus Registers whose frame is no longer in the list are not shown, and OK "
        "will remove them: 1 (sdopdo.xml)\nWarning! A document of this configuration cannot be "
        "read, so its contents are not shown: " +
        paths(FrameKind::ReceivePdo).access.string() + " (line 1";
    EXPECT_TRUE(notice->text.starts_with(expected_start)) << notice->text;
    EXPECT_TRUE(model.frames().empty());
}

TEST_F(FrameDefineDocuments, Save_CannotWrite_ReportedWithThePath) {
    write_frames(FrameKind::Emergency, 1);
    FrameDefine model = open(FrameKind::Emergency);
    ASSERT_EQ(create(model, 0, "1"), std::nullopt);
    const fs::path blocked = folder / "emcyword.xml";
    // The model is loaded before this folder is created, so load still finds no definition and
    // stays silent. From here on the path cannot be opened for writing.
    fs::create_directory(blocked);  // a folder where the document belongs

    const auto failure = model.save(blocked);

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, MessageKind::Error);
    EXPECT_TRUE(failure->text.starts_with(blocked.string() + ": ")) << failure->text;
    // A failed save leaves the model's registers in place, so the user's work is not lost with it.
    EXPECT_EQ(model.register_count(), 1u);
}

}  // namespace
}  // namespace plexor::editors::testing
