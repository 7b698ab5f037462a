/*
 * Checks the built-in English texts from several sides: which slots carry text, the exact wording
 * of chosen ones, and the whole table against a golden file. The golden file is parsed by
 * read_golden_slots, which collects unreadable lines as problems instead of stopping, and the test
 * rejects it when there are any. Slots not listed there are expected to hold one blank. The last
 * test checks that loading the defaults replaces what a LangTable held before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "language/lang_table.h"
#include "support/files.h"

namespace plexor::language {
namespace {

// Used slots of each form's block: the first ones of the block, without gaps.
struct BlockUse {
    int block;
    int first;
    int last;
};

// Both ends are inclusive, and a slot number is the block times 100 plus the position in it, so
// position 4 of block 4 is slot 404. Blocks 16, 17, 18 and 21 have more than one range; slots
// between the ranges must be blank.
constexpr BlockUse kUsedSlots[] = {
    {0, 0, 37},       {1, 100, 110},    {2, 200, 207},    {3, 300, 322},    {4, 400, 458},
    {5, 500, 534},    {6, 600, 632},    {7, 700, 725},    {8, 800, 826},    {9, 900, 925},
    {10, 1000, 1025}, {11, 1100, 1131}, {12, 1200, 1228}, {13, 1300, 1323}, {14, 1400, 1425},
    {15, 1500, 1524}, {16, 1600, 1668}, {16, 1680, 1682}, {17, 1700, 1734}, {17, 1750, 1757},
    {18, 1800, 1811}, {18, 1820, 1822}, {18, 1830, 1831}, {20, 2000, 2004}, {21, 2100, 2122},
    {21, 2130, 2152}, {22, 2200, 2296},
};

// Entries 45 to 49 of the communication parameters block lie inside its used
// range but belong to no control or message.
bool unused_inside_block(int slot) {
    return slot >= 445 && slot <= 449;
}

// The slots excepted by unused_inside_block still count as in range here, so callers have to test
// for them separately.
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
            // An unused slot holds exactly one blank, not an empty string, so a used slot must be
            // neither of the two.
            EXPECT_FALSE(text.empty() || text == " ") << "slot " << slot;
        } else {
            EXPECT_EQ(text, " ") << "slot " << slot;
        }
    }
    // Sum of the range lengths, such as 38 for slots 0 to 37, with the five exceptions 445 to 449
    // included. It changes whenever a range is edited, so both have to be updated together.
    EXPECT_EQ(used, 728);
}

TEST(BuiltInEnglish, Texts_ExactWithBlanks) {
    // Blanks at the ends and inside are part of the texts, as in slot 404 with one on each side,
    // and a trimmed or reworded text fails.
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

// The texts of data/english_slots.txt by slot, and what could not be read.
struct GoldenSlots {
    std::map<int, std::string> texts;
    std::vector<std::string> problems;
};

// The text between the quotes of `quoted`, its escapes resolved; nothing when
// the quoting or an escape is broken.
std::optional<std::string> unquoted(std::string_view quoted) {
    // The length check keeps a single quote from passing as both the opening and the closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        // A quote inside the text has to be escaped; a bare one means that the quoting is broken.
        if (inner[i] == '"')
            return std::nullopt;
        if (inner[i] != '\\') {
            text += inner[i];
            continue;
        }
        // Steps on to the character after the backslash. A backslash at the very end has nothing
        // to escape, so the text is rejected.
        if (++i == inner.size())
            return std::nullopt;
        switch (inner[i]) {
            case '"':
            case '\\':
                text += inner[i];
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'x': {
                // Here i stands on the x, and both digits must lie inside the text. For \x41
                // alone, i is 1 and the size 4, so i + 2 = 3 still fits.
                if (i + 2 >= inner.size())
                    return std::nullopt;
                const std::string hex(inner.substr(i + 1, 2));
                // Checked beforehand because std::stoi would accept a sign or blank and stop
                // quietly at a wrong second digit, as in "4g".
                if (hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
                    return std::nullopt;
                text += static_cast<char>(std::stoi(hex, nullptr, 16));
                // Skips the two digits; the loop's own increment then moves past the second one.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return text;
}

GoldenSlots read_golden_slots(const std::filesystem::path& file) {
    GoldenSlots golden;
    std::istringstream lines(test_support::read_file(file));
    std::string line;
    int line_number = 0;
    // Starts below 0 so that slot 0 passes the check for rising order.
    int previous_slot = -1;
    while (std::getline(lines, line)) {
        ++line_number;
        if (line.starts_with("#"))
            continue;
        const std::string where = "line " + std::to_string(line_number);
        // A slot line is four digits, a tab and a quoted text, such as 0009 for slot 9. The length
        // is tested first so that reading position 4 and cutting at 5 stay within the line.
        const bool four_digits =
            line.size() > 5 && line[4] == '\t' &&
            line.substr(0, 4).find_first_not_of("0123456789") == std::string::npos;
        const std::optional<std::string> text =
            four_digits ? unquoted(std::string_view(line).substr(5)) : std::nullopt;
        if (!text) {
            // Empty lines also end up here, since only lines starting with # are skipped. The line
            // is recorded and reading goes on, so one run shows all problems.
            golden.problems.push_back(where + " is not a slot line");
            continue;
        }
        const int slot = std::stoi(line.substr(0, 4));
        // Slots must rise strictly, so a slot listed twice is reported too.
        if (slot <= previous_slot || slot >= Lang_Table_Size)
            golden.problems.push_back(where + ": slot out of order or range");
        previous_slot = slot;
        golden.texts[slot] = *text;
    }
    return golden;
}

// Every slot, so that a changed letter or blank anywhere in
// the table shows.
TEST(BuiltInEnglish, AllSlots_MatchTheGoldenFile) {
    const GoldenSlots golden =
        read_golden_slots(std::filesystem::path(PLEXOR_TEST_DATA_DIR) / "english_slots.txt");
    // Fatal, because comparing against a partly read golden file would only produce misleading
    // differences. The next check catches a golden file without any slots.
    ASSERT_EQ(golden.problems, std::vector<std::string>{});
    ASSERT_FALSE(golden.texts.empty());

    LangTable table;
    Load_Default_Language(table);

    ASSERT_EQ(table.size(), Lang_Table_Size);
    ASSERT_EQ(static_cast<int>(built_in_english().size()), Lang_Table_Size);
    for (int slot = 0; slot < Lang_Table_Size; ++slot) {
        // The loaded table and the built-in array are checked separately, which shows whether a
        // difference comes from the texts or from loading them.
        const auto found = golden.texts.find(slot);
        const std::string expected = found == golden.texts.end() ? " " : found->second;
        EXPECT_EQ(table.text(slot), expected) << "slot " << slot;
        EXPECT_EQ(built_in_english()[static_cast<std::size_t>(slot)], expected) << "slot " << slot;
    }
}

TEST(LoadDefaultLanguage, FilledTable_ReplacedByBuiltInTexts) {
    LangTable table;
    // The extra entry would shift the texts or raise the size if loading appended to the table
    // instead of starting over.
    table.append("left over");

    Load_Default_Language(table);

    ASSERT_EQ(table.size(), Lang_Table_Size);
    EXPECT_EQ(table.text(0), "Begin");
    // The form with two arguments takes block and position, so this reads slot 404.
    EXPECT_EQ(table.text(4, 4), " Select Device ");
    EXPECT_EQ(table.text(1799), " ");
}

}  // namespace
}  // namespace plexor::language
