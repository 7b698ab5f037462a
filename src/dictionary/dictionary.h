#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plexor::dictionary {

// The object codes of an object dictionary entry.
enum class ObjectCode : std::uint8_t {
    Null = 0x0,
    Domain = 0x2,
    DefType = 0x5,
    DefStruct = 0x6,
    Var = 0x7,
    Array = 0x8,
    Record = 0x9,
};

// One value of the dictionary: the sub-object of an array or record, or the
// value of a single-value object (sub-index 0).
struct SubObject {
    std::uint8_t sub = 0;
    std::string name;
    std::uint16_t data_type = 0;  // the number as the file gives it, known or not
    std::string access;           // as written, in lower case: ro, wo, rw, rwr, rww, const
    // DefaultValue as written, with $NODEID resolved for the node; nothing
    // when the file gives none.
    std::optional<std::string> default_value;
    // A device configuration file's ParameterValue, resolved the same way.
    std::optional<std::string> parameter_value;
    std::optional<std::string> low_limit;
    std::optional<std::string> high_limit;
    bool pdo_mapping = false;
    int line = 0;  // of its section in the file; 0 when built from a compact object

    // What the device holds: the configured value where there is one, else
    // the default.
    const std::optional<std::string>& value() const {
        return parameter_value ? parameter_value : default_value;
    }
    bool readable() const { return access != "wo"; }
    bool writable() const {
        return access == "rw" || access == "wo" || access == "rwr" || access == "rww";
    }

    friend bool operator==(const SubObject&, const SubObject&) = default;
};

struct DictionaryObject {
    std::uint16_t index = 0;
    std::string name;
    ObjectCode code = ObjectCode::Var;
    // Sorted by sub-index, each once. A single-value object has one, sub 0.
    std::vector<SubObject> subs;
    int line = 0;

    const SubObject* find(std::uint8_t sub) const;

    friend bool operator==(const DictionaryObject&, const DictionaryObject&) = default;
};

// A segment of dynamically created objects of a master or gateway.
struct DynamicChannel {
    std::uint16_t data_type = 0;
    std::string direction;  // "ro", "rww", "rwr", as written in lower case
    std::uint16_t first_index = 0;
    std::uint16_t last_index = 0;
    std::int64_t pdo_offset = 0;

    friend bool operator==(const DynamicChannel&, const DynamicChannel&) = default;
};

// A device's object dictionary as its EDS or DCF file describes it.
struct Dictionary {
    std::string vendor_name;
    std::string product_name;
    std::optional<std::uint32_t> vendor_number;
    std::optional<std::uint32_t> product_number;
    std::optional<std::uint32_t> revision_number;
    // The node the file's $NODEID values were resolved for.
    std::uint8_t node_id = 0;
    // A device configuration file's [DeviceComissioning] NodeID, when it has one.
    std::optional<std::uint32_t> commissioned_node_id;
    // The data types the device accepts as dummy entries of a receive PDO.
    std::vector<std::uint16_t> dummy_types;
    std::vector<DynamicChannel> dynamic_channels;
    // Sorted by index, each once.
    std::vector<DictionaryObject> objects;

    const DictionaryObject* find(std::uint16_t index) const;
    const SubObject* find(std::uint16_t index, std::uint8_t sub) const;
    // One per sub-object: what a master can address.
    std::size_t entry_count() const;

    friend bool operator==(const Dictionary&, const Dictionary&) = default;
};

// Something odd in a file that was read all the same, and where.
struct DictionaryWarning {
    std::string file;
    int line = 0;  // 0: the file as a whole
    std::string text;

    friend bool operator==(const DictionaryWarning&, const DictionaryWarning&) = default;
};

// Why a file cannot be read as a dictionary, and where.
struct DictionaryError {
    std::string file;
    int line = 0;  // 0: the file as a whole (it cannot be opened, say)
    std::string reason;

    friend bool operator==(const DictionaryError&, const DictionaryError&) = default;
};

// "file:line: text", the one spelling for the user of a warning and an error.
std::string warning_text(const DictionaryWarning& warning);
std::string error_text(const DictionaryError& error);

}  // namespace plexor::dictionary
