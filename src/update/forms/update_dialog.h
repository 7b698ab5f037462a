#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/banded_dialog.h"
#include "gui/modal_form.h"
#include "update/update_flags.h"
#include "update/update_messages.h"

namespace plexor::update {

// The language slots of the controls both update dialogs share.
struct SharedSlots {
    int options;
    int firmware;
    int read_firmware;
    int configuration;
    int read_configuration;
    int cancel;
    int next;
    int update;
};

class SystemUpdaterServices;

// What both update dialogs are: a first page that identifies the device and
// an options page with the four update options and the button that starts
// the updater, in one window. Controls stand at fixed places of the client
// area; only the controls of the page shown are visible.
class UpdateDialog : public gui::BandedDialog {
  public:
    ~UpdateDialog() override;

  protected:
    UpdateDialog(const gui::FormContext& context, SharedSlots shared_slots);

    // Makes `widget` a control of page `page` (1 or 2) at `left`, `top` of
    // the client area.
    template <class Widget>
    Widget* add_control(int page, const char* name, int left, int top) {
        auto* widget = new Widget(&body());
        place(*widget, page, name, left, top);
        return widget;
    }
    QLabel* add_label(int page, const char* name, int left, int top);
    void show_page(int page);
    int page() const { return page_; }

    // The options as the check boxes show them.
    Update_Flags options() const;
    void Set_Lang_Shared();
    // Labels and check boxes as wide as their texts, after a caption change.
    void fit_texts();
    // Runs the updater and waits for it, the progress window saying what it
    // waits for; then reports how it ended, or that it could not be started
    // (with its path and the reason).
    void start_updater(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments,
                       const UpdaterSlots& updater_slots);
    // Update Firmware ticked while a firmware image is missing: refused,
    // naming it. True when the update may go on.
    bool firmware_present(std::span<const std::filesystem::path> images,
                          const UpdaterSlots& updater_slots);

    const gui::UpdaterServices& updater() const { return *updater_; }
    MessageSink& messages() { return messages_; }
    workspace::Workspace& workspace() { return workspace_; }
    QPushButton& next_button() { return ok_button(); }
    QPushButton& update_button() { return *Btn_Update_; }
    QPushButton& back_button() { return *Btn_Back_; }

    // Show (FormShow) runs at each showing, before the dialog is painted.
    virtual void FormShow() = 0;
    void showEvent(QShowEvent* event) override;

  private:
    void place(QWidget& widget, int page, const char* name, int left, int top);

    workspace::Workspace& workspace_;
    MessageSink& messages_;
    std::unique_ptr<SystemUpdaterServices> own_services_;
    const gui::UpdaterServices* updater_;
    SharedSlots slots_;
    int body_top_ = 0;
    int page_ = 1;
    std::vector<QWidget*> pages_[2];

    QLabel* L_Options_;
    QCheckBox* CB_Firmware_;
    QCheckBox* CB_Read_Firm_;
    QCheckBox* CB_Conf_;
    QCheckBox* CB_Read_Conf_;
    QPushButton* Btn_Update_;
    QPushButton* Btn_Back_ = nullptr;
};

}  // namespace plexor::update
