/*
 * Adds an object picker to the SDO client table, reached by F4 or a button, both ending in
 * pick_object. That reads the node from the current row, loads the node's dictionary from the
 * project folder and offers its objects in a dialog. An accepted choice is written back to the
 * row's index, subindex and size cells; every earlier exit leaves those cells as they were.
 */
#include "editors/forms/sdo_client_form.h"

#include <QPushButton>
#include <QShortcut>

#include "common/int_text.h"
#include "dictionary/node_files.h"
#include "dictionary/object_choices.h"
#include "editors/forms/object_pick_dialog.h"
#include "gui/text_fit.h"

namespace plexor::editors {
namespace {

// Entries of the nodes' dictionaries block: what F4 says when it opens
// nothing.
constexpr int kNoDictionary = 2149;  // "Node %1 has no dictionary: ..."
constexpr int kNoNode = 2150;
constexpr int kUnreadable = 2151;  // "The dictionary of node %1 cannot be read: %2"
constexpr int kPickObject = 2152;

}  // namespace

TFSDOClient::TFSDOClient(const gui::FormContext& context)
    : TableForm(sdo_client_table(), context), dialogs_(context.services.dialogs) {
    auto* pick = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(pick, &QShortcut::activated, this, [this] { pick_object(); });
    // After Insert Row, before the band's stretch.
    Btn_Pick_ = new QPushButton(&button_band());
    Btn_Pick_->setObjectName(QString::fromUtf8("Btn_Pick"));
    // Keeps Enter in the dialog from pressing this button.
    Btn_Pick_->setAutoDefault(false);
    button_row().insertWidget(button_row().count() - 1, Btn_Pick_);
    connect(Btn_Pick_, &QPushButton::clicked, this, [this] { pick_object(); });
    TFSDOClient::Set_Lang();
}

void TFSDOClient::Set_Lang() {
    TableForm::Set_Lang();
    // The button is created late in the constructor, so a call before that has nothing to caption.
    if (!Btn_Pick_)
        return;
    const QPushButton* insert = findChild<QPushButton*>(QString::fromUtf8("Btn_InsRow"));
    const int height = insert ? insert->height() : Btn_Pick_->height();
    gui::set_fitting_caption(*Btn_Pick_, text(kPickObject), insert ? insert->width() : 0);
    Btn_Pick_->setFixedHeight(height);
    Btn_Pick_->setToolTip(text(kPickObject) + QString::fromUtf8(" (") +
                          QKeySequence(Qt::Key_F4).toString(QKeySequence::NativeText) +
                          QString::fromUtf8(")"));
}

TFSDOClient::~TFSDOClient() = default;

void TFSDOClient::pick_object() {
    using namespace sdo_client;
    TableGridView& view = grid_view();
    // Puts text still being typed into the grid first, since the cells are read from there below.
    view.commit_edit();
    const int row = view.current_grid_row();
    const TableGrid& grid = editor().grid();
    // %1 is filled before %2, so a "%1" inside the reason text is not replaced.
    const auto say = [this](int slot, const QString& node, const QString& why = {}) {
        show_message_line(text(slot)
                              .replace(QString::fromUtf8("%1"), node)
                              .replace(QString::fromUtf8("%2"), why));
    };
    const auto node = dictionary::parse_node_id(grid.cell(row, DeviceID));
    if (!node) {
        say(kNoNode, {});
        return;
    }
    const QString node_text = QString::number(*node);
    const auto file = dictionary::find_node_file(ws_.Project_Dir, *node);
    if (!file) {
        say(kNoDictionary, node_text);
        return;
    }
    dictionary::DictionaryRead read = dictionary::read_node_dictionary(*file);
    if (!read.ok()) {
        say(kUnreadable, node_text,
            QString::fromStdString(read.error ? dictionary::error_text(*read.error) : file->name));
        return;
    }
    // Created on first use and kept as a child of this form; later picks only refill it.
    if (!pick_dialog_)
        pick_dialog_ = new ObjectPickDialog(ws_, this);
    std::optional<std::pair<int, int>> at;
    const auto index = parse_int_text(grid.cell(row, Index));
    const auto sub = parse_int_text(grid.cell(row, SubIndex));
    // A starting object is passed only when both cells parse; with just one of them, at stays
    // empty.
    if (index && sub)
        at = std::pair{*index, *sub};
    pick_dialog_->set_choices(*node, dictionary::sdo_object_choices(*read.dictionary), at);
    if (dialogs_.run(*pick_dialog_) != QDialog::Accepted)
        return;
    const auto choice = pick_dialog_->chosen();
    if (!choice)
        return;
    const dictionary::PickedCells cells = dictionary::picked_cells(*choice, grid.cell(row, NByte));
    // One paste of the three cells: one step of the undo history.
    const int columns[] = {Index, SubIndex, NByte};
    // The tabs split the text in the order of columns, so the two must change together.
    editor().paste(row, columns, cells.index + "\t" + cells.sub + "\t" + cells.size);
    // The paste goes through the editor, so the view's model is told which row to refresh.
    static_cast<TableGridModel*>(view.model())->rows_changed(row, row);
    view.show_cell(row, Index);
}

}  // namespace plexor::editors
