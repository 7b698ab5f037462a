/*
 * Builds the About box once, in the constructor, at fixed pixel positions inside a window that
 * cannot be resized. The captions are literals and the product's data come from shared constants,
 * so no language table is read. The logo and the web address share one action that opens the home
 * page. The constructor keeps the OK button, because each showing of the box gives it the focus
 * again.
 */
#include "app/about_form.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "common/product.h"
#include "gui/drawn_icons.h"
#include "gui/form_style.h"
#include "gui/link_label.h"
#include "gui/plain_text.h"
#include "options/maker_web.h"

namespace plexor::app {

namespace {

// The parent owns the label. It is sized after its text is set, since the size follows from the
// text.
QLabel* place_label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    QLabel* label = gui::plain_label(parent, name);
    label->setText(text);
    label->move(left, top);
    label->adjustSize();
    return label;
}

}  // namespace

TFAbout::TFAbout(const gui::FormContext& context) : ModalForm(context.parent) {
    // With CustomizeWindowHint the window gets just the hints named here: a title and a close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8("About..."));
    setFixedSize(406, 148);

    platform::UrlOpener& browser = context.services.browser;
    // Holds a reference to the browser service and runs on later clicks, so the service must
    // outlive the form.
    const auto open_home_page = [&browser] { browser.open(options::home_page_url()); };

    // The logo opens the home page too; the keyboard reaches it through the
    // address below, so the picture stays out of the Tab order.
    auto* logo = new gui::LinkLabel(this, "Image2", open_home_page);
    logo->setFocusPolicy(Qt::NoFocus);
    logo->setGeometry(12, 12, 81, 81);
    logo->setPixmap(gui::logo_picture(81));

    QLabel* name = place_label(this, "Label1", QString::fromUtf8("Software Plexor "), 112, 12);
    gui::style_bold_grey(*name);
    // place_label measured the text before it was styled, so the size is taken again.
    name->adjustSize();
    place_label(this, "Label2", gui::product_text(SW_Description), 112, 32);
    place_label(this, "Label6", QString::fromUtf8("Software Code : "), 112, 56);
    place_label(this, "Label9", gui::product_text(SW_Code), 220, 56);
    place_label(this, "Label3", QString::fromUtf8("Version :"), 112, 74);
    place_label(this, "Label10", gui::product_text(SW_Version), 220, 74);
    place_label(this, "Label8", QString::fromUtf8("Document Code :"), 112, 92);
    place_label(this, "Label12", QString::fromUtf8("MN48213"), 220, 92);

    auto* web = new gui::LinkLabel(this, "Label4", open_home_page);
    web->setText(gui::product_text(Maker_Web_Host));
    web->move(12, 118);
    web->adjustSize();

    auto* ok = new QPushButton(QString::fromUtf8("OK"), this);
    ok->setObjectName(QString::fromUtf8("LbButton1"));
    ok->setGeometry(316, 110, 78, 28);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The link was created before the button; without this line Tab would visit it first.
    setTabOrder(ok, web);
    ok_ = ok;
}

void TFAbout::showEvent(QShowEvent* event) {
    // The base class handles the event first, so the focus set below is not changed by it
    // afterwards.
    ModalForm::showEvent(event);
    // OK has the keyboard, so that Enter closes the box rather than following
    // the link.
    ok_->setFocus(Qt::OtherFocusReason);
}

}  // namespace plexor::app
