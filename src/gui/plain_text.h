#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace plexor::gui {

// Texts from the language table, the user or the disk are shown exactly as
// they are: a translator's "<i>" or "&" must not turn into italics or a
// keyboard shortcut. Every form shows such texts through these helpers.

// A label that never reads its text as markup.
QLabel* plain_label(QWidget* parent, const char* object_name = nullptr);

// The text to give a button, check box, group box or tab so that it shows
// `text` literally: their "&" marks a shortcut, so it is doubled.
QString literal_caption(const QString& text);

// Sets a button's caption through literal_caption.
void set_caption(QAbstractButton& button, const QString& text);

// Sets a control's hint (its tool tip) so that it shows literally, and gives
// it to assistive technology: as the description, and as the name of a
// control that has no caption of its own (an image button, a list, an edit
// field), so that screen readers can tell such controls apart.
void set_hint(QWidget& control, const QString& hint);

}  // namespace plexor::gui
