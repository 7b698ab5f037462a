#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "common/file_system.h"
#include "common/message.h"
#include "documents/document_specs.h"
#include "editors/model/document_stamp.h"
#include "editors/model/frame_define_kind.h"
#include "editors/model/table_grid.h"
#include "language/lang_table.h"

namespace plexor::editors {

// The definition documents name the frames of their access table by position
// (a frame number, or the n-th frame element), so a row that the table moves
// would hand its registers to whichever frame takes its place. The access
// tables therefore carry the definitions with their rows: each grid row knows
// the stored row it came from (TableGrid::origin), and OK rewrites the
// definitions to follow.

// The kind of frame whose definitions name the rows of `access` by position;
// nullptr for a table that no definition refers to.
const FrameKindSpec* frames_defined_on(const documents::DocumentSpec& access);

// How many Modbus registers the definition document holds for the frame
// stored at `origin` (1-based) of the access document: what goes with the
// row when it is deleted. 0 for a row that was not loaded.
std::size_t registers_defined_on(const FrameKindSpec& spec, const FrameDefinePaths& paths,
                                 int origin);

// What OK's write of an access table came to.
struct AccessWrite {
    // Nothing was written; the form stays open with every cell.
    std::optional<Message> failure;
    // Written; said before the form closes.
    std::optional<Message> notice;
    // Nothing was written: another program changed this document since the
    // form read it (as `loaded` stamped it).
    std::optional<std::filesystem::path> changed;
};

// Writes the table's used rows to the access document. When a stored frame
// that has registers moved or went, the definition document is rebuilt as
// well, each register under its frame's new position, those of frames that
// went (deleted, or past the last row the table holds) left out, and the two
// documents are replaced as one set: both or neither. Registers that named
// no frame already are left out of a rebuilt document too, as the definition
// editor's own OK does. A definition document that cannot be read cannot
// follow: when frames moved, nothing is written and the failure says why.
// A write that could not be confirmed on disk is done, and its notice says so.
AccessWrite write_access_with_definitions(const TableGrid& grid, const FrameKindSpec& spec,
                                          const FrameDefinePaths& paths,
                                          const language::LangTable& texts,
                                          FileSystem& fs = system_file_system(),
                                          std::span<const DocumentStamp> loaded = {});

}  // namespace plexor::editors
