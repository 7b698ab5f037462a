#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace plexor::compiler {

// One attribute of a row: its name, its text and the text read as integer
// text (nothing when it is not integer text).
struct RowAttribute {
    std::string_view name;
    std::string_view text;
    std::optional<std::int32_t> number;
};

// A row's attributes in document order.
class RowView {
  public:
    explicit RowView(std::span<const RowAttribute> attributes) : attributes_(attributes) {}

    // The first attribute with exactly this name; nullptr when there is none.
    const RowAttribute* find(std::string_view name) const {
        for (const RowAttribute& attribute : attributes_) {
            if (attribute.name == name)
                return &attribute;
        }
        return nullptr;
    }

  private:
    std::span<const RowAttribute> attributes_;
};

// The rows of a table document, read once per compilation: every child node of
// `parent` is one row, whatever kind of node it is, and every attribute of a
// row is read as integer text once, for the compact build and the table build
// alike. The texts point into the loaded document, which must outlive this.
class DocumentRows {
  public:
    DocumentRows() = default;
    explicit DocumentRows(pugi::xml_node parent);

    std::size_t size() const { return row_ends_.size(); }
    bool empty() const { return row_ends_.empty(); }
    RowView operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : row_ends_[i - 1];
        return RowView(std::span(attributes_).subspan(begin, row_ends_[i] - begin));
    }

  private:
    std::vector<RowAttribute> attributes_;
    std::vector<std::size_t> row_ends_;  // row i holds attributes [end of i - 1, end of i)
};

}  // namespace plexor::compiler
