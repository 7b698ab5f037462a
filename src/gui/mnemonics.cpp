/*
 * Gives the buttons of a window distinct keyboard keys. assign_mnemonics collects the captions
 * without their old marks, choose_mnemonics picks a position in each, and the texts are rebuilt
 * with a mark there, so repeated runs do not pile up marks. The choice is a matching of captions
 * to keys: candidates ranks each caption's positions, a first pass hands out free keys in that
 * order, and Matching::place rearranges them for captions left over.
 */
#include "gui/mnemonics.h"

#include <QAbstractButton>
#include <QHash>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <algorithm>

#include "gui/plain_text.h"

namespace plexor::gui {

namespace {

bool is_key_character(QChar c) {
    return c.isLetterOrNumber();
}

bool starts_word(const QString& caption, qsizetype i) {
    return i == 0 || !caption[i - 1].isLetterOrNumber();
}

// A caption's candidate positions, best first: the first letters of its
// words, then its other letters and digits; one position per key.
std::vector<qsizetype> candidates(const QString& caption) {
    std::vector<qsizetype> positions;
    QSet<QChar> seen;
    // "Save as" gives 0 and 5 in the first round (S, a), then 2 and 3 (v, e). The second "a" and
    // "s" are skipped as already seen.
    for (const bool word_start : {true, false}) {
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            if (!is_key_character(c) || word_start != starts_word(caption, i))
                continue;
            if (!seen.contains(c.toCaseFolded())) {
                seen.insert(c.toCaseFolded());
                positions.push_back(i);
            }
        }
    }
    return positions;
}

// Kuhn's augmenting path: caption `c` takes a key, moving earlier captions
// to another of theirs when that is the only way.
struct Matching {
    // Keys are compared case-folded. `owner` maps a key to its caption's index and `keys` holds
    // the caption's position or -1; both must change together.
    const std::vector<QString>& captions;
    std::vector<std::vector<qsizetype>> choices;
    QHash<QChar, std::size_t> owner;
    std::vector<int> keys;

    bool place(std::size_t c, QSet<QChar>& visited) {
        for (const qsizetype position : choices[c]) {
            const QChar key = captions[c][position].toCaseFolded();
            // `visited` is shared by the whole search, so a key is tried once and the recursion
            // ends even when captions compete in a circle.
            if (visited.contains(key))
                continue;
            visited.insert(key);
            const auto held = owner.find(key);
            if (held == owner.end() || place(held.value(), visited)) {
                // A displaced caption has by now recorded its new key, so its old one can be
                // overwritten. The iterator `held` is not used again, since the recursion may have
                // inserted into the hash.
                owner[key] = c;
                keys[c] = static_cast<int>(position);
                return true;
            }
        }
        return false;
    }
};

}  // namespace

std::vector<int> choose_mnemonics(const std::vector<QString>& captions) {
    Matching matching{captions, {}, {}, std::vector<int>(captions.size(), -1)};
    for (const QString& caption : captions)
        matching.choices.push_back(candidates(caption));
    // First every caption's best free key; then the ones left without take
    // a key from another caption that can do with a different one.
    for (std::size_t c = 0; c < captions.size(); ++c) {
        for (const qsizetype position : matching.choices[c]) {
            const QChar key = captions[c][position].toCaseFolded();
            if (!matching.owner.contains(key)) {
                matching.owner[key] = c;
                matching.keys[c] = static_cast<int>(position);
                break;
            }
        }
    }
    // With "Ok" and "O", the first pass gives O to "Ok" and nothing to "O". Here "Ok" moves to K
    // and "O" gets its letter: positions 1 and 0. A caption that already has a key may change it
    // but does not lose it.
    for (std::size_t c = 0; c < captions.size(); ++c) {
        if (matching.keys[c] < 0) {
            QSet<QChar> visited;
            matching.place(c, visited);
        }
    }
    return matching.keys;
}

QString plain_caption(const QString& button_text) {
    QString plain;
    plain.reserve(button_text.size());
    for (qsizetype i = 0; i < button_text.size(); ++i) {
        // "Save && &Quit" becomes "Save & Quit". A single mark at the very end is dropped too.
        if (button_text[i] != QLatin1Char('&')) {
            plain.append(button_text[i]);
        } else if (i + 1 < button_text.size() && button_text[i + 1] == QLatin1Char('&')) {
            plain.append(QLatin1Char('&'));
            ++i;
        }
    }
    return plain;
}

void assign_mnemonics(QWidget& window) {
    std::vector<QAbstractButton*> buttons;
    const QList<QAbstractButton*> all = window.findChildren<QAbstractButton*>();
    const auto is_push = [](const QAbstractButton* b) {
        return qobject_cast<const QPushButton*>(b) != nullptr ||
               qobject_cast<const QToolButton*>(b) != nullptr;
    };
    // Order matters: earlier buttons choose first among the free keys, so push and tool buttons
    // come before the rest.
    for (const bool push : {true, false}) {
        for (QAbstractButton* button : all) {
            // findChildren also returns buttons of dialogs parented to this window; comparing
            // window() leaves those out.
            if (is_push(button) == push && !button->text().isEmpty() && button->window() == &window)
                buttons.push_back(button);
        }
    }
    std::vector<QString> captions;
    captions.reserve(buttons.size());
    for (const QAbstractButton* button : buttons)
        captions.push_back(plain_caption(button->text()));
    const std::vector<int> keys = choose_mnemonics(captions);
    for (std::size_t b = 0; b < buttons.size(); ++b) {
        const QString& caption = captions[b];
        const int key = keys[b];
        // The mark goes directly before the chosen character. It is added after literal_caption
        // has handled the two parts, so that it still acts as a key mark.
        QString text = key < 0 ? literal_caption(caption)
                               : literal_caption(caption.left(key)) + QLatin1Char('&') +
                                     literal_caption(caption.mid(key));
        if (buttons[b]->text() != text)
            buttons[b]->setText(text);
    }
}

}  // namespace plexor::gui
