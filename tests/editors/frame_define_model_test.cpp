// The definition editors' operations, run on each kind of frame.
#include <string>
#include <vector>

#include "frame_define_fixture.h"

namespace plexor::editors::testing {
namespace {

// Checks the editing operations of FrameDefine, first those that behave alike for the three kinds
// of frame and then the limits, texts and byte lists that differ between them. FrameDefineOps runs
// each of its tests once per kind on a shared member model, which open() has to load first.
// FrameDefineTexts fixes the kind in each test and builds its own models. An operation returns a
// message when it refuses and nothing otherwise, including when there is no valid selection to
// work on, so tests also look at the registers, fields and selection.
class FrameDefineOps : public FrameDefineFixture, public ::testing::WithParamInterface<FrameKind> {
  protected:
    // Three frames of eight bytes (five for emergencies), loaded.
    FrameDefine& open(std::size_t frames = 3) {
        write_frames(GetParam(), frames);
        EXPECT_EQ(model.load(paths(GetParam())), std::nullopt);
        return model;
    }
    // The message slots differ by kind, so the expected refusals are looked up and not written as
    // numbers.
    const FrameDefineSlots& lang() const { return frame_kind_spec(GetParam()).lang; }
    const std::vector<TMod_Reg>& regs(int frame) const {
        return model.frames()[static_cast<std::size_t>(frame)].Lista_Mod_Reg;
    }
    Message refusal(int slot) const { return error_message(slot, texts.text(slot)); }

    // Built before SetUp loads the language into texts. That works because the base class's
    // members are constructed first and the model looks texts up when it needs them.
    FrameDefine model{GetParam(), texts};
};

TEST_P(FrameDefineOps, Create_AppendsFieldsAsTyped_NoRegisterSelected) {
    open();

    EXPECT_EQ(create(model, 1, "0x10", 2, 1, 1), std::nullopt);
    EXPECT_EQ(create(model, 1, " 40001", 1, 0, 0), std::nullopt);

    // The write flag survives only for the kind that has such a column. For the others the 1
    // passed to create is stored as 0.
    const int write = frame_kind_spec(GetParam()).has_write() ? 1 : 0;
    const std::vector<TMod_Reg> expected{{"0x10", 2, 1, write}, {" 40001", 1, 0, 0}};
    EXPECT_EQ(regs(1), expected);
    EXPECT_TRUE(regs(0).empty());
    EXPECT_EQ(model.selected_register(), -1);
    const std::string sends = write ? " Send PDO frame on Modbus Write" : "";
    EXPECT_EQ(model.register_lines(),
              (std::vector<std::string>{"0x10; Byte 2; Byte 1;" + sends, " 40001; Byte 1; None;"}));
    // The index is not offered twice; the byte choices stay for the next
    // register, and a second Create asks for an index instead of refusing
    // the register as already used.
    EXPECT_EQ(model.fields().Ind_Mod, "");
    EXPECT_EQ(model.fields().HiPart, 1);
    // The index field is empty now, so this is refused as a bad index and not as a duplicate of
    // the register just added.
    const std::optional<Message> again = model.Add_Mod_Reg();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->text.find("already"), std::string::npos) << again->text;
    EXPECT_EQ(regs(1).size(), 2u);
}

// Leading space is accepted but trailing space is not. The accepted texts stand for 0, 65535,
// 65534 and 7, all different, so none of them runs into the refusal for an index already in use.
TEST_P(FrameDefineOps, Create_IndexOutOfRange_RefusedFieldsKept) {
    open();
    const struct {
        const char* index;
        bool accepted;
    } cases[] = {{"abc", false}, {"-1", false},   {"65536", false}, {"", false}, {"1 ", false},
                 {"0", true},    {"65535", true}, {"$FFFE", true},  {" 7", true}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Taken anew for each case, because the accepted ones pile up in the same frame.
        const std::size_t before = regs(0).size();

        const auto refused = create(model, 0, c.index, 1, 2);

        if (c.accepted) {
            EXPECT_EQ(refused, std::nullopt);
            EXPECT_EQ(regs(0).size(), before + 1);
        } else {
            EXPECT_EQ(refused, refusal(lang().index_range));
            EXPECT_EQ(regs(0).size(), before);
            // The text stays as typed, with the byte choices, so that the user can correct it.
            EXPECT_EQ(model.fields(), (TMod_Reg{c.index, 1, 2, 0}));
        }
    }
}

// 0x10, $10 and 16 are the same register number, and it may be used once across the whole list of
// frames, not once per frame. 17 shows that a different number still passes.
TEST_P(FrameDefineOps, DuplicateIndex_ComparedAsNumbersAcrossFrames) {
    open();
    ASSERT_EQ(create(model, 0, "0x10"), std::nullopt);

    EXPECT_EQ(create(model, 2, "16"), refusal(lang().index_in_use));
    EXPECT_EQ(create(model, 0, "$10"), refusal(lang().index_in_use));
    EXPECT_EQ(create(model, 2, "17"), std::nullopt);
    EXPECT_EQ(regs(0).size(), 1u);
    EXPECT_EQ(regs(2).size(), 1u);
}

TEST_P(FrameDefineOps, Modify_KeepsOwnIndex_RefusesAnothersIndex) {
    open();
    ASSERT_EQ(create(model, 0, "0x10", 1, 0), std::nullopt);
    ASSERT_EQ(create(model, 1, "20", 1, 0), std::nullopt);
    // The last create left frame 1 selected. The frame is chosen before the register, because
    // choosing a frame clears the register selection.
    model.select_frame(0);
    model.select_register(0);

    model.fields().Ind_Mod = "16";  // the same register, written otherwise
    model.fields().LoPart = 3;
    // The duplicate check must leave out the register being modified. Otherwise 16 would collide
    // with its own old text 0x10.
    EXPECT_EQ(model.Modify_Mod_Reg(), std::nullopt);
    EXPECT_EQ(regs(0)[0], (TMod_Reg{"16", 1, 3, 0}));
    EXPECT_EQ(model.selected_register(), -1);

    // A successful Modify drops the selection, so the register has to be selected again.
    model.select_register(0);
    // 0x14 is 20, the index of the register on frame 1.
    model.fields().Ind_Mod = "0x14";
    EXPECT_EQ(model.Modify_Mod_Reg(), refusal(lang().index_in_use));
    // The refusal above kept the selection. Had it been dropped, the next Modify would do nothing
    // and return no message.
    model.fields().Ind_Mod = "65536";
    EXPECT_EQ(model.Modify_Mod_Reg(), refusal(lang().index_range));
    EXPECT_EQ(regs(0)[0], (TMod_Reg{"16", 1, 3, 0}));
}

TEST_P(FrameDefineOps, DeleteCopyPaste_CarryARegisterToAnotherFrame) {
    open();
    const int write = frame_kind_spec(GetParam()).has_write() ? 1 : 0;
    ASSERT_EQ(create(model, 0, "100", 2, 1, write), std::nullopt);
    ASSERT_EQ(create(model, 0, "101"), std::nullopt);
    model.select_register(0);
    // Copy comes before Delete, since the deletion drops the selection and clears the fields.
    model.Copy_Mod_Reg();
    model.Delete_Mod_Reg();
    EXPECT_EQ(regs(0), (std::vector<TMod_Reg>{{"101", 0, 0, 0}}));
    EXPECT_EQ(model.selected_register(), -1);
    EXPECT_EQ(model.fields(), TMod_Reg{});  // they showed the deleted register

    model.select_frame(2);  // clears the fields, the buffer stays
    // Paste fills the fields only, and the register exists again once Add_Mod_Reg runs. Index 100
    // is accepted because the original was deleted. Had it stayed, Add would refuse the duplicate.
    model.Paste_Mod_Reg();
    EXPECT_EQ(model.fields(), (TMod_Reg{"100", 2, 1, write}));
    EXPECT_EQ(model.Add_Mod_Reg(), std::nullopt);
    EXPECT_EQ(regs(2), (std::vector<TMod_Reg>{{"100", 2, 1, write}}));
}

// Loading rebuilds the registers from the documents but must leave the copy buffer alone.
TEST_P(FrameDefineOps, CopyBuffer_SurvivesReloading) {
    open();
    ASSERT_EQ(create(model, 0, "7", 3, 4), std::nullopt);
    model.select_register(0);
    model.Copy_Mod_Reg();

    ASSERT_EQ(model.load(paths(GetParam())), std::nullopt);  // shown again, nothing saved
    model.Paste_Mod_Reg();

    // The register was never saved and no definition exists, so reloading brings back the frame
    // without it.
    EXPECT_TRUE(regs(0).empty());
    EXPECT_EQ(model.fields(), (TMod_Reg{"7", 3, 4, 0}));
}

TEST_P(FrameDefineOps, NoValidSelection_ButtonsDoNothing) {
    open();
    ASSERT_EQ(create(model, 0, "5"), std::nullopt);

    // The two values lie just outside the valid frames 0 to 2.
    for (const int frame : {-1, 3}) {
        model.select_frame(frame);
        model.fields().Ind_Mod = "6";
        EXPECT_EQ(model.Add_Mod_Reg(), std::nullopt);
        EXPECT_TRUE(model.register_lines().empty());
        // The None choice remains even when no frame is selected, so the list of bytes is never
        // empty here.
        EXPECT_EQ(model.byte_items(), std::vector<std::string>{"None"});
    }
    model.select_frame(0);
    // Frame 0 holds one register, so 1 is the first index past the end.
    for (const int reg : {-1, 1}) {
        model.select_register(reg);
        model.fields().Ind_Mod = "8";
        // With no register selected, Copy must not take the 8 just typed into the fields. The
        // empty buffer checked at the end shows that it did not.
        model.Copy_Mod_Reg();
        EXPECT_EQ(model.Modify_Mod_Reg(), std::nullopt);
        model.Delete_Mod_Reg();
    }
    EXPECT_EQ(regs(0), (std::vector<TMod_Reg>{{"5", 0, 0, 0}}));
    EXPECT_EQ(model.register_count(), 1u);
    EXPECT_EQ(model.copy_buffer(), TMod_Reg{});
}

TEST_P(FrameDefineOps, SelectFrame_ClearsFieldsAndPositions) {
    open();
    ASSERT_EQ(create(model, 0, "9", 2, 3, 1), std::nullopt);
    model.select_register(0);
    // Confirms that the fields were filled, so the empty ones below really come from select_frame.
    ASSERT_EQ(model.fields().Ind_Mod, "9");

    model.select_frame(1);

    EXPECT_EQ(model.fields(), TMod_Reg{});
    EXPECT_EQ(model.selected_register(), -1);
}

TEST_P(FrameDefineOps, Capacity_CreateRefusedAtTheDevicesLimit) {
    const FrameKindSpec& spec = frame_kind_spec(GetParam());
    // Enough frames that the per-frame limit of emergencies is not reached first.
    open(8);
    // A frame_capacity of 0 means there is no limit per frame, and one frame may then take the
    // whole total. Emergencies spread out: at 255 each, registers 0 to 1019 fill frames 0 to 3 and
    // the last 4 go on frame 4.
    const std::size_t per_frame = spec.frame_capacity > 0 ? spec.frame_capacity : spec.capacity;
    for (std::size_t i = 0; i < spec.capacity; ++i) {
        ASSERT_EQ(create(model, static_cast<int>(i / per_frame), std::to_string(i)), std::nullopt)
            << i;
    }

    // The index is valid and unused and frame 7 is still empty, so the limit for the whole device
    // is the one reason left to refuse.
    EXPECT_EQ(create(model, 7, "60000"), refusal(lang().capacity));
    EXPECT_EQ(model.register_count(), spec.capacity);
}

// The generator turns each kind into a readable suffix for the test name in place of a bare
// number.
INSTANTIATE_TEST_SUITE_P(Kinds, FrameDefineOps,
                         ::testing::Values(FrameKind::Emergency, FrameKind::ReceivePdo,
                                           FrameKind::TransmitPdo),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

// Adds nothing to the fixture. It groups the tests that name their kind themselves.
class FrameDefineTexts : public FrameDefineFixture {};

TEST_F(FrameDefineTexts, Capacity_EmergencyFrameHolds255) {
    write_frames(FrameKind::Emergency, 2);
    FrameDefine model(FrameKind::Emergency, texts);
    ASSERT_EQ(model.load(paths(FrameKind::Emergency)), std::nullopt);
    // Indices 0 to 254 fill the frame exactly, so the next one is the first to be refused.
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(create(model, 0, std::to_string(i)), std::nullopt) << i;

    EXPECT_EQ(create(model, 0, "1000"),
              error_message(826,
                            "Error!! The device holds at most 255 Modbus Registers for one "
                            "Emergency Frame"));
    // The same index is accepted on the other frame, which shows that the refusal came from the
    // frame's limit, and that the refused attempt did not use up the index.
    EXPECT_EQ(create(model, 1, "1000"), std::nullopt);
}

// The range and duplicate refusals are provoked through create. For the capacity refusal the slot
// and its text are compared directly, without filling the device.
TEST_F(FrameDefineTexts, Refusals_TheirFormsSlotsAndTexts) {
    const struct {
        FrameKind kind;
        int range;
        int in_use;
        int capacity;
        const char* capacity_text;
    } cases[] = {
        {FrameKind::Emergency, 819, 820, 823,
         "Error!! The device holds at most 1024 Modbus Registers for Emergency Frames"},
        {FrameKind::ReceivePdo, 1019, 1020, 1023,
         "Error!! The device holds at most 512 Modbus Registers for Receive PDO Frames"},
        {FrameKind::TransmitPdo, 1222, 1223, 1226,
         "Error!! The device holds at most 512 Modbus Registers for Transmit PDO Frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kind_name(c.kind));
        const FrameDefineSlots& lang = frame_kind_spec(c.kind).lang;
        write_frames(c.kind, 1);
        FrameDefine model(c.kind, texts);
        ASSERT_EQ(model.load(paths(c.kind)), std::nullopt);
        ASSERT_EQ(create(model, 0, "1"), std::nullopt);

        EXPECT_EQ(
            create(model, 0, "abc"),
            error_message(c.range, "Error!! Index of Modbus Register must be between 0 and 65535"));
        EXPECT_EQ(create(model, 0, "1"),
                  error_message(c.in_use, "Error!! Index of Modbus Register is already used"));
        EXPECT_EQ(lang.capacity, c.capacity);
        EXPECT_EQ(texts.text(c.capacity), c.capacity_text);
    }
}

TEST_F(FrameDefineTexts, ByteItems_FromTheFramesDimension) {
    // Unreadable abc falls back to 8 bytes, 0x2 is read as hexadecimal, 20 is cut to 15 because a
    // position has four bits, and -3 gives no bytes at all.
    write_frames(FrameKind::ReceivePdo, {"4", "abc", "8", "0x2", "20", "-3"});
    FrameDefine model(FrameKind::ReceivePdo, texts);
    ASSERT_EQ(model.load(paths(FrameKind::ReceivePdo)), std::nullopt);
    const auto bytes = [&](int frame) {
        model.select_frame(frame);
        // The list starts with None, which is not a byte, so it is subtracted. byte_items
        // describes the selected frame, hence the selection first.
        return model.byte_items().size() - 1;
    };

    model.select_frame(0);
    EXPECT_EQ(model.byte_items(),
              (std::vector<std::string>{"None", "Byte 1", "Byte 2", "Byte 3", "Byte 4"}));
    EXPECT_EQ(bytes(1), 8u);  // not integer text
    EXPECT_EQ(bytes(2), 8u);
    EXPECT_EQ(bytes(3), 2u);
    EXPECT_EQ(bytes(4), 15u);  // no more than a half of the packed value can name
    EXPECT_EQ(bytes(5), 0u);
    // The columns are joined by tabs. This frame has no mnemonic, and no tab is left behind at the
    // end.
    EXPECT_EQ(model.frame_lines()[0], "0x181\t4");
}

// Two frames on one COB-ID are told apart by their mnemonics.
TEST_F(FrameDefineTexts, FrameLines_EndWithTheMnemonic) {
    write(paths(FrameKind::ReceivePdo).access,
          R"(<rpdodef><row cobid="0x195" dimension="4" Mnemonic="Drive 5 status"/>)"
          R"(<row cobid="0x195" dimension="2" Mnemonic="Drive 5 speed"/></rpdodef>)");
    FrameDefine model(FrameKind::ReceivePdo, texts);
    ASSERT_EQ(model.load(paths(FrameKind::ReceivePdo)), std::nullopt);

    // The mnemonic is added as one more tab-separated column, with its spaces kept.
    EXPECT_EQ(model.frame_lines(),
              (std::vector<std::string>{"0x195\t4\tDrive 5 status", "0x195\t2\tDrive 5 speed"}));
}

TEST_F(FrameDefineTexts, EmergencyFrames_FiveBytesAndThreeColumns) {
    write(paths(FrameKind::Emergency).access,
          R"(<EMCY><row ID_EMCY="5" EMCY_Error_Code="0xFF00" Error_Register="0x81"/></EMCY>)");
    FrameDefine model(FrameKind::Emergency, texts);
    ASSERT_EQ(model.load(paths(FrameKind::Emergency)), std::nullopt);

    model.select_frame(0);

    EXPECT_EQ(model.frame_lines(), std::vector<std::string>{"5\t0xFF00\t0x81"});
    EXPECT_EQ(model.byte_items().back(), "Byte 5");
    // Five bytes and None make six entries. The count belongs to the kind, as the emergency access
    // row has no dimension.
    EXPECT_EQ(model.byte_items().size(), 6u);
    // Each byte's hint says where in the frame it sits: after the error code
    // and the error register, where a PDO's bytes start at the first.
    EXPECT_EQ(model.byte_hint(0), "");
    // Three bytes come before the error field, so byte n of the field is frame byte n + 2: 1 is at
    // 3 and 5 is at 7. A PDO has nothing in front, so its byte 1 is frame byte 0.
    EXPECT_EQ(model.byte_hint(1),
              "Byte 1 of the manufacturer-specific error field: frame byte 3 (bytes 0 and 1 hold "
              "the error code, byte 2 the error register)");
    EXPECT_EQ(model.byte_hint(5).substr(0, 55),
              "Byte 5 of the manufacturer-specific error field: frame ");
    EXPECT_NE(model.byte_hint(5).find("frame byte 7 "), std::string::npos);
    // No document is loaded for this model, as the hint needs just the kind and the texts.
    EXPECT_EQ(FrameDefine(FrameKind::ReceivePdo, texts).byte_hint(1),
              "Byte 1 of the PDO's data: frame byte 0, counting from 0");
}

TEST_F(FrameDefineTexts, RegisterLine_NoneAndBytesFromTheLanguage) {
    // register_line works on the register passed to it, so neither frames nor a selection are
    // needed.
    FrameDefine model(FrameKind::TransmitPdo, texts);

    EXPECT_EQ(model.register_line({"40001", 1, 0, 0}), "40001; Byte 1; None;");
    // Send on Write shows in the list too.
    EXPECT_EQ(model.register_line({"0x10", 0, 15, 1}),
              "0x10; None; Byte 15; Send PDO frame on Modbus Write");
    // The same register with its write flag set shows no sending text here, because a Receive PDO
    // has no such option.
    EXPECT_EQ(FrameDefine(FrameKind::ReceivePdo, texts).register_line({"0x10", 0, 15, 1}),
              "0x10; None; Byte 15;");

    // The texts are changed after the model was built, and the next line must already use them.
    // The space after Bit belongs to the text, since the number is appended directly.
    texts.replace(1224, "Nessuno");
    texts.replace(1225, "Bit ");
    EXPECT_EQ(model.register_line({"1", 2, 0, 0}), "1; Bit 2; Nessuno;");
}

// 0x71 unpacks to high byte 7 and low byte 1, while a dimension of 4 offers bytes 1 to 4. A
// position outside the list must not be lost or cut just because the user edits something else.
TEST_F(FrameDefineTexts, ShrunkDimension_StoredPositionKeptUntilChanged) {
    write_frames(FrameKind::TransmitPdo, {"4"});
    write(paths(FrameKind::TransmitPdo).definition,
          R"(<Transmit_PDO_Define><row Index="300" NrPdo="1" PosComp="0x71" Send_on_Write="1"/>)"
          R"(</Transmit_PDO_Define>)");
    FrameDefine model(FrameKind::TransmitPdo, texts);
    ASSERT_EQ(model.load(paths(FrameKind::TransmitPdo)), std::nullopt);
    model.select_frame(0);
    model.select_register(0);
    ASSERT_EQ(model.fields(), (TMod_Reg{"300", 7, 1, 1}));  // byte 7 of a 4-byte frame

    model.fields().Ind_Mod = "301";  // only the index changed
    ASSERT_EQ(model.Modify_Mod_Reg(), std::nullopt);
    EXPECT_EQ(model.frames()[0].Lista_Mod_Reg[0], (TMod_Reg{"301", 7, 1, 1}));

    // Modify dropped the selection, so the register is selected again, which also reloads the
    // fields from it.
    model.select_register(0);
    model.fields().HiPart = 2;  // a byte chosen in the list
    ASSERT_EQ(model.Modify_Mod_Reg(), std::nullopt);
    // Only the position that was changed is replaced. The low byte and the write flag keep their
    // stored values.
    EXPECT_EQ(model.frames()[0].Lista_Mod_Reg[0], (TMod_Reg{"301", 2, 1, 1}));
}

}  // namespace
}  // namespace plexor::editors::testing
