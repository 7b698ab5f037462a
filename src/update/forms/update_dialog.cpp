#include "update/forms/update_dialog.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLayout>
#include <QShowEvent>

#include "gui/external_program.h"
#include "gui/plain_text.h"
#include "platform/start_failure.h"
#include "update/forms/system_updater_services.h"
#include "update/update_messages.h"

namespace plexor::update {

// "Back", the options page's way to the first page.
constexpr int kBackSlot = 1809;

namespace {

// The client area is 350 wide; it is a little taller than the window the
// steps were first laid out for, so that the last step line stands clear of
// the button band at today's desktop font sizes.
constexpr QSize kClientSize(350, 250);

// Room around a caption: the options page's band holds three buttons in the
// dialog's narrow width.
constexpr int kTightButtonPadding = 18;

QString name_of(const char* name) {
    return QString::fromUtf8(name);
}

}  // namespace

UpdateDialog::UpdateDialog(const gui::FormContext& context, SharedSlots shared_slots)
    : BandedDialog(context.ws, kClientSize, context.parent),
      workspace_(context.ws),
      messages_(context.services.messages),
      slots_(shared_slots) {
    if (context.services.updater != nullptr) {
        updater_ = context.services.updater;
    } else {
        own_services_ = std::make_unique<SystemUpdaterServices>();
        updater_ = &own_services_->services();
    }
    layout()->activate();  // the body's place in the client area
    body_top_ = body().mapTo(this, QPoint(0, 0)).y();

    next_button().setObjectName(name_of("Btn_Next"));
    L_Options_ = add_label(2, "L_Options", 16, 75);
    CB_Firmware_ = add_control<QCheckBox>(2, "CB_Firmware", 36, 96);
    CB_Read_Firm_ = add_control<QCheckBox>(2, "CB_Read_Firm", 56, 119);
    CB_Conf_ = add_control<QCheckBox>(2, "CB_Conf", 36, 142);
    CB_Read_Conf_ = add_control<QCheckBox>(2, "CB_Read_Conf", 56, 165);
    for (QCheckBox* box : {CB_Firmware_, CB_Read_Firm_, CB_Conf_, CB_Read_Conf_}) {
        box->setChecked(true);  // never reset afterwards: the choice holds for the run
    }

    // The update button stands at the left end of the button band.
    Btn_Update_ = new QPushButton(&button_band());
    Btn_Update_->setObjectName(name_of("Btn_Update"));
    Btn_Update_->setAutoDefault(false);
    button_row().insertWidget(0, Btn_Update_);
    // The options page leads back to the first page, and Cancel stays.
    Btn_Back_ = new QPushButton(&button_band());
    Btn_Back_->setObjectName(name_of("Btn_Back"));
    button_row().insertWidget(button_row().indexOf(&cancel_button()), Btn_Back_);
    connect(Btn_Back_, &QPushButton::clicked, this, [this] { show_page(1); });
    setFixedSize(size());
}

UpdateDialog::~UpdateDialog() = default;

QLabel* UpdateDialog::add_label(int page, const char* name, int left, int top) {
    auto* label = add_control<QLabel>(page, name, left, top);
    label->setTextFormat(Qt::PlainText);  // language texts are not markup
    return label;
}

void UpdateDialog::place(QWidget& widget, int page, const char* name, int left, int top) {
    widget.setObjectName(name_of(name));
    widget.move(left, top - body_top_);
    pages_[page - 1].push_back(&widget);
}

void UpdateDialog::show_page(int page) {
    page_ = page;
    for (int p = 1; p <= 2; ++p) {
        for (QWidget* widget : pages_[p - 1]) {
            widget->setVisible(p == page);
        }
    }
    next_button().setVisible(page == 1);
    Btn_Back_->setVisible(page == 2);
    Btn_Update_->setVisible(page == 2);
}

Update_Flags UpdateDialog::options() const {
    return {CB_Firmware_->isChecked(), CB_Read_Firm_->isChecked(), CB_Conf_->isChecked(),
            CB_Read_Conf_->isChecked()};
}

void UpdateDialog::Set_Lang_Shared() {
    L_Options_->setText(text(slots_.options));
    gui::set_caption(*CB_Firmware_, text(slots_.firmware));
    gui::set_caption(*CB_Read_Firm_, text(slots_.read_firmware));
    gui::set_caption(*CB_Conf_, text(slots_.configuration));
    gui::set_caption(*CB_Read_Conf_, text(slots_.read_configuration));
    gui::set_caption(cancel_button(), text(slots_.cancel));
    gui::set_caption(next_button(), text(slots_.next));
    gui::set_caption(*Btn_Update_, text(slots_.update));
    gui::set_caption(*Btn_Back_, text(kBackSlot));
    // Three buttons share the narrow band of the options page: Back and
    // Cancel as wide as their captions need.
    for (QPushButton* button : {Btn_Back_, &cancel_button()}) {
        const int needed =
            button->fontMetrics().horizontalAdvance(button->text()) + kTightButtonPadding;
        button->setMinimumWidth(std::min(gui::kBandButtonWidth, needed));
        button->setMaximumWidth(std::max(gui::kBandButtonWidth, needed));
    }
    // Some room around the longest caption of the band.
    Btn_Update_->setMinimumWidth(Btn_Update_->fontMetrics().horizontalAdvance(Btn_Update_->text()) +
                                 kTightButtonPadding);
}

void UpdateDialog::fit_texts() {
    for (const auto& page : pages_) {
        for (QWidget* widget : page) {
            if (qobject_cast<QLabel*>(widget) != nullptr ||
                qobject_cast<QCheckBox*>(widget) != nullptr) {
                widget->adjustSize();
            }
        }
    }
}

void UpdateDialog::start_updater(const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments,
                                 const UpdaterSlots& updater_slots) {
    const language::LangTable& table = workspace_.Lang_Table;
    const std::int64_t limit_ms = platform::kStartProgramLimitMs;
    const platform::ProgramRun run = gui::run_updater(
        updater_->launcher, updater_->clock, program, arguments, platform::ProgramWindow::Shown,
        this, limit_ms, [&](std::int64_t elapsed_ms, std::int64_t limit) {
            return QString::fromStdString(
                updater_wait_text(table, updater_slots, program, elapsed_ms, limit));
        });
    if (!run.started()) {
        messages_.show(updater_not_started(table, updater_slots.not_started, program,
                                           platform::start_failure_reason(program)));
        return;
    }
    if (const auto report = updater_run_report(table, updater_slots, program, run, limit_ms))
        messages_.show(*report);
}

bool UpdateDialog::firmware_present(std::span<const std::filesystem::path> images,
                                    const UpdaterSlots& updater_slots) {
    if (const auto missing =
            firmware_missing(workspace_.Lang_Table, updater_slots, options(), images)) {
        messages_.show(*missing);
        return false;
    }
    return true;
}

void UpdateDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        FormShow();
    }
    BandedDialog::showEvent(event);
}

}  // namespace plexor::update
