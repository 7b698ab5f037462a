#include "editors/forms/table_form.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/model/table_search.h"
#include "editors/model/table_validation.h"
#include "gui/plain_text.h"
#include "gui/screen_place.h"

namespace plexor::editors {

namespace {

constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
constexpr int kButtonsLeft = 16;
// Tall enough for the bands, the header and 20 rows of the grid, which fits
// a screen 1024 pixels high with room for the desktop's own bars.
constexpr int kOpeningHeight = 620;

const QKeySequence kDeleteRowKey(Qt::CTRL | Qt::Key_Minus);
const QKeySequence kInsertRowKey(Qt::CTRL | Qt::Key_Plus);
constexpr int kFindHintSlot = 1830;
constexpr int kNotFoundSlot = 1831;
// The view sorted by a column (ascending, descending), in row order again,
// back in row order for an operation on whole rows, and the headings' hint.
constexpr int kSortedUpSlot = 2290;
constexpr int kSortedDownSlot = 2291;
constexpr int kRowOrderSlot = 2292;
constexpr int kRowOrderAgainSlot = 2293;
constexpr int kSortHintSlot = 2294;
const QKeySequence kSortKey(Qt::CTRL | Qt::Key_R);
constexpr int kFindWidth = 300;

QString with_key(const QString& caption, const QKeySequence& key) {
    return caption + QString::fromUtf8(" (") + key.toString(QKeySequence::NativeText) +
           QString::fromUtf8(")");
}

}  // namespace

TableForm::TableForm(const TableDescription& description, const gui::FormContext& context)
    : BandedDialog(
          context.ws,
          QSize(description.client_width, std::max(description.client_height, kOpeningHeight)),
          context.parent),
      messages_(context.services.messages),
      editor_(description, context.ws) {
    model_ = new TableGridModel(editor_, messages_, this);
    auto* body_layout = new QVBoxLayout(&body());
    body_layout->setContentsMargins(0, 0, 0, 0);
    arrange_buttons();
    add_shortcuts();
    setSizeGripEnabled(true);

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
        // Made while the form is being shown, it must be shown at once to
        // take the keyboard.
        ASG_->show();
        L_Row_Errors_ = gui::plain_label(&body(), "L_Row_Errors");
        L_Row_Errors_->setWordWrap(true);
        L_Row_Errors_->setContentsMargins(8, 4, 8, 4);
        // Room for two faults, so that the grid does not jump as a row
        // with one or two is entered.
        L_Row_Errors_->setMinimumHeight(2 * L_Row_Errors_->fontMetrics().lineSpacing() + 8);
        QPalette red = L_Row_Errors_->palette();
        red.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
        L_Row_Errors_->setPalette(red);
        // The find field sits at the right of the message line, shown only
        // while the user searches.
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 8, 0);
        line->addWidget(L_Row_Errors_, 1);
        // How the view shows the rows (sorted, back in row order) stands
        // apart from the row's faults, in grey: it is no fault and must not
        // hide one.
        L_View_Note_ = gui::plain_label(&body(), "L_View_Note");
        L_View_Note_->setWordWrap(true);
        L_View_Note_->setContentsMargins(8, 4, 8, 4);
        L_View_Note_->setFixedWidth(kFindWidth);
        L_View_Note_->hide();
        L_View_Note_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QPalette grey = L_View_Note_->palette();
        grey.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
        L_View_Note_->setPalette(grey);
        line->addWidget(L_View_Note_, 0, Qt::AlignTop);
        E_Find_ = new QLineEdit(&body());
        E_Find_->setObjectName(QString::fromUtf8("E_Find"));
        E_Find_->setFixedWidth(kFindWidth);
        E_Find_->setPlaceholderText(text(kFindHintSlot));
        E_Find_->setToolTip(text(kFindHintSlot));
        E_Find_->installEventFilter(this);
        E_Find_->hide();
        line->addWidget(E_Find_, 0, Qt::AlignTop);
        static_cast<QBoxLayout*>(body().layout())->addLayout(line);
        L_Row_Errors_->show();
        connect(ASG_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { show_row_errors(); });
        connect(model_, &QAbstractItemModel::dataChanged, this, [this] { show_row_errors(); });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { show_row_errors(); });
        connect(ASG_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                [this](int column, Qt::SortOrder order) { show_sorting(column, order); });
        ASG_->set_row_order_hook([this] { show_view_note(text(kRowOrderAgainSlot)); });
    }
    return *ASG_;
}

// The button band reads OK, Cancel, Delete Row, Insert Row from the left.
void TableForm::arrange_buttons() {
    QFrame& band = button_band();
    QHBoxLayout& layout = button_row();
    // The base band's layout items go (its stretch puts the buttons on the
    // right); OK and Cancel themselves stay and are laid out again below.
    while (std::unique_ptr<QLayoutItem> item{layout.takeAt(0)}) {
    }
    Btn_DelRow_ = new QPushButton(&band);
    Btn_DelRow_->setObjectName(QString::fromUtf8("Btn_DelRow"));
    Btn_InsRow_ = new QPushButton(&band);
    Btn_InsRow_->setObjectName(QString::fromUtf8("Btn_InsRow"));
    const int margin = (band.minimumHeight() - kButtonHeight) / 2;
    layout.setContentsMargins(kButtonsLeft, margin, kButtonsLeft, margin);
    layout.setSpacing(kButtonGap);
    for (QPushButton* button : {&ok_button(), &cancel_button(), Btn_DelRow_, Btn_InsRow_}) {
        button->setAutoDefault(false);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        layout.addWidget(button);
    }
    layout.addStretch(1);
}

// Ctrl+Minus deletes the current row, Ctrl+Plus inserts one; on keyboards
// where plus needs Shift, Ctrl+= inserts too.
void TableForm::add_shortcuts() {
    const auto add = [this](const QKeySequence& key, void (TableForm::*action)()) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, action] { (this->*action)(); });
    };
    add(kDeleteRowKey, &TableForm::Btn_DelRowClick);
    add(kInsertRowKey, &TableForm::Btn_InsRowClick);
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), &TableForm::Btn_InsRowClick);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), &TableForm::Btn_InsRowClick);
    // The grid takes Tab for its cells; Ctrl+Tab and Ctrl+Shift+Tab leave it
    // for the buttons (the first or the last) and come back, as in any Qt
    // widget that takes Tab.
    const auto leave = [this](const QKeySequence& key, bool forward) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, forward] { switch_focus(forward); });
    };
    leave(QKeySequence(Qt::CTRL | Qt::Key_Tab), true);
    leave(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false);
    leave(QKeySequence(Qt::CTRL | Qt::Key_Backtab), false);
    leave(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), false);
    add(QKeySequence(Qt::CTRL | Qt::Key_F), &TableForm::open_find);
    auto* sort = new QShortcut(kSortKey, this);
    connect(sort, &QShortcut::activated, this, [this] { grid_view().cycle_sort(); });
    auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(next, &QShortcut::activated, this, [this] { find_next(true); });
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(previous, &QShortcut::activated, this, [this] { find_next(false); });
}

void TableForm::open_find() {
    grid_view();
    E_Find_->show();
    E_Find_->setFocus(Qt::ShortcutFocusReason);
    E_Find_->selectAll();
}

void TableForm::close_find() {
    E_Find_->hide();
    grid_view().setFocus(Qt::OtherFocusReason);
    show_row_errors();
}

void TableForm::find_next(bool forward) {
    TableGridView& view = grid_view();
    const QString sought = E_Find_->text();
    if (sought.isEmpty()) {
        open_find();
        return;
    }
    const bool from_field = focusWidget() == E_Find_;
    view.commit_edit();
    const QModelIndex current = view.currentIndex();
    const CellPlace from = current.isValid() ? CellPlace{view.current_grid_row(), current.column()}
                                             : CellPlace{model_->grid_row(0), 0};
    const std::optional<CellPlace> found =
        find_cell(editor_.grid(), sought.toStdString(), from, forward, model_->sorted_order());
    if (found) {
        view.show_cell(found->row, found->column);
        show_row_errors();
    } else {
        show_message_line(text(kNotFoundSlot).arg(sought));
    }
    if (from_field)
        E_Find_->setFocus(Qt::OtherFocusReason);
}

bool TableForm::eventFilter(QObject* watched, QEvent* event) {
    // Enter and Escape in the find field search and close it: they must not
    // reach the dialog, where they would press OK or Cancel.
    if (watched == E_Find_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find_next(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close_find();
            return true;
        }
    }
    return BandedDialog::eventFilter(watched, event);
}

void TableForm::show_sorting(int column, Qt::SortOrder order) {
    if (column < 0) {
        show_view_note(text(kRowOrderSlot));
        return;
    }
    const int slot = order == Qt::AscendingOrder ? kSortedUpSlot : kSortedDownSlot;
    show_view_note(text(slot).arg(text(editor_.description().header_slot(column))));
}

void TableForm::show_view_note(const QString& note) {
    grid_view();
    L_View_Note_->setText(note);
    L_View_Note_->setVisible(!note.isEmpty());
}

void TableForm::switch_focus(bool forward) {
    TableGridView& view = grid_view();
    QWidget* focused = focusWidget();
    if (focused == &view || (focused != nullptr && view.isAncestorOf(focused))) {
        view.commit_edit();
        QPushButton& target = forward ? ok_button() : *Btn_InsRow_;
        target.setFocus(Qt::TabFocusReason);
        return;
    }
    view.setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TableForm::Set_Lang() {
    const TableDescription& table = editor_.description();
    setWindowTitle(text(table.caption_slot()));
    sw_desc().setText(text(table.description_slot()));
    gui::set_caption(ok_button(), text(table.ok_slot()));
    gui::set_caption(cancel_button(), text(table.cancel_slot()));
    gui::set_caption(*Btn_DelRow_, text(table.delete_row_slot()));
    gui::set_caption(*Btn_InsRow_, text(table.insert_row_slot()));
    Btn_DelRow_->setToolTip(with_key(text(table.delete_row_slot()), kDeleteRowKey));
    Btn_InsRow_->setToolTip(with_key(text(table.insert_row_slot()), kInsertRowKey));
    QStringList headers;
    for (int column = 0; column < table.column_count(); ++column)
        headers.append(text(table.header_slot(column)));
    // Under what a column's values must be, how to sort by it.
    const QString sort_hint = text(kSortHintSlot).arg(kSortKey.toString(QKeySequence::NativeText));
    QStringList hints;
    for (const std::string& rule : column_rules(table, ws_.Lang_Table)) {
        QString hint = QString::fromStdString(rule);
        hint += (hint.isEmpty() ? QString() : QString::fromUtf8("\n")) + sort_hint;
        hints.append(Qt::mightBeRichText(hint) ? Qt::convertFromPlainText(hint) : hint);
    }
    model_->set_headers(headers, hints);
    if (E_Find_) {
        E_Find_->setPlaceholderText(text(kFindHintSlot));
        E_Find_->setToolTip(text(kFindHintSlot));
    }
    // The marks' messages and the message line follow the language.
    editor_.refresh_failures();
    show_row_errors();
}

void TableForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int room = screen->availableGeometry().height();
        if (height() > room)
            resize(width(), room);
    }
    gui::center_on_screen(*this);
    FormShow();
    BandedDialog::showEvent(event);
}

void TableForm::FormShow() {
    // What loading reports is shown once the form is on screen, over it.
    auto found = std::make_shared<CollectingSink>();
    model_->rebuild([&] { editor_.FormShow(*found); });
    TableGridView& view = grid_view();
    // Each opening starts in row order.
    view.forget_sort();
    view.apply_columns();
    if (show_at_) {
        view.show_cell(show_at_->row, show_at_->column);
        show_at_.reset();
    } else {
        view.go_to_start();
    }
    // The keyboard starts in the grid, never on OK: typed digits must land
    // in a cell, and Enter must not close the form.
    view.setFocus(Qt::OtherFocusReason);
    if (!found->messages.empty()) {
        QTimer::singleShot(0, this, [this, found] {
            for (const Message& message : found->messages)
                messages_.show(message);
        });
    }
}

void TableForm::show_row_errors() {
    if (!ASG_ || !L_Row_Errors_)
        return;
    QStringList lines;
    for (const RowFailure& failure : editor_.failures_of(ASG_->current_grid_row()))
        lines.append(QString::fromStdString(failure.message.text));
    const QString text = lines.join(QLatin1Char('\n'));
    if (L_Row_Errors_->text() != text)
        L_Row_Errors_->setText(text);
}

void TableForm::show_message_line(const QString& text) {
    grid_view();
    L_Row_Errors_->setText(text);
}

std::string_view TableForm::edited_document() const {
    return editor_.description().document->file;
}

void TableForm::open_at(const Place& place) {
    show_cell(place.row, column_showing(place.field));
}

int TableForm::column_showing(std::string_view field) const {
    const TableDescription& table = editor_.description();
    const documents::DocumentSpec& document = *table.document;
    // A field no column shows by its own (the SDO client's packed `conf`)
    // is edited in the first column without a field.
    int fieldless = -1;
    for (int c = 1; c < table.column_count(); ++c) {
        const int f = table.columns[static_cast<std::size_t>(c)].field;
        if (f == kNoField) {
            if (fieldless < 0)
                fieldless = c;
        } else if (document.fields[static_cast<std::size_t>(f)].name == field) {
            return c;
        }
    }
    return fieldless > 0 ? fieldless : 1;
}

void TableForm::show_cell(int row, int column) {
    if (isVisible())
        grid_view().show_cell(row, column);
    else
        show_at_ = CellPlace{row, column};
}

void TableForm::show_field(int row, int field) {
    const std::vector<TableColumn>& columns = editor_.description().columns;
    const auto found = std::find_if(columns.begin(), columns.end(), [field](const TableColumn& c) {
        return c.field == field && field != kNoField;
    });
    show_cell(row, found == columns.end() ? 1 : static_cast<int>(found - columns.begin()));
}

void TableForm::Btn_OKClick() {
    grid_view().commit_edit();
    if (editor_.Btn_OKClick(messages_)) {
        accept();
        return;
    }
    if (editor_.reloaded()) {
        model_->rebuild([] {});
        grid_view().forget_sort();
        grid_view().go_to_start();
    }
    if (const std::optional<CellPlace>& refused = editor_.refused_cell())
        grid_view().show_cell(refused->row, refused->column);
}

void TableForm::reject() {
    if (isVisible()) {
        grid_view().commit_edit();
        if (editor_.modified() && !messages_.ask(editor_.leave_question()))
            return;
    }
    BandedDialog::reject();
}

// Deleting and inserting move the rows below: the view shows the row order
// first (the current cell on its row), so that what moves is what is seen.
void TableForm::Btn_DelRowClick() {
    TableGridView& view = grid_view();
    view.commit_edit();
    const bool reordered = view.show_row_order();
    const int row = view.current_grid_row();
    if (editor_.Btn_DelRowClick(row, messages_))
        model_->rows_changed(row, editor_.grid().rows());
    if (reordered)
        view.row_order_shown();
    view.setFocus(Qt::OtherFocusReason);
}

void TableForm::Btn_InsRowClick() {
    TableGridView& view = grid_view();
    view.commit_edit();
    const bool reordered = view.show_row_order();
    const int row = view.current_grid_row();
    editor_.Btn_InsRowClick(row);
    model_->rows_changed(row, editor_.grid().rows());
    if (reordered)
        view.row_order_shown();
    view.setFocus(Qt::OtherFocusReason);
}

}  // namespace plexor::editors
