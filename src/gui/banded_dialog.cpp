/*
 * Lays out a dialog as a title band, a rule, a free body and a band of buttons, and settles what
 * the keyboard does in it. The constructor builds the frame and connects Cancel to reject, but
 * leaves the OK button unconnected and both buttons without captions; the derived form supplies
 * these. Shortcuts and key presses go through the buttons' own click(), so whatever a form has
 * connected to a button runs for the keyboard too. The placeholder form at the end shows the
 * pattern: connect OK, then set the texts.
 */
#include "gui/banded_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "common/product.h"
#include "gui/form_style.h"
#include "gui/plain_text.h"
#include "gui/rule_line.h"

namespace plexor::gui {

namespace {

// With the 2-pixel rule the fixed parts take 64 + 2 + 48 = 114 pixels, so a client height of 400
// leaves 286 for the body.
constexpr int kTitleBandHeight = 64;
constexpr int kButtonBandHeight = 48;

QFrame* make_band(QWidget* parent, const char* name, int height) {
    auto* band = new QFrame(parent);
    band->setObjectName(QString::fromUtf8(name));
    band->setFixedHeight(height);
    return band;
}

}  // namespace

BandedDialog::BandedDialog(const workspace::Workspace& ws, QSize client, QWidget* parent)
    : ModalForm(parent), ws_(ws) {
    // CustomizeWindowHint switches off the default window hints, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    resize(client);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QFrame* title = make_band(this, "P_Title", kTitleBandHeight);
    // A child widget doesn't paint its Window colour unless this is set; without it the palette
    // below would have no effect.
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xfa));
    title->setPalette(palette);
    auto* title_layout = new QVBoxLayout(title);
    title_layout->setContentsMargins(16, 6, 16, 6);
    title_layout->setSpacing(2);
    QLabel* code = plain_label(title, "L_SW_Code");
    code->setText(product_text(SW_Code));
    style_code_label(*code);
    L_SW_Desc_ = plain_label(title, "L_SW_Desc");
    style_bold_grey(*L_SW_Desc_);
    title_layout->addWidget(code);
    title_layout->addWidget(L_SW_Desc_);
    outer->addWidget(title);

    auto* rule = new RuleLine(this, "P_Title_Rule", QColor(0xb4, 0xb4, 0xb4));
    rule->setFixedHeight(2);
    outer->addWidget(rule);

    body_ = new QWidget(this);
    body_->setObjectName(QString::fromUtf8("P_Body"));
    // The only part with a stretch factor, so it takes all the height the fixed bands leave.
    outer->addWidget(body_, 1);

    QFrame* buttons = make_band(this, "P_Button", kButtonBandHeight);
    P_Button_ = buttons;
    auto* button_layout = new QHBoxLayout(buttons);
    button_row_ = button_layout;
    button_layout->setContentsMargins(16, 8, 16, 10);
    // Placed before the buttons to push them to the right edge.
    button_layout->addStretch(1);
    Btn_OK_ = new QPushButton(buttons);
    Btn_OK_->setObjectName(QString::fromUtf8("Btn_OK"));
    Btn_Cancel_ = new QPushButton(buttons);
    Btn_Cancel_->setObjectName(QString::fromUtf8("Btn_Cancel"));
    for (QPushButton* button : {Btn_OK_, Btn_Cancel_}) {
        button->setMinimumWidth(96);
        button_layout->addWidget(button);
    }
    outer->addWidget(buttons);
    // Enter anywhere but on another button presses OK (or Next); a focused
    // button takes Enter itself (buttons of a dialog are auto-default).
    Btn_OK_->setDefault(true);

    connect(Btn_Cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Ctrl+Return and Ctrl+S press OK (or Next) wherever the keyboard is,
    // even in a grid cell or a list that takes Enter itself.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter),
          QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)),
          QKeySequence(Qt::CTRL | Qt::Key_S)}) {
        // Owned by the dialog, so it lives as long as the button pointers the lambda uses.
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // click() works on a hidden button as well, so visibility has to be tested here;
            // otherwise the shortcut would run an action the form has hidden.
            if (Btn_OK_->isVisible() && Btn_OK_->isEnabled())
                Btn_OK_->click();
        });
    }
}

void BandedDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button, so that a form's own Cancel (a question
    // before changes are dropped) runs for it too.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning here keeps the key from the base class, where QDialog would call reject()
        // directly and pass by the form's own Cancel.
        event->accept();
        Btn_Cancel_->click();
        return;
    }
    // Enter on a focused button that lets the key pass (not auto-default, or
    // a tool button) presses that button, not the default one.
    const bool enter = event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return;
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    // Check boxes and radio buttons are QAbstractButtons too, but fail both casts: Enter on them
    // goes on to the base class and its default button.
    if (enter && focused != nullptr &&
        (qobject_cast<QPushButton*>(focused) != nullptr ||
         qobject_cast<QToolButton*>(focused) != nullptr) &&
        focused->isVisible() && focused->isEnabled()) {
        event->accept();
        focused->click();
        return;
    }
    ModalForm::keyPressEvent(event);
}

void BandedDialog::empty_button_row() {
    // takeAt hands over the layout item, and the unique_ptr deletes it. That frees the stretch but
    // not the buttons, which remain children of the band and must be added again or hidden by the
    // form.
    while (std::unique_ptr<QLayoutItem> item{button_row_->takeAt(0)}) {
    }
}

// The band owns the button, so the reference is good for as long as the band exists. It goes to
// the end of the row, which makes the order of the calls the order from left to right.
QPushButton& BandedDialog::add_band_button(const char* name) {
    auto* button = new QPushButton(P_Button_);
    button->setObjectName(QString::fromUtf8(name));
    button->setMinimumWidth(kBandButtonWidth);
    button_row_->addWidget(button);
    return *button;
}

QString BandedDialog::text(int slot) const {
    return lang_text(ws_, slot);
}

PlaceholderDialog::PlaceholderDialog(const workspace::Workspace& ws, PlaceholderTexts texts,
                                     QSize client, QWidget* parent)
    : BandedDialog(ws, client, parent), texts_(texts) {
    // Replaces the name "Btn_OK" given by the base constructor, so a lookup by object name has to
    // use the form's own.
    ok_button().setObjectName(QString::fromUtf8(texts.ok_name));
    connect(&ok_button(), &QPushButton::clicked, this, &QDialog::accept);
    // Named with its class because virtual dispatch doesn't reach a further derived class during
    // construction. It must follow the copy of the texts, which it reads.
    PlaceholderDialog::Set_Lang();
}

void PlaceholderDialog::Set_Lang() {
    // Text slots are numbered in blocks of equal size: a block of 2 starts at 2 * Lang_Block_Size,
    // and each text adds its own offset. The method reads every text afresh, so it can run again
    // after a change of language.
    const int base = texts_.block * language::Lang_Block_Size;
    setWindowTitle(text(base + texts_.caption));
    sw_desc().setText(text(base + texts_.description));
    set_caption(ok_button(), text(base + texts_.ok));
    set_caption(cancel_button(), text(base + texts_.cancel));
}

}  // namespace plexor::gui
