/*
 * Turns table documents into text cells and back. Each reader carries the load status over and
 * goes on only when the document loaded; rows then pass through read_row_cells into a TextRowSink,
 * once for a flat table and once per frame for a framed one. The results hold their own copies of
 * the text, so they outlive the parsed document. Each writer builds a complete document in memory
 * and hands it to save_document.
 */
#include "documents/text_rows.h"

#include <algorithm>
#include <iterator>

#include "documents/row_cells.h"

namespace plexor::documents {
namespace {

// Lives as long as the program, so TextRow::text can return a reference to it for an absent cell.
const std::string kEmptyText;

// Keeps each row read as a TextRow with its own copy of every cell.
class TextRowSink final : public RowCellSink {
  public:
    TextRowSink(const DocumentSpec& spec, std::vector<TextRow>& rows)
        : width_(spec.fields.size()), rows_(rows) {}

    void row(bool is_element, RowCells cells) override {
        TextRow& row = rows_.emplace_back();
        row.is_element = is_element;
        // Sized from the spec, not from `cells`: a row that is not an element arrives with an
        // empty span and must still have one absent cell per field.
        row.cells.resize(width_);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // An attribute present but empty becomes an empty string, which stays distinct from an
            // absent one.
            if (cells[i])
                row.cells[i].emplace(*cells[i]);
        }
    }

  private:
    std::size_t width_;
    std::vector<TextRow>& rows_;
};

// The rows of `parent`, at most kMostRowsKept of them; `where` names the
// parent in an error ("" for the root, "frame 2, " for a frame).
bool read_rows(pugi::xml_node parent, const DocumentSpec& spec, std::string_view where,
               std::vector<TextRow>& rows, std::size_t& not_kept, std::string& error) {
    // Counting walks all the children once; the cap keeps a huge document from reserving more than
    // kMostRowsKept rows.
    rows.reserve(std::min<std::size_t>(
        static_cast<std::size_t>(std::distance(parent.begin(), parent.end())), kMostRowsKept));
    TextRowSink sink(spec, rows);
    return read_row_cells(parent, spec, where, sink, not_kept, error);
}

template <typename Out>
void refuse(Out& out, std::string error) {
    // Drops the rows and counts gathered before the error, so a malformed result never carries
    // part of a table.
    out = Out{};
    out.status = LoadStatus::Malformed;
    out.parse_error = std::move(error);
}

template <typename Out>
Out start_reading(const LoadedDocument& loaded) {
    Out out;
    ReadStatus& status = out;
    status.status = loaded.status;
    if (loaded.status == LoadStatus::Malformed) {
        // A line of 0 or less means no known position, and the bare parse error is used instead.
        status.located = loaded.line > 0;
        status.parse_error = status.located ? loaded.where() : loaded.parse_error;
    }
    return out;
}

void append_row(pugi::xml_node parent, const DocumentSpec& spec, const RowTexts& texts) {
    pugi::xml_node row = parent.append_child(std::string(spec.row).c_str());
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        const FieldSpec& field = spec.fields[i];
        // A row with fewer texts than the spec has fields is filled up with empty attributes;
        // texts beyond the last field are ignored.
        const std::string& text = i < texts.size() ? texts[i] : kEmptyText;
        const std::string value = field.written.empty() ? text : std::string(field.written);
        row.append_attribute(std::string(field.name).c_str()).set_value(value.c_str());
    }
}

}  // namespace

// The reference points into this row or to kEmptyText, so it must not be kept past the row's life
// or a change to its cells.
const std::string& TextRow::text(std::size_t field) const {
    return field < cells.size() && cells[field] ? *cells[field] : kEmptyText;
}

TextRows text_rows_of(pugi::xml_node parent, const DocumentSpec& spec) {
    TextRows out;
    out.status = LoadStatus::Loaded;
    std::string error;
    if (!read_rows(parent, spec, "", out.rows, out.rows_not_kept, error))
        refuse(out, std::move(error));
    return out;
}

TextRows read_text_rows(const std::filesystem::path& file, const DocumentSpec& spec) {
    // The loaded document is a temporary that lasts until this call returns, which is enough
    // because the rows copy their text.
    return text_rows_of(load_document(file), spec);
}

TextRows text_rows_of(const LoadedDocument& loaded, const DocumentSpec& spec) {
    if (!loaded.loaded())
        return start_reading<TextRows>(loaded);
    return text_rows_of(document_root(loaded.doc), spec);
}

TextFrames read_text_frames(const std::filesystem::path& file, const DocumentSpec& spec) {
    return text_frames_of(load_document(file), spec);
}

TextFrames text_frames_of(const LoadedDocument& loaded, const DocumentSpec& spec) {
    TextFrames out = start_reading<TextFrames>(loaded);
    if (!loaded.loaded())
        return out;
    const pugi::xml_node root = document_root(loaded.doc);
    for (pugi::xml_node frame = root.first_child(); frame; frame = frame.next_sibling()) {
        // Frames past the limit add to the same counter as rows past the limit inside a kept
        // frame, so the total mixes both.
        if (out.frames.size() == kMostRowsKept) {
            ++out.rows_not_kept;
            continue;
        }
        std::vector<TextRow>& rows = out.frames.emplace_back();
        std::string error;
        // The frame is already appended, so the size is its 1-based number: the first one reports
        // "frame 1, ".
        if (!read_rows(frame, spec, "frame " + std::to_string(out.frames.size()) + ", ", rows,
                       out.rows_not_kept, error)) {
            refuse(out, std::move(error));
            return out;
        }
    }
    return out;
}

TextFields read_text_fields(const std::filesystem::path& file, const DocumentSpec& spec) {
    return text_fields_of(load_document(file), spec);
}

TextFields text_fields_of(const LoadedDocument& loaded, const DocumentSpec& spec) {
    TextFields out = start_reading<TextFields>(loaded);
    // Done before the early return, so `values` can be indexed by field even when the file is
    // missing or malformed.
    out.values.resize(spec.fields.size());
    if (!loaded.loaded())
        return out;
    const pugi::xml_node root = document_root(loaded.doc);
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        out.values[i] = child_text(root, spec.fields[i].name);
    return out;
}

pugi::xml_document text_rows_document(const DocumentSpec& spec, std::span<const RowTexts> rows) {
    pugi::xml_document doc;
    pugi::xml_node root = start_document(doc, spec.root);
    for (const RowTexts& row : rows)
        append_row(root, spec, row);
    return doc;
}

WriteResult write_text_rows(const std::filesystem::path& file, const DocumentSpec& spec,
                            std::span<const RowTexts> rows) {
    return save_document(text_rows_document(spec, rows), file);
}

pugi::xml_document text_frames_document(const DocumentSpec& spec,
                                        std::span<const std::vector<RowTexts>> frames) {
    pugi::xml_document doc;
    pugi::xml_node root = start_document(doc, spec.root);
    for (const std::vector<RowTexts>& frame : frames) {
        pugi::xml_node frame_node = root.append_child(std::string(spec.frame).c_str());
        for (const RowTexts& row : frame)
            append_row(frame_node, spec, row);
    }
    return doc;
}

WriteResult write_text_frames(const std::filesystem::path& file, const DocumentSpec& spec,
                              std::span<const std::vector<RowTexts>> frames) {
    return save_document(text_frames_document(spec, frames), file);
}

pugi::xml_document text_fields_document(const DocumentSpec& spec,
                                        std::span<const std::string> values) {
    pugi::xml_document doc;
    pugi::xml_node root = start_document(doc, spec.root);
    // Missing trailing values are written as empty elements, so each field of the spec has its
    // element.
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        append_text_element(root, spec.fields[i].name, i < values.size() ? values[i] : kEmptyText);
    return doc;
}

WriteResult write_text_fields(const std::filesystem::path& file, const DocumentSpec& spec,
                              std::span<const std::string> values) {
    return save_document(text_fields_document(spec, values), file);
}

}  // namespace plexor::documents
