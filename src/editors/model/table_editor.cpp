#include "editors/model/table_editor.h"

#include <optional>

#include "editors/model/frame_define_carry.h"
#include "editors/model/table_document.h"
#include "editors/model/table_validation.h"
#include "editors/model/write_failure.h"
#include "workspace/device_type.h"

namespace plexor::editors {

namespace {

Message rows_not_loaded(const TableDescription& table, const language::LangTable& lang,
                        const std::filesystem::path& file, int dropped) {
    const int slot = table.rows_not_loaded_slot();
    return error_message(slot,
                         lang.text(slot) + file.string() + " (" + std::to_string(dropped) + ")");
}

Message unreadable_document(const TableDescription& table, const language::LangTable& lang,
                            const std::filesystem::path& file, const std::string& where) {
    const int slot = table.unreadable_slot();
    return error_message(slot, lang.text(slot) + file.string() + " (" + where + ")");
}

}  // namespace

TableEditor::TableEditor(const TableDescription& description, const workspace::Workspace& ws)
    : ws_(ws), grid_(description) {}

std::filesystem::path TableEditor::document_path() const {
    if (!ws_.has_project())
        return {};
    return ws_.Project_Dir / description().document->file;
}

void TableEditor::FormShow(MessageSink& messages) {
    const std::int32_t device_type =
        description().device_type_columns
            ? workspace::read_device_type(ws_.Project_Files.File_ParGen)
            : 0;
    const std::filesystem::path file = document_path();
    const TableLoad load = load_table(grid_, file, device_type);
    if (load.status == LoadStatus::Malformed)
        messages.show(unreadable_document(description(), ws_.Lang_Table, file, load.parse_error));
    if (load.rows_not_loaded > 0)
        messages.show(rows_not_loaded(description(), ws_.Lang_Table, file, load.rows_not_loaded));
}

bool TableEditor::Btn_OKClick(MessageSink& messages) {
    if (const std::optional<Message> failure = Controllo_dati(grid_, ws_.Lang_Table)) {
        messages.show(*failure);
        return false;
    }
    if (const FrameKindSpec* frames = frames_defined_on(*description().document)) {
        const AccessWrite written = write_access_with_definitions(
            grid_, *frames, frame_define_paths(ws_.Project_Files, frames->kind), ws_.Lang_Table);
        if (written.failure) {
            messages.show(*written.failure);
            return false;
        }
        if (written.notice)
            messages.show(*written.notice);
        return true;
    }
    const std::filesystem::path file = document_path();
    const WriteResult written = save_table(grid_, file);
    if (!written.ok) {
        messages.show(write_failure(file, written));
        return false;
    }
    return true;
}

Message TableEditor::delete_question(int row) const {
    const int slot = description().delete_question_slot();
    Message question{MessageKind::Question, slot, text(slot) + std::to_string(row)};
    if (const FrameKindSpec* frames = frames_defined_on(*description().document)) {
        const std::size_t going = registers_defined_on(
            *frames, frame_define_paths(ws_.Project_Files, frames->kind), grid_.origin(row));
        const int registers = description().registers_deleted_slot();
        question.text += "\n" + text(registers) + std::to_string(going);
    }
    return question;
}

bool TableEditor::Btn_DelRowClick(int row, MessageSink& messages) {
    if (!messages.ask(delete_question(row)))
        return false;
    Grid_Delete_Row(row, grid_);
    return true;
}

void TableEditor::Btn_InsRowClick(int row) {
    Grid_Insert_Row(row, grid_);
}

}  // namespace plexor::editors
