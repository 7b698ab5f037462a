#pragma once

#include <filesystem>
#include <string>

#include "common/message.h"
#include "editors/model/table_description.h"
#include "editors/model/table_grid.h"
#include "workspace/workspace.h"

namespace plexor::editors {

// What a table form does, without the form: each showing reloads the grid,
// OK validates and writes, Delete Row asks and shifts, Insert Row shifts.
// The form shows the grid and forwards its buttons here.
class TableEditor {
  public:
    TableEditor(const TableDescription& description, const workspace::Workspace& ws);

    const TableDescription& description() const { return grid_.description(); }
    const TableGrid& grid() const { return grid_; }
    TableGrid& grid() { return grid_; }
    const std::string& text(int slot) const { return ws_.Lang_Table.text(slot); }
    std::filesystem::path document_path() const;

    // FormShow: the grid is rebuilt from the document of the active
    // configuration (the PDO tables first read the device type). Rows the
    // table cannot hold and a document that cannot be read are reported.
    void FormShow(MessageSink& messages);

    // Btn_OKClick: validation, then the document is written (an access
    // table's with the frame definitions carried along, as one set). True
    // when it was written and the form closes; otherwise the message was
    // shown and every cell is as it was.
    bool Btn_OKClick(MessageSink& messages);

    // Btn_DelRowClick: asks, and on Yes deletes `row`. True when deleted.
    // The access tables' question also says how many Modbus registers are
    // defined on the row's frame: OK deletes them with it.
    bool Btn_DelRowClick(int row, MessageSink& messages);
    // Btn_InsRowClick: opens an empty row at `row` without asking.
    void Btn_InsRowClick(int row);

    Message delete_question(int row) const;

  private:
    const workspace::Workspace& ws_;
    TableGrid grid_;
};

}  // namespace plexor::editors
