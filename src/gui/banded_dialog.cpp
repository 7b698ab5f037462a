#include "gui/banded_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/product.h"
#include "gui/form_style.h"

namespace plexor::gui {

namespace {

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
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    resize(client);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QFrame* title = make_band(this, "P_Title", kTitleBandHeight);
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xfa));
    title->setPalette(palette);
    auto* title_layout = new QVBoxLayout(title);
    title_layout->setContentsMargins(16, 6, 16, 6);
    title_layout->setSpacing(2);
    auto* code = new QLabel(product_text(SW_Code), title);
    code->setObjectName(QString::fromUtf8("L_SW_Code"));
    style_code_label(*code);
    L_SW_Desc_ = new QLabel(title);
    L_SW_Desc_->setObjectName(QString::fromUtf8("L_SW_Desc"));
    style_bold_grey(*L_SW_Desc_);
    title_layout->addWidget(code);
    title_layout->addWidget(L_SW_Desc_);
    outer->addWidget(title);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);

    body_ = new QWidget(this);
    body_->setObjectName(QString::fromUtf8("P_Body"));
    outer->addWidget(body_, 1);

    QFrame* buttons = make_band(this, "P_Button", kButtonBandHeight);
    auto* button_layout = new QHBoxLayout(buttons);
    button_layout->setContentsMargins(16, 8, 16, 10);
    button_layout->addStretch(1);
    Btn_OK_ = new QPushButton(buttons);
    Btn_OK_->setObjectName(QString::fromUtf8("Btn_OK"));
    Btn_Cancel_ = new QPushButton(buttons);
    Btn_Cancel_->setObjectName(QString::fromUtf8("Btn_Cancel"));
    for (QPushButton* button : {Btn_OK_, Btn_Cancel_}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
        button_layout->addWidget(button);
    }
    outer->addWidget(buttons);

    connect(Btn_Cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QString BandedDialog::text(int slot) const {
    return lang_text(ws_, slot);
}

PlaceholderDialog::PlaceholderDialog(const workspace::Workspace& ws, PlaceholderTexts texts,
                                     QSize client, QWidget* parent)
    : BandedDialog(ws, client, parent), texts_(texts) {
    ok_button().setObjectName(QString::fromUtf8(texts.ok_name));
    connect(&ok_button(), &QPushButton::clicked, this, &QDialog::accept);
    PlaceholderDialog::Set_Lang();
}

void PlaceholderDialog::Set_Lang() {
    const int base = texts_.block * language::Lang_Block_Size;
    setWindowTitle(text(base + texts_.caption));
    sw_desc().setText(text(base + texts_.description));
    ok_button().setText(text(base + texts_.ok));
    cancel_button().setText(text(base + texts_.cancel));
}

}  // namespace plexor::gui
