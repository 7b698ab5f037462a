// The three definition forms, driven as a user drives them.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "documents/text_rows.h"
#include "editors/forms/emcy_define_form.h"
#include "editors/forms/rpdo_define_form.h"
#include "editors/forms/tpdo_define_form.h"
#include "form_test_support.h"
#include "language/lang_table.h"

namespace plexor::app::testing {
namespace {

// Runs the emergency, receive PDO and transmit PDO definition forms against small XML documents in
// a fresh project folder. A test writes its documents first, then show<Form>() builds the form
// from ws and the fake services, and the helpers find widgets by object name to click, type and
// choose. Results are read back from the widgets, the recorded messages and the files on disk. One
// form is held at a time, so every helper acts on the one made last and needs one to exist.
class DefineFormTest : public ::testing::Test, protected FakeGuiServices {
  protected:
    void SetUp() override {
        // The project folder is set before Set_Files, which prepares the Project_Files paths the
        // tests write to. The default language supplies the captions they compare, such as
        // "False".
        ws.Project_Dir = fresh_exe_dir("define");
        workspace::Set_Files(ws);
        language::Load_Default_Language(ws.Lang_Table);
    }
    void TearDown() override {
        // The form goes before the folder and the documents it works with.
        form.reset();
        fs::remove_all(ws.Project_Dir);
    }

    // Two transmit PDOs of four and eight bytes; the first has one register.
    void transmit_configuration() {
        write_text(ws.Project_Files.File_Transmit_Pdo,
                   R"(<Trasmit_PDO><row COB-ID="0x181" Dimension="4"/>)"
                   R"(<row COB-ID="0x182" Dimension="8"/></Trasmit_PDO>)");
        // NrPdo 1 ties the register to the first frame, 0x181. PosComp holds the high part in its
        // upper hex digit, so 0x20 appears as "Byte 2" in CB_Byte_High_Part.
        write_text(ws.Project_Files.File_Transmit_PDO_Define,
                   R"(<Transmit_PDO_Define><row Index="40001" NrPdo="1" PosComp="0x20" )"
                   R"(Send_on_Write="1"/></Transmit_PDO_Define>)");
    }

    template <class Form>
    Form& show() {
        auto made = std::make_unique<Form>(gui::FormContext{ws, services, nullptr});
        // The typed reference is taken before the pointer moves into form, which only knows
        // QDialog. The object itself does not move, so the reference stays good until the next
        // show() or TearDown destroys the form.
        Form& shown = *made;
        form = std::move(made);
        form->show();
        QApplication::processEvents();
        return shown;
    }

    template <class Widget>
    Widget& child(const char* name) {
        auto* found = form->findChild<Widget*>(q(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QListWidget& list(const char* name) { return child<QListWidget>(name); }
    QComboBox& combo(const char* name) { return child<QComboBox>(name); }
    QLineEdit& index_field() { return child<QLineEdit>("E_Index_Modbus"); }
    void click(const char* name) { child<QAbstractButton>(name).click(); }
    void click_row(QListWidget& widget, int row) {
        // Item views take mouse input on their viewport, and visualItemRect gives its coordinates
        // relative to that viewport.
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, {},
                          widget.visualItemRect(widget.item(row)).center());
    }
    // Picks an item of a drop-down list with the keyboard, as a user would.
    void choose(const char* name, int position) {
        QComboBox& list = combo(name);
        // Key_Down only moves forward, so a position at or before the current one changes nothing.
        // The position must be an existing index, since the loop ends only when it is reached.
        while (list.currentIndex() < position)
            QTest::keyClick(&list, Qt::Key_Down);
    }
    static std::vector<std::string> texts(const QListWidget& widget) {
        std::vector<std::string> out;
        for (int i = 0; i < widget.count(); ++i)
            out.push_back(widget.item(i)->text().toStdString());
        return out;
    }

    workspace::Workspace ws;
    // Declared after ws, so it is also destroyed before the workspace it was built with.
    std::unique_ptr<QDialog> form;
};

TEST_F(DefineFormTest, Show_FramesListedNothingSelected) {
    transmit_configuration();
    show<editors::TFTPDODefine>();

    EXPECT_EQ(texts(list("LB_CAN_Frames")), (std::vector<std::string>{"0x181\t4", "0x182\t8"}));
    EXPECT_EQ(list("LB_CAN_Frames").currentRow(), -1);
    EXPECT_EQ(list("LB_Modbus_Regs").count(), 0);
    // Until a frame is chosen there is no dimension to offer bytes for, so the list has a single
    // entry.
    EXPECT_EQ(combo("CB_Byte_High_Part").count(), 1);
    EXPECT_EQ(combo("CB_SendCAN_OnModWrite").currentText(), q("False"));
    EXPECT_EQ(form->size(), QSize(629, 496));
    EXPECT_EQ(index_field().palette().color(QPalette::Base), QColor(168, 255, 168));
    EXPECT_EQ(list("LB_Modbus_Regs").palette().color(QPalette::Base), QColor(224, 250, 254));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DefineFormTest, SelectingAFrame_ClearsTheFieldsAndResetsTheLists) {
    transmit_configuration();
    show<editors::TFTPDODefine>();
    click_row(list("LB_CAN_Frames"), 0);
    click_row(list("LB_Modbus_Regs"), 0);
    // These checks make sure the fields differ from their defaults first; otherwise the reset
    // below would prove nothing.
    ASSERT_EQ(index_field().text(), q("40001"));
    ASSERT_EQ(combo("CB_Byte_High_Part").currentText(), q("Byte 2"));
    ASSERT_EQ(combo("CB_SendCAN_OnModWrite").currentText(), q("True"));

    click_row(list("LB_CAN_Frames"), 1);

    EXPECT_EQ(index_field().text(), QString());
    // "None" plus one entry for each of the eight bytes of frame 0x182.
    EXPECT_EQ(combo("CB_Byte_High_Part").count(), 9);
    EXPECT_EQ(combo("CB_Byte_High_Part").currentText(), q("None"));
    EXPECT_EQ(combo("CB_Byte_Low_Part").currentText(), q("None"));
    EXPECT_EQ(combo("CB_SendCAN_OnModWrite").currentText(), q("False"));
    // The only register in the document belongs to the first frame.
    EXPECT_EQ(list("LB_Modbus_Regs").count(), 0);
}

TEST_F(DefineFormTest, CreateThroughTheControls_RegisterLineAndOkWritesTheDocument) {
    write_text(ws.Project_Files.File_Rpdo_Def,
               R"(<rpdodef><row cobid="0x181" dimension="4"/></rpdodef>)");
    show<editors::TFRPDODefine>();
    click_row(list("LB_CAN_Frames"), 0);

    QTest::keyClicks(&index_field(), q("40001"));
    choose("CB_Byte_High_Part", 1);
    click("Btn_Create");
    index_field().clear();
    QTest::keyClicks(&index_field(), q("0x9C41"));  // 40001 again
    click("Btn_Create");

    // The second Create is refused although the index was typed differently: 0x9C41 is 40001, so
    // the comparison goes by value and not by text.
    EXPECT_EQ(texts(list("LB_Modbus_Regs")), std::vector<std::string>{"40001; Byte 1; None;"});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].slot, 1020);
    EXPECT_EQ(index_field().text(), q("0x9C41"));  // the input stays

    click("Btn_OK");

    EXPECT_EQ(form->result(), QDialog::Accepted);
    // High part Byte 1 and low part None are packed as 1 * 16 + 0, stored in decimal as "16".
    EXPECT_EQ(documents::read_text_rows(ws.Project_Files.File_Sdo_Pdo, documents::kSdoPdo)
                  .rows.at(0)
                  .text(3),
              "16");
}

TEST_F(DefineFormTest, CopyPasteModifyDelete_ThroughTheButtons) {
    write_text(ws.Project_Files.File_Emcy_Def,
               R"(<EMCY><row ID_EMCY="1" EMCY_Error_Code="0x1000" Error_Register="1"/>)"
               R"(<row ID_EMCY="2" EMCY_Error_Code="0x2000" Error_Register="1"/></EMCY>)");
    // Word 7 belongs to the first emergency frame by position. Its 0x35 splits into high part 3
    // and low part 5, which is why the pasted low part reads "Byte 5".
    write_text(
        ws.Project_Files.File_Emcy_Word,
        R"(<EMCY_Word><EMCY_ROW><Dati Dati_Word="7" Dati_Byte="0x35"/></EMCY_ROW></EMCY_Word>)");
    show<editors::TFEMCYDefine>();
    QListWidget& frames = list("LB_EMCY_Frames");
    QListWidget& registers = list("LB_Modbus_Regs");
    EXPECT_EQ(texts(frames)[0], "1\t0x1000\t1");
    click_row(frames, 0);
    click_row(registers, 0);
    click("Btn_Copy");

    click_row(frames, 1);
    click("Btn_Paste");
    EXPECT_EQ(index_field().text(), q("7"));
    EXPECT_EQ(combo("CB_Byte_Low_Part").currentText(), q("Byte 5"));
    // Paste only fills the fields; the row is added by Create. The final list therefore holds just
    // the register with index 8.
    index_field().clear();
    QTest::keyClicks(&index_field(), q("8"));
    click("Btn_Create");
    click_row(registers, 0);
    // The high part stands at Byte 3 from the copied 0x35, so a single step down reaches Byte 4.
    choose("CB_Byte_High_Part", 4);
    click("Btn_Modify");
    EXPECT_EQ(texts(registers), std::vector<std::string>{"8; Byte 4; Byte 5;"});

    click_row(frames, 0);
    click_row(registers, 0);
    // The first frame still has its own register, so editing the pasted one did not reach back to
    // the source.
    ASSERT_EQ(index_field().text(), q("7"));
    click("Btn_Delete");
    EXPECT_EQ(registers.count(), 0);
    EXPECT_EQ(index_field().text(), QString());
    EXPECT_EQ(combo("CB_Byte_Low_Part").currentText(), q("None"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DefineFormTest, Cancel_WritesNothing) {
    transmit_configuration();
    const std::string before = read_whole_file(ws.Project_Files.File_Transmit_PDO_Define).bytes;
    show<editors::TFTPDODefine>();
    click_row(list("LB_CAN_Frames"), 0);
    click_row(list("LB_Modbus_Regs"), 0);
    click("Btn_Delete");

    click("Btn_Cancel");

    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Comparing raw bytes also catches a rewrite that keeps the same rows but formats them
    // differently.
    EXPECT_EQ(read_whole_file(ws.Project_Files.File_Transmit_PDO_Define).bytes, before);
}

TEST_F(DefineFormTest, Open_KeyboardInTheFrameList) {
    transmit_configuration();
    show<editors::TFTPDODefine>();
    form->activateWindow();
    QApplication::processEvents();

    EXPECT_EQ(form->focusWidget(), &list("LB_CAN_Frames"));
    // No row is current when the form opens, so the first Down lands on row 0.
    QTest::keyClick(&list("LB_CAN_Frames"), Qt::Key_Down);
    EXPECT_EQ(list("LB_CAN_Frames").currentRow(), 0);
}

TEST_F(DefineFormTest, CancelEscapeCloseBox_AskOnlyAfterARegisterChanged) {
    transmit_configuration();
    const std::string before = read_whole_file(ws.Project_Files.File_Transmit_PDO_Define).bytes;
    // The lambdas look up form when they are called, not when the table is built, so each acts on
    // the form shown most recently.
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"Cancel", [this] { click("Btn_Cancel"); }},
        {"Escape", [this] { QTest::keyClick(form.get(), Qt::Key_Escape); }},
        {"close box", [this] { form->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The previous way left its questions in the list, and the counts below are for this way
        // alone.
        messages.messages.clear();
        show<editors::TFTPDODefine>();
        click_row(list("LB_CAN_Frames"), 0);  // choosing is no change
        way.leave();
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_FALSE(form->isVisible());

        show<editors::TFTPDODefine>();
        click_row(list("LB_CAN_Frames"), 1);
        QTest::keyClicks(&index_field(), q("40010"));
        click("Btn_Create");
        // Answering no must keep the form open after the question in slot 444. The same way is
        // then tried again with yes, which closes it as rejected.
        messages.answer = false;
        way.leave();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].slot, 444);
        EXPECT_TRUE(form->isVisible());

        messages.answer = true;
        way.leave();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_EQ(read_whole_file(ws.Project_Files.File_Transmit_PDO_Define).bytes, before);
    }
}

TEST_F(DefineFormTest, Ok_DocumentCannotBeWritten_ReportedAndStaysOpen) {
    transmit_configuration();
    show<editors::TFTPDODefine>();
    // A folder in place of the document makes writing fail whatever the user's permissions are. It
    // is swapped in after show(), so the form has already loaded its rows normally.
    fs::remove(ws.Project_Files.File_Transmit_PDO_Define);
    fs::create_directory(ws.Project_Files.File_Transmit_PDO_Define);

    click("Btn_OK");

    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MessageKind::Error);
}

TEST_F(DefineFormTest, Show_DroppedRegisters_ToldOnce) {
    transmit_configuration();
    write_text(ws.Project_Files.File_Transmit_PDO_Define,
               R"(<Transmit_PDO_Define><row Index="1" NrPdo="3" PosComp="0"/>)"
               R"(</Transmit_PDO_Define>)");
    // The register names PDO 3 while only two frames exist, so it is dropped on loading and
    // reported in slot 1227. Choosing a frame later must not repeat the message.
    show<editors::TFTPDODefine>();
    QApplication::processEvents();

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].slot, 1227);
    click_row(list("LB_CAN_Frames"), 1);
    EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(DefineFormTest, SetLang_CaptionsFromEachFormsBlock) {
    const struct {
        std::function<std::unique_ptr<QDialog>()> make;
        const char* caption;
        const char* heads;
        const char* create;
    } cases[] = {
        {[&] {
             return std::make_unique<editors::TFEMCYDefine>(
                 gui::FormContext{ws, services, nullptr});
         },
         "Define Emergency Frames", "ID               Code           Register", "Create"},
        {[&] {
             return std::make_unique<editors::TFRPDODefine>(
                 gui::FormContext{ws, services, nullptr});
         },
         "Define Receive PDO Frames", "Cob-ID        Dimension", "Create"},
        {[&] {
             return std::make_unique<editors::TFTPDODefine>(
                 gui::FormContext{ws, services, nullptr});
         },
         "Define Transmit PDO Frames", "Cob-ID          Dimension", "Create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        form = c.make();
        // These forms are never shown, so the captions must already be set by construction.
        EXPECT_EQ(form->windowTitle(), q(c.caption));
        EXPECT_EQ(child<QLabel>("L_CAN_Frame_Desc2").text(), q(c.heads));
        EXPECT_EQ(child<QAbstractButton>("Btn_Create").text(), q(c.create));
    }
    // The table changes after the form was built, so the new words can only arrive through
    // Set_Lang.
    ws.Lang_Table.replace(1215, "Crea");
    ws.Lang_Table.replace(1213, "Falso");
    // The cast relies on the transmit PDO form being the last entry in cases, because form still
    // holds that one after the loop.
    static_cast<editors::TFTPDODefine&>(*form).Set_Lang();
    EXPECT_EQ(child<QAbstractButton>("Btn_Create").text(), q("Crea"));
    EXPECT_EQ(combo("CB_SendCAN_OnModWrite").currentText(), q("Falso"));
    // Still two entries: the translated items replace the old ones instead of being added to them.
    EXPECT_EQ(form->findChild<QComboBox*>(q("CB_SendCAN_OnModWrite"))->count(), 2);
}

}  // namespace
}  // namespace plexor::app::testing
