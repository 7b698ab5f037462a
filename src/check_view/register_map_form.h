#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "check/map_format.h"
#include "check/register_map.h"
#include "check_view/register_map_model.h"
#include "gui/banded_dialog.h"
#include "gui/modal_form.h"

namespace plexor::check_view {

// A format of the exports: one of check::kMapFormats.
using MapFormat = check::MapFormatSpec;

// The Modbus register map of the active configuration: one row per register
// use, registers with more than one use highlighted, a filter, the exports
// that plexor-cli map writes, and the page opened in the browser.
class TFRegisterMap final : public gui::BandedDialog {
  public:
    explicit TFRegisterMap(const gui::FormContext& context);
    ~TFRegisterMap() override;

    void Set_Lang() override;

    // Where an export goes, starting from `proposed`; nothing when the user
    // cancels. Tests replace the save-file dialog with this.
    using FileChooser = std::function<std::optional<std::filesystem::path>(
        const MapFormat& format, QWidget* parent, const std::filesystem::path& proposed)>;
    void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }

    // Reads the map of the active configuration again.
    void refresh();
    // How a row opens the editor of its use at that place (the findings
    // window's way); a double click or Enter on a row does it, and the map
    // is read again once the editor is closed.
    void set_place_opener(std::function<void(const Place&)> opener) {
        open_place_ = std::move(opener);
    }
    void open_use(int shown_row);
    // Writes the map in `format` to `file`; false (after telling the user)
    // when it could not be written.
    bool export_to(const MapFormat& format, const std::filesystem::path& file);
    // The file an export proposes: <configuration>.<suffix> in the folder of
    // the last export (the configuration's folder before the first).
    std::filesystem::path proposed_file(const MapFormat& format) const;
    // Asks where (through the chooser), writes, and says where it wrote.
    void export_as(const MapFormat& format);
    // Writes the page into a folder of this run and has the desktop open it.
    void open_in_browser();

    const check::RegisterMap& map() const { return *map_; }
    QTableView& map_view() { return *LV_Map_; }
    QLineEdit& filter_field() { return *E_Filter_; }
    QCheckBox& only_used_twice() { return *CB_Only_Twice_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void widen_to_columns();
    void build_body();
    void arrange_buttons();
    void show_summary();
    std::string title() const;

    const gui::GuiServices& services_;
    FileChooser choose_file_;
    std::function<void(const Place&)> open_place_;
    std::unique_ptr<check::RegisterMap> map_;
    std::unique_ptr<QTemporaryDir> page_dir_;
    RegisterMapModel* model_;
    RegisterMapFilter* filter_;

    QLabel* L_Filter_ = nullptr;
    QLineEdit* E_Filter_ = nullptr;
    QCheckBox* CB_Only_Twice_ = nullptr;
    QLabel* L_Summary_ = nullptr;
    QLabel* L_Written_ = nullptr;  // the file the last export wrote
    std::filesystem::path last_dir_;
    QTableView* LV_Map_ = nullptr;
    // Export CSV..., one button for each format, in the order of the formats.
    std::vector<QPushButton*> Btn_Export_;
    QPushButton* Btn_Browser_ = nullptr;
};

}  // namespace plexor::check_view
