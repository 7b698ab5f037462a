// Texts of a language file or of the user shown as they are, and the names
// that assistive technology reads for controls without a caption.
#include <QAbstractButton>
#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include "app/new_project_form.h"
#include "app/open_conf_form.h"
#include "editors/forms/node_guard_form.h"
#include "editors/forms/par_gen_form.h"
#include "gui/mnemonics.h"
#include "gui/qt_message_sink.h"
#include "main_window_fixture.h"
#include "update/forms/boot_ser_form.h"

namespace plexor::app::testing {
namespace {

// What assistive technology reads as the control's name: for a button, its
// caption as shown.
std::string accessible_name(QWidget& control) {
    // A widget without an accessible interface gives null here; "(none)" then shows up in the
    // failed comparison instead of a crash.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&control);
    return face ? face->text(QAccessible::Name).toStdString() : std::string("(none)");
}

// The text a tool tip shows.
std::string shown_tool_tip(const QWidget& control) {
    const QString tip = control.toolTip();
    // Makes the same guess as Qt does when it shows a tip. A plain tip is returned as it is; a
    // rich one is rendered first, so "&lt;u&gt;type" in the tip reads back as "<u>type".
    if (!Qt::mightBeRichText(tip))
        return tip.toStdString();
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText().toStdString();
}

// Finds a descendant by type and object name, and puts the name in the failure. EXPECT is used
// because the ASSERT macros return without a value, which a function returning a reference cannot
// do.
template <class Control>
Control& child(QWidget& parent, const char* name) {
    auto* found = parent.findChild<Control*>(q(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// Adds a language whose texts would look different if a widget took them for HTML or took their
// "&" for a shortcut mark.
class PlainTextTest : public MainWindowTest {
  protected:
    // A language file whose texts hold markup and ampersands, in use.
    void use_markup_language() {
        // The base name of this file, Markup, is the language name that the settings below refer
        // to.
        write_text(exe_dir / "LANGUAGE" / "Markup.lng",
                   "STR0001 = <i>Step</i> 1 & 2\n"
                   "STR0012 = <i>Info</i> & more\n"
                   "STR0015 = <b>New</b> & more\n"
                   "STR0102 = <i>Name</i> & co\n"
                   "STR0103 = O&K\n"
                   "STR0108 = <u>type</u> here\n"
                   "STR0205 = <i>list</i> of all\n"
                   "STR1305 = <b>Insert</b> & Row\n"
                   "STR1502 = <i>first</i> & step\n");
        // Selects the language through the settings file, so both files have to be written before
        // start() builds the window.
        write_text(exe_dir / "Plexor.xml",
                   "<Conf_Settings><lastlang><language>Markup</language></lastlang>"
                   "</Conf_Settings>");
    }
};

// Covers three kinds of display that could each spoil a text in its own way: a label could render
// the tags, a button could swallow the "&", and a tool tip could switch to rich text.
TEST_F(PlainTextTest, MarkupAndAmpersands_ShownLiterally) {
    use_markup_language();
    // This text comes from the user, not from the language file: a configuration name with an
    // unclosed tag, which L_Name_Conf_L2 has to show unchanged once the configuration is open.
    make_configuration("<b>x & y", std::nullopt);
    TFPlexoreFirmWare& main = start();
    open_through_dialog("<b>x & y");
    QDialog& create = *main.form<TFNew_Project>();
    QDialog& guarding = *main.form<editors::TFNodeGuard>();
    QDialog& serial = *main.form<update::TFBootSer>();

    const struct {
        QLabel* label;
        std::string text;
    } labels[] = {
        {&label("L_Step_1"), "<i>Step</i> 1 & 2"},
        {&label("L_Name_Conf_L2"), "<b>x & y"},
        {&child<QLabel>(create, "Label1"), "<i>Name</i> & co"},
        {&child<QLabel>(serial, "L_Steps1"), "<i>first</i> & step"},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.text);
        // The format is checked as well as the text because text() returns the source string in
        // either case: a label left on AutoText would pass the next line and still render the
        // tags.
        EXPECT_EQ(l.label->textFormat(), Qt::PlainText);
        EXPECT_EQ(l.label->text().toStdString(), l.text);
    }

    const struct {
        QAbstractButton* button;
        std::string caption;
    } buttons[] = {
        {&button("Btn_New"), "<b>New</b> & more"},
        {&child<QAbstractButton>(create, "Btn_OK"), "O&K"},
        {&child<QAbstractButton>(guarding, "Btn_InsRow"), "<b>Insert</b> & Row"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(accessible_name(*b.button), b.caption);
        // The translator's "&" is a character; the key is the program's own.
        EXPECT_EQ(gui::plain_caption(b.button->text()).toStdString(), b.caption);
    }

    // The tip itself may be escaped markup, so what counts is the text left after rendering.
    EXPECT_EQ(shown_tool_tip(button("Btn_Info")), "<i>Info</i> & more");
    EXPECT_EQ(shown_tool_tip(child<QLineEdit>(create, "E_New_Proj")), "<u>type</u> here");
}

// The box is modal and show() returns only when it is closed, so the box has to be inspected from
// inside its own event loop.
TEST_F(PlainTextTest, MessageBox_ShowsItsTextLiterally) {
    start();
    gui::QtMessageSink sink;
    // Starts with a value the test does not accept, so it fails if the timer finds no message box.
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    // Queued before show(), the callback runs once the box's loop handles events; it copies what
    // it needs, as the box is gone afterwards, and then closes it.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            text = box->text();
            box->accept();
        }
    });

    sink.show(error_message(Message::kNoSlot, "<b>Line1</b> & co"));

    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, q("<b>Line1</b> & co"));
}

// A question that drops work keeps it on a reflex Enter or Escape.
TEST_F(PlainTextTest, Question_NoIsTheDefaultAndEscapeAnswersNo) {
    start();
    gui::QtMessageSink sink;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
        // Reset for each key and set only inside the callback, so a round in which no box appears
        // fails.
        bool default_is_no = false;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                default_is_no = box->defaultButton() == box->button(QMessageBox::No);
                // The key goes to the box and not to a button, so Enter has to find its way to the
                // default button and Escape to the answer for leaving.
                QTest::keyClick(box, key);
            }
        });

        // ask() blocks until the key closes the box; true would mean Yes, which neither key may
        // give.
        const bool yes = sink.ask(Message{MessageKind::Question, Message::kNoSlot,
                                          "Do you want to exit without saving changes?"});

        EXPECT_TRUE(default_is_no);
        EXPECT_FALSE(yes);
    }
}

// An icon button, a text field or a list has no caption for a screen reader to speak, so its name
// has to come from its hint text.
TEST_F(PlainTextTest, ControlsWithoutCaption_NamedByTheirHint) {
    TFPlexoreFirmWare& main = start();
    QDialog& create = *main.form<TFNew_Project>();
    QDialog& open = *main.form<TFOpenConf>();
    QDialog& communication = *main.form<editors::TFParGen>();

    const struct {
        QWidget* control;
        std::string name;
    } cases[] = {
        {&button("Btn_Info"), "Information"},
        {&button("Btn_Opz"), "Options"},
        {&button("Btn_Close"), "Close Configurator"},
        {&child<QLineEdit>(create, "E_New_Proj"), "Insert here the name of new configuration"},
        {&child<QListWidget>(open, "ListBox1"), "Select from this list the configuration to open"},
        {&child<QToolButton>(communication, "Btn_GB_Collapse_CANopen"), "Collapse"},
        {&child<QToolButton>(communication, "Btn_GB_Expande_CANopen"), "Expand"},
        // A captioned button keeps its caption as its name.
        {&child<QAbstractButton>(open, "Btn_OK"), "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(accessible_name(*c.control), c.name);
    }
}

}  // namespace
}  // namespace plexor::app::testing
