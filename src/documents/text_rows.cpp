#include "documents/text_rows.h"

namespace plexor::documents {
namespace {

const std::string kEmptyText;

// Reads the row; false, with `error` saying where, when a cell is too long.
bool read_row(pugi::xml_node node, const DocumentSpec& spec, TextRow& row, std::string& error) {
    row.cells.resize(spec.fields.size());
    row.is_element = node.type() == pugi::node_element;
    if (!row.is_element)
        return true;
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        const pugi::xml_attribute attribute =
            node.attribute(std::string(spec.fields[i].name).c_str());
        if (!attribute)
            continue;
        const std::string_view value = attribute.value();
        if (value.size() > kMostCellBytes) {
            error = "attribute \"" + std::string(spec.fields[i].name) + "\" holds " +
                    std::to_string(value.size()) + " bytes of text, more than the " +
                    std::to_string(kMostCellBytes) + " a cell holds";
            return false;
        }
        row.cells[i] = std::string(value);
    }
    return true;
}

// The rows of `parent`, at most kMostRowsKept of them; `where` names the
// parent in an error ("" for the root, "frame 2, " for a frame).
bool read_rows(pugi::xml_node parent, const DocumentSpec& spec, const std::string& where,
               std::vector<TextRow>& rows, std::size_t& not_kept, std::string& error) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (rows.size() == kMostRowsKept) {
            ++not_kept;
            continue;
        }
        TextRow row;
        if (!read_row(child, spec, row, error)) {
            error = where + "row " + std::to_string(rows.size() + 1) + ", " + error;
            return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

template <typename Out>
void refuse(Out& out, std::string error) {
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
        status.located = loaded.line > 0;
        status.parse_error = status.located ? loaded.where() : loaded.parse_error;
    }
    return out;
}

void append_row(pugi::xml_node parent, const DocumentSpec& spec, const RowTexts& texts) {
    pugi::xml_node row = parent.append_child(std::string(spec.row).c_str());
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        const FieldSpec& field = spec.fields[i];
        const std::string& text = i < texts.size() ? texts[i] : kEmptyText;
        const std::string value = field.written.empty() ? text : std::string(field.written);
        row.append_attribute(std::string(field.name).c_str()).set_value(value.c_str());
    }
}

}  // namespace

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
    const LoadedDocument loaded = load_document(file);
    if (!loaded.loaded())
        return start_reading<TextRows>(loaded);
    return text_rows_of(document_root(loaded.doc), spec);
}

TextFrames read_text_frames(const std::filesystem::path& file, const DocumentSpec& spec) {
    const LoadedDocument loaded = load_document(file);
    TextFrames out = start_reading<TextFrames>(loaded);
    if (!loaded.loaded())
        return out;
    const pugi::xml_node root = document_root(loaded.doc);
    for (pugi::xml_node frame = root.first_child(); frame; frame = frame.next_sibling()) {
        if (out.frames.size() == kMostRowsKept) {
            ++out.rows_not_kept;
            continue;
        }
        std::vector<TextRow>& rows = out.frames.emplace_back();
        std::string error;
        if (!read_rows(frame, spec, "frame " + std::to_string(out.frames.size()) + ", ", rows,
                       out.rows_not_kept, error)) {
            refuse(out, std::move(error));
            return out;
        }
    }
    return out;
}

TextFields read_text_fields(const std::filesystem::path& file, const DocumentSpec& spec) {
    const LoadedDocument loaded = load_document(file);
    TextFields out = start_reading<TextFields>(loaded);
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
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        append_text_element(root, spec.fields[i].name, i < values.size() ? values[i] : kEmptyText);
    return doc;
}

WriteResult write_text_fields(const std::filesystem::path& file, const DocumentSpec& spec,
                              std::span<const std::string> values) {
    return save_document(text_fields_document(spec, values), file);
}

}  // namespace plexor::documents
