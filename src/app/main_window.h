#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>

#include "app/about_form.h"
#include "app/gui_services.h"
#include "app/main_actions.h"
#include "app/new_project_form.h"
#include "app/open_conf_form.h"
#include "app/soft_options_form.h"
#include "compiler/project_compiler.h"
#include "editors/forms/emcy_access_form.h"
#include "editors/forms/emcy_define_form.h"
#include "editors/forms/node_guard_form.h"
#include "editors/forms/par_gen_form.h"
#include "editors/forms/pdo_receive_form.h"
#include "editors/forms/pdo_transmit_form.h"
#include "editors/forms/rpdo_define_form.h"
#include "editors/forms/sdo_client_form.h"
#include "editors/forms/sdo_server_form.h"
#include "editors/forms/tpdo_define_form.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"
#include "workspace/workspace.h"

namespace plexor::app {

// The sixteen forms created after the main window, in creation order. They
// live as long as the main window and are shown again and again.
struct OtherForms {
    std::unique_ptr<update::TFBootSer> BootSer;
    std::unique_ptr<update::TFBootTCP> BootTCP;
    std::unique_ptr<TFNew_Project> New_Project;
    std::unique_ptr<TFOpenConf> OpenConf;
    std::unique_ptr<TFAbout> About;
    std::unique_ptr<TFSoftOptions> SoftOptions;
    std::unique_ptr<editors::TFParGen> ParGen;
    std::unique_ptr<editors::TFSDOClient> SDOClient;
    std::unique_ptr<editors::TFSDOServer> SDOServer;
    std::unique_ptr<editors::TFEMCYAccess> EMCYAccess;
    std::unique_ptr<editors::TFEMCYDefine> EMCYDefine;
    std::unique_ptr<editors::TFPDOReceive> PDOReceive;
    std::unique_ptr<editors::TFRPDODefine> RPDODefine;
    std::unique_ptr<editors::TFPDOTransmit> PDOTransmit;
    std::unique_ptr<editors::TFTPDODefine> TPDODefine;
    std::unique_ptr<editors::TFNodeGuard> NodeGuard;
};

// The main window: identity, the active configuration and the numbered
// steps. Creating it runs the workspace start-up in `exe_dir` and then
// creates the other forms.
class TFPlexoreFirmWare final : public QWidget {
  public:
    TFPlexoreFirmWare(workspace::Workspace& ws, const std::filesystem::path& exe_dir,
                      GuiServices services);
    ~TFPlexoreFirmWare() override;

    void Set_Lang();
    // Recaptions every form from the language table.
    void Change_Language();
    void HardwareChange();
    void Btn_Click(MainButton button);

    OtherForms& forms() { return forms_; }
    QTimer& update_timer() { return *Timer_Update_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void create_controls();
    void create_other_forms();
    void show_configuration_lines();
    void apply_update_timer();
    void Create_New_Project();
    void Open_Project();
    void show_par_gen();
    void show_options();
    // Save_Setting, reporting a file that cannot be written.
    void save_settings();
    void Build_EDS_File();
    void Update_Device();
    void Timer_UpdateTimer();
    void L_QuenlixClick();
    void show_editor(QDialog& form);
    QString text(int slot) const;

    workspace::Workspace& ws_;
    GuiServices services_;
    bool shown_once_ = false;

    QLabel* L_SW_Code_ = nullptr;
    QLabel* L_SW_Desc_ = nullptr;
    QLabel* LL_Update_ = nullptr;
    QLabel* L_Begin_ = nullptr;
    QLabel* L_Name_Conf_ = nullptr;
    QLabel* L_Name_Conf_L2_ = nullptr;
    std::array<QLabel*, 9> L_Step_{};
    QLabel* L_Quenlix_ = nullptr;
    QPushButton* Btn_Update_USB_ = nullptr;  // never shown
    QTimer* Timer_Update_ = nullptr;
    std::array<QAbstractButton*, kMainButtonCount> buttons_{};

    // Kept for the run: its image buffers are allocated once.
    std::unique_ptr<compiler::ProjectCompiler> compiler_ =
        std::make_unique<compiler::ProjectCompiler>();
    OtherForms forms_;
};

}  // namespace plexor::app
