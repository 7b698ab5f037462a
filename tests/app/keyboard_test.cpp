// The keyboard: the main window's Tab order and Enter, OK and Escape in
// every dialog, Enter and a double click in Open Configuration.
#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "app/about_form.h"
#include "app/new_project_form.h"
#include "app/open_conf_form.h"
#include "app/soft_options_form.h"
#include "editors/forms/emcy_define_form.h"
#include "editors/forms/node_guard_form.h"
#include "editors/forms/par_gen_form.h"
#include "editors/forms/table_grid_view.h"
#include "main_window_fixture.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"

namespace plexor::app::testing {
namespace {

// Presses `key` where the keyboard is: on the window's focus widget.
void press(QWidget& window, Qt::Key key) {
    // QWidget::focusWidget() gives the window's own focus child even when another window is
    // active. With no such child, the key goes to the window itself.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, key);
}

// An empty name stands for no focus, so a comparison fails with a readable message instead of
// following a null pointer.
std::string focus_name(const QWidget& window) {
    return window.focusWidget() ? window.focusWidget()->objectName().toStdString() : "";
}

// Adds an active main window to the shared fixture, because Qt moves the real keyboard focus only
// within the active window.
class KeyboardTest : public MainWindowTest {
  protected:
    TFPlexoreFirmWare& start_active() {
        TFPlexoreFirmWare& main = start();
        main.activateWindow();
        // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        return main;
    }
};

TEST_F(KeyboardTest, MainWindow_TabFollowsTheStepsThenLinkThenImageButtons) {
    make_configuration("Eth", 1);  // the newer device shows the second Define PDO
    // Written before the start, so that the main window comes up with Eth as its last project and
    // needs no Open dialog, which would move the focus.
    write_text(exe_dir / "Plexor.xml",
               "<Conf_Settings><lastproj><projectname>Eth</projectname></lastproj>"
               "</Conf_Settings>");
    TFPlexoreFirmWare& main = start_active();
    // The order is a closed ring, so Btn_New stands at both ends. A control added to the window
    // has to be entered here at its place.
    const std::vector<std::string> expected{
        "Btn_New",          "Btn_Open",      "Btn_Prm_Gen",  "Btn_SDO_Client",  "Btn_SDO_Server",
        "Btn_Nodes",        "Btn_EMCY_Rec",     "Btn_EMCY_Def",  "Btn_PDO_Rec",  "Btn_PDO_Rec_Def", "Btn_PDO_Tra",
        "Btn_PDO_Tra_Def",  "Btn_NodeGuard", "Btn_EDS_File", "Btn_DCF_File",    "Btn_CreateBin",
        "Btn_Check_Config", "Btn_Live", "L_Quenlix",     "Btn_Info",     "Btn_Opz",         "Btn_Close",
        "Btn_New"};

    // The first name is where the focus is before any key. The 23 names thus take 22 presses of
    // Tab, and the last one has to come back to the start. Comparing the whole list at the end
    // shows the complete order when one step is wrong.
    std::vector<std::string> visited{focus_name(main)};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        press(main, Qt::Key_Tab);
        visited.push_back(focus_name(main));
    }

    EXPECT_EQ(visited, expected);
}

TEST_F(KeyboardTest, MainWindow_EnterPressesTheFocusedButtonOrFollowsTheLink) {
    TFPlexoreFirmWare& main = start_active();
    // The forms are fetched in advance to compare pointers: form() and the button's click must
    // give the same dialog object.
    const struct {
        const char* control;
        QDialog* opens;
    } cases[] = {
        {"Btn_Open", main.form<TFOpenConf>()},
        {"Btn_Info", main.form<TFAbout>()},
        {"Btn_Opz", main.form<TFSoftOptions>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Emptied for each control, so the comparison below proves that exactly one dialog opened
        // and that it was the right one. No script is set, so the runner shows the dialog, hides
        // it and returns.
        dialogs.shown.clear();
        main.findChild<QWidget*>(q(c.control))->setFocus();

        press(main, Qt::Key_Return);

        EXPECT_EQ(dialogs.shown, std::vector<QDialog*>{c.opens});
    }

    label("L_Quenlix").setFocus();
    // Key_Enter is the key on the number pad, Key_Return the main one. The link is tried with the
    // first and the buttons with the second.
    press(main, Qt::Key_Enter);
    EXPECT_EQ(browser.opened.size(), 1u);
    // Comes last, since closing hides the window that the earlier steps need.
    button("Btn_Close").setFocus();
    press(main, Qt::Key_Return);
    EXPECT_FALSE(main.isVisible());
}

// Every kind of dialog: its own forms, the editors, the update dialogs (with
// Next) and the About box. A table opens with the keyboard in its grid, where
// Enter edits the cell instead of pressing OK.
struct DialogCase {
    const char* form;
    QDialog* dialog;
    // Object name of the dialog's default button, which is not Btn_OK everywhere: the update
    // dialogs have Btn_Next, the About box LbButton1.
    const char* ok;
    // False only for TFNodeGuard, the table in the list. The other rows leave it out and get true.
    bool enter_presses_ok = true;
};

// Both loops over dialogs below use this list, so a dialog added here is tested for Enter, Escape
// and the Ctrl keys at once.
std::vector<DialogCase> dialog_cases(TFPlexoreFirmWare& main) {
    return {
        {"TFNew_Project", main.form<TFNew_Project>(), "Btn_OK"},
        {"TFOpenConf", main.form<TFOpenConf>(), "Btn_OK"},
        {"TFSoftOptions", main.form<TFSoftOptions>(), "Btn_OK"},
        {"TFParGen", main.form<editors::TFParGen>(), "Btn_OK"},
        {"TFEMCYDefine", main.form<editors::TFEMCYDefine>(), "Btn_OK"},
        {"TFNodeGuard", main.form<editors::TFNodeGuard>(), "Btn_OK", false},
        {"TFBootSer", main.form<update::TFBootSer>(), "Btn_Next"},
        {"TFBootTCP", main.form<update::TFBootTCP>(), "Btn_Next"},
        {"TFAbout", main.form<TFAbout>(), "LbButton1"},
    };
}

TEST_F(KeyboardTest, EveryDialog_EnterPressesOkEscapeCancels) {
    make_configuration("P", 1);
    TFPlexoreFirmWare& main = start_active();
    open_through_dialog("P");

    for (const DialogCase& c : dialog_cases(main)) {
        SCOPED_TRACE(c.form);
        auto* ok = c.dialog->findChild<QPushButton*>(q(c.ok));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        // A spy counts from its creation, and each dialog gets a new pair, so the counts do not
        // carry over from one dialog to the next.
        QSignalSpy ok_pressed(ok, &QAbstractButton::clicked);
        QSignalSpy rejected(c.dialog, &QDialog::rejected);

        // Enter wherever the dialog puts the keyboard when it opens.
        c.dialog->show();
        QApplication::processEvents();
        press(*c.dialog, Qt::Key_Return);
        EXPECT_EQ(ok_pressed.count(), c.enter_presses_ok ? 1 : 0) << focus_name(*c.dialog);
        // Enter may leave the dialog open, for instance in a table's cell, so it is hidden by
        // hand. This does not count as a rejection: the single one expected below is due to
        // Escape.
        c.dialog->hide();

        c.dialog->show();
        QApplication::processEvents();
        press(*c.dialog, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_FALSE(c.dialog->isVisible());
        // The count runs on from the first showing, so an unchanged number means that Escape did
        // not press OK.
        EXPECT_EQ(ok_pressed.count(), c.enter_presses_ok ? 1 : 0);
    }
}

TEST_F(KeyboardTest, EveryDialog_CtrlReturnAndCtrlSPressOkWhereverTheKeyboardIs) {
    make_configuration("P", 1);
    TFPlexoreFirmWare& main = start_active();
    open_through_dialog("P");

    for (const DialogCase& c : dialog_cases(main)) {
        if (std::string(c.ok) == "LbButton1")
            continue;  // the About box has no OK
        // Each dialog is opened once per key with a new spy, so a first key that closes it does
        // not spoil the second.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_S}) {
            SCOPED_TRACE(std::string(c.form) + (key == Qt::Key_S ? " Ctrl+S" : " Ctrl+Return"));
            auto* ok = c.dialog->findChild<QPushButton*>(q(c.ok));
            QSignalSpy ok_pressed(ok, &QAbstractButton::clicked);
            c.dialog->show();
            // Qt matches a window's shortcuts only while that window is active, so showing the
            // dialog is not enough.
            QApplication::setActiveWindow(c.dialog);
            QApplication::processEvents();

            // Sent to the widget that has the focus on opening. In TFNodeGuard this is the grid,
            // where plain Enter edits a cell, yet with Ctrl it must reach OK.
            QTest::keyClick(c.dialog->focusWidget(), key, Qt::ControlModifier);

            EXPECT_EQ(ok_pressed.count(), 1) << focus_name(*c.dialog);
            c.dialog->hide();
        }
    }
}

TEST_F(KeyboardTest, Table_CtrlTabLeavesTheGridForTheButtonsAndComesBack) {
    make_configuration("P", 1);
    TFPlexoreFirmWare& main = start_active();
    open_through_dialog("P");
    auto* table = main.form<editors::TFNodeGuard>();
    table->show();
    QApplication::setActiveWindow(table);
    QApplication::processEvents();
    ASSERT_EQ(focus_name(*table), "ASG");
    editors::TableGridView& grid = table->grid_view();
    // A cell away from the corner, so that coming back to it below cannot be mistaken for the grid
    // starting again at its first cell.
    grid.setCurrentIndex(grid.model()->index(2, 2));

    // Ctrl+Tab switches between the grid and the group of buttons, while plain Tab then moves
    // within the buttons: OK, Cancel, and with Ctrl back to the grid.
    QTest::keyClick(table->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(focus_name(*table), "Btn_OK");
    press(*table, Qt::Key_Tab);
    EXPECT_EQ(focus_name(*table), "Btn_Cancel");
    QTest::keyClick(table->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(focus_name(*table), "ASG");
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 2));  // where typing goes

    // From an open cell editor too, the typed text kept; back to the last button.
    QTest::keyClicks(table->focusWidget(), q("7"));
    ASSERT_TRUE(grid.editing());
    // Qt reports Shift+Tab as Key_Backtab, hence that key together with the Shift modifier. The
    // focus widget is now the cell editor, so the editor has to let the key through and hand over
    // its text.
    QTest::keyClick(table->focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focus_name(*table), "Btn_InsRow");
    EXPECT_FALSE(grid.editing());
    EXPECT_EQ(grid.model()->index(2, 2).data().toString(), q("7"));
    // Backwards from the last button leads to the grid again, as forwards does from Cancel.
    QTest::keyClick(table->focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focus_name(*table), "ASG");
    table->hide();
}

TEST_F(KeyboardTest, FocusedButton_EnterPressesItNotOk) {
    make_configuration("P", 1);
    TFPlexoreFirmWare& main = start_active();
    open_through_dialog("P");
    // Btn_InsRow is the hard case: in a QDialog, Enter on a button that is not auto-default goes
    // to the default button, which here would be OK.
    const struct {
        QDialog* dialog;
        const char* focused;
    } cases[] = {
        {main.form<TFNew_Project>(), "Btn_Cancel"},
        {main.form<editors::TFNodeGuard>(), "Btn_InsRow"},  // not auto-default
        {main.form<editors::TFNodeGuard>(), "Btn_Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        auto* ok = c.dialog->findChild<QPushButton*>(q("Btn_OK"));
        auto* focused = c.dialog->findChild<QPushButton*>(q(c.focused));
        ASSERT_NE(focused, nullptr);
        QSignalSpy ok_pressed(ok, &QAbstractButton::clicked);
        QSignalSpy focused_pressed(focused, &QAbstractButton::clicked);
        c.dialog->show();
        QApplication::processEvents();

        // Set after the dialog is shown, because opening may place the focus elsewhere.
        focused->setFocus();
        press(*c.dialog, Qt::Key_Return);

        EXPECT_EQ(focused_pressed.count(), 1);
        EXPECT_EQ(ok_pressed.count(), 0);
        c.dialog->hide();
    }
}

TEST_F(KeyboardTest, NewConfiguration_EnterInTheNameCreatesItOnce) {
    start_active();
    // The script runs inside the click below, when the dialog runner has shown the dialog, so it
    // has to be set first.
    dialogs.script = [](QDialog& dialog) {
        QTest::keyClicks(dialog.focusWidget(), q("Line1"));
        press(dialog, Qt::Key_Enter);
    };

    button("Btn_New").click();

    // Were Enter handled twice, once by the field and once by the default button, the second
    // attempt would find Line1 already there and leave a message.
    EXPECT_TRUE(messages.messages.empty());  // not refused as existing after all
    EXPECT_EQ(ws.Project_Name, "Line1");
}

TEST_F(KeyboardTest, OpenConfiguration_EnterOnAnEntryOpensIt) {
    // The small b is deliberate: with case ignored the order is Alpha, beta, Gamma, while a plain
    // character sort would give Alpha, Gamma, beta. One press of Down must therefore reach beta.
    for (const char* name : {"Alpha", "beta", "Gamma"})
        make_configuration(name, std::nullopt);
    start_active();
    dialogs.script = [](QDialog& dialog) {
        // The list has the keyboard, the first entry chosen.
        ASSERT_EQ(focus_name(dialog), "ListBox1");
        press(dialog, Qt::Key_Down);
        press(dialog, Qt::Key_Return);
    };

    button("Btn_Open").click();

    // The runner sets Rejected before the script plays, so Accepted can only come from the key.
    EXPECT_EQ(dialogs.shown.back()->result(), QDialog::Accepted);
    EXPECT_EQ(ws.Project_Name, "beta");
    EXPECT_EQ(text_of("L_Name_Conf_L2"), "beta");
}

TEST_F(KeyboardTest, OpenConfiguration_DoubleClickOnAnEntryOpensIt) {
    for (const char* name : {"Alpha", "beta", "Gamma"})
        make_configuration(name, std::nullopt);
    start_active();
    dialogs.script = [](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(q("ListBox1"));
        // Item 2 is the third entry, Gamma. visualItemRect() is in viewport coordinates, so the
        // clicks go to the viewport and not to the list itself.
        const QPoint gamma = list->visualItemRect(list->item(2)).center();
        // A single click comes before the double click, as with a real mouse, and chooses the
        // entry that the double click then opens.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, gamma);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, gamma);
    };

    button("Btn_Open").click();

    EXPECT_EQ(dialogs.shown.back()->result(), QDialog::Accepted);
    EXPECT_EQ(ws.Project_Name, "Gamma");
}

}  // namespace
}  // namespace plexor::app::testing
