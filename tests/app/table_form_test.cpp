// The six access-table forms, driven offscreen as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "../editors/table_full_documents.h"
#include "app/main_window.h"
#include "editors/forms/emcy_access_form.h"
#include "editors/forms/node_guard_form.h"
#include "editors/forms/pdo_receive_form.h"
#include "editors/forms/pdo_transmit_form.h"
#include "editors/forms/sdo_client_form.h"
#include "editors/forms/sdo_server_form.h"
#include "form_test_support.h"
#include "gui/mnemonics.h"
#include "language/lang_table.h"
#include "support/files.h"

namespace plexor::editors {
namespace {

namespace fs = std::filesystem;
using app::testing::q;

// Gives each test its own project directory and a workspace with the default texts. The forms get
// ws and the fake services, so what a form tells or asks the user ends up in messages.messages,
// and messages.answer is the reply to a question.
class TableFormTest : public ::testing::Test, protected app::testing::FakeGuiServices {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the template has to be a writable string;
        // afterwards pattern holds the name of the directory that was made.
        std::string pattern =
            (fs::path(::testing::TempDir()) / "plexor_table_forms_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        ws.Project_Dir = pattern;
        // Follows the setting of Project_Dir, so that the paths in ws.Project_Files lie in the
        // temporary directory.
        workspace::Set_Files(ws);
        // The tests compare messages and captions word for word, so the default texts have to be
        // there before a form is opened.
        language::Load_Default_Language(ws.Lang_Table);
    }
    void TearDown() override { fs::remove_all(ws.Project_Dir); }

    // Shows a form and makes it the active window. QApplication::focusWidget() is null without an
    // active window, and most key presses here are sent to that widget. The events are processed
    // before returning, so the form has handled its showing and its focus when the test goes on.
    template <typename Form>
    std::unique_ptr<Form> open_form() {
        auto form = std::make_unique<Form>(gui::FormContext{ws, services, nullptr});
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        return form;
    }

    // Looks a button up by its object name, which stays the same when the captions change
    // language. ASSERT_NE needs a function returning void, hence EXPECT_NE; the name in the
    // failure text tells which button was missing.
    static QPushButton& button(QWidget& form, const char* name) {
        auto* found = form.findChild<QPushButton*>(q(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static QPushButton& ok_button_of(TableForm& form) { return button(form, "Btn_OK"); }
    // Grid rows count from 1 and model rows from 0, while the columns are numbered alike, column 0
    // being the row number. So at(form, 1, 1) is model index (0, 1), the first cell to fill in.
    // This holds in row order; in a sorted view the tests take model.index() for a place in the
    // view, or index_of() for a grid row.
    static QModelIndex at(TableForm& form, int grid_row, int column) {
        return form.grid_view().model()->index(grid_row - 1, column);
    }
    // Reads the stored text from the editor's grid and not from the view, so the row means the
    // same however the view is sorted. Text in a cell editor that is still open is not in it yet.
    static std::string cell(TableForm& form, int grid_row, int column) {
        return form.editor().grid().cell(grid_row, column);
    }

    // Types `text` into the cell as a user does: the first key starts the
    // edit, Return ends it.
    static void type_into(TableForm& form, int grid_row, int column, const std::string& text) {
        type_at(form, at(form, grid_row, column), text);
    }
    // Takes an index of the view as it stands, so it also serves a sorted view, where type_into
    // would reach the row shown at that place and not the grid row asked for.
    static void type_at(TableForm& form, const QModelIndex& index, const std::string& text) {
        TableGridView& view = form.grid_view();
        view.setFocus();
        view.setCurrentIndex(index);
        for (const char c : text) {
            // Asked anew for each key: the first one goes to the grid and opens the cell editor,
            // which then takes the focus and must get the rest.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &view;
            QTest::keyClick(target, c);
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &view;
        QTest::keyClick(target, Qt::Key_Return);
        QApplication::processEvents();  // Return commits through a queued call
    }

    // The cells of `column` down the view, from the top, as shown.
    static std::vector<std::string> shown(TableForm& form, int column, int rows) {
        // Rows count from 0 at the top of the view. Read for the column N, the result tells which
        // grid row stands where: "2", "3", "1" means that grid row 2 is shown first.
        std::vector<std::string> texts;
        for (int row = 0; row < rows; ++row)
            texts.push_back(
                form.grid_view().model()->index(row, column).data().toString().toStdString());
        return texts;
    }
    static void click_heading(TableForm& form, int column) {
        QHeaderView& header = *form.grid_view().horizontalHeader();
        // The middle of the heading keeps clear of the dividers at its edges, where a press would
        // start a resize instead of a click.
        const QPoint middle(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                            header.height() / 2);
        // The header is a scroll area, so the mouse event has to go to its viewport, in whose
        // coordinates the point was worked out.
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, middle);
        QApplication::processEvents();
    }
    // The label under the grid that reads the faults of the current row; a search without a match
    // writes its result there too.
    static QString message_line(TableForm& form) {
        return form.findChild<QLabel*>(q("L_Row_Errors"))->text();
    }
    // How the view shows the rows, beside the message line.
    static QString view_note(TableForm& form) {
        return form.findChild<QLabel*>(q("L_View_Note"))->text();
    }

    void write(const fs::path& file, const std::string& text) {
        test_support::write_file(file, text);
    }
    std::string read(const fs::path& file) { return test_support::read_file(file); }
    // Has to run before the form is opened. The type decides which PDO columns are hidden: 0 hides
    // TimeOut in the receive form and OnChange, OnTimer and Timer in the transmit form, 1 hides
    // AddressStart in the transmit form.
    void write_device_type(int type) {
        write(ws.Project_Files.File_ParGen, "<GeneralParameter><Device_Type>" +
                                                std::to_string(type) +
                                                "</Device_Type></GeneralParameter>");
    }

    // Forms see later changes to it: some tests switch a setting while the form is open. The forms
    // are locals of the test bodies, so they are gone before TearDown removes the directory.
    workspace::Workspace ws;
};

TEST_F(TableFormTest, Ok_BadRow_MessageShownFormOpenCellsKept) {
    auto form = open_form<TFNodeGuard>();
    type_into(*form, 1, 1, "5");
    type_into(*form, 1, 2, "100");
    type_into(*form, 1, 3, "256");
    // One above the upper limit of 255, the only fault in an otherwise complete row.
    type_into(*form, 1, 4, "Pump");

    button(*form, "Btn_OK").click();

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Error row 1!! Life Time Factor must be between 1 and 255 ms");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(cell(*form, 1, 3), "256");
    EXPECT_EQ(cell(*form, 1, 4), "Pump");
    // A refused OK must not leave a file behind, not even one with the rows that passed.
    EXPECT_FALSE(fs::exists(ws.Project_Files.File_NodeGuard));
}

TEST_F(TableFormTest, Ok_EditOpenWhenClicked_TypedTextSaved) {
    auto form = open_form<TFEMCYAccess>();
    type_into(*form, 1, 1, "5");
    type_into(*form, 1, 2, "0xFF00");
    TableGridView& view = form->grid_view();
    // The digit is sent without a Return, so up to the click it exists just in the cell editor. OK
    // has to commit that edit before it checks and writes the rows; otherwise Error_Register would
    // be missing from the file checked below.
    view.setCurrentIndex(at(*form, 1, 3));
    QTest::keyClick(&view, Qt::Key_1);  // the edit is still open when OK is pressed

    button(*form, "Btn_OK").click();

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_NE(read(ws.Project_Files.File_Emcy_Def)
                  .find("<row ID_EMCY=\"5\" EMCY_Error_Code=\"0xFF00\" Error_Register=\"1\""),
              std::string::npos);
}

TEST_F(TableFormTest, CancelEscapeCloseBox_AskOnlyWithChangesAndWriteNothing) {
    // Saving writes attributes in double quotes, as the sorting test shows, so with single quotes
    // here even a save without changes would make the file differ from the copy kept in before.
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='5' GuardTime='1' LifeTimeFactor='1'/></Node_Guarding>");
    const std::string before = read(ws.Project_Files.File_NodeGuard);
    // Three ways out that must act alike. Escape is sent to the grid with no cell editor open;
    // with one open it would end just the edit.
    const struct {
        const char* name;
        std::function<void(TableForm&)> leave;
    } ways[] = {
        {"Cancel", [](TableForm& form) { button(form, "Btn_Cancel").click(); }},
        {"Escape in the grid",
         [](TableForm& form) { QTest::keyClick(&form.grid_view(), Qt::Key_Escape); }},
        {"close box", [](TableForm& form) { form.close(); }},
    };
    auto form = open_form<TFNodeGuard>();
    // The same form serves all three passes. Each ends with the change thrown away, so the next
    // one depends on show() loading the file again and on the form counting as unchanged.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        form->show();
        QApplication::processEvents();
        messages.messages.clear();

        way.leave(*form);  // no change: no question
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_FALSE(form->isVisible());

        form->show();
        QApplication::processEvents();
        EXPECT_EQ(cell(*form, 1, 1), "5");  // a cancelled edit is gone
        type_into(*form, 1, 1, "7");
        // The answer no keeps the form open with the typed 7 in place. The answer yes further down
        // closes it as rejected, and since the messages are not cleared in between, the count goes
        // from 1 to 2.
        messages.answer = false;
        way.leave(*form);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], (Message{MessageKind::Question, 444,
                                                 "Do you want to exit without saving changes?"}));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(cell(*form, 1, 1), "7");

        messages.answer = true;
        way.leave(*form);
        EXPECT_EQ(messages.messages.size(), 2u);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_EQ(read(ws.Project_Files.File_NodeGuard), before);
    }
}

TEST_F(TableFormTest, Open_KeyboardInRowOnesFirstCellTypingLandsThere) {
    // Both types are tried because they hide different columns, and the first cell must get the
    // keyboard either way.
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        write_device_type(type);
        // All six forms are open at once, and each one opened takes the active window from the one
        // before. That is why every form is activated again below before its focus is looked at.
        std::vector<std::unique_ptr<TableForm>> forms;
        forms.push_back(open_form<TFSDOClient>());
        forms.push_back(open_form<TFSDOServer>());
        forms.push_back(open_form<TFEMCYAccess>());
        forms.push_back(open_form<TFPDOReceive>());
        forms.push_back(open_form<TFPDOTransmit>());
        forms.push_back(open_form<TFNodeGuard>());
        for (auto& form : forms) {
            SCOPED_TRACE(form->windowTitle().toStdString());
            form->activateWindow();
            QApplication::setActiveWindow(form.get());
            QApplication::processEvents();
            TableGridView& view = form->grid_view();
            ASSERT_EQ(form->focusWidget(), &view);
            EXPECT_EQ(view.currentIndex(), at(*form, 1, 1));
            // Nothing was typed, so closing asks no question.
            form->close();
        }
    }
    // Typing "42" and Enter, as a user does at once: the digits are in the
    // cell and the form is still open.
    auto form = open_form<TFNodeGuard>();
    // The first digit goes to the widget that has the form's focus, which must be the grid. It
    // opens the cell editor, so the next keys go to whatever has the focus by then.
    QTest::keyClick(form->focusWidget(), Qt::Key_4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(*form, 1, 1), "42");
    EXPECT_TRUE(form->isVisible());
    // Return must end the edit and not press OK as a default button would; a file here would show
    // that the form had saved.
    EXPECT_FALSE(fs::exists(ws.Project_Files.File_NodeGuard));
}

// With a full table the faulty cell lies far below what the window shows, so the refusal has to
// move the current cell, scroll to it and hand the keyboard back to the grid.
TEST_F(TableFormTest, Ok_Refused_FailingCellCurrentScrolledIntoViewGridFocused) {
    ASSERT_TRUE(testing::write_full_table(sdo_server_table(), ws.Project_Files.File_Sdo_Server));
    auto form = open_form<TFSDOServer>();
    // Written straight into the grid and not typed, so the view stays at row 1 and any move to row
    // 1200 comes from the refusal.
    form->editor().grid().cell(1200, sdo_server::SubIndex) = "256";
    // Puts the focus away from the grid first; otherwise the focus check at the end would pass
    // without the form doing anything.
    ok_button_of(*form).setFocus();

    button(*form, "Btn_OK").click();

    ASSERT_EQ(messages.messages.size(), 1u);
    // rfind with start position 0 tests for a prefix: it gives 0 if the message begins with this
    // text, and npos otherwise.
    EXPECT_EQ(messages.messages[0].text.rfind("Error row 1200", 0), 0u);
    TableGridView& view = form->grid_view();
    EXPECT_EQ(view.currentIndex(), at(*form, 1200, sdo_server::SubIndex));
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
    EXPECT_EQ(form->focusWidget(), &view);
    EXPECT_TRUE(form->isVisible());
}

// Blank rows below the data are accepted, as other tests save a single row. A blank row above data
// is refused.
TEST_F(TableFormTest, Ok_BlankRowInsertedAboveData_RefusedFormKeepsEveryCell) {
    auto form = open_form<TFNodeGuard>();
    type_into(*form, 1, 1, "5");
    type_into(*form, 2, 1, "6");
    type_into(*form, 3, 1, "7");
    // The insert goes in at the current row. 5, 6 and 7 move from rows 1 to 3 down to rows 2 to 4
    // and row 1 is blank, so the 7 is looked for in row 4 below.
    form->grid_view().setCurrentIndex(at(*form, 1, 1));
    button(*form, "Btn_InsRow").click();

    button(*form, "Btn_OK").click();

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Error row 1!! The row is blank while rows below it hold data: fill it or delete it");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(fs::exists(ws.Project_Files.File_NodeGuard));
    EXPECT_EQ(cell(*form, 4, 1), "7");
    EXPECT_EQ(form->grid_view().currentIndex(), at(*form, 1, 1));
}

TEST_F(TableFormTest, PasteInAnOpenCellEditor_RangeGoesToTheRangeOneValueIsTyping) {
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    view.setCurrentIndex(at(*form, 1, 1));
    QTest::keyClick(&view, Qt::Key_9);  // the cell editor is open
    // The paste is meant to arrive in the cell editor and not in the grid; without an open editor
    // the rest would test something else.
    ASSERT_TRUE(view.editing());

    // Tabs part the columns and line ends the rows: two rows of two values, filling rows 1 and 2
    // of columns 1 and 2. The 9 typed before is dropped, so cell (1, 1) holds 5 and not 95.
    QGuiApplication::clipboard()->setText(q("5\t100\n6\t200\n"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();

    EXPECT_FALSE(view.editing());
    EXPECT_EQ(cell(*form, 1, 1), "5");
    EXPECT_EQ(cell(*form, 1, 2), "100");
    EXPECT_EQ(cell(*form, 2, 1), "6");
    EXPECT_EQ(cell(*form, 2, 2), "200");
    EXPECT_EQ(form->focusWidget(), &view);

    // A single value with a line end after it, as a copied cell has. It is inserted at the cursor
    // like typed text, without the line end: the a typed first and the 77 give a77.
    QGuiApplication::clipboard()->setText(q("77\n"));
    view.setCurrentIndex(at(*form, 3, 4));
    QTest::keyClick(&view, Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(*form, 3, 4), "a77");
    EXPECT_TRUE(messages.messages.empty());
}

// Runs edit, undo, redo, cut, Delete Row and Insert Row by shortcut on one form. The undo steps
// add up through the test, so the order and number of keys matter for the count at the end.
TEST_F(TableFormTest, UndoRedoCutAndRowKeys_FromTheKeyboard) {
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='1'/><row NodeID='2'/><row NodeID='3'/></Node_Guarding>");
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    const auto key = [&](int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    };
    type_into(*form, 1, 1, "9");

    key(Qt::Key_Z);
    EXPECT_EQ(cell(*form, 1, 1), "1");
    // The model is asked as well as the grid, as the view draws what the model returns.
    EXPECT_EQ(view.model()->data(at(*form, 1, 1)).toString(), q("1"));
    key(Qt::Key_Y);
    EXPECT_EQ(cell(*form, 1, 1), "9");
    // Ctrl+Z followed by Ctrl+Shift+Z: the second redo key must do the same as Ctrl+Y. Afterwards
    // the edit to 9 is in force again and counts as one step to undo.
    key(Qt::Key_Z);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(*form, 1, 1), "9");

    // Cutting the single cell empties row 2 but leaves the row where it is. The clipboard text
    // ends with a line end, as a copied range does.
    view.setCurrentIndex(at(*form, 2, 1));
    key(Qt::Key_X);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("2\n"));
    EXPECT_EQ(cell(*form, 2, 1), "");

    key(Qt::Key_Minus);  // Delete Row, with its question
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Are you sure to delete the Row number 2");
    // Row 2, blank since the cut, is gone and the 3 has moved up into its place. Insert Row then
    // pushes it back down to row 3.
    EXPECT_EQ(cell(*form, 2, 1), "3");
    key(Qt::Key_Plus);  // Insert Row
    EXPECT_EQ(cell(*form, 2, 1), "");
    EXPECT_EQ(cell(*form, 3, 1), "3");
    EXPECT_EQ(form->focusWidget(), &view);

    // Four steps are in force: the edit to 9, the cut, the deleted row and the inserted row.
    // Undoing them all brings back 1, 2, 3, and the form then counts as unmodified, although keys
    // were pressed.
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Z);
    EXPECT_EQ(cell(*form, 1, 1), "1");
    EXPECT_EQ(cell(*form, 2, 1), "2");
    EXPECT_EQ(cell(*form, 3, 1), "3");
    EXPECT_FALSE(form->editor().modified());

    EXPECT_EQ(button(*form, "Btn_DelRow").toolTip(), q("Delete Row (Ctrl+-)"));
    EXPECT_EQ(button(*form, "Btn_InsRow").toolTip(), q("Insert Row (Ctrl++)"));
}

TEST_F(TableFormTest, Find_CtrlFTypeEnterF3MoveToTheMatchesEscapeBackToTheGrid) {
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='1'/><row NodeID='2'/><row NodeID='3'/></Node_Guarding>");
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    // Two matches for the search, in rows 1 and 3 of the last column. They differ from the typed
    // PUMP in case, and the second is longer than it, so the search must ignore case and match
    // part of a cell.
    type_into(*form, 1, 4, "Pump");
    type_into(*form, 3, 4, "pump two");
    const auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    };
    // The row counted from 1 and the column. The view is in row order throughout this test, so the
    // row is the grid row too.
    const auto current = [&] {
        return std::pair{view.currentIndex().row() + 1, view.currentIndex().column()};
    };
    view.setCurrentIndex(at(*form, 1, 1));

    key(Qt::Key_F, Qt::ControlModifier);
    auto* find = form->findChild<QLineEdit*>(q("E_Find"));
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), find);
    EXPECT_EQ(find->placeholderText(), q("Find (Enter, F3: next; Shift+F3: previous)"));
    QTest::keyClicks(find, q("PUMP"));

    // Starting from cell (1, 1), Enter goes to the first match and leaves the keyboard in the
    // field, so the next key is again sent there.
    key(Qt::Key_Return);
    EXPECT_EQ(current(), std::pair(1, 4));
    EXPECT_EQ(QApplication::focusWidget(), find);
    key(Qt::Key_F3);
    EXPECT_EQ(current(), std::pair(3, 4));
    key(Qt::Key_F3);  // wraps to the first match
    EXPECT_EQ(current(), std::pair(1, 4));
    // From the first match backwards the search wraps to the last one, as F3 wrapped the other
    // way.
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(current(), std::pair(3, 4));

    // Selects the old text, so that typing replaces it; otherwise the search would be for both
    // words joined.
    find->selectAll();
    QTest::keyClicks(find, q("absent"));
    key(Qt::Key_Return);
    // A search without a match leaves the current cell where it was and tells so in the message
    // line, not in a message box.
    EXPECT_EQ(current(), std::pair(3, 4));
    EXPECT_EQ(form->findChild<QLabel*>(q("L_Row_Errors"))->text(), q("Not found: absent"));

    // The two typed mnemonics are unsaved, so if this Escape reached the form it would ask about
    // the changes. The empty message list shows that it did not.
    key(Qt::Key_Escape);  // closes the field, not the form, and asks nothing
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &view);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(cell(*form, 3, 4), "pump two");
}

// Sorting shows the rows in another order and touches nothing else: the row
// numbers stay, an edit lands on the row shown, and OK writes row order.
TEST_F(TableFormTest, Sort_HeadingClicksSortTheViewOnlyOkWritesRowOrder) {
    using namespace node_guard;
    using Texts = std::vector<std::string>;
    // As text these numbers would sort as 12, 30, 4. The order 4, 12, 30 expected below shows that
    // the column is compared by value.
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='30' GuardTime='100' LifeTimeFactor='3'/>"
          "<row NodeID='4' GuardTime='100' LifeTimeFactor='3'/>"
          "<row NodeID='12' GuardTime='100' LifeTimeFactor='3'/></Node_Guarding>");
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    const QAbstractItemModel& model = *view.model();
    const QHeaderView& header = *view.horizontalHeader();
    // Attached before the first sort, so it watches each change the model signals from here on. In
    // fatal mode a breach of Qt's model rules stops the test program at once.
    QAbstractItemModelTester tester(view.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    click_heading(*form, DeviceID);
    EXPECT_EQ(shown(*form, DeviceID, 4), (Texts{"4", "12", "30", ""}));
    // 4 stands in grid row 2, 12 in row 3 and 30 in row 1, so the row numbers read 2, 3, 1.
    EXPECT_EQ(shown(*form, N, 4), (Texts{"2", "3", "1", "4"}));  // the empty rows stay last
    EXPECT_TRUE(header.isSortIndicatorShown());
    EXPECT_EQ(header.sortIndicatorSection(), DeviceID);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(view_note(*form),
              q("Sorted by Device ID, ascending: the view only, OK writes the rows in row order"));
    EXPECT_FALSE(form->editor().modified());

    // Typed into the top row shown, grid row 2; no row moves after an edit.
    type_at(*form, model.index(0, Mnemonic), "pump");
    EXPECT_EQ(cell(*form, 2, Mnemonic), "pump");
    // The 4 in grid row 2 becomes 40, which would belong last. The row must stay at the top all
    // the same until a heading is clicked again, or it would move away from under the user's
    // hands.
    type_at(*form, model.index(0, DeviceID), "40");
    EXPECT_EQ(cell(*form, 2, DeviceID), "40");
    EXPECT_EQ(shown(*form, N, 3), (Texts{"2", "3", "1"}));
    // The live mark and the message line follow the row too.
    type_at(*form, model.index(1, LifeTimeFactor), "256");
    // The second row shown is grid row 3, so the mark is asked for at view row 1 while the message
    // names row 3.
    EXPECT_TRUE(model.data(model.index(1, LifeTimeFactor), TableGridModel::kFailingRole).toBool());
    EXPECT_FALSE(model.data(model.index(0, LifeTimeFactor), TableGridModel::kFailingRole).toBool());
    view.setCurrentIndex(model.index(1, Mnemonic));
    EXPECT_EQ(message_line(*form),
              q("Error row 3!! Life Time Factor must be between 1 and 255 ms"));
    EXPECT_EQ(view_note(*form),
              q("Sorted by Device ID, ascending: the view only, OK writes the rows in row order"));
    // Mended again, or the OK at the end of the test would be refused.
    type_at(*form, model.index(1, LifeTimeFactor), "3");

    // The second click sorts by the values as they are now: 40, 30, 12, where the 40 was typed
    // after the first sort.
    click_heading(*form, DeviceID);
    EXPECT_EQ(shown(*form, DeviceID, 3), (Texts{"40", "30", "12"}));
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    click_heading(*form, DeviceID);  // the third click: row order
    EXPECT_EQ(shown(*form, DeviceID, 3), (Texts{"30", "40", "12"}));
    EXPECT_EQ(header.sortIndicatorSection(), -1);
    EXPECT_EQ(view_note(*form), q("Shown in row order"));

    // A heading clicked while a cell is being edited keeps what was typed,
    // in its row.
    view.setCurrentIndex(at(*form, 3, Mnemonic));
    // Leaves a v in the open cell editor of row 3; the heading click has to commit it to that row
    // before the rows change places.
    QTest::keyClick(&view, Qt::Key_V);
    ASSERT_TRUE(view.editing());
    click_heading(*form, Mnemonic);
    EXPECT_EQ(cell(*form, 3, Mnemonic), "v");
    // Sorted by mnemonic: pump in row 2, v in row 3, then row 1 with none. Had the v not been
    // committed before the sort, row 3 would have been as empty as row 1 and would not stand
    // before it.
    EXPECT_EQ(shown(*form, N, 3), (Texts{"2", "3", "1"}));
    ok_button_of(*form).click();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(form->isVisible());
    const std::string written = read(ws.Project_Files.File_NodeGuard);
    const std::size_t first = written.find("NodeID=\"30\"");
    const std::size_t second = written.find("NodeID=\"40\"");
    const std::size_t third = written.find("NodeID=\"12\"");
    // If the third text is missing, find gives npos, the largest value, and the last comparison
    // would pass. If one of the other two is missing, the comparisons fail by themselves, so just
    // this one needs the check.
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);

    form->show();  // each opening in row order
    QApplication::processEvents();
    EXPECT_EQ(header.sortIndicatorSection(), -1);
    EXPECT_EQ(shown(*form, N, 3), (Texts{"1", "2", "3"}));
    EXPECT_EQ(shown(*form, DeviceID, 3), (Texts{"30", "40", "12"}));
}

// From the keyboard: Ctrl+R sorts by the current cell's column; copy,
// Delete, undo, find and a finding's cell work on the rows as shown.
TEST_F(TableFormTest, Sort_CtrlRCyclesCopyDeleteFindAndFindingsFollowTheRowsShown) {
    using namespace node_guard;
    using Texts = std::vector<std::string>;
    // By mnemonic the rows come as pump 1 from grid row 2, pump 2 from row 3 and pump 3 from row
    // 1, so the view and the row order differ at every place.
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='3' Mnemonic='pump 3'/><row NodeID='1' Mnemonic='pump 1'/>"
          "<row NodeID='2' Mnemonic='pump 2'/></Node_Guarding>");
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    const QAbstractItemModel& model = *view.model();
    const auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    };
    view.setCurrentIndex(at(*form, 1, Mnemonic));

    key(Qt::Key_R);
    EXPECT_EQ(shown(*form, N, 3), (Texts{"2", "3", "1"}));
    // Grid row 1 is now shown third. The current cell has to move from view row 0 to view row 2 to
    // stay on the same data.
    EXPECT_EQ(view.current_grid_row(), 1);  // the current cell stays on its row
    EXPECT_EQ(view.currentIndex(), model.index(2, Mnemonic));
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), Mnemonic);

    view.setCurrentIndex(model.index(0, DeviceID));
    // A block of the first two rows shown, from Device ID to Mnemonic, which is grid rows 2 and 3.
    // Selected after setCurrentIndex, as that call sets a selection of its own.
    view.selectionModel()->select(
        QItemSelection(model.index(0, DeviceID), model.index(1, Mnemonic)),
        QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_C);
    // The two columns between are blank but keep their places, hence three tabs in a row. The
    // lines follow the order shown.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("1\t\t\tpump 1\n2\t\t\tpump 2\n"));
    key(Qt::Key_Delete, Qt::NoModifier);
    // Grid rows 2 and 3 are cleared and row 1 keeps its 3; taking view rows for grid rows would
    // have cleared rows 1 and 2.
    EXPECT_EQ(cell(*form, 2, DeviceID), "");
    EXPECT_EQ(cell(*form, 3, Mnemonic), "");
    EXPECT_EQ(cell(*form, 1, DeviceID), "3");
    key(Qt::Key_Z);  // one step, and the view stays sorted
    EXPECT_EQ(cell(*form, 2, DeviceID), "1");
    EXPECT_EQ(cell(*form, 3, Mnemonic), "pump 2");
    EXPECT_EQ(shown(*form, N, 3), (Texts{"2", "3", "1"}));

    // Starts on pump 1, itself a match. F3 looks on from the current cell, so the first hit is the
    // next row shown, grid row 3.
    view.setCurrentIndex(model.index(0, Mnemonic));
    key(Qt::Key_F);
    QTest::keyClicks(QApplication::focusWidget(), q("pump"));
    key(Qt::Key_F3, Qt::NoModifier);  // down the view: grid row 3, then 1
    EXPECT_EQ(view.current_grid_row(), 3);
    key(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(view.current_grid_row(), 1);
    EXPECT_EQ(view.currentIndex().row(), 2);
    key(Qt::Key_Escape, Qt::NoModifier);

    // The row of a Place is a grid row: 3 is the second row shown here, so the current cell must
    // be at view row 1.
    form->open_at(Place{.document = "NodeGuard.xml", .row = 3, .field = "Mnemonic"});  // a finding
    EXPECT_EQ(view.currentIndex(), model.index(1, Mnemonic));

    // Sorting by the same column goes on in its cycle: this press gives descending, pump 3, pump
    // 2, pump 1, and the next one row order.
    key(Qt::Key_R);
    EXPECT_EQ(shown(*form, N, 3), (Texts{"1", "3", "2"}));
    key(Qt::Key_R);
    EXPECT_EQ(shown(*form, N, 3), (Texts{"1", "2", "3"}));
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), -1);
    // The cleared cells were restored by undo, and sorting does not count as a change.
    EXPECT_FALSE(form->editor().modified());
    EXPECT_TRUE(messages.messages.empty());
}

// What moves rows or fills rows below in row order first shows the row order,
// the current cell on its row, and says so.
TEST_F(TableFormTest, Sort_RowOperationsShowRowOrderFirst) {
    using namespace node_guard;
    using Texts = std::vector<std::string>;
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='3'/><row NodeID='1'/><row NodeID='2'/></Node_Guarding>");
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    const QAbstractItemModel& model = *view.model();
    const QString back =
        q("Back in row order: rows are inserted, deleted and pasted in the order "
          "they are written");
    const auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    };
    // Sorts ascending by device ID and puts the current cell on the given grid row, wherever it is
    // shown; at() would take the number as a place in the view. It relies on the view being in row
    // order before, as a click on a heading already sorted would move on to descending.
    const auto sort_at_row = [&](int grid_row) {
        click_heading(*form, DeviceID);
        ASSERT_TRUE(static_cast<const TableGridModel&>(model).sorted());
        view.setCurrentIndex(
            static_cast<const TableGridModel&>(model).index_of(grid_row, Mnemonic));
    };
    const auto in_row_order = [&] {
        return view.horizontalHeader()->sortIndicatorSection() == -1 &&
               shown(*form, N, 3) == Texts{"1", "2", "3"};
    };

    // Sorted, grid row 3 with ID 2 is shown second. The blank row must go in before it in row
    // order, giving 3, 1, blank, 2, and not beside the rows it was shown with.
    sort_at_row(3);
    key(Qt::Key_Plus);
    EXPECT_TRUE(in_row_order());
    EXPECT_EQ(view.current_grid_row(), 3);
    EXPECT_EQ(view_note(*form), back);
    EXPECT_EQ(shown(*form, DeviceID, 4), (Texts{"3", "1", "", "2"}));

    sort_at_row(3);  // sorted (the used rows, above the blank one), then the insert undone
    // The rows above the blank one, 3 and 1, are sorted to 1, 3. The blank row and the 2 below it
    // keep their places.
    EXPECT_EQ(shown(*form, DeviceID, 4), (Texts{"1", "3", "", "2"}));
    // Undoing the insert moves rows as well, so this too has to go back to row order first.
    key(Qt::Key_Z);
    EXPECT_TRUE(in_row_order());
    EXPECT_EQ(shown(*form, DeviceID, 3), (Texts{"3", "1", "2"}));
    EXPECT_EQ(view_note(*form), back);

    sort_at_row(1);
    key(Qt::Key_Minus);
    ASSERT_EQ(messages.messages.size(), 1u);
    // The question names the grid row. Row 1 holds ID 3 and was shown last in the sorted view.
    EXPECT_EQ(messages.messages[0].text, "Are you sure to delete the Row number 1");
    EXPECT_TRUE(in_row_order());
    EXPECT_EQ(shown(*form, DeviceID, 3), (Texts{"1", "2", ""}));

    // Several lines go into the rows below in row order; one line is pasted
    // where it is, the view staying sorted.
    click_heading(*form, DeviceID);
    click_heading(*form, DeviceID);  // descending: grid rows 2, 1, then the rest
    // With IDs 1 and 2 left in rows 1 and 2, descending shows row 2 first, so view row 1 is grid
    // row 1.
    view.setCurrentIndex(model.index(1, Mnemonic));
    QGuiApplication::clipboard()->setText(q("one"));
    key(Qt::Key_V);
    EXPECT_EQ(cell(*form, 1, Mnemonic), "one");
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), DeviceID);
    // Starts at grid row 1, so the b must land in grid row 2. In the sorted view row 2 stood above
    // the current cell, and going down the view would have put the b in another row.
    QGuiApplication::clipboard()->setText(q("a\nb\n"));
    key(Qt::Key_V);
    EXPECT_TRUE(in_row_order());
    EXPECT_EQ(cell(*form, 1, Mnemonic), "a");
    EXPECT_EQ(cell(*form, 2, Mnemonic), "b");
    EXPECT_EQ(view_note(*form), back);
}

TEST_F(TableFormTest, ListCell_TypedTextOnlyItsItemsRefusalTold) {
    auto form = open_form<TFSDOServer>();
    QAbstractItemModel& model = *form->grid_view().model();

    // Case does not matter when an item is typed, but the cell takes the item's own spelling,
    // ReadWrite. The short form rw matches no item, so setData returns false and the cell stays
    // blank.
    EXPECT_TRUE(model.setData(at(*form, 1, sdo_server::RW), q("readwrite")));
    EXPECT_FALSE(model.setData(at(*form, 2, sdo_server::RW), q("rw")));
    QApplication::processEvents();  // the refusal is told once the edit has ended

    EXPECT_EQ(cell(*form, 1, sdo_server::RW), "ReadWrite");
    EXPECT_EQ(cell(*form, 2, sdo_server::RW), "");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "R/W accepts only ReadOnly, ReadWrite: \"rw\" was not taken");
}

TEST_F(TableFormTest, LiveMarks_FailingCellMarkedWithItsMessageAsTyped) {
    auto form = open_form<TFNodeGuard>();
    const QAbstractItemModel& model = *form->grid_view().model();
    type_into(*form, 1, 1, "5");
    type_into(*form, 1, 2, "100");
    type_into(*form, 1, 3, "3");
    EXPECT_FALSE(model.data(at(*form, 1, 3), TableGridModel::kFailingRole).toBool());

    // 255 is the highest value accepted, so 256 is the first that fails; the 255 typed further
    // down must clear the mark again.
    type_into(*form, 1, 3, "256");

    EXPECT_TRUE(model.data(at(*form, 1, 3), TableGridModel::kFailingRole).toBool());
    EXPECT_FALSE(model.data(at(*form, 1, 2), TableGridModel::kFailingRole).toBool());
    // The same text that OK would show for this row, here before OK is pressed.
    EXPECT_EQ(model.data(at(*form, 1, 3), Qt::ToolTipRole).toString(),
              q("Error row 1!! Life Time Factor must be between 1 and 255 ms"));
    // Compared with a cell of the same row that has no fault, so the test does not depend on a
    // certain colour.
    EXPECT_NE(model.data(at(*form, 1, 3), Qt::BackgroundRole),
              model.data(at(*form, 1, 2), Qt::BackgroundRole));

    type_into(*form, 1, 3, "255");
    EXPECT_FALSE(model.data(at(*form, 1, 3), TableGridModel::kFailingRole).toBool());
    EXPECT_TRUE(model.data(at(*form, 1, 3), Qt::ToolTipRole).isNull());
}

// Two faults in one row: both cells framed at once, and the message line
// under the grid reads both while the row is current, and nothing elsewhere.
TEST_F(TableFormTest, MessageLine_ShowsEveryFaultOfTheCurrentRow) {
    auto form = open_form<TFSDOServer>();
    const QAbstractItemModel& model = *form->grid_view().model();
    auto* line = form->findChild<QLabel*>(q("L_Row_Errors"));
    ASSERT_NE(line, nullptr);
    // Both rows get the same values, so address 20 in row 2 repeats the one in row 1. This is the
    // first of the two faults.
    for (int row : {1, 2}) {
        for (const auto& [column, text] :
             std::vector<std::pair<int, const char*>>{{sdo_server::Address, "20"},
                                                      {sdo_server::HiByte, "1"},
                                                      {sdo_server::LoByte, "2"},
                                                      {sdo_server::Index, "0x2000"},
                                                      {sdo_server::SubIndex, "1"},
                                                      {sdo_server::NByte, "2"}})
            type_into(*form, row, column, text);
    }
    form->editor().set_cell(1, sdo_server::RW, "ReadOnly");
    form->editor().set_cell(2, sdo_server::RW, "ReadOnly");
    // The second fault of row 2: a word where 1, 2 or 4 is expected.
    type_into(*form, 2, sdo_server::NByte, "two");
    // The current cell is one without a fault, as the message line has to go by the row and not by
    // the cell.
    form->grid_view().setCurrentIndex(at(*form, 2, sdo_server::Mnemonic));
    QApplication::processEvents();

    EXPECT_TRUE(
        model.data(at(*form, 2, sdo_server::Address), TableGridModel::kFailingRole).toBool());
    EXPECT_TRUE(model.data(at(*form, 2, sdo_server::NByte), TableGridModel::kFailingRole).toBool());
    EXPECT_EQ(model.data(at(*form, 2, sdo_server::NByte), Qt::ToolTipRole).toString(),
              q("Error row 2!! NByte must be 1 or 2 or 4"));
    EXPECT_EQ(line->text(), q("Error row 2!! Address is already used by row 1\n"
                              "Error row 2!! NByte must be 1 or 2 or 4"));
    EXPECT_TRUE(line->isVisible());

    // A repeated address is counted against the later row, so row 1 has no fault and the line is
    // blank there.
    form->grid_view().setCurrentIndex(at(*form, 1, sdo_server::Address));
    EXPECT_EQ(line->text(), QString());

    // Mended, the line empties for the row too.
    form->grid_view().setCurrentIndex(at(*form, 2, sdo_server::Address));
    type_into(*form, 2, sdo_server::Address, "21");
    type_into(*form, 2, sdo_server::NByte, "2");
    // The line follows the current row, so row 2 is made current before the line is read.
    form->grid_view().setCurrentIndex(at(*form, 2, sdo_server::Address));
    EXPECT_EQ(line->text(), QString());
}

// A column head's hint says what a value must be, before one is typed, and
// how to sort by the column.
TEST_F(TableFormTest, HeaderHints_SayWhatAValueMustBe) {
    auto form = open_form<TFSDOServer>();
    const QAbstractItemModel& model = *form->grid_view().model();
    const auto hint = [&](int column) {
        return model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString();
    };

    // This line closes each hint. A column with a rule has the rule above it, and Mnemonic, which
    // has none, shows this line alone.
    const std::string sort =
        "Click to sort by this column (or press Ctrl+R in it): ascending, descending, row order";
    EXPECT_EQ(hint(sdo_server::Address), "Address must be between 0 and 65535\n" + sort);
    EXPECT_EQ(hint(sdo_server::NByte), "NByte must be 1 or 2 or 4\n" + sort);
    EXPECT_EQ(hint(sdo_server::Mnemonic), sort);
}

TEST_F(TableFormTest, ShowCell_OpensAtTheRowAndFieldAsked) {
    ASSERT_TRUE(testing::write_full_table(sdo_client_table(), ws.Project_Files.File_Sdo));
    // Built by hand and not with open_form, because the cell has to be asked for before the form
    // is first shown.
    auto form = std::make_unique<TFSDOClient>(gui::FormContext{ws, services, nullptr});
    // show_field finds the column by its field name in the document, while show_cell below takes
    // the column number. Row 900 is far enough down that the view has to scroll.
    form->show_field(900, sdo_client_table().columns[sdo_client::Index].field);
    form->show();
    QApplication::processEvents();

    TableGridView& view = form->grid_view();
    EXPECT_EQ(view.currentIndex(), at(*form, 900, sdo_client::Index));
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
    EXPECT_EQ(form->focusWidget(), &view);

    form->show_cell(3, sdo_client::Mnemonic);  // while shown
    EXPECT_EQ(view.currentIndex(), at(*form, 3, sdo_client::Mnemonic));

    form->close();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(view.currentIndex(), at(*form, 1, 1));  // asked once, not for every showing
}

TEST_F(TableFormTest, Window_GrowsWithTheGridLastColumnStretched) {
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    // At least twenty rows fit without scrolling, while the window with its frame stays within 964
    // pixels in height.
    EXPECT_GE(view.viewport()->height(), 20 * view.rowHeight(0));
    EXPECT_LE(form->frameGeometry().height(), 1024 - 60);
    const QSize grid_before = view.size();
    const int mnemonic_before = view.columnWidth(node_guard::Mnemonic);

    form->resize(form->width() + 200, form->height() + 100);
    QApplication::processEvents();

    // The grid takes exactly what the window gained, 200 wide and 100 high, so nothing else in the
    // form grows.
    EXPECT_EQ(view.width(), grid_before.width() + 200);
    EXPECT_EQ(view.height(), grid_before.height() + 100);
    // The extra width goes to the last column. A scroll range of 0 shows that the columns together
    // are still no wider than the view.
    EXPECT_GE(view.columnWidth(node_guard::Mnemonic), mnemonic_before + 200);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

TEST_F(TableFormTest, Open_MoreRowsThanTheTable_UserToldOnceTheFormIsUp) {
    std::string document = "<Node_Guarding>";
    // One row more than the table takes: rows 1 to 32 are loaded, and the message gives the
    // surplus as (1) after the file name.
    for (int i = 1; i <= 33; ++i)
        document += "<row NodeID='" + std::to_string(i) + "'/>";
    write(ws.Project_Files.File_NodeGuard, document + "</Node_Guarding>");

    auto form = open_form<TFNodeGuard>();

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("NodeGuard.xml (1)"), std::string::npos);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(cell(*form, 32, 1), "32");
}

TEST_F(TableFormTest, DeleteRowAsksInsertRowDoesNot_AtTheCurrentRow) {
    write(ws.Project_Files.File_NodeGuard,
          "<Node_Guarding><row NodeID='1'/><row NodeID='2'/><row NodeID='3'/></Node_Guarding>");
    auto form = open_form<TFNodeGuard>();
    // Column 4 is as good as any other, as both buttons go by the row of the current cell.
    form->grid_view().setCurrentIndex(at(*form, 2, 4));

    button(*form, "Btn_DelRow").click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MessageKind::Question);
    EXPECT_EQ(messages.messages[0].text, "Are you sure to delete the Row number 2");
    EXPECT_EQ(cell(*form, 2, 1), "3");
    EXPECT_EQ(form->grid_view().model()->data(at(*form, 2, 1)).toString(), q("3"));

    button(*form, "Btn_InsRow").click();
    // Still the one message from the delete, so the insert asked nothing.
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(cell(*form, 2, 1), "");
    EXPECT_EQ(cell(*form, 3, 1), "3");
    // Column 0 shows the number of the place and not a value that moves with the data: row 3 reads
    // 3 after a delete and an insert above it.
    EXPECT_EQ(form->grid_view().model()->data(at(*form, 3, 0)).toString(), q("3"));
}

TEST_F(TableFormTest, PdoForms_ColumnsAndMnemonicWidthFollowDeviceType) {
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        write_device_type(type);
        auto receive = open_form<TFPDOReceive>();
        auto transmit = open_form<TFPDOTransmit>();

        const TableGridView& r = receive->grid_view();
        const TableGridView& t = transmit->grid_view();
        EXPECT_EQ(r.isColumnHidden(pdo_receive::TimeOut), type == 0);
        // The mnemonic has its width, or the room the window leaves it.
        EXPECT_GE(r.columnWidth(pdo_receive::Mnemonic), type == 1 ? 330 : 430);
        EXPECT_FALSE(r.horizontalScrollBar()->isVisible());
        EXPECT_EQ(t.isColumnHidden(pdo_transmit::AddressStart), type == 1);
        for (const int column :
             {pdo_transmit::OnChange, pdo_transmit::OnTimer, pdo_transmit::Timer})
            EXPECT_EQ(t.isColumnHidden(column), type == 0);
        // Type 0 hides three columns and shows one more, which leaves the mnemonic more room: at
        // least 385 against 250. The checks are lower bounds because the last column also takes up
        // spare width.
        EXPECT_GE(t.columnWidth(pdo_transmit::Mnemonic), type == 1 ? 250 : 385);
        EXPECT_FALSE(t.horizontalScrollBar()->isVisible());
    }
}

TEST_F(TableFormTest, CheckCell_ClickAndSpaceTurnIt) {
    // Type 1, as type 0 hides the OnChange column and there would be no cell to click.
    write_device_type(1);
    auto form = open_form<TFPDOTransmit>();
    TableGridView& view = form->grid_view();
    const QModelIndex on_change = at(*form, 1, pdo_transmit::OnChange);
    view.setCurrentIndex(on_change);

    // visualRect is in viewport coordinates, so the click goes to the viewport. One click turns
    // the blank cell to Y, and Space then turns it to N.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(on_change).center());
    EXPECT_EQ(cell(*form, 1, pdo_transmit::OnChange), "Y");
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(cell(*form, 1, pdo_transmit::OnChange), "N");
}

TEST_F(TableFormTest, ListCell_UnknownTextKeptUntilAnItemIsPicked) {
    // The text differs from the item ReadWrite in its case. Typed into the cell it would be
    // changed to the item's spelling, but a value that came from the file must stay as it is.
    write(ws.Project_Files.File_Sdo_Server,
          "<SDO_Server><row Address='1' R_W='readwrite'/></SDO_Server>");
    auto form = open_form<TFSDOServer>();
    TableGridView& view = form->grid_view();
    const QModelIndex rw = at(*form, 1, sdo_server::RW);
    view.setCurrentIndex(rw);

    // Opens the list and commits it without picking anything, which must not replace the text by
    // an item.
    view.edit(rw);
    view.commit_edit();
    EXPECT_EQ(cell(*form, 1, sdo_server::RW), "readwrite");

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(view.indexWidget(rw));
    ASSERT_NE(combo, nullptr);
    // Entry 1 is ReadWrite. Picking it is a change by the user, so now the cell takes the item's
    // spelling.
    combo->setCurrentIndex(1);
    view.commit_edit();
    EXPECT_EQ(cell(*form, 1, sdo_server::RW), "ReadWrite");
}

TEST_F(TableFormTest, LanguageSwitch_RecaptionsAnOpenTableForm) {
    const fs::path exe_dir = app::testing::fresh_exe_dir("table_language");
    // Four texts are translated and the rest left out on purpose: Insert Row and Hi Byte, checked
    // below, must fall back to the default language.
    app::testing::write_text(exe_dir / "LANGUAGE" / "Italiano.lng",
                             "STR0500 = Accesso SDO Client\r\nSTR0504 = Cancella Riga\r\n"
                             "STR0507 = Indirizzo\r\nSTR0516 = Errore riga \r\n");
    // The main window works with a workspace of its own, so the switch leaves the fixture's texts
    // alone.
    workspace::Workspace main_ws;
    auto main = std::make_unique<app::TFPlexoreFirmWare>(main_ws, exe_dir, services);
    TFSDOClient& form = *main->form<TFSDOClient>();
    form.show();
    QApplication::processEvents();

    language::switch_language(main_ws.Lang_Table, main_ws.Language_Dir,
                              main_ws.Software_Settings.language, "Italiano");
    // The table has to hold the new texts before this call, which gives them to the forms,
    // including the one on show.
    main->Change_Language();

    EXPECT_EQ(form.windowTitle(), q("Accesso SDO Client"));
    // Compared without the marks for the access keys, which are not part of the wording.
    EXPECT_EQ(gui::plain_caption(button(form, "Btn_DelRow").text()), q("Cancella Riga"));
    EXPECT_EQ(gui::plain_caption(button(form, "Btn_InsRow").text()), q("Insert Row"));
    const QAbstractItemModel& model = *form.grid_view().model();
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), q("Indirizzo"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), q("Hi Byte"));
    form.hide();
    main.reset();
    fs::remove_all(exe_dir);
}

TEST_F(TableFormTest, Keyboard_TypingEditsTabMovesPastTheNumberColumn) {
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    view.setFocus();
    view.setCurrentIndex(at(*form, 1, 3));

    QTest::keyClick(&view, Qt::Key_7);  // starts the edit
    EXPECT_TRUE(view.editing());
    // Sent to the cell editor: Tab commits the 7 and moves on to the next column.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(cell(*form, 1, 3), "7");
    EXPECT_EQ(view.currentIndex(), at(*form, 1, 4));
    // Ends an edit that may have opened in the new cell, so that the next Tab acts on the grid.
    view.commit_edit();

    QTest::keyClick(&view, Qt::Key_Tab);  // from the last column to row 2, column 1
    // The number column 0 is passed over in both directions, and Home stops at column 1 too.
    EXPECT_EQ(view.currentIndex(), at(*form, 2, 1));
    QTest::keyClick(&view, Qt::Key_Backtab);
    EXPECT_EQ(view.currentIndex(), at(*form, 1, 4));
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.currentIndex(), at(*form, 1, 1));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex(), at(*form, 2, 1));

    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_TRUE(view.editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(view.editing());
    EXPECT_TRUE(form->isVisible());  // Escape in the editor ends the edit only
}

// The setting is switched while the form is open and must count from the next key on. Off, Return
// opens a cell and ends its edit in place; on, it moves one column right, both from a closed cell
// and at the end of an edit.
TEST_F(TableFormTest, Enter_MovesOnOnlyWithTheSetting) {
    auto form = open_form<TFNodeGuard>();
    TableGridView& view = form->grid_view();
    view.setFocus();

    ws.Software_Settings.enable_jump_field_tables = false;
    view.setCurrentIndex(at(*form, 1, 1));
    QTest::keyClick(&view, Qt::Key_Return);  // opens the cell, as F2 does
    EXPECT_TRUE(view.editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(*form, 1, 1), "5");
    EXPECT_EQ(view.currentIndex(), at(*form, 1, 1));

    ws.Software_Settings.enable_jump_field_tables = true;
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.currentIndex(), at(*form, 1, 2));
    QTest::keyClick(&view, Qt::Key_9);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(*form, 1, 2), "9");
    EXPECT_EQ(view.currentIndex(), at(*form, 1, 3));
}

TEST_F(TableFormTest, DeleteCopyPaste_RectangularRanges) {
    ASSERT_TRUE(testing::write_full_table(pdo_receive_table(), ws.Project_Files.File_Rpdo_Def));
    auto form = open_form<TFPDOReceive>();  // device type 0: TimeOut hidden
    TableGridView& view = form->grid_view();
    view.setFocus();
    // Makes a block selected, given by its corners in grid rows. The current cell is set first, as
    // setting it afterwards would replace the block by that single cell.
    const auto select = [&](int first_row, int first_column, int last_row, int last_column) {
        view.setCurrentIndex(at(*form, first_row, first_column));
        view.selectionModel()->select(
            QItemSelection(at(*form, first_row, first_column), at(*form, last_row, last_column)),
            QItemSelectionModel::ClearAndSelect);
    };

    select(1, 1, 2, pdo_receive::Mnemonic);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Three values per line: TimeOut lies between the second and the mnemonic but is hidden, so it
    // is left out of the copy.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              q("0x0201\t8\tReceive PDO 1\n0x0202\t8\tReceive PDO 2\n"));

    select(3, 1, 4, 2);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(cell(*form, 3, 1), "");
    EXPECT_EQ(cell(*form, 4, 2), "");
    EXPECT_EQ(cell(*form, 4, pdo_receive::Mnemonic), "Receive PDO 4");
    EXPECT_EQ(cell(*form, 4, 0), "4");

    // One cell as the target is enough: the two rows of three values spread from there over rows 3
    // and 4, passing over the hidden TimeOut just as the copy did.
    select(3, 1, 3, 1);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(*form, 3, 1), "0x0201");
    EXPECT_EQ(cell(*form, 3, pdo_receive::Mnemonic), "Receive PDO 1");
    EXPECT_EQ(cell(*form, 4, pdo_receive::TimeOut), "1000");  // hidden: not pasted into
    EXPECT_EQ(view.model()->data(at(*form, 4, 1)).toString(), q("0x0202"));
    EXPECT_TRUE(messages.messages.empty());

    // The last row and the second column. Of two rows one fits, and of three columns two: 0x0201
    // goes to column 2 and 8 to the mnemonic. What fits is pasted, and the warning counts the
    // rest.
    select(16, 2, 16, 2);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(*form, 16, 2), "0x0201");
    EXPECT_EQ(cell(*form, 16, pdo_receive::Mnemonic), "8");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0],
              warning_message(921,
                              "1 of the 2 pasted rows did not fit below row 16 and were not "
                              "pasted\n1 of the 3 pasted columns did not fit beside the last "
                              "column and were not pasted"));
}

TEST_F(TableFormTest, HeaderDividerDoubleClick_FitsColumnOnlyWithTheSetting) {
    ASSERT_TRUE(testing::write_full_table(node_guard_table(), ws.Project_Files.File_NodeGuard));
    auto form = open_form<TFNodeGuard>();
    QHeaderView& header = *form->grid_view().horizontalHeader();
    const int column = node_guard::Mnemonic;
    // One pixel inside the right edge of the column, where the header takes a press as meant for
    // the divider.
    const QPoint divider(header.sectionViewportPosition(column) + header.sectionSize(column) - 1,
                         header.height() / 2);

    const int width = header.sectionSize(column);  // 275, or the room the window gives
    EXPECT_GE(width, 275);

    ws.Software_Settings.Double_Click_Auto_Size = false;
    QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, divider);
    EXPECT_EQ(header.sectionSize(column), width);

    ws.Software_Settings.Double_Click_Auto_Size = true;
    QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, divider);
    // Fitted to its contents the column gets narrower than its set width, so the change cannot be
    // mistaken for the stretching.
    EXPECT_LT(header.sectionSize(column), 275);
}

// Every form with a full document: sizes, button band, columns that fit the
// window and a model that keeps Qt's rules.
TEST_F(TableFormTest, FullDocuments_LayoutAsSpecifiedAndModelSound) {
    // With type 1 the receive form shows all its columns, and the transmit form shows the three
    // that type 0 hides.
    write_device_type(1);
    // The form is opened through a function because each case has another form type, and because
    // its document must be on disk first.
    struct Case {
        std::function<std::unique_ptr<TableForm>()> open;
        const TableDescription& table;
        QSize client;
    };
    const Case cases[] = {
        {[&] { return open_form<TFSDOClient>(); }, sdo_client_table(), {800, 620}},
        {[&] { return open_form<TFSDOServer>(); }, sdo_server_table(), {800, 620}},
        {[&] { return open_form<TFNodeGuard>(); }, node_guard_table(), {700, 620}},
        {[&] { return open_form<TFEMCYAccess>(); }, emcy_access_table(), {700, 620}},
        {[&] { return open_form<TFPDOReceive>(); }, pdo_receive_table(), {700, 620}},
        {[&] { return open_form<TFPDOTransmit>(); }, pdo_transmit_table(), {700, 620}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.document->file);
        ASSERT_TRUE(testing::write_full_table(c.table, ws.Project_Dir / c.table.document->file));
        std::unique_ptr<TableForm> form = c.open();
        QApplication::processEvents();

        EXPECT_EQ(form->size(), c.client);
        // Every row of the table was filled and loaded, so the layout is measured with the longest
        // document that fits.
        EXPECT_EQ(form->editor().grid().used_rows(), c.table.rows);
        EXPECT_FALSE(form->grid_view().horizontalScrollBar()->isVisible());
        // The first button starts 16 pixels from the left, and each next one 118 further on, 110
        // for the width and 8 for the gap: 16, 134, 252, 370.
        int left = 16;
        for (const char* name : {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow"}) {
            const QPushButton& b = button(*form, name);
            EXPECT_EQ(b.size(), QSize(110, 28)) << name;
            EXPECT_EQ(b.mapTo(form.get(), QPoint(0, 0)).x(), left) << name;
            left += 110 + 8;
        }
        EXPECT_EQ(form->grid_view().model()->headerData(0, Qt::Horizontal).toString(), q("N"));
        // Declared after the form, so it is destroyed before the model it watches. It checks the
        // signals of the insert and of the second showing.
        QAbstractItemModelTester tester(form->grid_view().model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        form->grid_view().setCurrentIndex(at(*form, c.table.rows, 1));
        button(*form, "Btn_InsRow").click();
        // hide() does not go through closing, so the inserted row raises no question about unsaved
        // changes, and the message list must still be empty.
        form->hide();
        form->show();
        EXPECT_TRUE(messages.messages.empty());
    }
}

}  // namespace
}  // namespace plexor::editors
