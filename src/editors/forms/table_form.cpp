#include "editors/forms/table_form.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/plain_text.h"

namespace plexor::editors {

namespace {

constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
constexpr int kButtonsLeft = 16;

}  // namespace

TableForm::TableForm(const TableDescription& description, const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(description.client_width, description.client_height),
                   context.parent),
      messages_(context.services.messages),
      editor_(description, context.ws) {
    model_ = new TableGridModel(editor_.grid(), this);
    auto* body_layout = new QVBoxLayout(&body());
    body_layout->setContentsMargins(0, 0, 0, 0);
    arrange_buttons();

    connect(&ok_button(), &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(Btn_DelRow_, &QPushButton::clicked, this, [this] { Btn_DelRowClick(); });
    connect(Btn_InsRow_, &QPushButton::clicked, this, [this] { Btn_InsRowClick(); });
    TableForm::Set_Lang();
}

TableForm::~TableForm() = default;

TableGridView& TableForm::grid_view() {
    if (!ASG_) {
        ASG_ =
            new TableGridView(*model_, ws_.Software_Settings, ws_.Lang_Table, messages_, &body());
        body().layout()->addWidget(ASG_);
    }
    return *ASG_;
}

// The button band reads OK, Cancel, Delete Row, Insert Row from the left.
void TableForm::arrange_buttons() {
    QFrame* band = &button_band();
    QHBoxLayout* layout = &button_row();
    // The base band's layout items go (its stretch puts the buttons on the
    // right); OK and Cancel themselves stay and are laid out again below.
    while (std::unique_ptr<QLayoutItem> item{layout->takeAt(0)}) {
    }
    Btn_DelRow_ = new QPushButton(band);
    Btn_DelRow_->setObjectName(QString::fromUtf8("Btn_DelRow"));
    Btn_InsRow_ = new QPushButton(band);
    Btn_InsRow_->setObjectName(QString::fromUtf8("Btn_InsRow"));
    const int margin = (band->minimumHeight() - kButtonHeight) / 2;
    layout->setContentsMargins(kButtonsLeft, margin, kButtonsLeft, margin);
    layout->setSpacing(kButtonGap);
    for (QPushButton* button : {&ok_button(), &cancel_button(), Btn_DelRow_, Btn_InsRow_}) {
        button->setAutoDefault(false);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

void TableForm::Set_Lang() {
    const TableDescription& table = editor_.description();
    setWindowTitle(text(table.caption_slot()));
    sw_desc().setText(text(table.description_slot()));
    gui::set_caption(ok_button(), text(table.ok_slot()));
    gui::set_caption(cancel_button(), text(table.cancel_slot()));
    gui::set_caption(*Btn_DelRow_, text(table.delete_row_slot()));
    gui::set_caption(*Btn_InsRow_, text(table.insert_row_slot()));
    QStringList headers;
    for (int column = 0; column < table.column_count(); ++column)
        headers.append(text(table.header_slot(column)));
    model_->set_headers(headers);
}

void TableForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    FormShow();
    BandedDialog::showEvent(event);
}

void TableForm::FormShow() {
    // What loading reports is shown once the form is on screen, over it.
    auto found = std::make_shared<CollectingSink>();
    model_->rebuild([&] { editor_.FormShow(*found); });
    grid_view().apply_columns();
    grid_view().go_to_start();
    if (!found->messages.empty()) {
        QTimer::singleShot(0, this, [this, found] {
            for (const Message& message : found->messages)
                messages_.show(message);
        });
    }
}

void TableForm::Btn_OKClick() {
    grid_view().commit_edit();
    if (editor_.Btn_OKClick(messages_))
        accept();
}

void TableForm::Btn_DelRowClick() {
    grid_view().commit_edit();
    const int row = grid_view().current_grid_row();
    if (editor_.Btn_DelRowClick(row, messages_))
        model_->rows_changed(row, editor_.grid().rows());
}

void TableForm::Btn_InsRowClick() {
    grid_view().commit_edit();
    const int row = grid_view().current_grid_row();
    editor_.Btn_InsRowClick(row);
    model_->rows_changed(row, editor_.grid().rows());
}

}  // namespace plexor::editors
