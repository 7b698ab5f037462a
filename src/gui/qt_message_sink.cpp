#include "gui/qt_message_sink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace plexor::gui {

namespace {

QWidget* current_window() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

QMessageBox::Icon icon_of(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Question:
            return QMessageBox::Question;
        case MessageKind::Plain:
            return QMessageBox::NoIcon;
        case MessageKind::Warning:
            return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

int run_box(const Message& message, QMessageBox::StandardButtons buttons) {
    QWidget* parent = current_window();
    const QString title = parent ? parent->window()->windowTitle() : QString();
    QMessageBox box(icon_of(message.kind), title, QString::fromStdString(message.text), buttons,
                    parent);
    // A name the user typed or a translated text is shown as it is.
    box.setTextFormat(Qt::PlainText);
    // Every question here drops or changes something the user did (edits,
    // a row, the language): a reflex Enter or Escape must keep it.
    if (QAbstractButton* no = box.button(QMessageBox::No)) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(no);
    }
    return box.exec();
}

}  // namespace

void QtMessageSink::show(const Message& message) {
    run_box(message, QMessageBox::Ok);
}

bool QtMessageSink::ask(const Message& question) {
    return run_box(question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace plexor::gui
