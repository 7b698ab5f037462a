#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "eds/eds_model.h"
#include "support/configuration_document.h"

namespace plexor::eds::test {

struct KeyValue {
    std::string key;
    std::string value;
    friend bool operator==(const KeyValue&, const KeyValue&) = default;
};

// Readable failure output for section comparisons.
void PrintTo(const KeyValue& line, std::ostream* out);

struct IniSection {
    std::string name;  // "[1018sub4]"
    std::vector<KeyValue> keys;
};

// An EDS file read back section by section, in file order.
struct EdsFile {
    std::vector<IniSection> sections;
    std::vector<std::string> format_problems;  // lines the reader could not place

    const IniSection* find(std::string_view name) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::vector<std::string> section_names() const;
    // The key lines of a section; empty when the section is missing.
    std::vector<KeyValue> keys(std::string_view section) const;
};

// Reads lines separated by CR LF (a lone LF, a missing final CR LF or a
// non-ASCII character is a format problem).
EdsFile parse_eds(std::string_view text);
EdsFile parse_eds(const EdsLines& lines);

// What an EDS parser of a master's tool insists on: no repeated section,
// every listed object has its section and every object section is listed
// once, each SubNumber matches the sub-entry sections that follow, every PDO
// mapping entry names an existing 8-bit entry that may be mapped. Empty when
// the file is sound.
std::vector<std::string> structural_problems(const EdsFile& file);

// Row attributes as the editors write them.
std::vector<test_support::Attributes> pdo_rows(std::string_view cob_key,
                                               std::string_view dimension_key, int count,
                                               int dimension, int first_cob_id = 0x201);
test_support::Attributes sdo_server_row(std::string_view index, std::string_view sub,
                                        std::string_view n_byte);

// A fixture file of the test data, kept with LF line ends, as the writers'
// CR LF text.
std::string golden(const char* name);

}  // namespace plexor::eds::test
