#include "editors/model/frame_define_carry.h"

#include <array>
#include <string>
#include <vector>

#include "common/document_pair.h"
#include "common/xml_doc.h"
#include "editors/model/frame_define_documents.h"
#include "editors/model/table_document.h"
#include "editors/model/write_failure.h"

namespace plexor::editors {
namespace {

// Where each stored frame (index f for frame f + 1) stands among the rows OK
// writes: its 1-based row, or 0 when it goes. The first row that came from a
// frame takes it.
std::vector<int> new_positions(const TableGrid& grid, int written_rows, std::size_t frames) {
    std::vector<int> positions(frames, 0);
    for (int row = 1; row <= written_rows; ++row) {
        const int origin = grid.origin(row);
        if (origin < 1 || static_cast<std::size_t>(origin) > frames)
            continue;
        int& position = positions[static_cast<std::size_t>(origin - 1)];
        if (position == 0)
            position = row;
    }
    return positions;
}

}  // namespace

const FrameKindSpec* frames_defined_on(const documents::DocumentSpec& access) {
    for (const FrameKind kind :
         {FrameKind::Emergency, FrameKind::ReceivePdo, FrameKind::TransmitPdo}) {
        const FrameKindSpec& spec = frame_kind_spec(kind);
        if (spec.access == &access)
            return &spec;
    }
    return nullptr;
}

std::size_t registers_defined_on(const FrameKindSpec& spec, const FrameDefinePaths& paths,
                                 int origin) {
    if (origin < 1)
        return 0;
    const LoadedFrames stored = load_frames(spec, paths);
    const auto frame = static_cast<std::size_t>(origin - 1);
    return frame < stored.frames.size() ? stored.frames[frame].Lista_Mod_Reg.size() : 0;
}

AccessWrite write_access_with_definitions(const TableGrid& grid, const FrameKindSpec& spec,
                                          const FrameDefinePaths& paths,
                                          const language::LangTable& texts, FileSystem& fs,
                                          std::span<const DocumentStamp> loaded) {
    const std::vector<documents::RowTexts> rows = rows_to_save(grid);
    const int written_rows = static_cast<int>(rows.size());
    // The definitions name the frames of the access document as it is stored,
    // the one the grid was loaded from.
    const LoadedFrames stored = load_frames(spec, paths);
    const std::vector<int> positions = new_positions(grid, written_rows, stored.frames.size());

    bool frames_moved = false;
    bool registers_moved = false;
    for (std::size_t f = 0; f < positions.size(); ++f) {
        if (positions[f] == static_cast<int>(f + 1))
            continue;
        frames_moved = true;
        if (!stored.frames[f].Lista_Mod_Reg.empty())
            registers_moved = true;
    }

    AccessWrite result;
    if (frames_moved && stored.definition_unreadable) {
        // Writing the table alone would hand the registers of a moved frame
        // to whichever frame takes its place.
        std::string why;
        for (const std::string& unreadable : stored.unreadable)
            why += (why.empty() ? "" : "; ") + unreadable;
        result.failure =
            error_message(kDefinitionsUnreadableSlot, texts.text(kDefinitionsUnreadableSlot) + why);
        return result;
    }
    if (!registers_moved) {
        const WriteResult written =
            documents::write_text_rows(paths.access, *grid.description().document, rows);
        if (!written.ok)
            result.failure = write_failure(paths.access, written);
        else if (written.unconfirmed)
            result.notice = unconfirmed_write(written, texts);
        return result;
    }

    std::vector<Frame> carried(rows.size());
    for (std::size_t f = 0; f < positions.size(); ++f) {
        if (positions[f] > 0)
            carried[static_cast<std::size_t>(positions[f] - 1)].Lista_Mod_Reg =
                stored.frames[f].Lista_Mod_Reg;
    }
    const std::string access_text =
        document_text(documents::text_rows_document(*grid.description().document, rows));
    const std::string definition_text = document_text(frames_document(spec, carried));
    // The pair is written within one folder: a configuration keeps all its
    // documents in its own.
    const std::string access_name = paths.access.filename().string();
    const std::string definition_name = paths.definition.filename().string();
    const std::array<SetFile, 2> files{
        {{access_name, access_text}, {definition_name, definition_text}}};
    // Checked again under the folder's lock: another program's save cannot
    // slip in between the form's check and this write.
    std::optional<std::filesystem::path> changed;
    const ChangedCheck check = [&changed, loaded] { return changed = changed_since(loaded); };
    const WriteResult written =
        write_documents_together(paths.access.parent_path(), files, fs, check);
    if (changed)
        result.changed = changed;
    else if (!written.ok)
        result.failure = write_failure(written.file, written);
    else if (written.unconfirmed)
        result.notice = unconfirmed_write(written, texts);
    return result;
}

}  // namespace plexor::editors
