#include "app/open_conf_form.h"

#include <QVBoxLayout>

namespace plexor::app {

namespace {
constexpr int kBlock = 200;
}

TFOpenConf::TFOpenConf(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(377, 351), context.parent), workspace_(context.ws) {
    auto* layout = new QVBoxLayout(&body());
    layout->setContentsMargins(16, 6, 16, 0);
    layout->setSpacing(4);
    Label1_ = new QLabel(&body());
    Label1_->setObjectName(QString::fromUtf8("Label1"));
    ListBox1_ = new QListWidget(&body());
    ListBox1_->setObjectName(QString::fromUtf8("ListBox1"));
    ListBox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(Label1_);
    layout->addWidget(ListBox1_, 1);

    // Choosing an entry by mouse or by keyboard makes it the chosen name, so
    // OK opens the entry the user sees selected; losing the selection (a
    // control-click) changes nothing.
    connect(ListBox1_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = ListBox1_->selectedItems();
        if (!selected.isEmpty()) {
            Name_Conf_ = selected.front()->text().toStdString();
        }
    });
    connect(&ok_button(), &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(text(kBlock + 0));
    sw_desc().setText(text(kBlock + 1));
    Label1_->setText(text(kBlock + 2));
    ok_button().setText(text(kBlock + 3));
    cancel_button().setText(text(kBlock + 4));
    ListBox1_->setToolTip(text(kBlock + 5));
    ok_button().setToolTip(text(kBlock + 6));
    cancel_button().setToolTip(text(kBlock + 7));
}

void TFOpenConf::showEvent(QShowEvent* event) {
    BandedDialog::showEvent(event);
    fill_list();
}

void TFOpenConf::Btn_OKClick() {
    workspace::open_configuration(workspace_, Name_Conf_);
    accept();
}

void TFOpenConf::fill_list() {
    const std::vector<std::string> names = workspace::list_configurations(ws_.Projects_Dir);
    ListBox1_->clear();
    for (const std::string& name : names) {
        ListBox1_->addItem(QString::fromStdString(name));
    }
    Name_Conf_.reset();
    if (const auto index = workspace::preselected_configuration(ws_, names)) {
        ListBox1_->setCurrentRow(static_cast<int>(*index));
        Name_Conf_ = names[*index];
    }
}

}  // namespace plexor::app
