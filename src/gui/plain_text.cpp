#include "gui/plain_text.h"

#include <QTextDocument>

namespace plexor::gui {

QLabel* plain_label(QWidget* parent, const char* object_name) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (object_name != nullptr)
        label->setObjectName(QString::fromUtf8(object_name));
    return label;
}

QString literal_caption(const QString& text) {
    QString caption = text;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

void set_caption(QAbstractButton& button, const QString& text) {
    button.setText(literal_caption(text));
}

void set_hint(QWidget& control, const QString& hint) {
    // A tool tip that looks like markup is shown as markup; escaped and
    // wrapped, it shows the text itself.
    control.setToolTip(
        Qt::mightBeRichText(hint) ? Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal) : hint);
    control.setAccessibleDescription(hint);
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (button == nullptr || button->text().isEmpty())
        control.setAccessibleName(hint);
}

}  // namespace plexor::gui
