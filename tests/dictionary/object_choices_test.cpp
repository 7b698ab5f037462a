// What Set Client SDO's object list offers, finds and fills in.
#include <gtest/gtest.h>

#include "dictionary/dictionary_reader.h"
#include "dictionary/object_choices.h"

namespace plexor::dictionary {
namespace {

// The sections cover each way an object can end up in the list: plain variables, a record at
// 0x2000 whose three sub-sections become choices of their own, and types that are left out. "RW"
// and type 0x0123 are there to test spelling and an unnamed type.
constexpr std::string_view kEds =
    "[1000]\nParameterName=Device type\nDataType=0x0007\nAccessType=ro\n"
    "[1008]\nParameterName=Device name\nDataType=0x0009\nAccessType=const\n"
    "[1013]\nParameterName=High resolution time\nDataType=0x0011\nAccessType=rw\n"
    "[2000]\nParameterName=Drive\nObjectType=0x9\nSubNumber=3\n"
    "[2000sub0]\nParameterName=Highest sub-index\nDataType=0x0005\nAccessType=ro\n"
    "[2000sub1]\nParameterName=Speed\nDataType=0x0006\nAccessType=RW\n"
    "[2000sub2]\nParameterName=Own\nDataType=0x0123\nAccessType=wo\n"
    "[2A10]\nParameterName=Setpoint\nDataType=0x0004\nAccessType=rww\n";

// ASSERT macros need a function returning void, so a failed read is only recorded here; kEds must
// stay readable for the dereference that follows.
std::vector<ObjectChoice> choices() {
    const DictionaryRead read = read_dictionary(kEds, "drive.eds", 2);
    EXPECT_TRUE(read.ok());
    return sdo_object_choices(*read.dictionary);
}

// A record's entries are named "Drive: Speed", object first. Access "RW" comes out as "rw", and
// type 0x0123 is shown by its code with no size.
TEST(ObjectChoices, OffersWhatARowCanTransfer) {
    const std::vector<ObjectChoice> offered = choices();
    // Not the string (0x1008) nor the 8-byte value (0x1013).
    EXPECT_EQ(offered, (std::vector<ObjectChoice>{
                           {0x1000, 0, "Device type", "UNSIGNED32", 4, "ro"},
                           {0x2000, 0, "Drive: Highest sub-index", "UNSIGNED8", 1, "ro"},
                           {0x2000, 1, "Drive: Speed", "UNSIGNED16", 2, "rw"},
                           {0x2000, 2, "Drive: Own", "0x0123", std::nullopt, "wo"},
                           {0x2A10, 0, "Setpoint", "INTEGER32", 4, "rww"},
                       }));
}

// Digits match the start of the hexadecimal index, with or without 0x, so "2" finds 0x2000 and
// 0x2A10 but "0x20000" finds nothing. A sub-index may follow a dot, a space or "sub". Names match
// in any letter case.
TEST(ObjectChoices, SearchByIndexSubIndexOrName) {
    const std::vector<ObjectChoice> offered = choices();
    const struct {
        const char* search;
        std::vector<int> found;  // positions in the offered list
    } cases[] = {
        {"", {0, 1, 2, 3, 4}}, {"  ", {0, 1, 2, 3, 4}}, {"2", {1, 2, 3, 4}}, {"2000", {1, 2, 3}},
        {"0x2A", {4}},         {"2a10", {4}},           {"2000.1", {2}},     {"2000 1", {2}},
        {"0x2000sub2", {3}},   {"2000 9", {}},          {"SPEED", {2}},      {"drive:", {1, 2, 3}},
        {"type", {0}},         {"0x20000", {}},         {"setp", {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        std::vector<int> found;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            if (choice_matches(offered[i], c.search))
                found.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(found, c.found);
    }
}

// The second argument is the size cell as it stands. Speed has a known size of 2, which replaces
// the "4"; Own has none, so its "4" stays.
TEST(ObjectChoices, PickedCells_KeepTheSizeOfAnUnknownType) {
    const std::vector<ObjectChoice> offered = choices();
    EXPECT_EQ(picked_cells(offered[2], "4"), (PickedCells{"0x2000", "1", "2"}));
    EXPECT_EQ(picked_cells(offered[3], "4"), (PickedCells{"0x2000", "2", "4"}));
    EXPECT_EQ(picked_cells(offered[4], ""), (PickedCells{"0x2A10", "0", "4"}));
}

}  // namespace
}  // namespace plexor::dictionary
