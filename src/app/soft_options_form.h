#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <functional>

#include "app/version_check_runner.h"
#include "gui/banded_dialog.h"
#include "options/language_pages.h"
#include "options/soft_options.h"

namespace plexor::app {

// The software options: the language, six to a page with their flags; the
// internet connection and the check for a newer version; the two table
// settings. A confirmed language is in use at once in every form, and
// becomes the language of the next start only with OK.
class TFSoftOptions final : public gui::BandedDialog {
  public:
    explicit TFSoftOptions(const gui::FormContext& context);
    void Set_Lang() override;

    // What recaptions every form after a language switch (the main window's
    // Change_Language); without it only this form is recaptioned.
    void set_language_switch(std::function<void()> change_language);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void create_language_page();
    void create_connection_page();
    void create_settings_page();

    void FormShow();
    void Update_Lang_Page();
    void Btn_NextClick(options::PageTurn turn);
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void show_check_result(bool newer);
    void Btn_OKClick();
    options::OptionChecks checks() const;

    workspace::Workspace& workspace_;
    MessageSink& messages_;
    std::function<void()> change_language_;
    options::LanguageChoice choice_;
    BackgroundVersionCheck check_;

    QTabWidget* PC_Options_ = nullptr;
    QWidget* TS_Language_ = nullptr;
    QWidget* TS_Con_Options_ = nullptr;
    QWidget* TS_Soft_Settings_ = nullptr;

    QLabel* L_Sel_Lang_ = nullptr;
    std::array<QLabel*, options::kLanguagesPerPage> I_L_{};
    std::array<QLabel*, options::kLanguagesPerPage> L_L_{};
    QLabel* L_Page_Lang_ = nullptr;
    QPushButton* Btn_Prev_ = nullptr;
    QPushButton* Btn_Next_ = nullptr;

    QCheckBox* CB_En_Con_ = nullptr;
    QCheckBox* CB_Update_ = nullptr;
    QPushButton* Btn_Check_Update_ = nullptr;
    QLabel* LL_Check_Update_ = nullptr;

    QCheckBox* CB_Soft_Set_Jump_Table_ = nullptr;
    QCheckBox* CB_DoubleClick_Auto_Size_ = nullptr;
};

}  // namespace plexor::app
