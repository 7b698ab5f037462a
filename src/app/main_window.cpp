#include "app/main_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>
#include <string>

#include "app/soft_options_form.h"
#include "check_view/check_config_form.h"
#include "gui/place_editor.h"
#include "gui/qt_translations.h"
#include "gui/screen_place.h"
#include "common/folder_stamps.h"
#include "common/product.h"
#include "eds/dcf_writer.h"
#include "compiler/compile_project.h"
#include "documents/document_specs.h"
#include "documents/stored_rows.h"
#include "eds/eds_writer.h"
#include "gui/drawn_icons.h"
#include "gui/form_style.h"
#include "gui/link_label.h"
#include "gui/plain_text.h"
#include "gui/rule_line.h"
#include "options/maker_web.h"

namespace plexor::app {

namespace {

using gui::product_text;

constexpr int kClientWidth = 694;
constexpr int kStepButtonWidth = 170;
constexpr int kStepButtonHeight = 36;
constexpr int kImageButtonSize = 50;
constexpr int kCreateBinTop = 464;
// The first check for a newer version comes a minute after the timer is
// enabled, each later one two hours after the previous.
constexpr int kFirstCheckMs = 60000;
constexpr int kLaterCheckMs = 7200000;

struct StepButtonPlace {
    MainButton button;
    int left;
    int top;
    int caption_slot;
    int width = kStepButtonWidth;
};

// The step buttons: position and caption.
constexpr StepButtonPlace kStepButtons[] = {
    {MainButton::New, 80, 112, 15},          {MainButton::Open, 258, 112, 16},
    {MainButton::Prm_Gen, 80, 156, 20},      {MainButton::SDO_Client, 80, 200, 22},
    {MainButton::SDO_Server, 258, 200, 23},
    // Beside the SDO client table: the objects its rows name.
    {MainButton::Nodes, 436, 200, 2121},
    {MainButton::EMCY_Rec, 80, 244, 24},
    {MainButton::EMCY_Def, 258, 244, 25},    {MainButton::PDO_Rec, 80, 288, 26},
    {MainButton::PDO_Rec_Def, 258, 288, 1801}, {MainButton::PDO_Tra, 80, 332, 28},
    {MainButton::PDO_Tra_Def, 258, 332, 1802}, {MainButton::NodeGuard, 80, 376, 30},
    {MainButton::EDS_File, 80, 420, 31},       {MainButton::DCF_File, 258, 420, 36},
    {MainButton::CreateBin, 80, kCreateBinTop, 17},
    // Beside Update Device: the last look before the device is written.
    {MainButton::Check_Config, 258, kCreateBinTop, 37},
    // Beside the check: the configuration running, on its twin or the
    // device; short enough to leave the home page link level with Step 9 free.
    {MainButton::Live, 436, kCreateBinTop, 2200, 120},
};

// "Written: %1", the line under the rule after EDS File and DCF File.
constexpr int kWrittenSlot = 1808;

// "%1 rows", "1 row" and "empty": what a step's document holds, on a second
// line under the step's caption.
constexpr int kStepRowsSlot = 1820;
constexpr int kStepOneRowSlot = 1821;
constexpr int kStepEmptySlot = 1822;

// A caption the window keeps on a button it never shows.
constexpr int kUnshownCaptionSlot = 32;

struct ImageButtonPlace {
    MainButton button;
    int left;
    QIcon (*icon)();
    int hint_slot;
};

const ImageButtonPlace kImageButtons[] = {
    {MainButton::Info, 516, gui::information_icon, 12},
    {MainButton::Opz, 574, gui::options_icon, 13},
    {MainButton::Close, 632, gui::close_icon, 14},
};

QString name_of(std::string_view name) {
    return product_text(name);
}

QLabel* place_label(QWidget* parent, const char* name, int left, int top) {
    QLabel* label = gui::plain_label(parent, name);
    label->move(left, top);
    return label;
}

bool is_enter(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Enter || key == Qt::Key_Return;
}

void set_label_text(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
}

// A file written whose folder could not be synced: said, not taken for a
// failure, so that it is not written again over itself.
constexpr int kTextUnconfirmedWrite = 2003;
Message unconfirmed_write_message(const language::LangTable& texts, const std::string& reason) {
    return warning_message(kTextUnconfirmedWrite, texts.text(kTextUnconfirmedWrite) + reason);
}

}  // namespace

TFPlexoreFirmWare::TFPlexoreFirmWare(workspace::Workspace& ws, const std::filesystem::path& root,
                                     gui::GuiServices services)
    : QWidget(nullptr), ws_(ws), services_(services) {
    ws_.Lang_Table.clear();
    create_controls();

    root_problem_ = workspace::start_up(ws_, root);
    apply_update_timer();
    set_label_text(*L_SW_Code_, product_text(SW_Code));
    set_label_text(*L_SW_Desc_, product_text(SW_Description));
    forms_ = main_forms();
    show_configuration_lines();
    Set_Lang();
}

gui::ModalForm& TFPlexoreFirmWare::made(MainForm& entry) {
    if (!entry.form) {
        entry.form = entry.place.create(gui::FormContext{ws_, services_, this});
        if (auto* options_form = dynamic_cast<TFSoftOptions*>(entry.form.get()))
            options_form->set_language_switch([this] { Change_Language(); });
        if (auto* check_form = dynamic_cast<check_view::TFCheckConfig*>(entry.form.get()))
            check_form->set_place_opener([this](const Place& place) { open_document_at(place); });
    }
    return *entry.form;
}

TFPlexoreFirmWare::~TFPlexoreFirmWare() = default;

void TFPlexoreFirmWare::create_controls() {
    setObjectName(QString::fromUtf8("TFPlexoreFirmWare"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    L_SW_Code_ = place_label(this, "L_SW_Code", 16, 8);
    gui::style_code_label(*L_SW_Code_);
    L_SW_Desc_ = place_label(this, "L_SW_Desc", 16, 42);
    gui::style_bold_grey(*L_SW_Desc_);
    LL_Update_ = place_label(this, "LL_Update", 208, 19);
    LL_Update_->setTextFormat(Qt::RichText);
    // The keyboard reaches the link too (Tab, then Enter) while it is shown.
    LL_Update_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    LL_Update_->hide();
    connect(LL_Update_, &QLabel::linkActivated, this,
            [this](const QString& url) { services_.browser.open(url.toStdString()); });

    for (const ImageButtonPlace& place : kImageButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(name_of(button_name(place.button)));
        button->setGeometry(place.left, 8, kImageButtonSize, kImageButtonSize);
        button->setIcon(place.icon());
        button->setIconSize(QSize(36, 36));
        button->setAutoRaise(true);
        // A tool button ignores Enter; the user expects it to act like the
        // other buttons.
        button->installEventFilter(this);
        buttons_[static_cast<std::size_t>(place.button)] = button;
    }

    L_Begin_ = place_label(this, "L_Begin", 16, 84);
    gui::style_bold_grey(*L_Begin_);
    auto* shape2 = new QFrame(this);
    shape2->setObjectName(QString::fromUtf8("Shape2"));
    shape2->setGeometry(80, 70, 348, 36);
    shape2->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape2->setLineWidth(1);
    QPalette silver = shape2->palette();
    silver.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0));
    shape2->setPalette(silver);
    L_Name_Conf_ = place_label(this, "L_Name_Conf", 87, 75);
    L_Name_Conf_L2_ = place_label(this, "L_Name_Conf_L2", 87, 88);
    QFont name_font = L_Name_Conf_L2_->font();
    name_font.setBold(true);
    L_Name_Conf_L2_->setFont(name_font);

    for (int n = 1; n <= 9; ++n) {
        const int top = n < 9 ? 128 + 44 * (n - 1) : 480;
        const std::string name = "L_Step_" + std::to_string(n);
        QLabel* label = place_label(this, name.c_str(), 16, top);
        gui::style_bold_grey(*label);
        L_Step_[static_cast<std::size_t>(n - 1)] = label;
    }

    for (const StepButtonPlace& place : kStepButtons) {
        auto* button = new QPushButton(this);
        button->setObjectName(name_of(button_name(place.button)));
        button->setGeometry(place.left, place.top, place.width, kStepButtonHeight);
        // Enter presses the focused step button (outside a dialog a push
        // button takes Enter only when it is auto-default).
        button->setAutoDefault(true);
        buttons_[static_cast<std::size_t>(place.button)] = button;
    }
    Btn_Update_USB_ = new QPushButton(this);
    Btn_Update_USB_->setObjectName(QString::fromUtf8("Btn_Update_USB"));
    Btn_Update_USB_->hide();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const auto button = static_cast<MainButton>(i);
        connect(buttons_[i], &QAbstractButton::clicked, this,
                [this, button] { Btn_Click(button); });
    }

    // L_Quenlix stands level with L_Step_9.
    L_Quenlix_ = new gui::LinkLabel(this, "L_Quenlix", [this] { L_QuenlixClick(); });
    L_Quenlix_->move(565, L_Step_[8]->y());
    set_label_text(*L_Quenlix_, product_text(Maker_Web_Host));
    // The host is set when the program is built; one longer than the window
    // leaves room for moves left instead of being cut off.
    L_Quenlix_->move(std::min(L_Quenlix_->x(), kClientWidth - L_Quenlix_->width()),
                     L_Quenlix_->y());

    // The rule 51 below the top of Btn_CreateBin, drawn through the middle
    // of a widget three pixels high.
    auto* shape1 = new gui::RuleLine(this, "Shape1", QColor(0xa0, 0xa0, 0xa0));
    shape1->setGeometry(10, kCreateBinTop + 51 - 1, 674, 3);

    // Under the rule: what EDS File and DCF File wrote, and where.
    L_Written_ = gui::plain_label(this, "L_Written");
    L_Written_->setGeometry(16, kCreateBinTop + 62, kClientWidth - 32, 80);
    L_Written_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L_Written_->setWordWrap(true);
    L_Written_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    set_tab_order();

    Timer_Update_ = new QTimer(this);
    Timer_Update_->setObjectName(QString::fromUtf8("Timer_Update"));
    Timer_Update_->setInterval(kFirstCheckMs);
    connect(Timer_Update_, &QTimer::timeout, this, [this] { Timer_UpdateTimer(); });

    setFixedSize(kClientWidth, kCreateBinTop + 152);
}

void TFPlexoreFirmWare::set_tab_order() {
    // The steps from top to bottom, the home page link beside Step 9, then
    // the title band: the update link (while shown) and the image buttons.
    std::vector<QWidget*> chain;
    for (const StepButtonPlace& place : kStepButtons)
        chain.push_back(buttons_[static_cast<std::size_t>(place.button)]);
    chain.push_back(L_Quenlix_);
    chain.push_back(LL_Update_);
    for (const ImageButtonPlace& place : kImageButtons)
        chain.push_back(buttons_[static_cast<std::size_t>(place.button)]);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

QString TFPlexoreFirmWare::text(int slot) const {
    return gui::lang_text(ws_, slot);
}

void TFPlexoreFirmWare::Set_Lang() {
    // Message boxes and file dialogs speak the language of the forms.
    gui::follow_language(ws_.Lang_Table);
    set_label_text(*L_Begin_, text(0));
    for (int n = 1; n <= 8; ++n) {
        set_label_text(*L_Step_[static_cast<std::size_t>(n - 1)], text(n));
    }
    set_label_text(*L_Step_[8], text(21));
    for (const ImageButtonPlace& place : kImageButtons) {
        gui::set_hint(*buttons_[static_cast<std::size_t>(place.button)], text(place.hint_slot));
    }
    show_step_captions();
    // The update link keeps its text until it is set again; the
    // configuration lines follow in Change_Language.
}

void TFPlexoreFirmWare::Change_Language() {
    Set_Lang();
    show_configuration_lines();
    // A form not made yet takes the language when it is made.
    for (const MainForm& entry : forms_) {
        if (entry.form) {
            entry.form->Set_Lang();
            gui::assign_mnemonics(*entry.form);
        }
    }
    if (check_before_write_) {
        check_before_write_->Set_Lang();
        gui::assign_mnemonics(*check_before_write_);
    }
}

void TFPlexoreFirmWare::show_configuration_lines() {
    const workspace::ConfigurationLines lines = workspace::configuration_lines(ws_);
    L_Name_Conf_->setText(QString::fromStdString(lines.first));
    L_Name_Conf_->resize(340, L_Name_Conf_->sizeHint().height());
    L_Name_Conf_L2_->setText(QString::fromStdString(lines.second));
    L_Name_Conf_L2_->resize(340, L_Name_Conf_L2_->sizeHint().height());
    // A long name is cut by the box; the whole of it is the tooltip.
    const QString name = QString::fromStdString(ws_.Project_Name);
    L_Name_Conf_L2_->setToolTip(ws_.has_project() ? name : QString());
    // The window's title, and so the task bar, names the open configuration.
    const QString product = product_text(Main_Title);
    setWindowTitle(ws_.has_project() ? name + QString::fromUtf8(" \u2013 ") + product : product);
    // A step that needs a configuration waits for one.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const auto button = static_cast<MainButton>(i);
        buttons_[i]->setEnabled(!needs_project(button) || ws_.has_project());
    }
    show_step_contents();
}

void TFPlexoreFirmWare::show_step_captions() {
    for (const StepButtonPlace& place : kStepButtons) {
        gui::set_caption(*buttons_[static_cast<std::size_t>(place.button)],
                         text(place.caption_slot));
    }
    gui::set_caption(*Btn_Update_USB_, text(kUnshownCaptionSlot));
    // The keys are the captions' own, whatever the documents hold.
    gui::assign_mnemonics(*this);
    for (const StepButtonPlace& place : kStepButtons) {
        const auto i = static_cast<std::size_t>(place.button);
        const std::optional<std::size_t> rows = step_rows_[i];
        if (!rows)
            continue;
        QString held = *rows == 0   ? text(kStepEmptySlot)
                       : *rows == 1 ? text(kStepOneRowSlot)
                                    : text(kStepRowsSlot).replace(QString::fromUtf8("%1"),
                                                                  QString::number(*rows));
        // A mnemonic marker in a translated count is not a key.
        held.replace(QChar(u'&'), QString::fromUtf8("&&"));
        buttons_[i]->setText(buttons_[i]->text() + QChar(u'\n') + held);
    }
}

void TFPlexoreFirmWare::show_step_contents() {
    step_rows_.fill(std::nullopt);
    if (ws_.has_project()) {
        for (const MainForm& entry : forms_) {
            if (entry.place.document.empty())
                continue;
            for (const documents::DocumentSpec* spec : documents::kAllDocuments) {
                if (spec->file == entry.place.document) {
                    step_rows_[static_cast<std::size_t>(entry.place.opened_by)] =
                        documents::stored_rows(ws_.Project_Dir, *spec);
                }
            }
        }
    }
    show_step_captions();
}

void TFPlexoreFirmWare::HardwareChange() {
    buttons_[static_cast<std::size_t>(MainButton::PDO_Tra_Def)]->setVisible(
        ws_.Active_Device_Type != 0);
}

void TFPlexoreFirmWare::apply_update_timer() {
    if (!ws_.Software_Settings.update_timer_enabled()) {
        Timer_Update_->stop();
    } else if (!Timer_Update_->isActive()) {
        // A running timer keeps its period.
        Timer_Update_->start();
    }
}

void TFPlexoreFirmWare::Timer_UpdateTimer() {
    Timer_Update_->stop();
    // The server is asked off this thread; the answer comes back here.
    update_check_.start([this](bool newer) { show_update_link(newer); });
}

void TFPlexoreFirmWare::show_update_link(bool newer) {
    if (newer) {
        LL_Update_->setText(QString::fromStdString(
            options::link_anchor(options::download_page_url(), ws_.Lang_Table.text(19))));
        LL_Update_->adjustSize();
        LL_Update_->show();
    } else {
        LL_Update_->hide();
    }
    Timer_Update_->setInterval(kLaterCheckMs);
    // The options may have switched the check off while the server was asked.
    if (ws_.Software_Settings.update_timer_enabled())
        Timer_Update_->start();
}

void TFPlexoreFirmWare::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_once_) {
        return;
    }
    shown_once_ = true;
    gui::center_on_screen(*this);
    workspace::CheckHardwareVersion(ws_);
    HardwareChange();
    buttons_[static_cast<std::size_t>(MainButton::New)]->setFocus(Qt::OtherFocusReason);
    if (root_problem_) {
        // Once the window stands, so that the message stands over it.
        QTimer::singleShot(0, this, [this] { services_.messages.show(*root_problem_); });
    }
}

void TFPlexoreFirmWare::closeEvent(QCloseEvent* event) {
    // A settings file that cannot be written must not keep the program open,
    // but the user learns that the choices of this run are not kept.
    save_settings();
    event->accept();
}

void TFPlexoreFirmWare::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Only the window's background answers; a double click on a label passes
    // up here from the label and is not one.
    if (childAt(event->position().toPoint()) != nullptr) {
        return;
    }
    services_.messages.show(plain_message(std::to_string(frameGeometry().height())));
}

bool TFPlexoreFirmWare::eventFilter(QObject* watched, QEvent* event) {
    if (is_enter(*event)) {
        if (auto* button = qobject_cast<QToolButton*>(watched)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFPlexoreFirmWare::L_QuenlixClick() {
    services_.browser.open(options::home_page_url());
}

void TFPlexoreFirmWare::Btn_Click(MainButton button) {
    switch (dispatch(button, ws_.has_project())) {
        case MainAction::ShowForm:
            show_form(button);
            break;
        case MainAction::CloseWindow:
            close();
            break;
        case MainAction::ProjectNotValid:
            services_.messages.show(project_not_valid(ws_.Lang_Table));
            break;
        case MainAction::BuildEdsFile:
            Build_EDS_File();
            break;
        case MainAction::BuildDcfFile:
            Build_DCF_File();
            break;
        case MainAction::UpdateDevice:
            Update_Device();
            break;
    }
}

void TFPlexoreFirmWare::show_form(MainButton button, std::optional<UpdateDialog> update_dialog) {
    for (MainForm& entry : forms_) {
        if (entry.place.opened_by == button && entry.place.update_dialog == update_dialog) {
            const int result = run_form(entry);
            after_form_closed(entry.place.after_close, result);
            return;
        }
    }
}

void TFPlexoreFirmWare::open_document_at(const Place& place) {
    MainForm* entry = form_for_document(forms_, place.document);
    if (!entry)
        return;
    dynamic_cast<gui::PlaceEditor&>(made(*entry)).open_at(place);
    const int result = run_form(*entry);
    after_form_closed(entry->place.after_close, result);
}

int TFPlexoreFirmWare::run_form(MainForm& entry) {
    gui::ModalForm& form = made(entry);
    // An editor's OK writes its documents without a word: the line under
    // the rule names them, as it does for EDS File and DCF File.
    const bool edits_configuration = !entry.place.document.empty() && ws_.has_project();
    const FolderStamps before =
        edits_configuration ? folder_stamps(ws_.Project_Dir) : FolderStamps{};
    const int result = services_.dialogs.run(form);
    if (edits_configuration) {
        const std::vector<std::filesystem::path> written =
            written_since(before, folder_stamps(ws_.Project_Dir));
        if (!written.empty())
            show_written(written);
    }
    return result;
}

void TFPlexoreFirmWare::after_form_closed(AfterClose step, int result) {
    const bool accepted = result == QDialog::Accepted;
    switch (step) {
        case AfterClose::Nothing:
            break;
        case AfterClose::ShowConfiguration:
            if (accepted) {
                // What was written belonged to the configuration shown before.
                L_Written_->clear();
                show_configuration_lines();
                HardwareChange();
                // The configuration to reopen is kept at once: a session that
                // ends without closing the window (a logout, a kill) keeps it.
                save_settings();
            }
            break;
        case AfterClose::ApplyOptions:
            if (accepted) {
                save_settings();
                apply_update_timer();
            }
            break;
        case AfterClose::ReadDeviceType:
            workspace::CheckHardwareVersion(ws_);
            HardwareChange();
            break;
    }
    // A form may have written its document, accepted or not.
    show_step_contents();
}

void TFPlexoreFirmWare::save_settings() {
    const WriteResult saved = workspace::Save_Setting(ws_);
    // A root reported unusable at start-up has been told once already.
    if (!saved.ok && !root_problem_)
        services_.messages.show(error_message(Message::kNoSlot, saved.reason));
}

std::unique_ptr<const compiler::Configuration> TFPlexoreFirmWare::checked_before_writing() {
    if (!check_before_write_) {
        check_before_write_ = std::make_unique<check_view::TFCheckBeforeWrite>(
            gui::FormContext{ws_, services_, this});
    }
    auto configuration =
        check_view::check_before_writing(ws_, services_.dialogs, *check_before_write_);
    if (configuration)
        return configuration;
    // A finding double-clicked there opens its editor at that place.
    if (const std::optional<Place> place = check_before_write_->take_chosen_place())
        open_document_at(*place);
    return nullptr;
}

std::filesystem::path TFPlexoreFirmWare::write_folder() const {
    std::error_code ec;
    if (!last_write_dir_.empty() && std::filesystem::is_directory(last_write_dir_, ec))
        return last_write_dir_;
    return ws_.Project_Dir;
}

void TFPlexoreFirmWare::show_written(const std::filesystem::path& file) {
    last_write_dir_ = file.parent_path();
    show_written(std::vector<std::filesystem::path>{file});
}

void TFPlexoreFirmWare::show_written(const std::vector<std::filesystem::path>& files) {
    QString paths;
    for (const std::filesystem::path& file : files) {
        if (!paths.isEmpty())
            paths += QString::fromUtf8(", ");
        paths += QString::fromStdString(file.string());
    }
    L_Written_->setText(text(kWrittenSlot).replace(QString::fromUtf8("%1"), paths));
}

void TFPlexoreFirmWare::Build_EDS_File() {
    const auto configuration = checked_before_writing();
    if (!configuration)
        return;
    // The configuration's name, in the folder written to last (the
    // configuration's own at first): the file the user most likely wants.
    const auto target =
        services_.eds_file.choose(this, write_folder() / (ws_.Project_Name + ".eds"));
    if (!target) {
        return;
    }
    const eds::EdsResult result = eds::Write_EDS_File(
        *configuration, *target, device_type_number(configuration->device_type), eds::local_now());
    if (!result.ok()) {
        services_.messages.show(error_message(Message::kNoSlot, result.error->message));
        return;
    }
    if (!result.unconfirmed.empty())
        services_.messages.show(unconfirmed_write_message(ws_.Lang_Table, result.unconfirmed));
    show_written(*target);
}

void TFPlexoreFirmWare::Build_DCF_File() {
    const auto configuration = checked_before_writing();
    if (!configuration)
        return;
    const auto target = services_.eds_file.choose_dcf(
        this, write_folder(), eds::configuration_name(ws_.Project_Dir) + ".dcf");
    if (!target) {
        return;
    }
    eds::DcfOptions options;
    options.device_type = device_type_number(configuration->device_type);
    options.now = eds::local_now();
    const eds::EdsResult result = eds::Write_DCF_File(*configuration, *target, options);
    if (!result.ok()) {
        services_.messages.show(error_message(Message::kNoSlot, result.error->message));
        return;
    }
    if (!result.unconfirmed.empty())
        services_.messages.show(unconfirmed_write_message(ws_.Lang_Table, result.unconfirmed));
    show_written(*target);
}

void TFPlexoreFirmWare::Update_Device() {
    const auto configuration = checked_before_writing();
    if (!configuration)
        return;
    // The images of an earlier build must never reach the device.
    const compiler::BuildResult built =
        compiler::Compile_And_Write(*compiler_, *configuration, services_.messages);
    if (!built.ok()) {
        services_.messages.show(error_message(Message::kNoSlot, built.failure_text()));
        return;
    }
    show_form(MainButton::CreateBin,
              update_dialog_for(device_type_number(configuration->device_type)));
}

}  // namespace plexor::app
