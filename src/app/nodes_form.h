#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "gui/banded_dialog.h"
#include "gui/modal_form.h"

namespace plexor::app {

// The nodes' object dictionaries: every node the configuration's tables
// name, and every node with a dictionary file, with the file, its product
// and object count. Import... copies a node's EDS or DCF file into the
// configuration (its warnings are shown); Remove takes it out again.
class TFNodes final : public gui::BandedDialog {
  public:
    // The language block of the window.
    static constexpr int kBlock = 21;

    explicit TFNodes(const gui::FormContext& context);

    void Set_Lang() override;

    // Where the file to import comes from: the open-file dialog, or a test's.
    using FileChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;
    void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }

    // Lists the nodes again from the configuration's tables and files.
    void refresh();
    // Import... and Remove for the node on row `row` of the list.
    void import_for(int row);
    void remove_for(int row);

    QTableWidget& nodes_view() { return *LV_Nodes_; }
    // The node ID of each row, top to bottom.
    const std::vector<std::uint8_t>& listed_nodes() const { return nodes_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString entry(int e) const { return text(kBlock * 100 + e); }
    void update_buttons();

    const gui::GuiServices& services_;
    FileChooser choose_file_;
    std::vector<std::uint8_t> nodes_;
    QLabel* L_Hint_ = nullptr;
    QTableWidget* LV_Nodes_ = nullptr;
    QPushButton* Btn_Import_ = nullptr;
    QPushButton* Btn_Remove_ = nullptr;
};

}  // namespace plexor::app
