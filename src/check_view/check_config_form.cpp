/*
 * Shows the result of the configuration check in a dialog: a filtered list of findings beside
 * gauges of how full each device table is. Showing the dialog, pressing Check Again and coming
 * back from an opened finding all lead to refresh, which reads the configuration anew, swaps the
 * report and redraws list, counts and gauges. The list model points into the report the dialog
 * owns, so the model must get new findings before the old report goes. Rows seen by the user are
 * rows of the filter and have to be mapped back before a finding is looked up.
 */
#include "check_view/check_config_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "check/configuration_check.h"
#include "check_view/check_view_texts.h"
#include "check_view/register_map_form.h"
#include "editors/model/emcy_access_table.h"
#include "editors/model/node_guard_table.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"
#include "gui/plain_text.h"
#include "gui/screen_place.h"
#include "gui/text_fit.h"

namespace plexor::check_view {

namespace {

constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 620;
constexpr int kGaugeWidth = 150;
// The kind filter casts 0 to 6 to FindingKind, so this has to equal the number of its enumerators,
// numbered from 0 without gaps.
constexpr int kKindCount = 7;
// The gauges appear only when a report brings exactly this many capacity rows, and as many table
// names must follow kFirstTableName in the texts.
constexpr int kDeviceTableCount = 10;
// A gauge this full or fuller is drawn in the warning colour.
constexpr int kNearlyFullPercent = 90;

// The rows of the table editor that fills the device table `k`: the first
// device table of each document an access table edits (the SDO server's
// registers share its document with its objects); nothing for the others.
std::optional<std::size_t> editor_rows(const std::vector<check::TableCapacity>& tables,
                                       std::size_t k) {
    // An earlier table with the same document has already claimed the editor's rows. If tables 2
    // and 3 share a document, table 2 gets the editor's row count and table 3 gets nothing.
    for (std::size_t before = 0; before < k; ++before) {
        if (tables[before].document == tables[k].document)
            return std::nullopt;
    }
    for (const editors::TableDescription* editor :
         {&editors::sdo_client_table(), &editors::sdo_server_table(), &editors::node_guard_table(),
          &editors::emcy_access_table(), &editors::pdo_receive_table(),
          &editors::pdo_transmit_table()}) {
        if (editor->document->file == tables[k].document)
            return static_cast<std::size_t>(editor->rows);
    }
    return std::nullopt;
}

// Changes a copy of the given palette, so only the bar's colour differs from the rest of the
// dialog.
QPalette gauge_palette(const QPalette& base, bool nearly_full) {
    QPalette palette = base;
    palette.setColor(QPalette::Highlight,
                     nearly_full ? QColor(0xd9, 0x53, 0x4f) : QColor(0x3a, 0x7b, 0xd5));
    return palette;
}

}  // namespace

// The order of the calls matters: the list in build_body needs the filter, and Set_Lang writes to
// widgets that build_body and arrange_buttons create. No check runs here; the empty report only
// gives the model something to point at until the first show.
TFCheckConfig::TFCheckConfig(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(kClientWidth, kClientHeight), context.parent),
      services_(context.services),
      context_(context),
      report_(std::make_unique<check::CheckReport>()) {
    setObjectName(QString::fromUtf8("TFCheckConfig"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    model_ = new FindingsModel(ws_.Lang_Table, this);
    filter_ = new FindingsFilter(this);
    filter_->setSourceModel(model_);
    model_->set_findings(&report_->findings);
    build_body();
    arrange_buttons();
    TFCheckConfig::Set_Lang();
}

TFCheckConfig::~TFCheckConfig() = default;

void TFCheckConfig::build_body() {
    auto* outer = new QVBoxLayout(&body());
    outer->setContentsMargins(16, 10, 16, 4);
    outer->setSpacing(6);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(6);
    L_Severity_ = gui::plain_label(&body(), "L_Severity");
    CB_Severity_ = new QComboBox(&body());
    CB_Severity_->setObjectName(QString::fromUtf8("CB_Severity"));
    L_Severity_->setBuddy(CB_Severity_);
    L_Kind_ = gui::plain_label(&body(), "L_Kind");
    CB_Kind_ = new QComboBox(&body());
    CB_Kind_->setObjectName(QString::fromUtf8("CB_Kind"));
    CB_Kind_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CB_Severity_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    L_Kind_->setBuddy(CB_Kind_);
    L_Counts_ = gui::plain_label(&body(), "L_Counts");
    QFont bold = L_Counts_->font();
    bold.setBold(true);
    L_Counts_->setFont(bold);
    filters->addWidget(CB_Severity_);
    filters->addWidget(CB_Kind_);
    filters->addSpacing(12);
    filters->addWidget(L_Counts_, 1);
    // The captions of the two lists are their first items; the labels give
    // the lists their accessible names only.
    L_Severity_->hide();
    L_Kind_->hide();
    outer->addLayout(filters);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    LV_Findings_ = new QTableView(&body());
    LV_Findings_->setObjectName(QString::fromUtf8("LV_Findings"));
    LV_Findings_->setModel(filter_);
    set_up_findings_view(*LV_Findings_);
    // Several rows can be selected, so that the copy shortcut can take just a part of the list.
    LV_Findings_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LV_Findings_->setAlternatingRowColors(true);
    LV_Findings_->horizontalHeader()->setSortIndicatorShown(true);
    // Lets eventFilter see Enter before the list and the dialog do.
    LV_Findings_->installEventFilter(this);
    connect(LV_Findings_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { open_finding(index.row()); });
    auto* copy = new QAction(LV_Findings_);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the list itself has the focus, and it needs the action added
    // to the list to work at all.
    copy->setShortcutContext(Qt::WidgetShortcut);
    LV_Findings_->addAction(copy);
    // The shortcut copies the selected rows, while the Copy button passes false and takes the
    // whole filtered list.
    connect(copy, &QAction::triggered, this, [this] { copy_findings(true); });
    middle->addWidget(LV_Findings_, 1);

    auto* capacity = new QVBoxLayout;
    capacity->setSpacing(4);
    L_Capacity_ = gui::plain_label(&body(), "L_Capacity");
    L_Capacity_->setFont(bold);
    capacity->addWidget(L_Capacity_);
    capacity_grid_ = new QGridLayout;
    capacity_grid_->setHorizontalSpacing(8);
    capacity_grid_->setVerticalSpacing(2);
    // Each table takes two grid rows, its name above its gauge: for k = 3 these are rows 6 and 7.
    // Names and gauges are appended together, so one index fits both vectors and the report's
    // capacity rows, while the object names count from 1.
    for (int k = 0; k < kDeviceTableCount; ++k) {
        QLabel* name = gui::plain_label(&body());
        name->setObjectName(QString::fromUtf8("L_Table_%1").arg(k + 1));
        auto* gauge = new QProgressBar(&body());
        gauge->setObjectName(QString::fromUtf8("PB_Table_%1").arg(k + 1));
        gauge->setFixedWidth(kGaugeWidth);
        gauge->setTextVisible(true);
        gauge->setAlignment(Qt::AlignCenter);
        capacity_grid_->addWidget(name, 2 * k, 0);
        capacity_grid_->addWidget(gauge, 2 * k + 1, 0);
        capacity_names_.push_back(name);
        gauges_.push_back(gauge);
    }
    capacity->addLayout(capacity_grid_);
    // Stands in for the gauges when the report has no usable capacity figures; show_capacity shows
    // one or the other.
    L_Capacity_Unknown_ = gui::plain_label(&body(), "L_Capacity_Unknown");
    L_Capacity_Unknown_->setWordWrap(true);
    // A fixed width makes the long text wrap within the gauge column instead of taking room from
    // the list.
    L_Capacity_Unknown_->setFixedWidth(kGaugeWidth + 20);
    capacity->addWidget(L_Capacity_Unknown_);
    capacity->addStretch(1);
    middle->addLayout(capacity);
    outer->addLayout(middle, 1);

    L_Hint_ = gui::plain_label(&body(), "L_Hint");
    L_Hint_->setWordWrap(true);
    QPalette grey = L_Hint_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    L_Hint_->setPalette(grey);
    outer->addWidget(L_Hint_);

    // Connected after all widgets exist, because apply_filters reads both lists and then writes
    // the counts label.
    connect(CB_Severity_, &QComboBox::currentIndexChanged, this, [this] { apply_filters(); });
    connect(CB_Kind_, &QComboBox::currentIndexChanged, this, [this] { apply_filters(); });
}

// The button band reads Check Again, Copy, Register Map from the left and
// Close on the right.
void TFCheckConfig::arrange_buttons() {
    empty_button_row();
    const auto add = [this](const char* name) { return &add_band_button(name); };
    QHBoxLayout* layout = &button_row();
    Btn_Check_Again_ = add("Btn_Check_Again");
    Btn_Copy_ = add("Btn_Copy");
    Btn_Register_Map_ = add("Btn_Register_Map");
    // The stretch takes the free space, which keeps Close at the right edge when the dialog is
    // widened.
    layout->addStretch(1);
    layout->addWidget(&ok_button());
    // Close is the only way out; Escape still presses the hidden Cancel.
    cancel_button().hide();
    connect(&ok_button(), &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Check_Again_, &QPushButton::clicked, this, [this] { refresh(); });
    connect(Btn_Copy_, &QPushButton::clicked, this, [this] { copy_findings(false); });
    connect(Btn_Register_Map_, &QPushButton::clicked, this, [this] { show_register_map(); });
}

// Safe to repeat at any time, and also used by the constructor for the first texts. The hidden
// labels must get their text before fill_filters, which copies it into the hints of the two lists.
void TFCheckConfig::Set_Lang() {
    const language::LangTable& texts = ws_.Lang_Table;
    setWindowTitle(findings_text(texts, kFindingsCaption));
    sw_desc().setText(findings_text(texts, kFindingsDescription));
    gui::set_caption(ok_button(), findings_text(texts, kFindingsClose));
    gui::set_fitting_caption(*Btn_Check_Again_, findings_text(texts, kCheckAgain),
                             gui::kBandButtonWidth);
    gui::set_fitting_caption(*Btn_Copy_, findings_text(texts, kCopy), gui::kBandButtonWidth);
    gui::set_fitting_caption(*Btn_Register_Map_, findings_text(texts, kOpenRegisterMap),
                             gui::kBandButtonWidth);
    L_Severity_->setText(findings_text(texts, kHeaderSeverity + FindingsModel::Severity));
    L_Kind_->setText(findings_text(texts, kHeaderSeverity + FindingsModel::Kind));
    L_Capacity_->setText(findings_text(texts, kDeviceTables));
    L_Capacity_Unknown_->setText(findings_text(texts, kCapacityUnknown));
    L_Hint_->setText(findings_text(texts, kDoubleClickHint));
    for (int k = 0; k < kDeviceTableCount; ++k) {
        capacity_names_[static_cast<std::size_t>(k)]->setText(
            findings_text(texts, kFirstTableName + k));
        // Puts the progress bar's own placeholders, %v for the value and %m for the maximum, into
        // the translated text. The bar fills them in itself, so new figures need no new format.
        gauges_[static_cast<std::size_t>(k)]->setFormat(
            findings_text(texts, kRowsOfAvailable)
                .arg(QString::fromUtf8("%v"), QString::fromUtf8("%m")));
    }
    fill_filters();
    model_->retranslate();
    show_counts();
    // The map form exists only once it has been asked for; one made later takes its texts when it
    // is built.
    if (map_form_)
        map_form_->Set_Lang();
}

void TFCheckConfig::fill_filters() {
    const language::LangTable& texts = ws_.Lang_Table;
    // An empty list reports index -1, as on the first call, and that becomes 0, the entry for
    // everything. Later calls keep the user's choice over a change of language.
    const int severity = std::max(CB_Severity_->currentIndex(), 0);
    const int kind = std::max(CB_Kind_->currentIndex(), 0);
    {
        // Clearing and refilling moves the current index, and each move would run apply_filters
        // and drop the filter for a moment. As the same index is restored, the filter is still
        // right without being set again.
        const QSignalBlocker quiet(CB_Severity_);
        CB_Severity_->clear();
        CB_Severity_->addItem(findings_text(texts, kAllSeverities));
        // The order is a contract with apply_filters, which takes the index less one as the
        // enumerator: Error has to be 0 and Warning 1.
        CB_Severity_->addItem(severity_text(texts, check::Severity::Error));
        CB_Severity_->addItem(severity_text(texts, check::Severity::Warning));
        CB_Severity_->setCurrentIndex(severity);
    }
    {
        const QSignalBlocker quiet(CB_Kind_);
        CB_Kind_->clear();
        CB_Kind_->addItem(findings_text(texts, kAllKinds));
        for (int k = 0; k < kKindCount; ++k)
            CB_Kind_->addItem(kind_text(texts, static_cast<check::FindingKind>(k)));
        CB_Kind_->setCurrentIndex(kind);
    }
    gui::fit_to_items(*CB_Severity_);
    gui::fit_to_items(*CB_Kind_);
    gui::set_hint(*CB_Severity_, L_Severity_->text());
    gui::set_hint(*CB_Kind_, L_Kind_->text());
}

void TFCheckConfig::apply_filters() {
    const int severity = CB_Severity_->currentIndex();
    const int kind = CB_Kind_->currentIndex();
    // Index 0 means no restriction. Any other index is one above its enumerator, because the entry
    // for everything comes first: kind index 3 selects the FindingKind with value 2.
    filter_->set_severity(severity > 0 ? std::optional(static_cast<check::Severity>(severity - 1))
                                       : std::nullopt);
    filter_->set_kind(kind > 0 ? std::optional(static_cast<check::FindingKind>(kind - 1))
                               : std::nullopt);
    show_counts();
}

// Until an opener is set, a double click or Enter on a finding does nothing.
void TFCheckConfig::set_place_opener(std::function<void(const Place&)> opener) {
    open_place_ = std::move(opener);
}

// Checks on every show, so a dialog opened again does not present the findings of an earlier
// state. The focus goes to the list last, when it is filled, so the arrow keys and Enter work at
// once.
void TFCheckConfig::showEvent(QShowEvent* event) {
    gui::center_on_screen(*this);
    refresh();
    BandedDialog::showEvent(event);
    LV_Findings_->setFocus(Qt::OtherFocusReason);
}

void TFCheckConfig::refresh() {
    // The check reads every document through its editor and builds the
    // images and the EDS file in memory: about 10 ms of processor time on the
    // largest configuration (bench/check_bench.cpp), well under the 50 ms
    // that would send it off this thread.
    auto fresh = std::make_unique<check::CheckReport>(
        check::Check_Configuration(*compiler::Read_Configuration(ws_.Project_Dir), ws_.Lang_Table));
    // The model has to let go of the old findings before the next line destroys them with their
    // report.
    model_->set_findings(&fresh->findings);
    report_ = std::move(fresh);
    fit_findings_columns(*LV_Findings_);
    // Gives Enter a current row to act on. The filter's rows are counted, not the findings, since
    // a filter can hide all of them.
    if (filter_->rowCount() > 0)
        LV_Findings_->selectRow(0);
    show_counts();
    show_capacity();
}

// Counts the whole report, not the filtered rows: with only warnings shown, the number of errors
// still stands here. The text for no finding likewise means that the report is empty, not that the
// filter hides everything.
void TFCheckConfig::show_counts() {
    const language::LangTable& texts = ws_.Lang_Table;
    if (report_->findings.empty()) {
        L_Counts_->setText(findings_text(texts, kNoFinding));
        return;
    }
    L_Counts_->setText(findings_text(texts, kCountsLine)
                           .arg(report_->count(check::Severity::Error))
                           .arg(report_->count(check::Severity::Warning)));
}

void TFCheckConfig::show_capacity() {
    // Gauge k shows capacity row k, so a report with any other number of rows cannot be matched to
    // the gauges. They are all hidden then and the note is shown.
    const bool known = report_->capacity.size() == gauges_.size();
    L_Capacity_Unknown_->setVisible(!known);
    for (std::size_t k = 0; k < gauges_.size(); ++k) {
        QProgressBar& gauge = *gauges_[k];
        capacity_names_[k]->setVisible(known);
        gauge.setVisible(known);
        if (!known)
            continue;
        const check::TableCapacity& table = report_->capacity[k];
        // What the user can fill: the editor's rows where it has fewer than
        // the device holds; the device's own figure is the hint then.
        const std::size_t editable = editor_rows(report_->capacity, k).value_or(table.available);
        // The smaller limit is the one the user meets first: an editor with 64 rows for a table of
        // 100 gives a gauge of 64. A use of 70 is then drawn as 64, because a progress bar ignores
        // a value outside its range.
        const std::size_t shown = std::min(editable, table.available);
        const int available = static_cast<int>(shown);
        const int used = static_cast<int>(std::min(table.used, shown));
        // A range of 0 to 0 would turn the bar into a moving busy indicator, so the maximum is at
        // least 1.
        gauge.setRange(0, std::max(available, 1));
        gauge.setValue(used);
        // Compared in whole numbers, without rounding: of 64 rows, 58 give 5800 against 5760 and
        // take the warning colour, while 57 give 5700 and do not. A table without rows never takes
        // it.
        gauge.setPalette(gauge_palette(
            palette(), available > 0 && used * 100 >= available * kNearlyFullPercent));
        gui::set_hint(gauge, shown < table.available
                                 ? findings_text(ws_.Lang_Table, kEditorTakesFewer)
                                       .arg(from_std(table.document))
                                       .arg(shown)
                                       .arg(table.available)
                                 : from_std(table.document));
    }
}

// Takes a row as the list shows it, which sorting and filtering make different from the finding's
// place in the report.
void TFCheckConfig::open_finding(int row) {
    const QModelIndex index = filter_->mapToSource(filter_->index(row, 0));
    const check::Finding* found = model_->finding(index.row());
    if (!found || !open_place_)
        return;
    // The place is copied: the check again replaces the findings.
    const Place place = found->place;
    open_place_(place);
    // Runs once the opener has returned, so that changes saved in the editor by then show up in
    // the list.
    refresh();
}

bool TFCheckConfig::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LV_Findings_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            LV_Findings_->currentIndex().isValid()) {
            open_finding(LV_Findings_->currentIndex().row());
            // Consumes the key. Passed on, Enter would reach the dialog, which answers it by
            // pressing its default button.
            return true;
        }
    }
    return BandedDialog::eventFilter(watched, event);
}

// Copies the selected rows if asked to and if there are some; otherwise everything the filter lets
// through, so the shortcut with no selection acts like the Copy button.
void TFCheckConfig::copy_findings(bool selected_only) {
    const QModelIndexList rows = LV_Findings_->selectionModel()->selectedRows();
    if (!selected_only || rows.isEmpty()) {
        QGuiApplication::clipboard()->setText(findings_as_text(*filter_));
        return;
    }
    // The selected rows, in the order the list shows them.
    std::vector<int> shown;
    for (const QModelIndex& index : rows)
        shown.push_back(index.row());
    // The selection model does not promise rows from top to bottom, for instance when they were
    // picked one by one with Ctrl.
    std::sort(shown.begin(), shown.end());
    QString text;
    for (const int row : shown) {
        for (int column = 0; column < FindingsModel::ColumnCount; ++column) {
            text += filter_->index(row, column).data(Qt::DisplayRole).toString();
            // Tabs between the columns and a line end after the last one, so that a spreadsheet
            // takes the text as cells.
            text += column + 1 < FindingsModel::ColumnCount ? QLatin1Char('\t') : QLatin1Char('\n');
        }
    }
    QGuiApplication::clipboard()->setText(text);
}

TFRegisterMap& TFCheckConfig::register_map() {
    // Built on first use and then kept, so later calls return the same form. It is a child of this
    // dialog but owned by the member pointer, which deletes it before the base class deletes its
    // remaining children.
    if (!map_form_) {
        map_form_ = std::make_unique<TFRegisterMap>(gui::FormContext{context_.ws, services_, this});
        // Looks open_place_ up at each call instead of copying it, so an opener set after the map
        // was built is used as well. Unlike open_finding, this path does not run the check again.
        map_form_->set_place_opener([this](const Place& place) {
            if (open_place_)
                open_place_(place);
        });
    }
    return *map_form_;
}

void TFCheckConfig::show_register_map() {
    services_.dialogs.run(register_map());
}

}  // namespace plexor::check_view
