// The two texts of a place: every message and report shows places through them.
#include <gtest/gtest.h>

#include "common/place.h"

namespace plexor {
namespace {

// A row or register of 0 and an empty field mean "not given", and that part is left out of both
// texts.
TEST(Place_Texts, RowRegisterAndFieldEachShownOnlyWhenGiven) {
    const struct {
        Place place;
        const char* text;
        // The heading ends in a blank so that the rest of a message can follow directly. A row is
        // called a frame when a register is given, and stays a row without one.
        const char* heading;
    } cases[] = {
        {{"sdo.xml", 3, 0, "IndexA"}, "sdo.xml row 3 (IndexA)", "sdo.xml, row 3: attribute \"IndexA\" "},
        {{"emcyword.xml", 2, 4, "Dati_Byte"},
         "emcyword.xml row 2 register 4 (Dati_Byte)",
         "emcyword.xml, frame 2, register 4: attribute \"Dati_Byte\" "},
        {{"ParGen.xml", 0, 0, "CAN_ADD_MB"}, "ParGen.xml (CAN_ADD_MB)",
         "ParGen.xml: attribute \"CAN_ADD_MB\" "},
        {{"emcyword.xml", 5, 0, ""}, "emcyword.xml row 5", "emcyword.xml, row 5: "},
        {{"bank.bin", 0, 0, ""}, "bank.bin", "bank.bin: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(place_text(c.place), c.text);
        EXPECT_EQ(place_heading(c.place), c.heading);
    }
}

}  // namespace
}  // namespace plexor
