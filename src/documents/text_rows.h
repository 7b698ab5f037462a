#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/xml_doc.h"
#include "documents/document_specs.h"

namespace plexor::documents {

// Rows a reader keeps of one document, and of one frame of emcyword.xml:
// well past what any table of the device or any form holds. The rest are
// counted, not kept, so that a document of millions of rows takes no more
// memory than one of a few thousand.
inline constexpr std::size_t kMostRowsKept = 16384;

// The longest text a cell (an attribute of a row) may hold, in bytes. A
// document with a longer one is not read: no value of a table comes near
// it, and the forms would crawl drawing megabytes in a cell.
inline constexpr std::size_t kMostCellBytes = 4096;

// One row as stored: for each field of the document, in the spec's order, the
// attribute's text as it stands, or nothing when the row does not carry it.
// A child node of the root that is not an element (a comment, say) is still a
// row, with every cell absent.
struct TextRow {
    bool is_element = true;
    std::vector<std::optional<std::string>> cells;

    // The cell's text, the empty text when absent.
    const std::string& text(std::size_t field) const;
    template <class Document>
    const std::string& text(Field<Document> field) const {
        return text(field.index);
    }
    const std::string& text(FieldRef field) const { return text(field.index); }
};

// How reading a document went, the same for every reader. A missing file is
// not an error: it reads as nothing with status Missing.
struct ReadStatus {
    LoadStatus status = LoadStatus::Missing;
    std::string parse_error;  // where and why, when Malformed
    bool located = false;     // parse_error starts with the line and column
    std::size_t rows_not_kept = 0;  // child nodes past kMostRowsKept (frames and rows of a frame)

    bool malformed() const { return status == LoadStatus::Malformed; }
};

// A document read as rows of text cells.
struct TextRows : ReadStatus {
    std::vector<TextRow> rows;
};

// emcyword.xml: one frame per child of the root, each with its rows.
struct TextFrames : ReadStatus {
    std::vector<std::vector<TextRow>> frames;
};

// The fields of ParGen.xml by the spec's order: each the text of the first
// child element of the root with that name, nothing when there is none.
struct TextFields : ReadStatus {
    std::vector<std::optional<std::string>> values;
};

// Readers take the first top-level node as the root whatever its name, every
// child node of it as one row whatever its element name, and attributes by
// exact name (the first of a repeated name counts). A cell longer than
// kMostCellBytes makes the document Malformed, naming its row and attribute.
TextRows read_text_rows(const std::filesystem::path& file, const DocumentSpec& spec);
TextRows text_rows_of(pugi::xml_node parent, const DocumentSpec& spec);
TextFrames read_text_frames(const std::filesystem::path& file, const DocumentSpec& spec);
TextFields read_text_fields(const std::filesystem::path& file, const DocumentSpec& spec);
// The same from a document already loaded.
TextRows text_rows_of(const LoadedDocument& loaded, const DocumentSpec& spec);
TextFrames text_frames_of(const LoadedDocument& loaded, const DocumentSpec& spec);
TextFields text_fields_of(const LoadedDocument& loaded, const DocumentSpec& spec);

// The values one row is written with, in the spec's field order. A field with
// a constant `written` text is written with that text whatever the cell holds.
using RowTexts = std::vector<std::string>;

// Writers rebuild the document whole: the root, the version comment after it,
// one row element per row with every field as an attribute in the spec's
// order; then write it atomically.
pugi::xml_document text_rows_document(const DocumentSpec& spec, std::span<const RowTexts> rows);
WriteResult write_text_rows(const std::filesystem::path& file, const DocumentSpec& spec,
                            std::span<const RowTexts> rows);
// One frame element per frame, written even when it holds no row.
pugi::xml_document text_frames_document(const DocumentSpec& spec,
                                        std::span<const std::vector<RowTexts>> frames);
WriteResult write_text_frames(const std::filesystem::path& file, const DocumentSpec& spec,
                              std::span<const std::vector<RowTexts>> frames);
// One child element of the root per field, in the spec's order.
pugi::xml_document text_fields_document(const DocumentSpec& spec,
                                        std::span<const std::string> values);
WriteResult write_text_fields(const std::filesystem::path& file, const DocumentSpec& spec,
                              std::span<const std::string> values);

}  // namespace plexor::documents
