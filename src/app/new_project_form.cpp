#include "app/new_project_form.h"

#include <QVBoxLayout>

namespace plexor::app {

namespace {
constexpr int kBlock = 100;
}

TFNew_Project::TFNew_Project(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(331, 162), context.parent),
      workspace_(context.ws),
      messages_(context.services.messages) {
    setFixedSize(331, 162);
    auto* layout = new QVBoxLayout(&body());
    layout->setContentsMargins(16, 6, 16, 0);
    layout->setSpacing(4);
    Label1_ = new QLabel(&body());
    Label1_->setObjectName(QString::fromUtf8("Label1"));
    E_New_Proj_ = new QLineEdit(&body());
    E_New_Proj_->setObjectName(QString::fromUtf8("E_New_Proj"));
    layout->addWidget(Label1_);
    layout->addWidget(E_New_Proj_);
    layout->addStretch(1);

    connect(&ok_button(), &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(E_New_Proj_, &QLineEdit::returnPressed, this, [this] { Btn_OKClick(); });
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    setWindowTitle(text(kBlock + 0));
    sw_desc().setText(text(kBlock + 1));
    Label1_->setText(text(kBlock + 2));
    ok_button().setText(text(kBlock + 3));
    cancel_button().setText(text(kBlock + 4));
    E_New_Proj_->setToolTip(text(kBlock + 8));
    ok_button().setToolTip(text(kBlock + 9));
    cancel_button().setToolTip(text(kBlock + 10));
}

void TFNew_Project::showEvent(QShowEvent* event) {
    BandedDialog::showEvent(event);
    E_New_Proj_->clear();
    E_New_Proj_->setFocus();
}

void TFNew_Project::Btn_OKClick() {
    // The name exactly as typed: no trimming.
    const std::string name = E_New_Proj_->text().toStdString();
    if (const auto refused = workspace::create_configuration(workspace_, name)) {
        messages_.show(*refused);
        return;
    }
    accept();
}

}  // namespace plexor::app
