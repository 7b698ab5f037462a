/*
 * Builds both texts by appending only the parts that are set; a row or item of 0 and an empty
 * field are left out.
 */
#include "common/place.h"

namespace plexor {

std::string place_text(const Place& place) {
    std::string text = place.document;
    if (place.row > 0)
        text += " row " + std::to_string(place.row);
    if (place.item > 0)
        text += " register " + std::to_string(place.item);
    if (!place.field.empty())
        text += " (" + place.field + ")";
    return text;
}

std::string place_heading(const Place& place) {
    std::string text = place.document;
    // The item shows only under a row here, whereas place_text shows it by itself too.
    if (place.row > 0) {
        // Emergency word rows sit inside their frame node.
        text += place.item > 0 ? ", frame " + std::to_string(place.row) + ", register " +
                                     std::to_string(place.item)
                               : ", row " + std::to_string(place.row);
    }
    // Ends in a space with or without a field, so the message can follow directly.
    text += ": ";
    if (!place.field.empty())
        text += "attribute \"" + place.field + "\" ";
    return text;
}

}  // namespace plexor
