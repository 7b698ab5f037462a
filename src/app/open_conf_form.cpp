#include "app/open_conf_form.h"

#include <QVBoxLayout>

#include "gui/plain_text.h"

namespace plexor::app {

namespace {
constexpr int kBlock = 200;
}

TFOpenConf::TFOpenConf(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(377, 351), context.parent), workspace_(context.ws) {
    auto* layout = new QVBoxLayout(&body());
    layout->setContentsMargins(16, 6, 16, 0);
    layout->setSpacing(4);
    Label1_ = gui::plain_label(&body(), "Label1");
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
    // Enter on an entry reaches the dialog and presses OK, its default
    // button; a double click on an entry chooses it and opens it.
    connect(ListBox1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Name_Conf_ = item->text().toStdString();
        Btn_OKClick();
    });
    connect(&ok_button(), &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(text(kBlock + 0));
    sw_desc().setText(text(kBlock + 1));
    Label1_->setText(text(kBlock + 2));
    gui::set_caption(ok_button(), text(kBlock + 3));
    gui::set_caption(cancel_button(), text(kBlock + 4));
    gui::set_hint(*ListBox1_, text(kBlock + 5));
    gui::set_hint(ok_button(), text(kBlock + 6));
    gui::set_hint(cancel_button(), text(kBlock + 7));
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
    // The list has the keyboard: arrows choose, Enter opens.
    ListBox1_->setFocus(Qt::OtherFocusReason);
}

}  // namespace plexor::app
