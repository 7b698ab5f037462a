/*
 * Runs the Register Map window: a table of the project's register uses that can be filtered and
 * sorted, a summary above it, and exports to files or to the browser. Each time the window is
 * shown, refresh reads the configuration again into a new map, which the model, the summary and
 * the exports all share through map_. The table shows the model through a filter, so its row
 * numbers have to be mapped back before they index the map. Opening a use hands its place to
 * open_place_ and then refreshes.
 */
#include "check_view/register_map_form.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include "check/map_format.h"
#include "check_view/check_view_texts.h"
#include "common/atomic_file.h"
#include "gui/plain_text.h"
#include "gui/text_fit.h"

namespace plexor::check_view {

namespace {

constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 620;

QString ranges_text(const check::RegisterMap& map) {
    QString text;
    // A range of one register is written as a single number, so 100 to 103 and 200 alone become
    // "100–103, 200".
    for (const check::UsedRange& range : check::used_ranges(map)) {
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += QString::number(range.first);
        if (range.last != range.first)
            text += QChar(0x2013) + QString::number(range.last);
    }
    return text;
}

QString registers_text(const std::vector<std::uint16_t>& registers) {
    QString text;
    for (const std::uint16_t address : registers) {
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += QString::number(address);
    }
    return text;
}

// "Btn_Export_Csv" for the format "csv".
std::string export_button_name(const MapFormat& format) {
    std::string name = "Btn_Export_" + std::string(format.name);
    // "Btn_Export_" has 11 characters, so index 11 is the first letter of the format's name. The
    // sum only works for a name that starts with a lower-case letter: 'c' - 'a' + 'A' is 'C'.
    name[11] = static_cast<char>(name[11] - 'a' + 'A');
    return name;
}

}  // namespace

TFRegisterMap::TFRegisterMap(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(kClientWidth, kClientHeight), context.parent),
      services_(context.services),
      map_(std::make_unique<check::RegisterMap>()) {
    setObjectName(QString::fromUtf8("TFRegisterMap"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    model_ = new RegisterMapModel(ws_.Lang_Table, this);
    // The map is still empty here. It exists from the start because the model and show_summary use
    // it before the first refresh.
    model_->set_map(map_.get());
    filter_ = new RegisterMapFilter(this);
    filter_->setSourceModel(model_);
    build_body();
    arrange_buttons();
    // The question for a file is held as a function, and export_as only relies on its result: a
    // path, or nothing when the user cancels.
    choose_file_ = [this](const MapFormat& format, QWidget* parent,
                          const std::filesystem::path& proposed)
        -> std::optional<std::filesystem::path> {
        QFileDialog dialog(parent, windowTitle(), QString::fromStdString(proposed.string()),
                           map_text(ws_.Lang_Table, format.filter_entry));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromUtf8(format.suffix.data(),
                                                  static_cast<qsizetype>(format.suffix.size())));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return std::filesystem::path(dialog.selectedFiles().front().toStdString());
    };
    // Has to come after build_body and arrange_buttons, since it sets texts on the widgets they
    // create.
    TFRegisterMap::Set_Lang();
}

TFRegisterMap::~TFRegisterMap() = default;

void TFRegisterMap::build_body() {
    auto* outer = new QVBoxLayout(&body());
    outer->setContentsMargins(16, 10, 16, 4);
    outer->setSpacing(6);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(6);
    L_Filter_ = gui::plain_label(&body(), "L_Filter");
    E_Filter_ = new QLineEdit(&body());
    E_Filter_->setObjectName(QString::fromUtf8("E_Filter"));
    E_Filter_->setClearButtonEnabled(true);
    E_Filter_->setMinimumWidth(220);
    L_Filter_->setBuddy(E_Filter_);
    CB_Only_Twice_ = new QCheckBox(&body());
    CB_Only_Twice_->setObjectName(QString::fromUtf8("CB_Only_Twice"));
    filters->addWidget(L_Filter_);
    filters->addWidget(E_Filter_);
    filters->addSpacing(12);
    filters->addWidget(CB_Only_Twice_);
    filters->addStretch(1);
    outer->addLayout(filters);

    L_Summary_ = gui::plain_label(&body(), "L_Summary");
    L_Summary_->setWordWrap(true);
    L_Summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(L_Summary_);

    LV_Map_ = new QTableView(&body());
    // A list to read, not a grid to fill: Tab leaves it, the arrows move in it.
    LV_Map_->setTabKeyNavigation(false);
    LV_Map_->setObjectName(QString::fromUtf8("LV_Map"));
    // The view gets the filter, not the model, so every row and index it reports counts the rows
    // as filtered and sorted. It is set before sorting is switched on, because sorting acts on the
    // view's current model.
    LV_Map_->setModel(filter_);
    LV_Map_->setSortingEnabled(true);
    LV_Map_->sortByColumn(RegisterMapModel::Address, Qt::AscendingOrder);
    LV_Map_->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_Map_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_Map_->setWordWrap(false);
    LV_Map_->verticalHeader()->hide();
    LV_Map_->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(LV_Map_, 1);
    // Lets eventFilter see the table's key presses before the table does.
    LV_Map_->installEventFilter(this);
    connect(LV_Map_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { open_use(index.row()); });

    L_Written_ = gui::plain_label(&body(), "L_Written");
    L_Written_->setWordWrap(true);
    L_Written_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(L_Written_);

    connect(E_Filter_, &QLineEdit::textChanged, this,
            [this](const QString& text) { filter_->set_text(text); });
    connect(CB_Only_Twice_, &QCheckBox::toggled, this,
            [this](bool only) { filter_->set_only_duplicates(only); });
}

// Export CSV, HTML and Markdown and Open in Browser from the left, Close on
// the right.
void TFRegisterMap::arrange_buttons() {
    empty_button_row();
    const auto add = [this](const char* name) { return &add_band_button(name); };
    QHBoxLayout* layout = &button_row();
    for (const MapFormat& format : check::kMapFormats) {
        QPushButton* button = add(export_button_name(format).c_str());
        Btn_Export_.push_back(button);
        // The captured reference leads to the element of kMapFormats, not to the loop variable, so
        // it stays valid after the loop.
        connect(button, &QPushButton::clicked, this, [this, &format] { export_as(format); });
    }
    Btn_Browser_ = add("Btn_Browser");
    layout->addStretch(1);
    layout->addWidget(&ok_button());
    cancel_button().hide();
    connect(&ok_button(), &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Browser_, &QPushButton::clicked, this, [this] { open_in_browser(); });
}

void TFRegisterMap::Set_Lang() {
    const language::LangTable& texts = ws_.Lang_Table;
    setWindowTitle(map_text(texts, kMapCaption));
    sw_desc().setText(map_text(texts, kMapDescription));
    gui::set_caption(ok_button(), map_text(texts, kMapClose));
    L_Filter_->setText(map_text(texts, kFilterLabel));
    gui::set_hint(*E_Filter_, map_text(texts, kFilterLabel));
    gui::set_caption(*CB_Only_Twice_, map_text(texts, kOnlyUsedTwice));
    // Button i belongs to format i because arrange_buttons created the buttons in the order of
    // kMapFormats.
    for (std::size_t i = 0; i < Btn_Export_.size(); ++i)
        gui::set_fitting_caption(*Btn_Export_[i], map_text(texts, check::kMapFormats[i].export_entry),
                                 gui::kBandButtonWidth);
    gui::set_fitting_caption(*Btn_Browser_, map_text(texts, kOpenInBrowser), gui::kBandButtonWidth);
    model_->retranslate();
    show_summary();
}

void TFRegisterMap::showEvent(QShowEvent* event) {
    // A message about an export from an earlier showing would be out of date.
    L_Written_->clear();
    // The map is read before the window is sized, as widen_to_columns measures the column widths
    // that refresh sets.
    refresh();
    widen_to_columns();
    BandedDialog::showEvent(event);
    E_Filter_->setFocus(Qt::OtherFocusReason);
}

// Replaces the map with one read anew from the project folder. References into the old map, such
// as a use or its place, are invalid afterwards.
void TFRegisterMap::refresh() {
    auto fresh = std::make_unique<check::RegisterMap>(
        check::Register_Map(*compiler::Read_Configuration(ws_.Project_Dir), ws_.Lang_Table));
    // The model changes over to the new map before the old one is destroyed by the next line; the
    // other way round it would point at freed memory in between. Moving the pointer does not move
    // the map, so the address given here stays right.
    model_->set_map(fresh.get());
    map_ = std::move(fresh);
    LV_Map_->resizeColumnsToContents();
    // Keeps one long text from pushing the other columns out of view: a column of 400 pixels is
    // cut to 240, one of 90 stays. Mnemonic is left out of the limit.
    for (int column = 0; column < RegisterMapModel::Mnemonic; ++column)
        LV_Map_->setColumnWidth(column, std::min(LV_Map_->columnWidth(column), 240));
    show_summary();
}

void TFRegisterMap::widen_to_columns() {
    // Every column in view without scrolling, as far as the screen allows;
    // a window the user made wider stays as it is.
    int columns = 0;
    for (int column = 0; column < model_->columnCount(); ++column)
        columns += LV_Map_->columnWidth(column);
    // All the width that is not table content, such as margins and frames.
    const int chrome = width() - LV_Map_->viewport()->width();
    // Room for the vertical scroll bar is added as well. With columns of 1100, other parts of 40
    // and a bar of 15, the window wants 1155 pixels; a screen with 1100 available limits it to
    // that.
    const int wanted = columns + chrome + LV_Map_->verticalScrollBar()->sizeHint().width();
    const int most = screen() != nullptr ? screen()->availableGeometry().width() : wanted;
    if (wanted > width())
        resize(std::min(wanted, most), height());
}

void TFRegisterMap::show_summary() {
    const language::LangTable& texts = ws_.Lang_Table;
    const QString none = map_text(texts, kNone);
    const QString ranges = ranges_text(*map_);
    const QString twice = registers_text(check::conflicting_registers(*map_));
    std::size_t registers = 0;
    // Both ends belong to the range, hence the + 1: 100 to 103 are 4 registers. The number of uses
    // is shown beside this sum and can differ from it, since one register may have several uses.
    for (const check::UsedRange& range : check::used_ranges(*map_))
        registers += static_cast<std::size_t>(range.last - range.first + 1);
    L_Summary_->setText(
        map_text(texts, kUseCount).arg(registers).arg(map_->uses.size()) + QLatin1String("   ") +
        map_text(texts, kUsedRanges).arg(ranges.isEmpty() ? none : ranges) + QLatin1String("   ") +
        map_text(texts, kUsedTwice).arg(twice.isEmpty() ? none : twice));
}

std::string TFRegisterMap::title() const {
    return check::map_title(ws_.Project_Dir);
}

// Writes the current map in the given format. A failure is reported to the user here, so callers
// only need to stop when it returns false.
bool TFRegisterMap::export_to(const MapFormat& format, const std::filesystem::path& file) {
    const WriteResult written = write_file_atomically(file, format.write(*map_, title()));
    if (!written.ok) {
        services_.messages.show(error_message(
            kMapSlot + kNotWritten,
            ws_.Lang_Table.text(kMapSlot + kNotWritten) + file.string() + ": " + written.reason));
    }
    return written.ok;
}

void TFRegisterMap::open_use(int shown_row) {
    // With a filter or another sort order, row 0 of the table may be row 7 of the model. The
    // model's row is the index into map_->uses, so the shown row must not be used for that.
    const QModelIndex source = filter_->mapToSource(filter_->index(shown_row, 0));
    if (!source.isValid() || !open_place_ ||
        static_cast<std::size_t>(source.row()) >= map_->uses.size())
        return;
    // Copied: reading the map again replaces the uses.
    const Place place = map_->uses[static_cast<std::size_t>(source.row())].place;
    // The configuration may have been changed at the place just opened, so the map is read again
    // afterwards.
    open_place_(place);
    refresh();
}

bool TFRegisterMap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LV_Map_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return with Ctrl, Shift or Alt held is left to the normal handling, as is Return while
        // no row is current.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier &&
            LV_Map_->currentIndex().isValid()) {
            open_use(LV_Map_->currentIndex().row());
            // Ends the event here. Passed on, it could reach the dialog, where Return presses the
            // default button.
            return true;
        }
    }
    return BandedDialog::eventFilter(watched, event);
}

std::filesystem::path TFRegisterMap::proposed_file(const MapFormat& format) const {
    std::error_code ec;
    // Proposes the folder of the last successful export, or the project folder before the first
    // one or when that folder is gone. Passing ec makes a failed check count as "not a directory"
    // instead of throwing.
    const std::filesystem::path folder =
        !last_dir_.empty() && std::filesystem::is_directory(last_dir_, ec) ? last_dir_
                                                                         : ws_.Project_Dir;
    return folder / (ws_.Project_Name + "." + std::string(format.suffix));
}

void TFRegisterMap::export_as(const MapFormat& format) {
    // A cancelled question and a failed write both end here, leaving last_dir_ and the message
    // line as they were.
    const auto file = choose_file_(format, this, proposed_file(format));
    if (!file || !export_to(format, *file))
        return;
    last_dir_ = file->parent_path();
    // Said where it happened, not in a box to click away.
    L_Written_->setText(
        map_text(ws_.Lang_Table, kWrittenTo).arg(QString::fromStdString(file->string())));
}

void TFRegisterMap::open_in_browser() {
    // The temporary folder is made on first use and kept for later calls, which write the same
    // page over again. It is a member because QTemporaryDir deletes its folder when destroyed, and
    // the browser may load the page after this method has returned. If creating it failed earlier,
    // it is tried again.
    if (!page_dir_ || !page_dir_->isValid())
        page_dir_ = std::make_unique<QTemporaryDir>();
    if (!page_dir_->isValid()) {
        services_.messages.show(error_message(
            kMapSlot + kNotWritten,
            ws_.Lang_Table.text(kMapSlot + kNotWritten) + page_dir_->errorString().toStdString()));
        return;
    }
    const std::filesystem::path page =
        std::filesystem::path(page_dir_->path().toStdString()) / "register-map.html";
    // The result is dereferenced without a check, so kMapFormats has to keep a format named
    // "html".
    if (!export_to(*check::map_format_named("html"), page))
        return;
    const std::string url =
        QUrl::fromLocalFile(QString::fromStdString(page.string())).toString().toStdString();
    if (!services_.browser.open(url)) {
        services_.messages.show(error_message(kMapSlot + kBrowserFailed,
                                              ws_.Lang_Table.text(kMapSlot + kBrowserFailed)));
    }
}

}  // namespace plexor::check_view
