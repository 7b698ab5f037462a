/*
 * Converts between the stored access and definition documents and the frames the form edits.
 * load_frames first makes one frame per access row, then attaches the definition's registers to
 * those frames; a register that names none of them is counted and its place noted, but it is not
 * kept. Whether the kind has a frame_number field picks the layout in both directions: grouped by
 * frame element, or numbered row by row. Writing rebuilds the definition from the frames alone, so
 * what loading dropped is not written.
 */
#include "editors/model/frame_define_documents.h"

#include <algorithm>

#include "common/int_text.h"
#include "documents/packed_fields.h"
#include "documents/text_rows.h"

namespace plexor::editors {
namespace {

// The largest byte position a half of the packed value can hold.
constexpr int kMaxPosition = 15;

template <typename Read>
void note_unreadable(const Read& read, const std::filesystem::path& file, LoadedFrames& out) {
    if (read.malformed())
        out.unreadable.push_back(file.string() + " (" + read.parse_error + ")");
}

TMod_Reg register_of(const FrameKindSpec& spec, const documents::TextRow& row) {
    TMod_Reg reg;
    reg.Ind_Mod = row.text(spec.index);
    // Positions or a write value that are not integers read as 0 instead of rejecting the
    // register; the index stays raw text.
    unpack_positions(int_text_or(row.text(spec.positions), 0), reg);
    if (spec.has_write())
        reg.Write = int_text_or(row.text(spec.write), 0);
    return reg;
}

// Emergencies: the n-th frame element of the definition holds the registers
// of the n-th frame.
void load_grouped(const FrameKindSpec& spec, const FrameDefinePaths& paths,
                  const LoadedDocument& definition, LoadedFrames& out) {
    const documents::TextFrames read = documents::text_frames_of(definition, *spec.definition);
    note_unreadable(read, paths.definition, out);
    // Rows past those a reader keeps are dropped as well: OK writes what is shown.
    out.dropped += read.rows_not_kept;
    out.definition_unreadable = read.malformed();
    for (std::size_t i = 0; i < read.frames.size(); ++i) {
        const auto& rows = read.frames[i];
        for (std::size_t j = 0; j < rows.size(); ++j) {
            // Both numbers are 1-based: the second register of the third element is {3, 2}.
            const StoredPlace place{static_cast<int>(i + 1), static_cast<int>(j + 1)};
            if (i >= out.frames.size()) {
                // With three access frames, the rows of a fourth element all end here. Rows the
                // reader did not keep are counted without a place, so dropped can exceed the
                // number of dropped_places.
                ++out.dropped;
                out.dropped_places.push_back(place);
                continue;
            }
            out.frames[i].Lista_Mod_Reg.push_back(register_of(spec, rows[j]));
            out.places[i].push_back(place);
        }
    }
}

// PDOs: each row names its frame by its 1-based position.
void load_numbered(const FrameKindSpec& spec, const FrameDefinePaths& paths,
                   const LoadedDocument& definition, LoadedFrames& out) {
    const documents::TextRows read = documents::text_rows_of(definition, *spec.definition);
    note_unreadable(read, paths.definition, out);
    out.dropped += read.rows_not_kept;
    out.definition_unreadable = read.malformed();
    const std::size_t number_field = spec.frame_number.index;
    const auto frame_count = static_cast<std::int64_t>(out.frames.size());
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const documents::TextRow& row = read.rows[i];
        // The second number is 0 because rows here are not grouped under a frame element.
        const StoredPlace place{static_cast<int>(i + 1), 0};
        // A number that is not an integer becomes -1 and is dropped like 0 or one past the last
        // frame.
        const std::int64_t number = int_text_or(row.text(number_field), -1);
        if (number < 1 || number > frame_count) {
            ++out.dropped;
            out.dropped_places.push_back(place);
            continue;
        }
        const auto frame = static_cast<std::size_t>(number - 1);
        out.frames[frame].Lista_Mod_Reg.push_back(register_of(spec, row));
        out.places[frame].push_back(place);
    }
}

documents::RowTexts row_texts(const FrameKindSpec& spec, const TMod_Reg& reg,
                              std::size_t frame_number) {
    const documents::DocumentSpec& definition = *spec.definition;
    // One text per field of the definition, placed by field index; fields not set below stay
    // empty.
    documents::RowTexts row(definition.fields.size());
    row[spec.index.index] = reg.Ind_Mod;
    row[spec.positions.index] = std::to_string(packed_positions(reg.HiPart, reg.LoPart));
    // Grouped kinds have no such field, so the 0 their caller passes is not written.
    if (spec.frame_number)
        row[spec.frame_number.index] = std::to_string(frame_number);
    if (spec.has_write())
        row[spec.write.index] = std::to_string(reg.Write);
    return row;
}

}  // namespace

int frame_bytes(const FrameKindSpec& spec, const std::string& dimension) {
    if (!spec.dimension)
        return spec.fixed_bytes;
    // Text that is not an integer counts as 8. The clamp keeps every byte position within a packed
    // half: "12" gives 12, "64" gives 15, "-2" gives 0.
    return std::clamp(int_text_or(dimension, 8), 0, kMaxPosition);
}

int packed_positions(int high, int low) {
    return documents::pack_positions(high, low);
}

void unpack_positions(int packed, TMod_Reg& reg) {
    const documents::BytePositions positions = documents::unpack_positions(packed);
    reg.HiPart = positions.high;
    reg.LoPart = positions.low;
}

LoadedFrames load_frames(const FrameKindSpec& spec, const FrameDefinePaths& paths) {
    return load_frames(spec, paths, load_document(paths.access), load_document(paths.definition));
}

LoadedFrames load_frames(const FrameKindSpec& spec, const FrameDefinePaths& paths,
                         const LoadedDocument& access_document,
                         const LoadedDocument& definition_document) {
    LoadedFrames out;
    const documents::DocumentSpec& access = *spec.access;
    const documents::TextRows rows = documents::text_rows_of(access_document, access);
    note_unreadable(rows, paths.access, out);
    for (const documents::TextRow& row : rows.rows) {
        Frame frame;
        for (const documents::FieldRef field : spec.shown)
            frame.shown.push_back(row.text(field));
        frame.Num_Byte =
            frame_bytes(spec, spec.dimension ? row.text(spec.dimension) : std::string());
        out.frames.push_back(std::move(frame));
    }
    // places runs parallel to frames; both loaders index it by frame, so it needs its full size
    // before they run.
    out.places.resize(out.frames.size());
    if (!spec.frame_number)
        load_grouped(spec, paths, definition_document, out);
    else
        load_numbered(spec, paths, definition_document, out);
    return out;
}

pugi::xml_document frames_document(const FrameKindSpec& spec, std::span<const Frame> frames) {
    if (!spec.frame_number) {
        std::vector<std::vector<documents::RowTexts>> grouped;
        // A frame without registers still adds an empty group, since position is what ties a group
        // to its frame: 2, 0 and 1 registers give three groups.
        for (const Frame& frame : frames) {
            std::vector<documents::RowTexts>& rows = grouped.emplace_back();
            for (const TMod_Reg& reg : frame.Lista_Mod_Reg)
                rows.push_back(row_texts(spec, reg, 0));
        }
        return documents::text_frames_document(*spec.definition, grouped);
    }
    std::vector<documents::RowTexts> rows;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // Registers carry their frame's 1-based position, so if only frames 1 and 3 have any, the
        // rows are numbered 1 and 3.
        for (const TMod_Reg& reg : frames[f].Lista_Mod_Reg)
            rows.push_back(row_texts(spec, reg, f + 1));
    }
    return documents::text_rows_document(*spec.definition, rows);
}

WriteResult save_frames(const FrameKindSpec& spec, std::span<const Frame> frames,
                        const std::filesystem::path& definition) {
    return save_document(frames_document(spec, frames), definition);
}

}  // namespace plexor::editors
