#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QString>

namespace plexor::gui {

// Controls whose captions change length with the language grow to show them
// whole, instead of cutting them or shrinking the font.

// Sets the caption (literally, as set_caption) and makes the button as wide
// as the caption needs, and at least `at_least`.
void set_fitting_caption(QPushButton& button, const QString& text, int at_least = 0);

// Makes a drop-down list at least as wide as its longest item needs; after
// its items are (re)filled.
void fit_to_items(QComboBox& combo);

}  // namespace plexor::gui
