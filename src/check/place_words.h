#pragma once

#include <string>

#include "common/place.h"
#include "language/lang_table.h"

namespace plexor::check {

// A place in the user's words, in the language of `texts`: the editor by the
// name of its button in the main window, the row (or the frame and register
// of an emergency definition) and the column by its header or the control's
// caption. A document no editor shows (a node's EDS file) keeps its name; a
// field no column shows is left out, since the file and attribute stay
// available through place_text.
struct PlaceWords {
    std::string editor;
    std::string row;     // "row 5", "frame 2, register 1"; empty for a whole document
    std::string column;  // "Address"; empty when the place names none
};

PlaceWords place_words(const Place& place, const language::LangTable& texts);

// "Set Client SDO, row 5, Address", "Define Emergency, frame 2, register 1".
std::string place_sentence(const Place& place, const language::LangTable& texts);

}  // namespace plexor::check
