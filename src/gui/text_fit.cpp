/*
 * Sets minimum widths so that captions and list items are shown whole in the control's current
 * font and style. Both functions measure the text, add the room the style takes around it and
 * replace the control's previous minimum width. They measure once, so they have to be called again
 * after the texts, the font or the style change.
 */
#include "gui/text_fit.h"

#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "gui/plain_text.h"

namespace plexor::gui {

void set_fitting_caption(QPushButton& button, const QString& text, int at_least) {
    // The caption is set first because the width below is measured from button.text(), where each
    // "&" is already doubled. "A & B" is therefore measured as "A && B", slightly wider than what
    // is shown.
    set_caption(button, text);
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    // Room for the focus frame on top of the style's margins.
    constexpr int kFocusRoom = 8;
    // The style's margin counts once for the left side and once for the right: a text of 60 pixels
    // with a margin of 6 needs 60 + 12 + 8 = 80.
    const int needs =
        button.fontMetrics().horizontalAdvance(button.text()) + 2 * margin + kFocusRoom;
    // With needs at 80, an at_least of 100 gives 100 and the default of 0 gives 80. A shorter
    // caption set later lowers the minimum again.
    button.setMinimumWidth(std::max(at_least, needs));
}

void fit_to_items(QComboBox& combo) {
    // Stays 0 for a list without items, which then gets only the width the style needs for an
    // empty text.
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, combo.fontMetrics().horizontalAdvance(combo.itemText(i)));
    QStyleOptionComboBox option;
    // Gives the style the control's font metrics, state and direction, on which its sizes may
    // depend.
    option.initFrom(&combo);
    const QSize text(widest, combo.fontMetrics().height());
    // The style adds its frame and the drop-down arrow to the text size, so the result is wider
    // than the longest item alone. Only the width is used; the height merely completes the size
    // the style expects.
    combo.setMinimumWidth(
        combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &combo).width());
}

}  // namespace plexor::gui
