/*
 * Answers what a data type number is called and how many bytes its values take, from a constant
 * table searched front to back. The size query goes through the same search, so both agree on
 * which numbers are known.
 */
#include "dictionary/data_types.h"

#include <array>

namespace plexor::dictionary {
namespace {

struct Entry {
    std::uint16_t number;
    DataTypeInfo info;
};

// The numbers have gaps, for example 0x000E and 0x0017, so a number cannot serve as a position in
// the array. An entry without a fixed size holds nullopt rather than 0.
constexpr std::array kTypes{
    Entry{0x0001, {"BOOLEAN", 1}},
    Entry{0x0002, {"INTEGER8", 1}},
    Entry{0x0003, {"INTEGER16", 2}},
    Entry{0x0004, {"INTEGER32", 4}},
    Entry{0x0005, {"UNSIGNED8", 1}},
    Entry{0x0006, {"UNSIGNED16", 2}},
    Entry{0x0007, {"UNSIGNED32", 4}},
    Entry{0x0008, {"REAL32", 4}},
    Entry{0x0009, {"VISIBLE_STRING", std::nullopt}},
    Entry{0x000A, {"OCTET_STRING", std::nullopt}},
    Entry{0x000B, {"UNICODE_STRING", std::nullopt}},
    Entry{0x000C, {"TIME_OF_DAY", 6}},
    Entry{0x000D, {"TIME_DIFFERENCE", 6}},
    Entry{0x000F, {"DOMAIN", std::nullopt}},
    Entry{0x0010, {"INTEGER24", 3}},
    Entry{0x0011, {"REAL64", 8}},
    Entry{0x0012, {"INTEGER40", 5}},
    Entry{0x0013, {"INTEGER48", 6}},
    Entry{0x0014, {"INTEGER56", 7}},
    Entry{0x0015, {"INTEGER64", 8}},
    Entry{0x0016, {"UNSIGNED24", 3}},
    Entry{0x0018, {"UNSIGNED40", 5}},
    Entry{0x0019, {"UNSIGNED48", 6}},
    Entry{0x001A, {"UNSIGNED56", 7}},
    Entry{0x001B, {"UNSIGNED64", 8}},
    // The structures that records of the communication profile follow.
    Entry{0x0020, {"PDO_COMMUNICATION_PARAMETER", std::nullopt}},
    Entry{0x0021, {"PDO_MAPPING", std::nullopt}},
    Entry{0x0022, {"SDO_PARAMETER", std::nullopt}},
    Entry{0x0023, {"IDENTITY", std::nullopt}},
};

}  // namespace

std::optional<DataTypeInfo> standard_data_type(std::uint16_t number) {
    for (const Entry& entry : kTypes) {
        if (entry.number == number)
            return entry.info;
    }
    return std::nullopt;
}

std::optional<int> data_type_size(std::uint16_t number) {
    const auto info = standard_data_type(number);
    // Two cases give nothing: an unknown number, and a known type without a fixed size. So 0x0010
    // gives 3, while 0x0009 and 0x000E both give nullopt.
    return info ? info->size : std::nullopt;
}

}  // namespace plexor::dictionary
