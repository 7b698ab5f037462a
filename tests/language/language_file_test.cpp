/*
 * Checks how a language file is laid over the built-in English table. The helpers write bytes to a
 * temporary file, load the defaults and then the file, and the tests compare the complete list of
 * texts with English plus the expected changes. A line that wrongly touches another slot therefore
 * fails as well. The cases cover line syntax, encodings, files that can't be read and texts that
 * are too long.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "language/lang_table.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::language {
namespace {

using test_support::TempFolder;
using test_support::write_file;

// The UTF-8 byte-order mark. Without it, a file is decoded as Windows-1252.
const std::string kBom8 = "\xEF\xBB\xBF";

// The built-in English table with the given slots replaced.
std::vector<std::string> english_with(const std::map<int, std::string>& changes) {
    std::vector<std::string> texts(built_in_english().begin(), built_in_english().end());
    for (const auto& [slot, text] : changes)
        texts[static_cast<std::size_t>(slot)] = text;
    return texts;
}

std::vector<std::string> texts_of(const LangTable& table) {
    std::vector<std::string> texts;
    for (int slot = 0; slot < table.size(); ++slot)
        texts.push_back(table.text(slot));
    return texts;
}

// Loads the built-in table and overlays it with a file holding `bytes`.
LangTable read_over_english(std::string_view bytes) {
    const TempFolder folder;
    const auto path = folder / "Test.lng";
    write_file(path, bytes);
    LangTable table;
    Load_Default_Language(table);
    // Expects success even when no line of the file is usable: unusable lines are skipped and
    // don't count as a failed read.
    EXPECT_TRUE(Read_Language_File(table, path));
    return table;
}

struct LineCase {
    // Becomes part of the test name, so it must be unique and consist of letters, digits or
    // underscores.
    std::string_view name;
    std::string_view content;  // UTF-8, written with a byte-order mark
    std::map<int, std::string> changes;
};

const LineCase kLineCases[] = {
    {"OnlyLineChangesItsSlot", "STR0015 = Nueva", {{15, "Nueva"}}},
    {"CharBeforeEqualsIsSeparator", "STR12=Text", {{1, "Text"}}},
    {"SingleDigitBeforeEqualsIsNoNumber", "STR1=Text", {}},
    {"NoNumber", "STR=Text", {}},
    {"NoEquals", "STR0015 Text", {}},
    {"SmallLetters", "str0015 = x", {}},
    {"LeadingBlanksAndControls", " \t\x01STR0015 = x", {{15, "x"}}},
    {"BlanksAroundNumber", "STR 15  = x", {{15, "x"}}},
    {"EmptyText", "STR0015 = ", {}},
    {"CommentOnly", "STR0015 = /#/ note", {}},
    {"TwoMarksGiveEmptyText", "STR0015 = \u00B6\u00B6", {{15, ""}}},
    {"LoneMarkGivesEmptyText", "STR0015 = \u00B6", {{15, ""}}},
    {"QuotedKeepsTrailingBlankDropsComment",
     "STR0009 = \u00B6Nessuna configurazione \u00B6 /#/ note",
     {{9, "Nessuna configurazione "}}},
    {"QuotedKeepsBothBlanks", "STR0404 = \u00B6 Seleziona \u00B6", {{404, " Seleziona "}}},
    {"OpenQuoteKeepsLeadingBlank", "STR0015 = \u00B6 ab", {{15, " ab"}}},
    {"CommentCutBeforeQuoting", "STR0015 = \u00B6a /#/ b\u00B6", {{15, "a"}}},
    {"UnquotedTextCutAtMark", "STR0015 = a \u00B6b", {{15, "a "}}},
    {"OnlyFirstEqualsSeparates", "STR0015 = a=b", {{15, "a=b"}}},
    {"HexNumber", "STR0x0F = x", {{15, "x"}}},
    {"LastSlot", "STR2299 = x", {{2299, "x"}}},
    {"PastLastSlot", "STR2300 = x", {}},
    {"NegativeNumber", "STR-1 = x", {}},
    {"InvalidNumber", "STR15a = x", {}},
    {"LaterLineWins", "STR0015 = first\nSTR0015 = second", {{15, "second"}}},
    {"EmptyLaterLineKeepsEarlier", "STR0015 = first\nSTR0015 = ", {{15, "first"}}},
    {"LineBreaksCrLfCrLf",
     "STR0015 = a\rSTR0016 = b\r\nSTR0017 = c\nSTR0018 = d\n",
     {{15, "a"}, {16, "b"}, {17, "c"}, {18, "d"}}},
    {"HeadingsAndBlankLinesSkipped", "[Italiano]\n\n; STR0015 = x\nSTR0016 = y", {{16, "y"}}},
};

class LanguageLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LanguageLineTest, ReadLanguageFile_Line) {
    const LineCase& c = GetParam();

    const LangTable table = read_over_english(kBom8 + std::string(c.content));

    EXPECT_EQ(texts_of(table), english_with(c.changes));
}

INSTANTIATE_TEST_SUITE_P(Lines, LanguageLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string utf16_bytes(std::u16string_view text, bool big_endian) {
    // The byte-order mark is written in the same order as the units. U+20AC, for example, becomes
    // 20 AC in big-endian and AC 20 in little-endian order.
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// One line with a quoted text outside ASCII, a character outside the basic
// plane, and the other line breaks.
constexpr std::u16string_view kUtf16Text =
    u"STR0015 = \u00B6 Gr\u00FC\u00DFe \U0001F600 \u00B6\r\nSTR0016 = \u20AC\rSTR0017 = z";
// U+1F600 takes two UTF-16 units, a surrogate pair, which must be joined into one character before
// it is turned into UTF-8.
const std::map<int, std::string> kUtf16Changes = {
    {15, " Gr\u00FC\u00DFe \U0001F600 "}, {16, "\u20AC"}, {17, "z"}};

TEST(ReadLanguageFile, Utf16LittleEndian_Decoded) {
    const LangTable table = read_over_english(utf16_bytes(kUtf16Text, false));

    EXPECT_EQ(texts_of(table), english_with(kUtf16Changes));
}

TEST(ReadLanguageFile, Utf16BigEndian_Decoded) {
    const LangTable table = read_over_english(utf16_bytes(kUtf16Text, true));

    EXPECT_EQ(texts_of(table), english_with(kUtf16Changes));
}

TEST(ReadLanguageFile, Utf8WithMark_MarkNotPartOfFirstLine) {
    const LangTable table = read_over_english(kBom8 + "STR0015 = \u00B6 caf\u00E9 \u00B6");

    // A mark left in the text would stand before STR, the line would not be recognised, and slot
    // 15 would keep its English text.
    EXPECT_EQ(texts_of(table), english_with({{15, " caf\u00E9 "}}));
}

TEST(ReadLanguageFile, NoMark_Windows1252) {
    // 0xB6 is the quoting mark, 0xE9 "é", 0x80 "€", 0x9F "Ÿ"; UTF-8 byte
    // sequences are not recognised without a mark.
    const LangTable table = read_over_english(
        "STR0015 = \xB6 caf\xE9 \x80\x9F \xB6\r\n"
        "STR0016 = \xC3\xA9");

    // The bytes C3 A9 would be one é in UTF-8; here each byte becomes its own character.
    EXPECT_EQ(texts_of(table),
              english_with({{15, " caf\u00E9 \u20AC\u0178 "}, {16, "\u00C3\u00A9"}}));
}

TEST(ReadLanguageFile, MissingFile_FalseAndTableUnchanged) {
    const TempFolder folder;
    LangTable table;
    Load_Default_Language(table);

    const bool read = Read_Language_File(table, folder / "Missing.lng");

    EXPECT_FALSE(read);
    // The defaults stay in place, so a caller can go on in English after a failed read.
    EXPECT_EQ(texts_of(table), english_with({}));
}

TEST(ReadLanguageFile, HugeFileOrFolder_FalseAndTableUnchanged) {
    // Read whole, a 2 TiB file would end the program for want of memory.
    const TempFolder folder;
    // The file begins with a valid line, so reading even a part of it before giving up would show
    // as a change in slot 15.
    test_support::write_file(folder / "Huge.lng", "STR0015 = Nueva\n");
    std::filesystem::resize_file(folder / "Huge.lng", std::uintmax_t{2} << 40);
    std::filesystem::create_directory(folder / "Folder.lng");
    LangTable table;
    Load_Default_Language(table);

    EXPECT_FALSE(Read_Language_File(table, folder / "Huge.lng"));
    EXPECT_FALSE(Read_Language_File(table, folder / "Folder.lng"));

    EXPECT_EQ(texts_of(table), english_with({}));
}

}  // namespace
TEST(ReadLanguageFile, OneTextLongerThan64KiB_RefusedWithFileSlotAndLengthOthersLoaded) {
    const TempFolder folder;
    const std::string longest(kLongestLanguageText, 'a');
    // The added b makes slot 16 one byte too long, 65537 against the limit of 65536, while slot 17
    // has exactly the longest permitted length.
    test_support::write_file(folder / "Long.lng", "STR0015 = Nueva\nSTR0016 = " + longest +
                                                      "b\nSTR0017 = " + longest + "\n");
    LangTable table;
    Load_Default_Language(table);
    std::vector<std::string> refused;

    // A refused text doesn't make the read fail. It is reported through the optional list, and its
    // slot keeps the text it had.
    EXPECT_TRUE(Read_Language_File(table, folder / "Long.lng", &refused));

    EXPECT_EQ(refused,
              std::vector<std::string>{(folder / "Long.lng").string() + ": slot 16, 65537 bytes"});
    EXPECT_EQ(texts_of(table), english_with({{15, "Nueva"}, {17, longest}}));
}

}  // namespace plexor::language
