#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "language/lang_table.h"

namespace plexor::language {
namespace {

// Used slots of each form's block: the first ones of the block, without gaps.
struct BlockUse {
    int block;
    int first;
    int last;
};

constexpr BlockUse kUsedSlots[] = {
    {0, 0, 33},       {1, 100, 110},    {2, 200, 207},    {3, 300, 321},
    {4, 400, 458},    {5, 500, 526},    {6, 600, 624},    {7, 700, 715},
    {8, 800, 822},    {9, 900, 915},    {10, 1000, 1022}, {11, 1100, 1121},
    {12, 1200, 1225}, {13, 1300, 1315}, {14, 1400, 1415}, {15, 1500, 1516},
};

// Entries 45 to 49 of the communication parameters block lie inside its used
// range but belong to no control or message.
bool unused_inside_block(int slot) {
    return slot >= 445 && slot <= 449;
}

bool in_used_range(int slot) {
    for (const BlockUse& use : kUsedSlots) {
        if (slot >= use.first && slot <= use.last)
            return true;
    }
    return false;
}

TEST(BuiltInEnglish, Slots_TextInUsedRangesBlankElsewhere) {
    const auto& texts = built_in_english();

    ASSERT_EQ(static_cast<int>(texts.size()), Lang_Table_Size);
    int used = 0;
    for (int slot = 0; slot < Lang_Table_Size; ++slot) {
        const std::string_view text = texts[static_cast<std::size_t>(slot)];
        if (in_used_range(slot))
            ++used;
        if (in_used_range(slot) && !unused_inside_block(slot)) {
            EXPECT_FALSE(text.empty() || text == " ") << "slot " << slot;
        } else {
            EXPECT_EQ(text, " ") << "slot " << slot;
        }
    }
    EXPECT_EQ(used, 361);
}

TEST(BuiltInEnglish, Texts_ExactWithBlanks) {
    const struct {
        int slot;
        std::string_view text;
    } cases[] = {
        {0, "Begin"},
        {9, "None Configuration Opened "},
        {11, "Opened Configuration of the Converter : "},
        {33, "Update by CAN"},
        {110, "Cancel the New Configuration"},
        {202, "List of Avaliable Configurations"},
        {304, "Selected Language : "},
        {306, " / "},
        {316, "Do you want to change the Language from "},
        {404, " Select Device "},
        {434, "Error Modbus TCP Slave!! IP Address 4 must be between 0 and 255"},
        {444, "Do you want to exit without saving changes?"},
        {450, "Enable SYNC.     Time (ms)"},
        {455, "Error CANopen!! Ethernet Configuration SDO Index must be between 0x6000 and 0x6FFF"},
        {506, "N"},
        {516, "Error row "},
        {526, "Are you sure to delete the Row number "},
        {621, "!! Index must be between 0x2000 and 0x5FFF"},
        {803, "ID               Code           Register"},
        {1003, "Cob-ID        Dimension"},
        {1119, "!! Address is already used "},
        {1203, "Cob-ID          Dimension"},
        {1214, "True"},
        {1225, "Byte "},
        {1309, "Life Time Factor"},
        {1400, "Update Firmware from Etherner (UDP)"},
        {1401, "Insert the IP Address of "},
        {1500, "Update Device by Serial"},
        {1516, "Error! Select the COM port to use for the Update"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(built_in_english()[static_cast<std::size_t>(c.slot)], c.text)
            << "slot " << c.slot;
    }
}

TEST(LoadDefaultLanguage, FilledTable_ReplacedByBuiltInTexts) {
    LangTable table;
    table.append("left over");

    Load_Default_Language(table);

    ASSERT_EQ(table.size(), Lang_Table_Size);
    EXPECT_EQ(table.text(0), "Begin");
    EXPECT_EQ(table.text(4, 4), " Select Device ");
    EXPECT_EQ(table.text(1799), " ");
}

}  // namespace
}  // namespace plexor::language
