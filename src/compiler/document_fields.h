#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <string>

#include "documents/text_rows.h"

namespace plexor::compiler {

// The attributes that the compiler takes from each row of one document, in the
// order the editors write them. A reader names an attribute by its slot:
// `layout("IndexA")`; a name outside the layout does not compile.
template <std::size_t N>
struct RowLayout {
    std::array<std::string_view, N> names;

    consteval std::size_t operator()(std::string_view name) const {
        for (std::size_t slot = 0; slot < N; ++slot) {
            if (names[slot] == name)
                return slot;
        }
        throw "the attribute is not in this layout";
    }
};

// One attribute of a row as read: its text (null when the row does not have
// the attribute) and that text read as integer text (nothing when it is not).
// The text belongs to the DocumentFields that holds this value.
struct FieldValue {
    const std::string* text = nullptr;
    std::optional<std::int32_t> number;

    bool present() const { return text != nullptr; }
};

// The slots of one row.
class RowFields {
  public:
    RowFields(const FieldValue* values, std::span<const std::string_view> names)
        : values_(values), names_(names) {}

    const FieldValue& operator[](std::size_t slot) const { return values_[slot]; }
    std::string_view name(std::size_t slot) const { return names_[slot]; }

  private:
    const FieldValue* values_;
    std::span<const std::string_view> names_;
};

// The rows of a table document with the layout's attributes read once per
// compilation, for the compact build and the table build alike, each with its
// integer value parsed once. It keeps the rows it was given, so the texts its
// values point to live exactly as long as it does.
class DocumentFields {
  public:
    DocumentFields() = default;
    explicit DocumentFields(std::span<const std::string_view> names) : names_(names) {}
    DocumentFields(const DocumentFields&) = delete;
    DocumentFields& operator=(const DocumentFields&) = delete;

    // Takes the layout's attributes of every row, read with `spec`, whose
    // fields include every name of the layout.
    void append(std::vector<documents::TextRow>&& rows, const documents::DocumentSpec& spec);

    std::size_t size() const { return rows_; }
    bool empty() const { return rows_ == 0; }
    RowFields operator[](std::size_t row) const {
        return RowFields(values_.data() + row * names_.size(), names_);
    }

  private:
    std::span<const std::string_view> names_;
    // Moving a row moves its cells' buffer, so texts keep their addresses.
    std::vector<documents::TextRow> texts_;
    std::vector<FieldValue> values_;  // row r holds slots [r * width, (r + 1) * width)
    std::size_t rows_ = 0;
};

// A run of consecutive rows of a DocumentFields.
class RowRange {
  public:
    RowRange(const DocumentFields& rows, std::size_t first, std::size_t count)
        : rows_(&rows), first_(first), count_(count) {}

    std::size_t size() const { return count_; }
    RowFields operator[](std::size_t i) const { return (*rows_)[first_ + i]; }

  private:
    const DocumentFields* rows_;
    std::size_t first_;
    std::size_t count_;
};

}  // namespace plexor::compiler
