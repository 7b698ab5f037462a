#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace plexor::gui {

// Every button gets its keyboard key (Alt and an underlined letter) from the
// program, never from the language file: a translator's "&" stays a plain
// character, and a new translation has keys without knowing of them.
//
// For each caption, the position of its key (letter case does not count):
// the first letter of a word where it is free, else another free letter or
// digit; when a caption would be left without one, another caption moves to
// a different key of its own so that both have one. -1 only when no
// arrangement gives the caption a key. Captions are plain text, as the user
// reads them.
std::vector<int> choose_mnemonics(const std::vector<QString>& captions);

// The caption as the user reads it from a button's text: a doubled "&" is
// one "&", a single one (a key mark) is dropped.
QString plain_caption(const QString& button_text);

// Marks the keys of every captioned button of `window` anew: push buttons
// first, then check boxes and radio buttons, each window's keys distinct.
// Run whenever captions change (forms do it as they are shown).
void assign_mnemonics(QWidget& window);

}  // namespace plexor::gui
