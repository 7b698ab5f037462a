// Every form in every shipped language: no caption, header, check box or list
// item is cut by its control, and no form makes its font smaller to fit one.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTextDocument>

#include <map>
#include <optional>
#include <sstream>

#include "form_gallery.h"
#include "form_test_support.h"

namespace plexor::app::testing {
namespace {

// The text a control shows: "&" marks a shortcut, "&&" is one "&".
QString shown_text(QString text) {
    // The pair "&&" is parked as U+0001 first, so that removing the single marks can't take it
    // too: "Save && &Exit" becomes "Save & Exit". In another order both signs of the pair would be
    // lost.
    text.replace(q("&&"), QString(QChar(1)));
    text.remove(QLatin1Char('&'));
    text.replace(QString(QChar(1)), q("&"));
    return text;
}

// Each line is measured alone, since horizontalAdvance takes no notice of line breaks and would
// add the lines up. Empty text gives 0.
int widest_line(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Each text of `form` that its control cuts, as "control: 'text' needs N,
// has M", and each control whose font is smaller than the application's.
class FitCheck {
  public:
    // Grows with each call to check and is never cleared, so the test makes a new FitCheck for
    // each form.
    std::vector<std::string> problems;

    // Visibility is asked relative to the form, so the form itself need not be on screen, while
    // controls that would stay hidden when it opens are passed over.
    void check(QWidget& form) {
        const QFont standard = QApplication::font();
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&form))
                continue;
            // pointSizeF is -1 for a font whose size was set in pixels, so the sizes are compared
            // only where both are given in points.
            if (standard.pointSizeF() > 0 && widget->font().pointSizeF() > 0 &&
                widget->font().pointSizeF() < standard.pointSizeF())
                report(*widget, q("(font)"), qRound(standard.pointSizeF()),
                       qRound(widget->font().pointSizeF()));
            // This comes on top of the check by type below: a control can be wide enough for its
            // text and still stick out of its parent. A button of a type with no branch below,
            // such as a tool button, gets only this check.
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                qobject_cast<QGroupBox*>(widget))
                check_inside(form, *widget);
            if (auto* label = qobject_cast<QLabel*>(widget))
                check_label(*label);
            else if (auto* check = qobject_cast<QCheckBox*>(widget))
                check_hint(*check, check->text());
            else if (auto* radio = qobject_cast<QRadioButton*>(widget))
                check_hint(*radio, radio->text());
            else if (auto* button = qobject_cast<QPushButton*>(widget))
                check_button(*button);
            else if (auto* box = qobject_cast<QGroupBox*>(widget))
                check_group(*box);
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                check_combo(*combo);
            else if (auto* table = qobject_cast<QTableView*>(widget))
                check_header(*table);
        }
    }

  private:
    // The two numbers are pixels of width, except for wrapped labels, where they are heights, and
    // for "(font)", where they are point sizes.
    void report(const QWidget& widget, const QString& text, int needs, int has) {
        std::ostringstream line;
        line << widget.objectName().toStdString() << ": '" << text.toStdString() << "' needs "
             << needs << ", has " << has;
        problems.push_back(line.str());
    }

    // A control that reaches past its parent (the window's edge, a group's
    // frame) is cut there, however wide it is itself.
    void check_inside(const QWidget& form, const QWidget& widget) {
        // Climbs from the control to the form, since any container on the way can cut it. Each
        // step compares a widget with its own parent, so both are in the parent's coordinates. The
        // climb ends at the first overflow, which gives at most one report for each control.
        for (const QWidget* w = &widget; w != &form && w->parentWidget() != nullptr;
             w = w->parentWidget()) {
            const QWidget& parent = *w->parentWidget();
            // Scrolled contents are children of the viewport, and the viewport's parent is the
            // scroll area, hence the look one level further up. The cast of a null parent gives
            // null, so a parent without one is fine.
            if (qobject_cast<const QAbstractScrollArea*>(&parent) ||
                qobject_cast<const QAbstractScrollArea*>(parent.parentWidget()))
                return;  // scrolled contents
            // right() is the last column inside, x + width - 1. In a parent 100 wide, a child at x
            // 60 with width 40 ends at 99 and fits; with width 41 it ends at 100 and is reported
            // as needing 101.
            if (w->geometry().right() >= parent.width()) {
                report(widget, q("(right edge)"), w->geometry().right() + 1, parent.width());
                return;
            }
        }
    }

    void check_label(QLabel& label) {
        const QString text = label.text();
        if (text.isEmpty())
            return;
        const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(),
                                                         -label.margin(), -label.margin());
        // With AutoText the label itself decides by mightBeRichText, so the same question is asked
        // here to measure the text the way it is drawn.
        if (label.textFormat() == Qt::RichText ||
            (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            // Font metrics would count the tags as text, so a document lays the text out. Its own
            // margin is set to 0 because the label's margin has already been taken off the room.
            QTextDocument document;
            document.setDefaultFont(label.font());
            document.setDocumentMargin(0);
            document.setHtml(text);
            const int needs = qCeil(document.idealWidth());
            if (!label.wordWrap() && needs > room.width())
                report(label, document.toPlainText(), needs, room.width());
            return;
        }
        const QFontMetrics metrics(label.font());
        // A wrapped label breaks its lines to suit its width, so what can be cut is its height:
        // the height needed at the present width is compared with the one it has.
        if (label.wordWrap()) {
            const int needs = label.heightForWidth(label.width());
            if (needs > label.height())
                report(label, text, needs, label.height());
            return;
        }
        const int needs = widest_line(metrics, shown_text(text)) + label.indent();
        if (needs > room.width())
            report(label, text, needs, room.width());
    }

    // Check boxes and radio buttons: their size hint is the box and the text.
    void check_hint(QAbstractButton& button, const QString& text) {
        if (text.isEmpty())
            return;
        const int needs = button.sizeHint().width();
        if (needs > button.width())
            report(button, text, needs, button.width());
    }

    void check_button(QPushButton& button) {
        const QString text = shown_text(button.text());
        if (text.isEmpty())
            return;
        // A caption of two lines (a main window step and its count) draws
        // each line centred: the widest is what must fit.
        int needs = widest_line(button.fontMetrics(), text) +
                    2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
        // The icon stands beside the text and takes width from it. With a widest line of 70, a
        // style margin of 5 and an icon 16 wide, the button needs 70 + 10 + 16 + 4 = 100.
        if (!button.icon().isNull())
            needs += button.iconSize().width() + 4;
        if (needs > button.width())
            report(button, text, needs, button.width());
    }

    // The title within the box and clear of the controls inside it (the
    // fold buttons of Set Communication stand on its line).
    void check_group(QGroupBox& box) {
        if (box.title().isEmpty())
            return;
        // The option is filled in by hand because the group box's own initStyleOption is
        // protected. The style then says where it would put the title, with the alignment taken
        // into account.
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        option.text = box.title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = box.alignment();
        const QRect title = box.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxLabel, &box);
        // The room ends at the box's width or at the leftmost visible child that overlaps the
        // title. In a box 300 wide, a title over columns 10 to 149 and a button at x 140 give room
        // 140, and the title is reported as needing 150.
        int room = box.width();
        for (QWidget* child : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(&box) && child->geometry().intersects(title))
                room = std::min(room, child->x());
        }
        if (title.right() + 1 > room)
            report(box, box.title(), title.right() + 1, room);
    }

    void check_combo(QComboBox& combo) {
        if (combo.isEditable())
            return;
        // Every item is measured, not just the current one, since the user may choose any of them.
        // The style adds its frame and arrow to the bare text size.
        for (int i = 0; i < combo.count(); ++i) {
            QStyleOptionComboBox option;
            option.initFrom(&combo);
            const QSize text(combo.fontMetrics().horizontalAdvance(combo.itemText(i)),
                             combo.fontMetrics().height());
            const int needs =
                combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &combo).width();
            if (needs > combo.width())
                report(combo, combo.itemText(i), needs, combo.width());
        }
    }

    void check_header(QTableView& table) {
        const QHeaderView& header = *table.horizontalHeader();
        if (header.isHidden() || table.model() == nullptr)
            return;
        const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        // Sections are counted by logical index, which both headerData and sectionSize take, so a
        // moved column still matches its text. Hidden sections have size 0 and would all be
        // reported if they weren't skipped.
        for (int section = 0; section < header.count(); ++section) {
            if (header.isSectionHidden(section))
                continue;
            const QString text =
                table.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            const int needs = header.fontMetrics().horizontalAdvance(text) + 2 * margin;
            if (needs > header.sectionSize(section))
                report(table, text, needs, header.sectionSize(section));
        }
    }
};

class TranslationsFit : public ::testing::TestWithParam<const char*> {};

TEST_P(TranslationsFit, EveryForm_NoTextCutNoFontShrunk) {
    language::set_shipped_language_dir(PLEXOR_SHIPPED_LANGUAGE_DIR);
    // The directory name holds the test's prefix and the language, so no two runs share a
    // workspace.
    const fs::path exe_dir = fresh_exe_dir(std::string("fit_") + GetParam());
    gallery::write_workspace(exe_dir, GetParam());
    gallery::Gallery forms(exe_dir);
    // Without this, a language that failed to load could leave the forms in another one, and the
    // test would pass without having looked at the right texts.
    ASSERT_EQ(forms.ws.Software_Settings.language, GetParam());
    int looked_at = 0;

    gallery::visit_forms(forms, exe_dir / "PROJECTS" / "Line1",
                         [&](QWidget& form, const std::string& name) {
                             ++looked_at;
                             FitCheck fit;
                             fit.check(form);
                             for (const std::string& problem : fit.problems)
                                 ADD_FAILURE() << name << " " << problem;
                         });

    // A floor on the number of forms, so that a visit that reaches few or none can't pass for lack
    // of problems.
    EXPECT_GE(looked_at, 25);
    language::set_shipped_language_dir({});
}

// The key a button's text marks ("&x"), or none.
std::optional<QChar> marked_key(const QString& text) {
    // The loop stops one short of the end, so a lone "&" at the end marks nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        // The key is case-folded, so "&Save" and "&send" count as the same key.
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toCaseFolded();
        // Steps over the second sign of "&&". Otherwise "Fish && Chips" would give the space after
        // the pair as its key.
        ++i;
    }
    return std::nullopt;
}

TEST_P(TranslationsFit, EveryForm_EveryButtonHasItsOwnKeyAndTabLeavesItsLists) {
    language::set_shipped_language_dir(PLEXOR_SHIPPED_LANGUAGE_DIR);
    const fs::path exe_dir = fresh_exe_dir(std::string("keys_") + GetParam());
    gallery::write_workspace(exe_dir, GetParam());
    gallery::Gallery forms(exe_dir);
    int buttons = 0;

    gallery::visit_forms(
        forms, exe_dir / "PROJECTS" / "Line1", [&](QWidget& form, const std::string& name) {
            // A new map for each form: keys must differ within a form, but two forms may use the
            // same one.
            std::map<QChar, QString> keys;
            for (auto* button : form.findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(&form) || button->text().isEmpty())
                    continue;
                ++buttons;
                const std::optional<QChar> key = marked_key(button->text());
                if (!key) {
                    ADD_FAILURE() << name << " " << button->objectName().toStdString()
                                  << " has no key: " << button->text().toStdString();
                    continue;
                }
                // emplace leaves an existing entry alone, so `at` then names the first button that
                // took the key, and each later one is reported against it.
                const auto [at, fresh] = keys.emplace(*key, button->objectName());
                EXPECT_TRUE(fresh) << name << " " << button->objectName().toStdString()
                                   << " shares its key with " << at->second.toStdString();
            }
            // Only a table editor's grid keeps Tab for its cells: a list to
            // read lets Tab go on to the buttons.
            for (auto* list : form.findChildren<QAbstractItemView*>()) {
                // Lists are tested whether visible or not. QTableView turns Tab navigation on by
                // itself, so a table meant for reading has to turn it off.
                if (list->objectName() != q("ASG")) {
                    EXPECT_FALSE(list->tabKeyNavigation())
                        << name << " " << list->objectName().toStdString() << " keeps Tab";
                }
            }
        });

    EXPECT_GE(buttons, 100);
    language::set_shipped_language_dir({});
}

// Each name is both the language written to the workspace and part of the directory name. A
// further language is covered by both tests once it is added here.
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, TranslationsFit,
                         ::testing::Values("English", "Deutsch", "Italiano"));

}  // namespace
}  // namespace plexor::app::testing
