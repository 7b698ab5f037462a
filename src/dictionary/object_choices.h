#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary.h"

namespace plexor::dictionary {

// One object a client SDO row can name, as the pick list shows it.
struct ObjectChoice {
    std::uint16_t index = 0;
    std::uint8_t sub = 0;
    // The sub-object's name, after its object's for a sub-object of an array
    // or record ("Drive: Speed").
    std::string name;
    std::string type;         // "UNSIGNED16", or the number ("0x0123") of a type no standard knows
    std::optional<int> size;  // bytes; nothing for a type of unknown size
    std::string access;       // as written, lower case

    friend bool operator==(const ObjectChoice&, const ObjectChoice&) = default;
};

// What a row can transfer, in index and sub-index order: every sub-object
// of 1, 2 or 4 bytes, and those of a type no standard knows (whose size the
// user gives). Strings, domains and values of other sizes are not offered.
std::vector<ObjectChoice> sdo_object_choices(const Dictionary& dictionary);

// The choice answers the search: blank text answers every choice; else the
// index in hexadecimal ("20", "2000", "0x2000"), with a sub-index after a
// blank, a "." or "sub" ("2000 1", "2000.1", "2000sub1"), or any part of the
// name, in any letter case.
bool choice_matches(const ObjectChoice& choice, std::string_view search);

// The row's Index, SubIndex and NByte cells once the choice is picked: the
// index in hexadecimal ("0x2000"), the sub-index and the size in decimal;
// `size` stays as the row has it when the type's size is unknown.
struct PickedCells {
    std::string index;
    std::string sub;
    std::string size;

    friend bool operator==(const PickedCells&, const PickedCells&) = default;
};
PickedCells picked_cells(const ObjectChoice& choice, std::string_view size);

// "0x2000", as the list and the cells write an index.
std::string index_text(std::uint16_t index);

}  // namespace plexor::dictionary
