#pragma once

#include <QLabel>
#include <QString>
#include <string_view>

#include "workspace/workspace.h"

namespace plexor::gui {

// A text of the language table, for a widget.
inline QString lang_text(const workspace::Workspace& ws, int slot) {
    return QString::fromStdString(ws.Lang_Table.text(slot));
}

// A product constant, for a widget.
inline QString product_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The software code of the title bands: large grey text.
void style_code_label(QLabel& label);
// Step labels and descriptions: bold grey text.
void style_bold_grey(QLabel& label);

}  // namespace plexor::gui
