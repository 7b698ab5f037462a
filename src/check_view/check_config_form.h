#pragma once

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "check/findings.h"
#include "check_view/findings_model.h"
#include "gui/banded_dialog.h"
#include "gui/modal_form.h"

namespace plexor::check_view {

class TFRegisterMap;

// The findings window: the findings of the active configuration (errors
// first, sortable, filterable by severity and kind, copyable as text) and
// the capacity of the ten device tables. A double click (or Enter) on a
// finding opens the editor of its document at its place; when the editor
// closes, the configuration is checked again.
class TFCheckConfig final : public gui::BandedDialog {
  public:
    explicit TFCheckConfig(const gui::FormContext& context);
    ~TFCheckConfig() override;

    void Set_Lang() override;

    // How a place is opened: the main window shows its document's editor.
    void set_place_opener(std::function<void(const Place&)> opener);

    // Checks the configuration again and shows what was found.
    void refresh();
    // Opens the finding shown on row `row` of the list, as a double click.
    void open_finding(int row);

    const check::CheckReport& report() const { return *report_; }
    QTableView& findings_view() { return *LV_Findings_; }
    TFRegisterMap& register_map();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_body();
    void arrange_buttons();
    void fill_filters();
    void apply_filters();
    void show_counts();
    void show_capacity();
    void copy_findings(bool selected_only);
    void show_register_map();

    const gui::GuiServices& services_;
    const gui::FormContext context_;
    std::function<void(const Place&)> open_place_;
    std::unique_ptr<check::CheckReport> report_;
    FindingsModel* model_;
    FindingsFilter* filter_;

    QLabel* L_Severity_ = nullptr;
    QComboBox* CB_Severity_ = nullptr;
    QLabel* L_Kind_ = nullptr;
    QComboBox* CB_Kind_ = nullptr;
    QLabel* L_Counts_ = nullptr;
    QTableView* LV_Findings_ = nullptr;
    QLabel* L_Hint_ = nullptr;
    QLabel* L_Capacity_ = nullptr;
    QLabel* L_Capacity_Unknown_ = nullptr;
    QGridLayout* capacity_grid_ = nullptr;
    std::vector<QLabel*> capacity_names_;
    std::vector<QProgressBar*> gauges_;
    QPushButton* Btn_Check_Again_ = nullptr;
    QPushButton* Btn_Copy_ = nullptr;
    QPushButton* Btn_Register_Map_ = nullptr;
    std::unique_ptr<TFRegisterMap> map_form_;
};

}  // namespace plexor::check_view
