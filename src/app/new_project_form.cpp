#include "app/new_project_form.h"

#include <QVBoxLayout>

#include "gui/plain_text.h"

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
    Label1_ = gui::plain_label(&body(), "Label1");
    E_New_Proj_ = new QLineEdit(&body());
    E_New_Proj_->setObjectName(QString::fromUtf8("E_New_Proj"));
    layout->addWidget(Label1_);
    layout->addWidget(E_New_Proj_);
    layout->addStretch(1);

    // Enter in the name field reaches the dialog and presses OK, its default
    // button (answering returnPressed as well would create the folder and
    // then refuse it as existing).
    connect(&ok_button(), &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    setWindowTitle(text(kBlock + 0));
    sw_desc().setText(text(kBlock + 1));
    Label1_->setText(text(kBlock + 2));
    gui::set_caption(ok_button(), text(kBlock + 3));
    gui::set_caption(cancel_button(), text(kBlock + 4));
    gui::set_hint(*E_New_Proj_, text(kBlock + 8));
    gui::set_hint(ok_button(), text(kBlock + 9));
    gui::set_hint(cancel_button(), text(kBlock + 10));
}

void TFNew_Project::showEvent(QShowEvent* event) {
    BandedDialog::showEvent(event);
    E_New_Proj_->clear();
    E_New_Proj_->setFocus();
}

void TFNew_Project::Btn_OKClick() {
    // Blanks at either end go in the core: "Line 3 " makes "Line 3".
    const std::string name = E_New_Proj_->text().toStdString();
    if (const auto refused = workspace::create_configuration(workspace_, name)) {
        messages_.show(*refused);
        return;
    }
    accept();
}

}  // namespace plexor::app
