/*
 * Lets the user pick one object from a node's dictionary while the keyboard stays in the search
 * line. set_choices stores the list and fills one table row per choice in the same order, so a row
 * number is also an index into choices_. A search hides rows instead of removing them, which keeps
 * that link; apply_search then moves the selection off a hidden row and switches the OK button.
 * The button and a double click both end in choose, which accepts only while chosen returns a
 * value.
 */
#include "editors/forms/object_pick_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "gui/plain_text.h"
#include "gui/text_fit.h"

namespace plexor::editors {
namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 440;

// Entries of the nodes' dictionaries block.
constexpr int kBlock = 21;
// Offsets inside the block: entry() adds them to kBlock * 100, so kCaption reads slot 2138.
enum Entry {
    kCaption = 38,  // "Objects of node %1"
    kDescription = 39,
    kChoose = 40,
    kCancel = 41,
    kSearch = 42,
    kHeaderIndex = 43,  // then sub-index, name, type, size, access
};
// The headers take entries 43 to 48 in column order. Another column needs a language entry after
// those and a cell in fill.
constexpr int kColumns = 6;

QString from_std(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

ObjectPickDialog::ObjectPickDialog(const workspace::Workspace& ws, QWidget* parent)
    : BandedDialog(ws, QSize(kClientWidth, kClientHeight), parent) {
    setObjectName(QString::fromUtf8("TFObjectPick"));
    auto* outer = new QVBoxLayout(&body());
    outer->setContentsMargins(16, 10, 16, 4);
    outer->setSpacing(6);
    auto* search_row = new QHBoxLayout();
    L_Search_ = gui::plain_label(&body(), "L_Search");
    E_Search_ = new QLineEdit(&body());
    E_Search_->setObjectName(QString::fromUtf8("E_Search"));
    L_Search_->setBuddy(E_Search_);
    search_row->addWidget(L_Search_);
    search_row->addWidget(E_Search_, 1);
    outer->addLayout(search_row);
    LV_Objects_ = new QTableWidget(0, kColumns, &body());
    // A list to read, not a grid to fill: Tab leaves it, the arrows move in it.
    LV_Objects_->setTabKeyNavigation(false);
    LV_Objects_->setObjectName(QString::fromUtf8("LV_Objects"));
    LV_Objects_->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_Objects_->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_Objects_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_Objects_->setAlternatingRowColors(true);
    LV_Objects_->setWordWrap(false);
    LV_Objects_->verticalHeader()->hide();
    LV_Objects_->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(LV_Objects_, 1);

    E_Search_->installEventFilter(this);
    // textChanged also fires on setText, so set_search filters the list without calling
    // apply_search itself.
    connect(E_Search_, &QLineEdit::textChanged, this, [this] { apply_search(); });
    connect(LV_Objects_, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    connect(&ok_button(), &QPushButton::clicked, this, [this] { choose(); });
    // Comes last because it writes to the labels and the table made above.
    ObjectPickDialog::Set_Lang();
}

QString ObjectPickDialog::entry(int e) const {
    return text(kBlock * 100 + e);
}

void ObjectPickDialog::Set_Lang() {
    setWindowTitle(entry(kCaption).replace(QString::fromUtf8("%1"), QString::number(node_)));
    sw_desc().setText(entry(kDescription));
    gui::set_fitting_caption(ok_button(), entry(kChoose), gui::kBandButtonWidth);
    gui::set_fitting_caption(cancel_button(), entry(kCancel), gui::kBandButtonWidth);
    L_Search_->setText(entry(kSearch));
    gui::set_hint(*E_Search_, entry(kSearch));
    QStringList headers;
    for (int c = 0; c < kColumns; ++c)
        headers << entry(kHeaderIndex + c);
    LV_Objects_->setHorizontalHeaderLabels(headers);
}

// The node number is part of the caption, hence the new Set_Lang. fill has to run before
// apply_search, which looks up choices_ by table row.
void ObjectPickDialog::set_choices(std::uint8_t node, std::vector<dictionary::ObjectChoice> choices,
                                   std::optional<std::pair<int, int>> current) {
    node_ = node;
    choices_ = std::move(choices);
    Set_Lang();
    fill();
    {
        // Blocked so that clearing does not filter by itself. The call below filters once, even
        // when the line was already empty and would have sent no signal.
        const QSignalBlocker quiet(E_Search_);
        E_Search_->clear();
    }
    apply_search();
    // A pair that is not offered leaves the selection apply_search made. The loop does not stop at
    // a match, so of two equal pairs the later one ends up selected.
    if (current) {
        for (std::size_t i = 0; i < choices_.size(); ++i) {
            if (choices_[i].index == current->first && choices_[i].sub == current->second)
                LV_Objects_->selectRow(static_cast<int>(i));
        }
    }
    E_Search_->setFocus(Qt::OtherFocusReason);
}

void ObjectPickDialog::set_search(const QString& text) {
    E_Search_->setText(text);
}

// Sorting in the view has to stay off: it would move rows away from their index in choices_, and
// chosen would return another object.
void ObjectPickDialog::fill() {
    LV_Objects_->clearContents();
    LV_Objects_->setRowCount(static_cast<int>(choices_.size()));
    for (int row = 0; row < LV_Objects_->rowCount(); ++row) {
        const dictionary::ObjectChoice& choice = choices_[static_cast<std::size_t>(row)];
        const QString cells[kColumns] = {
            from_std(dictionary::index_text(choice.index)),
            QString::number(choice.sub),
            from_std(choice.name),
            from_std(choice.type),
            choice.size ? QString::number(*choice.size) : QString(),
            from_std(choice.access),
        };
        for (int c = 0; c < kColumns; ++c)
            LV_Objects_->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    LV_Objects_->resizeColumnsToContents();
}

// With matches in rows 2 and 4, first becomes 2. A current row of 4 is still shown and stays
// selected; a current row of 1 is hidden and gives way to 2.
void ObjectPickDialog::apply_search() {
    const std::string search = E_Search_->text().toStdString();
    int first = -1;
    for (int row = 0; row < LV_Objects_->rowCount(); ++row) {
        const bool shown =
            dictionary::choice_matches(choices_[static_cast<std::size_t>(row)], search);
        LV_Objects_->setRowHidden(row, !shown);
        if (shown && first < 0)
            first = row;
    }
    const int current = LV_Objects_->currentRow();
    if (current < 0 || LV_Objects_->isRowHidden(current)) {
        if (first >= 0)
            LV_Objects_->selectRow(first);
        else
            LV_Objects_->clearSelection();
    }
    ok_button().setEnabled(first >= 0);
}

std::optional<dictionary::ObjectChoice> ObjectPickDialog::chosen() const {
    const int row = LV_Objects_->currentRow();
    // clearSelection leaves the current row set, so the selection is asked for as well: after a
    // search without a match there is no choice.
    if (row < 0 || row >= static_cast<int>(choices_.size()) || LV_Objects_->isRowHidden(row) ||
        LV_Objects_->selectionModel()->selectedRows().isEmpty())
        return std::nullopt;
    return choices_[static_cast<std::size_t>(row)];
}

void ObjectPickDialog::choose() {
    if (chosen())
        accept();
}

// Up, Down, Page Up and Page Down in the search line move in the list, so
// that the keyboard never has to leave the search.
bool ObjectPickDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == E_Search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // The copy carries no modifiers, so the table moves as on a plain arrow key. Sending
            // it directly leaves the focus in the search line, and returning true keeps the key
            // from the line itself.
            QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(LV_Objects_, &copy);
            return true;
        }
    }
    return BandedDialog::eventFilter(watched, event);
}

}  // namespace plexor::editors
