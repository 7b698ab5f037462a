#pragma once

#include <QLabel>
#include <QTableView>
#include <memory>
#include <optional>
#include <utility>

#include "check/findings.h"
#include "compiler/configuration.h"
#include "check_view/findings_model.h"
#include "gui/banded_dialog.h"
#include "gui/modal_form.h"

namespace plexor::check_view {

// What the check before writing for the device allows.
enum class WriteVerdict {
    Write,  // no finding: write without a word
    Ask,    // warnings only: the user decides
    Refuse, // errors: nothing is written
};

WriteVerdict write_verdict(const check::CheckReport& report);

// The findings that stand before EDS File or Update Device writes anything.
// With errors it says that nothing is written and offers OK; with warnings
// only it asks "Continue anyway?" with Yes (accepts) and No.
class TFCheckBeforeWrite final : public gui::BandedDialog {
  public:
    explicit TFCheckBeforeWrite(const gui::FormContext& context);
    ~TFCheckBeforeWrite() override;

    void Set_Lang() override;

    // The findings to show; the dialog keeps its own copy.
    void set_report(check::CheckReport report);
    // The place of the finding the user double-clicked to leave for its
    // editor; nothing when the dialog was closed otherwise. Taking it clears it.
    std::optional<Place> take_chosen_place() { return std::exchange(chosen_place_, std::nullopt); }

  private:
    void show_verdict();

    std::unique_ptr<check::CheckReport> report_;
    std::optional<Place> chosen_place_;
    FindingsModel* model_;
    FindingsFilter* sorted_;
    QLabel* L_Verdict_;
    QTableView* LV_Findings_;
};

// Reads the configuration of `ws` and runs its check; the configuration
// when writing may go on (no finding, or warnings the user accepted in
// `dialog`), for the writing to take: what was checked is what is written.
std::unique_ptr<const compiler::Configuration> check_before_writing(
    const workspace::Workspace& ws, gui::DialogRunner& dialogs, TFCheckBeforeWrite& dialog);

}  // namespace plexor::check_view
