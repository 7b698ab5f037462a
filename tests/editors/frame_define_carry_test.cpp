// The access tables carry the frame definitions with their rows: Delete Row
// and Insert Row must not hand one frame's Modbus registers to another.
#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editors/model/emcy_access_table.h"
#include "editors/model/frame_define.h"
#include "editors/model/frame_define_carry.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "support/faulty_file_system.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

using test_support::FaultyFileSystem;

// One kind of frame together with the table that edits it, so that a test can run the same steps
// on each kind.
struct Kind {
    const char* name;
    const TableDescription& table;
    FrameKind frames;
    // The cells of a valid row whose key (column 1) is `key`; `n` keeps the
    // transmit PDOs' registers apart.
    std::function<Cells(const std::string& key, int n)> row;
};

// Tests also pick a kind by position, so the order matters: 0 is emergency, 1 receive PDO, 2
// transmit PDO.
const Kind kKinds[] = {
    {"emergency", emcy_access_table(), FrameKind::Emergency,
     [](const std::string& key, int) {
         return Cells{key, "0x1000", "1", ""};
     }},
    {"receive PDO", pdo_receive_table(), FrameKind::ReceivePdo,
     [](const std::string& key, int) {
         return Cells{key, "8", "", ""};
     }},
    {"transmit PDO", pdo_transmit_table(), FrameKind::TransmitPdo,
     [](const std::string& key, int n) {
         // Stored frames 1 to 3 get 10, 20 and 30 here, and the inserted row, passed as 4, gets
         // 40, so no two rows share a value.
         return Cells{key, "8", std::to_string(10 * n), "", "", "", ""};
     }},
};

// Builds a known pair of documents, the access table and its frame definitions, and reads it back
// as short lines. The two are linked by position: the first definition belongs to the first row,
// which is why a moved row must take its definition along.
class DefinitionsCarried : public TableTest {
  protected:
    // Key of stored frame 1 to 3, or of the inserted row for 0.
    static std::string key_of(const Kind& kind, int frame) {
        // Emergencies are keyed by their device ID.
        static constexpr const char* kCobIds[] = {"0x190", "0x181", "0x182", "0x183"};
        // For emergencies frame 2 has key "2" and the inserted row "4"; for the PDO kinds the same
        // numbers give "0x182" and "0x190".
        return kind.frames == FrameKind::Emergency ? std::to_string(frame == 0 ? 4 : frame)
                                                   : kCobIds[frame];
    }

    FrameDefinePaths paths(const Kind& kind) const {
        return frame_define_paths(ws.Project_Files, kind.frames);
    }

    // Three frames, register 100 on the first, 200 on the second, 300 on
    // the third, written by the table and the definition editor themselves.
    void store_three_frames(const Kind& kind) {
        // The tests call this repeatedly on one workspace, so what the previous round saved must
        // go first, or the table would open with those rows.
        fs::remove(paths(kind).access);
        fs::remove(paths(kind).definition);
        TableEditor table(kind.table, ws);
        CollectingSink messages;
        table.FormShow(messages);
        // Grid rows count from 1, whereas the definition editor below selects its frames from 0.
        for (int frame = 1; frame <= 3; ++frame)
            fill_row(table.grid(), frame, kind.row(key_of(kind, frame), frame));
        // The table has to be saved before the definition editor loads, because that editor takes
        // its frames from the stored rows.
        ASSERT_TRUE(table.Btn_OKClick(messages));
        FrameDefine define(kind.frames, ws.Lang_Table);
        ASSERT_EQ(define.load(paths(kind)), std::nullopt);
        for (int frame = 0; frame < 3; ++frame) {
            define.select_frame(frame);
            // Frame 0 gets register 100, frame 1 gets 200 and frame 2 gets 300, so a register
            // found later tells which frame it came from.
            define.fields() = TMod_Reg{std::to_string(100 * (frame + 1)), 1, 0, 0};
            ASSERT_EQ(define.Add_Mod_Reg(), std::nullopt);
        }
        ASSERT_EQ(define.save(paths(kind).definition), std::nullopt);
    }

    // The first text goes to column 1, the key; column 0 is left alone.
    static void fill_row(TableGrid& grid, int row, const Cells& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            grid.cell(row, static_cast<int>(c) + 1) = cells[c];
    }

    // Each stored frame as "key: register indexes", as the definition
    // editor would show it after OK.
    std::vector<std::string> stored_frames(const Kind& kind) const {
        // Loads through the same function for both documents, so each line shows the pairing that
        // a reader would get, for example "0x182: 200". A frame without registers ends at the
        // colon.
        const LoadedFrames loaded = load_frames(frame_kind_spec(kind.frames), paths(kind));
        std::vector<std::string> lines;
        for (const Frame& frame : loaded.frames) {
            std::string line = frame.shown[0] + ":";
            for (const TMod_Reg& reg : frame.Lista_Mod_Reg)
                line += " " + reg.Ind_Mod;
            lines.push_back(line);
        }
        return lines;
    }
};

// Each case edits an open table, presses OK and compares the stored pairs. The expected frames are
// named by their original numbers, so a register that stayed at its old position instead of
// following its row makes the comparison fail.
TEST_F(DefinitionsCarried, DeleteAndInsert_RegistersStayWithTheirFrames) {
    struct Case {
        const char* name;
        std::function<void(TableEditor&, MessageSink&, const Kind&)> edit;
        // The frames as "stored frame: registers", 0 for the inserted one.
        std::vector<std::pair<int, const char*>> expected;
    };
    const Case cases[] = {
        {"delete the first row",
         [](TableEditor& t, MessageSink& m, const Kind&) { ASSERT_TRUE(t.Btn_DelRowClick(1, m)); },
         {{2, " 200"}, {3, " 300"}}},
        {"delete the last row",
         [](TableEditor& t, MessageSink& m, const Kind&) { ASSERT_TRUE(t.Btn_DelRowClick(3, m)); },
         {{1, " 100"}, {2, " 200"}}},
        {"insert before the second row",
         [](TableEditor& t, MessageSink&, const Kind& k) {
             t.Btn_InsRowClick(2);
             fill_row(t.grid(), 2, k.row(key_of(k, 0), 4));
         },
         {{1, " 100"}, {0, ""}, {2, " 200"}, {3, " 300"}}},
        {"delete the second row, insert at the first",
         [](TableEditor& t, MessageSink& m, const Kind& k) {
             ASSERT_TRUE(t.Btn_DelRowClick(2, m));
             t.Btn_InsRowClick(1);
             fill_row(t.grid(), 1, k.row(key_of(k, 0), 4));
         },
         {{0, ""}, {1, " 100"}, {3, " 300"}}},
        // An undone row action gives the rows back their frames.
        {"delete the first row, undo",
         [](TableEditor& t, MessageSink& m, const Kind&) {
             ASSERT_TRUE(t.Btn_DelRowClick(1, m));
             ASSERT_TRUE(t.undo());
         },
         {{1, " 100"}, {2, " 200"}, {3, " 300"}}},
        {"insert at the first row, undo, redo",
         [](TableEditor& t, MessageSink&, const Kind& k) {
             t.Btn_InsRowClick(1);
             ASSERT_TRUE(t.undo());
             ASSERT_TRUE(t.redo());
             fill_row(t.grid(), 1, k.row(key_of(k, 0), 4));
         },
         {{0, ""}, {1, " 100"}, {2, " 200"}, {3, " 300"}}},
        {"delete the second row, undo, delete the third",
         [](TableEditor& t, MessageSink& m, const Kind&) {
             ASSERT_TRUE(t.Btn_DelRowClick(2, m));
             ASSERT_TRUE(t.undo());
             ASSERT_TRUE(t.Btn_DelRowClick(3, m));
         },
         {{1, " 100"}, {2, " 200"}}},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            // Every combination starts from the same three frames, since the OK of the previous
            // one has changed both documents.
            store_three_frames(kind);
            TableEditor table(kind.table, ws);
            CollectingSink messages;
            table.FormShow(messages);

            c.edit(table, messages, kind);
            ASSERT_TRUE(table.Btn_OKClick(messages));

            std::vector<std::string> expected;
            // The keys depend on the kind, so the expected lines are built here and not in the
            // case table.
            for (const auto& [frame, registers] : c.expected)
                expected.push_back(key_of(kind, frame) + ":" + registers);
            EXPECT_EQ(stored_frames(kind), expected);
        }
    }
}

// The question must count registers by the frame a row came from, not by its present position.
TEST_F(DefinitionsCarried, DeleteQuestion_SaysHowManyRegistersGo) {
    const Kind& kind = kKinds[1];
    store_three_frames(kind);
    FrameDefine define(kind.frames, ws.Lang_Table);
    ASSERT_EQ(define.load(paths(kind)), std::nullopt);
    // Stored frame 2, index 1 here, gets a second register and now holds 200 and 201.
    define.select_frame(1);
    define.fields() = TMod_Reg{"201", 2, 0, 0};
    ASSERT_EQ(define.Add_Mod_Reg(), std::nullopt);
    ASSERT_EQ(define.save(paths(kind).definition), std::nullopt);
    TableEditor table(kind.table, ws);
    CollectingSink messages;
    table.FormShow(messages);
    // The insertion moves that frame from row 2 to row 3. Row 3 must therefore report two
    // registers, and the new row 1 none.
    table.Btn_InsRowClick(1);

    EXPECT_EQ(table.delete_question(3).text,
              "Are you sure to delete the Row number 3\n"
              "The Modbus Registers defined on this frame are deleted with it: 2");
    EXPECT_EQ(table.delete_question(1).text,
              "Are you sure to delete the Row number 1\n"
              "The Modbus Registers defined on this frame are deleted with it: 0");
}

// Changing cells or adding a row after the last one moves no stored frame, so OK has to save the
// table and leave the definitions byte for byte as they were.
TEST_F(DefinitionsCarried, EditsOnly_DefinitionDocumentUntouched) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        store_three_frames(kind);
        // Whatever the definitions hold beyond what the editor writes stays
        // as it is when no frame moves.
        const std::string definitions = read(paths(kind).definition) + "<!-- kept -->";
        write(paths(kind).definition, definitions);
        TableEditor table(kind.table, ws);
        CollectingSink messages;
        table.FormShow(messages);

        // Row 2 takes the key of row 1. Its frame still stays the second one, because frames are
        // followed by row and not by key.
        table.grid().cell(2, 1) = key_of(kind, 1);
        fill_row(table.grid(), 4, kind.row(key_of(kind, 0), 4));
        ASSERT_TRUE(table.Btn_OKClick(messages));

        EXPECT_EQ(read(paths(kind).definition), definitions);
        // The old key of row 2 must be gone, which proves that the table was really written. The
        // quotes keep the emergency key 2 from matching inside a longer value.
        EXPECT_EQ(read(paths(kind).access).find('"' + key_of(kind, 2) + '"'), std::string::npos);
    }
}

// The table and its definitions are saved as a pair: if the second document cannot be written, the
// first must not be replaced either.
TEST_F(DefinitionsCarried, SecondWriteFails_BothDocumentsUntouched) {
    const struct {
        const char* name;
        FaultyFileSystem::Call call;
    } faults[] = {
        {"the definitions cannot be created", FaultyFileSystem::Call::Open},
        {"the definitions cannot be written", FaultyFileSystem::Call::Write},
    };
    for (const Kind& kind : kKinds) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(kind.name) + ", " + fault.name);
            store_three_frames(kind);
            // Both texts are taken before the attempt, so that the comparison at the end covers
            // every byte.
            const std::string access = read(paths(kind).access);
            const std::string definitions = read(paths(kind).definition);
            TableEditor table(kind.table, ws);
            CollectingSink messages;
            table.FormShow(messages);
            // A row has to move here, because without that the definitions would not be written
            // and the second call would not concern them.
            ASSERT_TRUE(table.Btn_DelRowClick(1, messages));
            // The first call of the chosen kind succeeds and the second fails with a full disk,
            // which is the point where the definitions are written.
            FaultyFileSystem fs(fault.call, 2, ENOSPC);

            const AccessWrite written = write_access_with_definitions(
                table.grid(), frame_kind_spec(kind.frames), paths(kind), ws.Lang_Table, fs);

            // Confirms that the planned fault was reached; otherwise unchanged documents would
            // prove nothing.
            EXPECT_TRUE(fs.all_failed());
            ASSERT_TRUE(written.failure);
            EXPECT_NE(written.failure->text.find(paths(kind).definition.filename().string()),
                      std::string::npos)
                << written.failure->text;
            EXPECT_EQ(read(paths(kind).access), access);
            EXPECT_EQ(read(paths(kind).definition), definitions);
        }
    }
}

// Writing the table alone would hand the deleted frame's registers to the
// frame that takes its place, although Delete Row said they go with it.
// Once the pair is certain, a failing step is no failure: the form closes,
// and a second OK cannot move the registers again.
TEST_F(DefinitionsCarried, AStepFailsAfterThePairIsCertain_WrittenNoticeAndCompletedOnReading) {
    const Kind& kind = kKinds[0];
    store_three_frames(kind);
    TableEditor table(kind.table, ws);
    CollectingSink messages;
    table.FormShow(messages);
    ASSERT_TRUE(table.Btn_DelRowClick(1, messages));
    // Rename 1 puts the record in place, rename 2 would put the table.
    FaultyFileSystem fs(FaultyFileSystem::Call::Rename, 2, EIO);

    const AccessWrite written = write_access_with_definitions(
        table.grid(), frame_kind_spec(kind.frames), paths(kind), ws.Lang_Table, fs);

    EXPECT_TRUE(fs.all_failed());
    EXPECT_FALSE(written.failure);
    ASSERT_TRUE(written.notice);
    EXPECT_TRUE(written.notice->text.starts_with(
        "Written, but the system could not confirm it is on disk: "))
        << written.notice->text;
    // Reading the pair afterwards, without the fault, must show the finished save: frame 1 is
    // gone, and frames 2 and 3 still have registers 200 and 300.
    EXPECT_EQ(stored_frames(kind),
              (std::vector<std::string>{key_of(kind, 2) + ": 200", key_of(kind, 3) + ": 300"}));
}

// If the definitions cannot be parsed, their frames cannot be moved along with the rows, so OK
// must refuse to save the table as well.
TEST_F(DefinitionsCarried, UnreadableDefinitions_NothingWrittenAndTheReasonGiven) {
    const Kind& kind = kKinds[2];
    store_three_frames(kind);
    // The document is damaged after the three frames are stored but before the form opens, so the
    // form meets it in this state.
    write(paths(kind).definition, "<Transmit_PDO_Define><row");
    const std::string access = read(paths(kind).access);
    TableEditor table(kind.table, ws);
    CollectingSink messages;
    table.FormShow(messages);
    ASSERT_TRUE(table.Btn_DelRowClick(1, messages));
    // Drops whatever opening the form and deleting the row reported, so that the count below
    // covers OK alone.
    messages.messages.clear();

    EXPECT_FALSE(table.Btn_OKClick(messages));

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(messages.messages[0].text.starts_with(
        "Error! The frame definitions could not be read, so they cannot follow the rows; "
        "nothing was written: " +
        paths(kind).definition.string() + " ("))
        << messages.messages[0].text;
    // The damaged document must stay as it is too, not be replaced by an empty or partial one.
    EXPECT_EQ(read(paths(kind).definition), "<Transmit_PDO_Define><row");
    EXPECT_EQ(read(paths(kind).access), access);
}

// Two configurators on one configuration: the first inserts a row at the
// top, the second deletes row 1 and saves; the first's OK must then neither
// write nor move the registers a second time.
TEST_F(DefinitionsCarried, AnotherProgramSavedSinceTheFormRead_NothingWrittenReloadOffered) {
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reload" : "keep editing");
        const Kind& kind = kKinds[0];
        store_three_frames(kind);
        TableEditor first(kind.table, ws);
        // The argument is the sink's answer to the reload question, so the loop runs through both
        // Yes and No.
        CollectingSink first_messages(reload);
        first.FormShow(first_messages);
        first.Btn_InsRowClick(1);
        fill_row(first.grid(), 1, kind.row(key_of(kind, 0), 4));

        TableEditor second(kind.table, ws);
        CollectingSink second_messages;
        second.FormShow(second_messages);
        ASSERT_TRUE(second.Btn_DelRowClick(1, second_messages));
        ASSERT_TRUE(second.Btn_OKClick(second_messages));
        // Taken after the second form's save: this is the state that the first form's OK must
        // leave alone.
        const std::string access = read(paths(kind).access);
        const std::string definitions = read(paths(kind).definition);
        first_messages.messages.clear();

        EXPECT_FALSE(first.Btn_OKClick(first_messages));

        ASSERT_FALSE(first_messages.messages.empty());
        EXPECT_EQ(first_messages.messages[0].kind, MessageKind::Question);
        EXPECT_EQ(first_messages.messages[0].text,
                  "Another program changed this file since the form read it; nothing was "
                  "written: " +
                      paths(kind).access.string() +
                      " Reload it? The changes made in this form are then lost (No: keep "
                      "editing).");
        EXPECT_EQ(read(paths(kind).access), access);
        EXPECT_EQ(read(paths(kind).definition), definitions);
        EXPECT_EQ(first.reloaded(), reload);
        // After a reload, row 1 holds stored frame 2, since the other form deleted frame 1.
        // Without one, the grid still shows the row inserted here.
        EXPECT_EQ(first.grid().cell(1, 1), reload ? key_of(kind, 2) : key_of(kind, 0));
        if (reload) {
            // Loaded afresh, its OK writes over what it now shows.
            EXPECT_TRUE(first.Btn_OKClick(first_messages));
            EXPECT_EQ(stored_frames(kind), (std::vector<std::string>{key_of(kind, 2) + ": 200",
                                                                     key_of(kind, 3) + ": 300"}));
        }
    }
}

// A save of another table by another program is not undone by this one's.
TEST_F(DefinitionsCarried, AnotherTableSavedMeanwhile_KeptByThisTablesSave) {
    const Kind& kind = kKinds[0];
    store_three_frames(kind);
    const fs::path other = ws.Project_Dir / "sdo.xml";
    write(other, "<SDO_Client/>");
    TableEditor table(kind.table, ws);
    CollectingSink messages;
    table.FormShow(messages);
    ASSERT_TRUE(table.Btn_DelRowClick(1, messages));
    // This change comes after the form was opened, so a save that put back the folder as it was on
    // opening would lose the new row.
    write(other, "<SDO_Client><row/></SDO_Client>");

    ASSERT_TRUE(table.Btn_OKClick(messages));

    EXPECT_EQ(read(other), "<SDO_Client><row/></SDO_Client>");
    EXPECT_EQ(stored_frames(kind),
              (std::vector<std::string>{key_of(kind, 2) + ": 200", key_of(kind, 3) + ": 300"}));
}

// The definition editor names frames by position too: a table saved by
// another program since it opened would have its registers land on the
// wrong frames.
TEST_F(DefinitionsCarried, TableSavedWhileTheDefinitionEditorIsOpen_ItsOkAsksFirst) {
    const Kind& kind = kKinds[1];
    store_three_frames(kind);
    FrameDefine define(kind.frames, ws.Lang_Table);
    ASSERT_EQ(define.load(paths(kind)), std::nullopt);
    // Right after loading nothing differs, so the question asked later can only come from the save
    // in between.
    EXPECT_EQ(define.changed_elsewhere(), std::nullopt);
    TableEditor table(kind.table, ws);
    CollectingSink messages;
    table.FormShow(messages);
    ASSERT_TRUE(table.Btn_DelRowClick(1, messages));
    ASSERT_TRUE(table.Btn_OKClick(messages));

    const std::optional<Message> question = define.changed_elsewhere();

    ASSERT_TRUE(question);
    EXPECT_EQ(question->kind, MessageKind::Question);
    EXPECT_NE(question->text.find(paths(kind).access.string()), std::string::npos)
        << question->text;
    // Loading again takes the present documents as the new basis, which ends the question.
    ASSERT_EQ(define.load(paths(kind)), std::nullopt);
    EXPECT_EQ(define.changed_elsewhere(), std::nullopt);
}

// The check is made again once the folder is locked, so that another
// program's save between the form's check and its write is caught as well.
TEST_F(DefinitionsCarried, ChangedBetweenTheFormsCheckAndTheWrite_NothingWritten) {
    const Kind& kind = kKinds[2];
    store_three_frames(kind);
    // These stamps stand for what the form saw on loading, so they must be taken before the
    // definitions are changed below.
    const std::vector<DocumentStamp> loaded = {stamp_document(paths(kind).access),
                                               stamp_document(paths(kind).definition)};
    TableEditor table(kind.table, ws);
    CollectingSink messages;
    table.FormShow(messages);
    ASSERT_TRUE(table.Btn_DelRowClick(1, messages));
    // One added newline is enough to count as a change, even though the definitions still mean the
    // same.
    write(paths(kind).definition, read(paths(kind).definition) + "\n");
    const std::string access = read(paths(kind).access);
    const std::string definitions = read(paths(kind).definition);

    const AccessWrite written =
        write_access_with_definitions(table.grid(), frame_kind_spec(kind.frames), paths(kind),
                                      ws.Lang_Table, system_file_system(), loaded);

    // The result names the document that differs. The access table still matches its stamp, as
    // deleting the row has so far changed only the grid.
    EXPECT_EQ(written.changed, paths(kind).definition);
    EXPECT_EQ(read(paths(kind).access), access);
    EXPECT_EQ(read(paths(kind).definition), definitions);
}

}  // namespace
}  // namespace plexor::editors::testing
