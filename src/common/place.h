#pragma once

#include <string>

namespace plexor {

// A place in a configuration: the document, the row (1-based; 0 for
// ParGen.xml and for a whole document), in emcyword.xml the register within
// the frame element (1-based; 0 otherwise), and the attribute or element
// (empty for a whole row or document). Errors of the compiler, the EDS
// writer and the editors, and the check's findings, all point through it.
struct Place {
    std::string document;
    int row = 0;
    int item = 0;
    std::string field;

    friend bool operator==(const Place&, const Place&) = default;
};

// The two ways a place is shown, both written here so that they cannot
// drift apart:
// "sdo.xml row 3 (IndexA)", "emcyword.xml row 2 register 4 (Dati_Byte)": a
// place among others, as the check's reports and conflicts list them.
std::string place_text(const Place& place);
// "sdo.xml, row 3: attribute \"IndexA\" ", "emcyword.xml, frame 2, register
// 4: ": the start of a message about the value there; what is wrong follows.
std::string place_heading(const Place& place);

}  // namespace plexor
