#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/main_actions.h"
#include "app/main_forms.h"
#include "app/version_check_runner.h"
#include "check/findings.h"
#include "check_view/check_before_write_form.h"
#include "compiler/project_compiler.h"
#include "gui/gui_services.h"
#include "workspace/workspace.h"

namespace plexor::app {

// The main window: identity, the active configuration and the numbered
// steps. Creating it runs the workspace start-up in the workspace root `root`
// and then creates the other forms. A root that cannot be used is reported
// once, when the window is first shown.
class TFPlexoreFirmWare final : public QWidget {
  public:
    TFPlexoreFirmWare(workspace::Workspace& ws, const std::filesystem::path& root,
                      gui::GuiServices services);
    ~TFPlexoreFirmWare() override;

    void Set_Lang();
    // Recaptions every form from the language table.
    void Change_Language();
    void HardwareChange();
    void Btn_Click(MainButton button);

    // The other form of type `Form`, made now if it was not yet; nothing when
    // the main window has no such form.
    template <class Form>
    Form* form() {
        for (MainForm& entry : forms_) {
            if (*entry.place.type == typeid(Form))
                return static_cast<Form*>(&made(entry));
        }
        return nullptr;
    }
    QTimer& update_timer() { return *Timer_Update_; }
    // The periodic check for a newer version, run by Timer_Update.
    void Timer_UpdateTimer();
    // Shows the editor of the place's document at that place, as the
    // findings window asks; nothing for a document no form edits.
    void open_document_at(const Place& place);
    // Shows the form and returns how it closed; what an editor wrote in the
    // configuration's folder is named under the rule.
    int run_form(MainForm& entry);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void create_controls();
    void set_tab_order();
    void show_configuration_lines();
    // Counts the rows of each step's document and shows them on its button.
    void show_step_contents();
    void show_step_captions();
    void apply_update_timer();
    // Shows the form that `button` opens (Update Device: the one for
    // `update_dialog`), then does what its place asks.
    void show_form(MainButton button, std::optional<UpdateDialog> update_dialog = std::nullopt);
    void after_form_closed(AfterClose step, int result);
    // Save_Setting, reporting a file that cannot be written.
    void save_settings();
    // The check before EDS File and Update Device write anything: the
    // configuration checked, for them to write, or null when they stop.
    std::unique_ptr<const compiler::Configuration> checked_before_writing();
    void Build_EDS_File();
    // DCF File: asks where, proposing the configuration's name, after the check.
    void Build_DCF_File();
    void Update_Device();
    // The periodic check's answer: the link to the download page or none,
    // and the next check in two hours.
    void show_update_link(bool newer);
    void L_QuenlixClick();
    QString text(int slot) const;

    workspace::Workspace& ws_;
    gui::GuiServices services_;
    bool shown_once_ = false;
    std::optional<Message> root_problem_;

    QLabel* L_SW_Code_ = nullptr;
    QLabel* L_SW_Desc_ = nullptr;
    QLabel* LL_Update_ = nullptr;
    QLabel* L_Begin_ = nullptr;
    QLabel* L_Name_Conf_ = nullptr;
    QLabel* L_Name_Conf_L2_ = nullptr;
    std::array<QLabel*, 9> L_Step_{};
    QLabel* L_Quenlix_ = nullptr;
    QLabel* L_Written_ = nullptr;  // the files last written: EDS, DCF or an editor's
    // Where EDS File and DCF File last wrote: their dialogs start there.
    std::filesystem::path last_write_dir_;
    std::filesystem::path write_folder() const;
    void show_written(const std::filesystem::path& file);
    void show_written(const std::vector<std::filesystem::path>& files);
    QPushButton* Btn_Update_USB_ = nullptr;  // never shown
    QTimer* Timer_Update_ = nullptr;
    std::array<QAbstractButton*, kMainButtonCount> buttons_{};
    // The rows each step's document holds; nothing when it has none to count.
    std::array<std::optional<std::size_t>, kMainButtonCount> step_rows_{};

    // Kept for the run: its image buffers are allocated once.
    std::unique_ptr<compiler::ProjectCompiler> compiler_ =
        std::make_unique<compiler::ProjectCompiler>();
    // The form of `entry`, made on its first use.
    gui::ModalForm& made(MainForm& entry);

    std::vector<MainForm> forms_;
    std::unique_ptr<check_view::TFCheckBeforeWrite> check_before_write_;  // made on first use
    BackgroundVersionCheck update_check_{services_.http};
};

}  // namespace plexor::app
