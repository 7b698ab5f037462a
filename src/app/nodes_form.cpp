/*
 * Shows one table row per node, merging the nodes named in the configuration's tables with those
 * that have a dictionary file, and lets the user import or remove the file of the selected row.
 * refresh() rebuilds the table together with nodes_, which holds the node ID of each row; the row
 * handlers turn a row number into a node through nodes_, so the two must stay in step. The file
 * work is done by the dictionary functions, failures go to the message service, and a successful
 * import or an attempted removal ends with refresh().
 */
#include "app/nodes_form.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>

#include "dictionary/named_nodes.h"
#include "dictionary/node_files.h"
#include "gui/gui_services.h"
#include "gui/plain_text.h"
#include "gui/screen_place.h"
#include "gui/text_fit.h"

namespace plexor::app {
namespace {

constexpr int kClientWidth = 660;
constexpr int kClientHeight = 400;
// The warnings a message shows; the rest are counted.
constexpr std::size_t kWarningsShown = 12;

// Offsets into the window's language block: entry() adds them to kBlock * 100, so kImport reads
// slot 2103. Headers and node uses are reached by adding an index to their first entry, so those
// runs must stay contiguous.
enum Entry {
    kCaption = 0,
    kDescription = 1,
    kClose = 2,
    kImport = 3,
    kRemove = 4,
    kHeaderNode = 5,     // then named in, file, product, objects
    kUseSdoClient = 10,  // then node guarding, emergency
    kNotInTables = 13,
    kNoFile = 14,
    kCannotBeRead = 15,
    kFileFilter = 16,
    kNotImported = 17,
    kImportedWarnings = 18,
    kRemoveQuestion = 19,
    kNotRemoved = 20,
    kHint = 22,
};
// Columns take the header entries 5 to 9 in order, and the cell array in refresh() follows the
// same order.
constexpr int kColumns = 5;

QString from_std(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TFNodes::TFNodes(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(kClientWidth, kClientHeight), context.parent),
      services_(context.services) {
    setObjectName(QString::fromUtf8("TFNodes"));
    auto* outer = new QVBoxLayout(&body());
    outer->setContentsMargins(16, 10, 16, 4);
    outer->setSpacing(6);
    L_Hint_ = gui::plain_label(&body(), "L_Hint");
    L_Hint_->setWordWrap(true);
    outer->addWidget(L_Hint_);
    LV_Nodes_ = new QTableWidget(0, kColumns, &body());
    // A list to read, not a grid to fill: Tab leaves it, the arrows move in it.
    LV_Nodes_->setTabKeyNavigation(false);
    LV_Nodes_->setObjectName(QString::fromUtf8("LV_Nodes"));
    LV_Nodes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_Nodes_->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_Nodes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_Nodes_->setAlternatingRowColors(true);
    LV_Nodes_->setWordWrap(false);
    LV_Nodes_->verticalHeader()->hide();
    LV_Nodes_->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(LV_Nodes_, 1);
    // refresh() triggers this too when it moves the selection, so update_buttons() must cope with
    // a current row of -1.
    connect(LV_Nodes_, &QTableWidget::itemSelectionChanged, this, [this] { update_buttons(); });
    connect(LV_Nodes_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { import_for(row); });

    // The row is rebuilt with Import and Remove first, then a stretch, then the OK button, which
    // serves as Close here.
    empty_button_row();
    Btn_Import_ = &add_band_button("Btn_Import");
    Btn_Remove_ = &add_band_button("Btn_Remove");
    button_row().addStretch(1);
    button_row().addWidget(&ok_button());
    // Close is the only way out; Escape still presses the hidden Cancel.
    cancel_button().hide();
    connect(&ok_button(), &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Import_, &QPushButton::clicked, this,
            [this] { import_for(LV_Nodes_->currentRow()); });
    connect(Btn_Remove_, &QPushButton::clicked, this,
            [this] { remove_for(LV_Nodes_->currentRow()); });

    // The default chooser, which set_file_chooser() can replace. It starts in the project
    // directory; an empty result means the user cancelled, and import_for() then stops without a
    // message.
    choose_file_ = [this](QWidget* parent) -> std::optional<std::filesystem::path> {
        QFileDialog dialog(parent, windowTitle(), QString::fromStdString(ws_.Project_Dir.string()),
                           entry(kFileFilter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return std::filesystem::path(dialog.selectedFiles().front().toStdString());
    };
    // Comes last because it writes captions into the widgets created above.
    TFNodes::Set_Lang();
}

void TFNodes::Set_Lang() {
    setWindowTitle(entry(kCaption));
    sw_desc().setText(entry(kDescription));
    gui::set_fitting_caption(ok_button(), entry(kClose), gui::kBandButtonWidth);
    gui::set_fitting_caption(*Btn_Import_, entry(kImport), gui::kBandButtonWidth);
    gui::set_fitting_caption(*Btn_Remove_, entry(kRemove), gui::kBandButtonWidth);
    L_Hint_->setText(entry(kHint));
    QStringList headers;
    for (int c = 0; c < kColumns; ++c)
        headers << entry(kHeaderNode + c);
    LV_Nodes_->setHorizontalHeaderLabels(headers);
    // Cells hold translated texts as well, such as the node uses, so the rows are rebuilt in the
    // new language. Without a project directory there is nothing to list.
    if (!ws_.Project_Dir.empty())
        refresh();
}

void TFNodes::showEvent(QShowEvent* event) {
    gui::center_on_screen(*this);
    // Filled before the base class handles the event, so each showing starts from the current
    // tables and files.
    refresh();
    BandedDialog::showEvent(event);
    LV_Nodes_->setFocus(Qt::OtherFocusReason);
}

void TFNodes::refresh() {
    const std::filesystem::path& project = ws_.Project_Dir;
    const auto named = dictionary::named_nodes(project);
    std::map<std::uint8_t, dictionary::NodeFile> files;
    // emplace keeps the entry already there, so if two files carry the same node ID the first one
    // listed is shown.
    for (dictionary::NodeFile& file : dictionary::list_node_files(project))
        files.emplace(file.node, std::move(file));
    // The set removes duplicates and sorts: nodes 5 and 2 from the tables and 2 and 9 from files
    // give the rows 2, 5, 9.
    std::set<std::uint8_t> all;
    for (const auto& [node, uses] : named)
        all.insert(node);
    for (const auto& [node, file] : files)
        all.insert(node);

    // The selection is remembered by node ID because rows shift when nodes come or go. It has to
    // be read before nodes_ is replaced; 0 stands for no selection.
    const int current = LV_Nodes_->currentRow();
    const std::uint8_t current_node = current >= 0 && current < static_cast<int>(nodes_.size())
                                          ? nodes_[static_cast<std::size_t>(current)]
                                          : 0;
    // nodes_ is replaced before the row count, since shrinking the table can change the selection
    // and so call update_buttons(), which looks rows up in nodes_.
    nodes_.assign(all.begin(), all.end());
    LV_Nodes_->setRowCount(static_cast<int>(nodes_.size()));
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const std::uint8_t node = nodes_[i];
        const int row = static_cast<int>(i);
        QStringList uses;
        if (const auto found = named.find(node); found != named.end()) {
            // The value of a NodeUse picks its text: value 1 gives entry 11. The enum and the
            // entries must keep the same order.
            for (const dictionary::NodeUse use : found->second)
                uses << entry(kUseSdoClient + static_cast<int>(use));
        }
        QString file = entry(kNoFile);
        QString product;
        QString objects;
        if (const auto found = files.find(node); found != files.end()) {
            file = from_std(found->second.name);
            // A file that cannot be read keeps its row and file name; the product column then
            // carries the notice and the object count stays empty.
            const dictionary::DictionaryRead read = dictionary::read_node_dictionary(found->second);
            if (read.ok()) {
                product = from_std(read.dictionary->product_name);
                objects = QString::number(read.dictionary->objects.size());
            } else {
                product = entry(kCannotBeRead);
            }
        }
        const QString cells[kColumns] = {
            QString::number(node),
            uses.isEmpty() ? entry(kNotInTables) : uses.join(QString::fromUtf8(", ")), file,
            product, objects};
        for (int c = 0; c < kColumns; ++c) {
            // The table owns the item once it is set and deletes the one it replaces.
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0 || c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            LV_Nodes_->setItem(row, c, item);
        }
    }
    LV_Nodes_->resizeColumnsToContents();
    // Fitting the columns to their contents undoes the stretch of the last
    // one: the table fills its width again.
    const int others = [this] {
        int width = 0;
        for (int c = 0; c + 1 < kColumns; ++c)
            width += LV_Nodes_->columnWidth(c);
        return width;
    }();
    // The last column takes what the others leave but is not cut below its contents: with a
    // viewport of 620 and 400 used, a width of 60 grows to 220; with 600 used it stays 60.
    LV_Nodes_->setColumnWidth(kColumns - 1, std::max(LV_Nodes_->columnWidth(kColumns - 1),
                                                     LV_Nodes_->viewport()->width() - others));
    // If the remembered node is gone, or none was selected, the first row is selected so that the
    // buttons have a target.
    const auto again = std::find(nodes_.begin(), nodes_.end(), current_node);
    if (again != nodes_.end())
        LV_Nodes_->selectRow(static_cast<int>(again - nodes_.begin()));
    else if (!nodes_.empty())
        LV_Nodes_->selectRow(0);
    update_buttons();
}

void TFNodes::update_buttons() {
    const int row = LV_Nodes_->currentRow();
    const bool selected = row >= 0 && row < static_cast<int>(nodes_.size());
    Btn_Import_->setEnabled(selected);
    // The row is tested first, so nodes_ is not indexed with -1. Remove also needs an existing
    // dictionary file.
    Btn_Remove_->setEnabled(
        selected &&
        dictionary::find_node_file(ws_.Project_Dir, nodes_[static_cast<std::size_t>(row)]));
}

// Serves both the button and a double click. A row outside the list, such as -1 with nothing
// selected, does nothing.
void TFNodes::import_for(int row) {
    if (row < 0 || row >= static_cast<int>(nodes_.size()))
        return;
    const std::uint8_t node = nodes_[static_cast<std::size_t>(row)];
    const auto source = choose_file_(this);
    if (!source)
        return;
    const dictionary::NodeAdd added = dictionary::add_node_file(ws_.Project_Dir, node, *source);
    const int slot = kBlock * 100;
    if (!added.ok()) {
        // The message number equals the slot of its text, here 2100 + 17 = 2117.
        services_.messages.show(error_message(
            slot + kNotImported,
            entry(kNotImported).toStdString() + dictionary::error_text(*added.error)));
        return;
    }
    // Done before the warnings are shown, so the list already has the new file behind the message.
    refresh();
    if (!added.warnings.empty()) {
        std::string text = entry(kImportedWarnings).arg(added.warnings.size()).toStdString();
        // The heading gets the full count and the list stops at the limit: 15 warnings give 12
        // lines and then "...".
        for (std::size_t i = 0; i < added.warnings.size() && i < kWarningsShown; ++i)
            text += "\n" + dictionary::warning_text(added.warnings[i]);
        if (added.warnings.size() > kWarningsShown)
            text += "\n...";
        services_.messages.show(warning_message(slot + kImportedWarnings, text));
    }
}

void TFNodes::remove_for(int row) {
    if (row < 0 || row >= static_cast<int>(nodes_.size()))
        return;
    const std::uint8_t node = nodes_[static_cast<std::size_t>(row)];
    // Looked up again here because this method is public and can be called while the button is
    // disabled.
    if (!dictionary::find_node_file(ws_.Project_Dir, node))
        return;
    const int slot = kBlock * 100;
    const Message question{MessageKind::Question, slot + kRemoveQuestion,
                           entry(kRemoveQuestion).arg(node).toStdString()};
    if (!services_.messages.ask(question))
        return;
    const dictionary::NodeRemove removed = dictionary::remove_node_file(ws_.Project_Dir, node);
    if (!removed.ok()) {
        services_.messages.show(
            error_message(slot + kNotRemoved, entry(kNotRemoved).toStdString() + removed.error));
    }
    // Runs after a failure too. A node known only by its file loses its row, while one named in a
    // table stays, marked as having no file.
    refresh();
}

}  // namespace plexor::app
