/*
 * Turns a dictionary into the pick list for SDO client rows. sdo_object_choices flattens the
 * objects into one entry per transferable sub-object, choice_matches filters an entry against the
 * typed search, and picked_cells gives the texts for the row. The search is trimmed and
 * lower-cased once, and the helpers rely on that.
 */
#include "dictionary/object_choices.h"

#include <algorithm>

#include "dictionary/data_types.h"
#include "dictionary/numbers.h"

namespace plexor::dictionary {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Accepts lower-case digits only, so the text must have been through ascii_lower.
bool all_hex(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

bool all_decimal(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The search read as an index (the start of its four hexadecimal digits)
// and perhaps a sub-index; nothing when it is not one.
struct IndexSearch {
    std::string digits;
    std::optional<int> sub;
};

std::optional<IndexSearch> index_search(std::string_view search) {
    if (search.starts_with("0x"))
        search.remove_prefix(2);
    IndexSearch out;
    std::string_view sub;
    // The order matters: in "2000 sub 1" the word is cut first and the blanks trimmed. Cutting at
    // the blank first would leave "sub 1", which is not a number.
    for (const std::string_view separator :
         {std::string_view("sub"), std::string_view("."), std::string_view(" ")}) {
        if (const auto at = search.find(separator); at != std::string_view::npos) {
            sub = trimmed(search.substr(at + separator.size()));
            search = trimmed(search.substr(0, at));
            // A sub-index needs the full four-digit index, so "20.1" is no index search. The limit
            // of three digits also keeps stoi within range.
            if (!all_decimal(sub) || sub.size() > 3 || search.size() != 4)
                return std::nullopt;
            out.sub = std::stoi(std::string(sub));
            break;
        }
    }
    // This also refuses a bare "0x", which leaves no digits.
    if (!all_hex(search) || search.size() > 4)
        return std::nullopt;
    out.digits = std::string(search);
    return out;
}

}  // namespace

std::string index_text(std::uint16_t index) {
    return "0x" + hex_text(index, 4);
}

std::vector<ObjectChoice> sdo_object_choices(const Dictionary& dictionary) {
    std::vector<ObjectChoice> out;
    for (const DictionaryObject& object : dictionary.objects) {
        const bool single = object.code != ObjectCode::Array && object.code != ObjectCode::Record;
        for (const SubObject& sub : object.subs) {
            const auto known = standard_data_type(sub.data_type);
            const std::optional<int> size = known ? known->size : std::nullopt;
            // A known type without a fixed size is skipped, as is one of, say, 8 bytes. An unknown
            // type passes with its size empty.
            if (known && (!size || (*size != 1 && *size != 2 && *size != 4)))
                continue;
            ObjectChoice choice;
            choice.index = object.index;
            choice.sub = sub.sub;
            // Sub-object "Speed" of record "Drive" becomes "Drive: Speed". Without a sub-object
            // name, the object's name stands alone.
            choice.name = single || sub.name.empty() ? (sub.name.empty() ? object.name : sub.name)
                                                     : object.name + ": " + sub.name;
            choice.type = known ? std::string(known->name) : "0x" + hex_text(sub.data_type, 4);
            choice.size = size;
            choice.access = sub.access;
            out.push_back(std::move(choice));
        }
    }
    return out;
}

bool choice_matches(const ObjectChoice& choice, std::string_view search) {
    const std::string wanted = ascii_lower(trimmed(search));
    if (wanted.empty())
        return true;
    if (const auto by_index = index_search(wanted)) {
        // hex_text writes capitals while the search is in lower case, so the index is lowered
        // before comparing.
        const std::string digits = ascii_lower(hex_text(choice.index, 4));
        if (digits.starts_with(by_index->digits) &&
            (!by_index->sub || *by_index->sub == choice.sub))
            return true;
    }
    // A search that looks like an index still tries the name: "fee" finds index 0xFEE0 and also an
    // object called "Feed rate".
    return ascii_lower(choice.name).find(wanted) != std::string::npos;
}

PickedCells picked_cells(const ObjectChoice& choice, std::string_view size) {
    // A known size replaces the row's own; otherwise the text passed in is kept unchanged.
    return PickedCells{index_text(choice.index), std::to_string(choice.sub),
                       choice.size ? std::to_string(*choice.size) : std::string(size)};
}

}  // namespace plexor::dictionary
