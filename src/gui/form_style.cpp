/*
 * Styles labels by copying the current font and palette, changing only size, weight or text
 * colour, and setting them back, so that the font family and the other colours stay as they were.
 */
#include "gui/form_style.h"

#include <QColor>
#include <QFont>
#include <QPalette>

namespace plexor::gui {

namespace {

void set_grey(QLabel& label) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    label.setPalette(palette);
}

}  // namespace

void style_code_label(QLabel& label) {
    QFont font = label.font();
    font.setPointSize(20);
    font.setBold(true);
    label.setFont(font);
    set_grey(label);
}

void style_bold_grey(QLabel& label) {
    QFont font = label.font();
    font.setBold(true);
    label.setFont(font);
    set_grey(label);
}

}  // namespace plexor::gui
