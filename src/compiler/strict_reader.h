#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "compiler/compile_project.h"

namespace plexor::compiler {

// One attribute read as integer text, with what went wrong when it could not be.
struct IntAttribute {
    enum class Status { Ok, Missing, NotInteger };
    Status status = Status::Missing;
    std::int32_t value = 0;
    std::string text;  // the text that is not integer text (empty otherwise)

    bool ok() const { return status == Status::Ok; }
};

IntAttribute read_int_attribute(pugi::xml_node row, const char* name);

// Reads the values of one row where a missing or unreadable value is an error.
// The first failure is kept with its location (document, row, item,
// attribute, text); later reads of the row return 0 and change nothing, so a
// row is read whole and checked once.
class StrictRow {
  public:
    StrictRow(const char* document, pugi::xml_node node, int row, int item = 0)
        : document_(document), node_(node), row_(row), item_(item) {}

    // The attribute's value; on failure 0 and the error is noted.
    std::int32_t require(const char* attribute);
    // The attribute's value, or `fallback` when it is missing or unreadable.
    std::int32_t value_or(const char* attribute, std::int32_t fallback) const;
    // Notes an error about a value that was read but cannot be used.
    void reject(const char* attribute, std::string text, const std::string& why);

    bool ok() const { return !error_.has_value(); }
    const std::optional<CompileError>& error() const { return error_; }

  private:
    const char* document_;
    pugi::xml_node node_;
    int row_;
    int item_;
    std::optional<CompileError> error_;
};

}  // namespace plexor::compiler
