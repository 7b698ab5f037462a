#include "app/about_form.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "common/product.h"
#include "gui/drawn_icons.h"
#include "gui/form_style.h"
#include "options/maker_web.h"

namespace plexor::app {

namespace {

QLabel* place_label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

}  // namespace

TFAbout::TFAbout(const gui::FormContext& context) : ModalForm(context.parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8("About..."));
    setFixedSize(406, 148);

    auto* logo = new QLabel(this);
    logo->setObjectName(QString::fromUtf8("Image2"));
    logo->setGeometry(12, 12, 81, 81);
    logo->setPixmap(gui::logo_picture(81));

    QLabel* name = place_label(this, "Label1", QString::fromUtf8("Software Plexor "), 112, 12);
    gui::style_bold_grey(*name);
    name->adjustSize();
    place_label(this, "Label2", gui::product_text(SW_Description), 112, 32);
    place_label(this, "Label6", QString::fromUtf8("Software Code : "), 112, 56);
    place_label(this, "Label9", gui::product_text(SW_Code), 220, 56);
    place_label(this, "Label3", QString::fromUtf8("Version :"), 112, 74);
    place_label(this, "Label10", gui::product_text(SW_Version), 220, 74);
    place_label(this, "Label8", QString::fromUtf8("Document Code :"), 112, 92);
    place_label(this, "Label12", QString::fromUtf8("MN48213"), 220, 92);

    const QString address = gui::product_text(Maker_Web_Host);
    QLabel* web = place_label(this, "Label4",
                              QString::fromUtf8("<a href=\"%1\">%2</a>")
                                  .arg(QString::fromStdString(options::home_page_url()), address),
                              12, 118);
    web->setCursor(Qt::PointingHandCursor);
    web->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(web, &QLabel::linkActivated, this,
            [&browser = context.services.browser](const QString& url) {
                browser.open(url.toStdString());
            });

    auto* ok = new QPushButton(QString::fromUtf8("OK"), this);
    ok->setObjectName(QString::fromUtf8("LbButton1"));
    ok->setGeometry(316, 110, 78, 28);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace plexor::app
