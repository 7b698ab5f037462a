#include "gui/mnemonics.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>
#include <QSet>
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

int take_key(const QString& caption, QSet<QChar>& taken) {
    for (const bool word_start : {true, false}) {
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            if (!is_key_character(c) || (word_start && !starts_word(caption, i)))
                continue;
            const QChar key = c.toCaseFolded();
            if (taken.contains(key))
                continue;
            taken.insert(key);
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

std::vector<int> choose_mnemonics(const std::vector<QString>& captions) {
    // Captions with few characters to choose from choose first, so that a
    // short one ("Sende-PDO") is not left without a key by longer ones.
    std::vector<std::size_t> order(captions.size());
    std::vector<qsizetype> choice(captions.size());
    for (std::size_t c = 0; c < captions.size(); ++c) {
        order[c] = c;
        QSet<QChar> distinct;
        for (const QChar ch : captions[c]) {
            if (is_key_character(ch))
                distinct.insert(ch.toCaseFolded());
        }
        choice[c] = distinct.size();
    }
    std::stable_sort(order.begin(), order.end(),
                     [&choice](std::size_t a, std::size_t b) { return choice[a] < choice[b]; });
    QSet<QChar> taken;
    std::vector<int> keys(captions.size(), -1);
    for (const std::size_t c : order)
        keys[c] = take_key(captions[c], taken);
    return keys;
}

QString plain_caption(const QString& button_text) {
    QString plain;
    plain.reserve(button_text.size());
    for (qsizetype i = 0; i < button_text.size(); ++i) {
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
    for (const bool push : {true, false}) {
        for (QAbstractButton* button : all) {
            if (is_push(button) == push && !button->text().isEmpty() &&
                button->window() == &window)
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
        QString text = key < 0 ? literal_caption(caption)
                               : literal_caption(caption.left(key)) + QLatin1Char('&') +
                                     literal_caption(caption.mid(key));
        if (buttons[b]->text() != text)
            buttons[b]->setText(text);
    }
}

}  // namespace plexor::gui
