// The register map: every use of the clean configuration, sorted, and the
// three renderings.
#include <string>

#include "check/map_format.h"
#include "check/register_map.h"
#include "check_fixture.h"
#include "language/lang_table.h"

namespace plexor::check::testing {
namespace {

class RegisterMapTest : public CheckFixture {
  protected:
    // The map is read from the files, so the documents and `texts` must be changed before this
    // call. A later change does not reach a map already built.
    RegisterMap map() {
        write_all();
        return Register_Map(project, texts);
    }
};

TEST_F(RegisterMapTest, CleanConfiguration_EveryRegisterOnceInAddressOrder) {
    const RegisterMap m = map();

    std::vector<std::uint16_t> addresses;
    for (const RegisterUse& use : m.uses)
        addresses.push_back(use.address);
    // The order is numeric: as text, 10 would come before 2. An exact list also fails on a
    // register that is missing, added or repeated.
    EXPECT_EQ(addresses, (std::vector<std::uint16_t>{1, 2, 3, 10, 20, 30, 40, 50, 51}));
    // `duplicate` runs parallel to `uses`, one flag at the same position for each use.
    EXPECT_EQ(std::count(m.duplicate.begin(), m.duplicate.end(), true), 0);
}

TEST_F(RegisterMapTest, Csv_OneLinePerUseWithBothBytesAndBothAddressForms) {
    const std::string csv = map_csv(map());

    // The header is compared to the letter because it fixes the column order that the lines below
    // rely on. The second column is the address plus 400001, so 10 becomes 400011.
    EXPECT_TRUE(
        csv.starts_with("address,register_4x,access,high_byte,low_byte,source,document,"
                        "row,item,field,mnemonic,duplicate\n"));
    // conf 81: Hi Byte 2, read-write, Lo Byte 1.
    EXPECT_NE(csv.find("10,400011,read-write,\"node 2, 0x2000 sub 1, byte 2\",\"node 2, 0x2000 "
                       "sub 1, byte 1\",SDO client,sdo.xml,1,0,IndexA,Speed,no\n"),
              std::string::npos)
        << csv;
    // Here the high half holds byte 1 and the low half byte 2, the reverse of the SDO row above.
    // Both cells contain a comma and are therefore quoted.
    EXPECT_NE(csv.find("40,400041,read-only,\"RPDO 1 (0x181), byte 1\",\"RPDO 1 (0x181), byte "
                       "2\",receive PDO map,sdopdo.xml,1,0,index,Inputs,no\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("51,400052,read-write,\"TPDO 1 (0x201), bytes 3-4\""), std::string::npos)
        << csv;
    // The communication parameters have no rows, so row and item are 0. The empty mnemonic still
    // keeps its cell, hence the two commas before "no".
    EXPECT_NE(csv.find("1,400002,read-write,CANopen state,CANopen state,communication "
                       "parameters,ParGen.xml,0,0,CAN_ADD_MB,,no\n"),
              std::string::npos)
        << csv;
}

TEST_F(RegisterMapTest, Halves_InTheLanguageChosen) {
    std::string language = "Deutsch";
    // Has to come before map(), because the words for the two halves are put into each use while
    // the map is built.
    language::Load_Language(texts, PLEXOR_SHIPPED_LANGUAGE_DIR, language);
    const RegisterMap m = map();

    // Returns both halves of the first use at the address. An address that is not in the map gives
    // an empty string, which fails the comparison without any access out of range.
    const auto halves = [&m](std::uint16_t address) {
        for (const RegisterUse& use : m.uses) {
            if (use.address == address)
                return use.high + " | " + use.low;
        }
        return std::string();
    };
    // The two registers hold their bytes in opposite order, so swapped halves would show up here:
    // byte 2 is the high half of register 10, byte 1 that of register 20.
    EXPECT_EQ(halves(10), "Knoten 2, 0x2000 Sub 1, Byte 2 | Knoten 2, 0x2000 Sub 1, Byte 1");
    EXPECT_EQ(halves(20), "eigenes 0x2100 Sub 1, Byte 1 | eigenes 0x2100 Sub 1, Byte 2");
    EXPECT_EQ(halves(51), "TPDO 1 (0x201), Bytes 3-4 | TPDO 1 (0x201), Bytes 3-4");
    EXPECT_EQ(halves(1), "CANopen-Zustand | CANopen-Zustand");
}

TEST(RegisterNumber, SixDigitFormHoldsForEveryAddress) {
    // The five-digit 4xxxx form stops at address 9998: 40001 + 30001 would
    // read as a register of another type.
    std::vector<RegisterUse> uses(3);
    // The middle use keeps its default address, 0, so both ends of the range are covered. The uses
    // are given out of order, and build_register_map takes them without any document.
    uses[0].address = 65535;
    uses[2].address = 30001;
    const RegisterMap m = build_register_map(uses);
    const std::string csv = map_csv(m);
    // The leading newline ties each match to the start of a line; without it, "0,400001," could
    // match the end of a longer address. The highest address gives 65535 + 400001 = 465536, still
    // six digits.
    for (const char* line : {"\n0,400001,", "\n30001,430002,", "\n65535,465536,"})
        EXPECT_NE(csv.find(line), std::string::npos) << line << csv;
    EXPECT_NE(map_markdown(m, "Plant").find("| 30001 | 430002 |"), std::string::npos);
    EXPECT_NE(map_html(m, "Plant").find("<td class=\"n\">465536</td>"), std::string::npos);
}

TEST_F(RegisterMapTest, RegisterUsedTwice_EveryUseShownAndMarked) {
    // Moves the receive PDO's register onto 10, which the SDO client row already uses.
    documents["sdopdo.xml"] = test_support::table_document(
        "sdopdo", {{{"index", "10"}, {"subindex", "0"}, {"nrpdo", "1"}, {"poscomp", "18"}}});

    const RegisterMap m = map();

    ASSERT_GE(m.uses.size(), 5u);
    // Registers 1, 2 and 3 fill positions 0 to 2, so the two uses of 10 stand at 3 and 4, the one
    // from sdo.xml first.
    EXPECT_EQ(m.uses[3].address, 10);
    EXPECT_EQ(m.uses[3].place.document, "sdo.xml");
    EXPECT_EQ(m.uses[4].address, 10);
    EXPECT_EQ(m.uses[4].place.document, "sdopdo.xml");
    EXPECT_TRUE(m.duplicate[3] && m.duplicate[4]);
    // The neighbours on both sides stay unmarked: the flag belongs to the shared address alone.
    EXPECT_FALSE(m.duplicate[2] || m.duplicate[5]);
    // The address is listed once, however many uses share it.
    EXPECT_EQ(conflicting_registers(m), std::vector<std::uint16_t>{10});

    const std::string html = map_html(m, "Plant");
    // The link's target must equal the id of the table row checked next, or the jump from the
    // summary leads nowhere.
    EXPECT_NE(html.find("<a href=\"#r10\">10 (400011)</a>"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"conflict\" id=\"r10\">"), std::string::npos);
    EXPECT_NE(map_markdown(m, "Plant").find("- **10** (400011)"), std::string::npos);
}

TEST_F(RegisterMapTest, Html_StandaloneAndEscaped) {
    // The mnemonic holds the four characters that matter in HTML text and attributes: <, >, & and
    // the double quote.
    documents["sdo.xml"] =
        test_support::table_document("sdo", {{{"conf", "81"},
                                              {"IndexA", "10"},
                                              {"SubindexA", "0"},
                                              {"devIDB", "2"},
                                              {"IndexB", "0x2000"},
                                              {"SubindexB", "1"},
                                              {"nbyteB", "2"},
                                              {"mnemonico", "<b>Speed & \"feed\"</b>"}}});

    const std::string html = map_html(map(), "Plant <1>");

    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(html.find("<title>Plant &lt;1&gt;</title>"), std::string::npos);
    // The ampersand must be replaced before the others. Done last, it would turn the "&lt;" just
    // made into "&amp;lt;".
    EXPECT_NE(html.find("&lt;b&gt;Speed &amp; &quot;feed&quot;&lt;/b&gt;"), std::string::npos);
    // Nothing fetched: no link, script, image or address of another resource.
    for (const char* outside : {"<link", "<script", "<img", "src=", "http:", "https:", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // Neighbouring registers are summed up as one range: 1, 2 and 3 become a single entry with
    // their count.
    EXPECT_NE(html.find("<span>1 (400002) to 3 (400004), 3 registers</span>"), std::string::npos);
}

TEST_F(RegisterMapTest, Markdown_CellsEscaped) {
    // LoWord 0 leaves the low half without a byte, which the table shows as a dash. The mnemonic
    // brings a pipe, which would end the cell, and an underscore, which can start emphasis.
    documents["sdo_server.xml"] =
        test_support::table_document("SDO_Server", {{{"Address", "20"},
                                                     {"HiWord", "1"},
                                                     {"LoWord", "0"},
                                                     {"R_W", "ReadOnly"},
                                                     {"Index", "0x2100"},
                                                     {"SubIndex", "1"},
                                                     {"nByte", "2"},
                                                     {"Mnemonic", "a|b_c"}}});

    const std::string markdown = map_markdown(map(), "Plant");

    // The document name is escaped too, not just the user's text. A register used once has an
    // empty last cell here, where the CSV writes "no".
    EXPECT_NE(markdown.find("| 20 | 400021 | read-only | own 0x2100 sub 1, byte 1 | - | SDO server, "
                            "sdo\\_server.xml row 1 | a\\|b\\_c |  |\n"),
              std::string::npos)
        << markdown;
}

// One use whose mnemonic is `mnemonic`, built without documents.
RegisterMap map_with_mnemonic(std::string mnemonic) {
    // Fields not set here keep their defaults. With a single use, its line is the last of the CSV,
    // which the test below relies on.
    RegisterUse use;
    use.address = 7;
    use.place = Place{"sdo.xml", 1, 0, "IndexA"};
    use.mnemonic = std::move(mnemonic);
    return build_register_map({use});
}

TEST(MapExports, CsvCellThatASpreadsheetWouldEvaluate_StartsWithAnApostrophe) {
    struct Case {
        const char* mnemonic;
        const char* cell;  // the last two cells of the line
    };
    // Only the first character decides: "=", "+", "-", "@", tab and carriage return get an
    // apostrophe, while "Speed = 2" and "a-b" stay as they are. The apostrophe goes inside the
    // quotes, and quoting follows the usual CSV rule: a cell with a quote or a carriage return is
    // quoted and its inner quotes doubled, a tab alone needs none.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\",no\n"},
        {"+1", "'+1,no\n"},
        {"-2+3", "'-2+3,no\n"},
        {"@SUM(A1)", "'@SUM(A1),no\n"},
        {"\tcmd", "'\tcmd,no\n"},
        {"\rcmd", "\"'\rcmd\",no\n"},
        {"Speed = 2", "Speed = 2,no\n"},
        {"a-b", "a-b,no\n"},
    };
    for (const Case& c : cases) {
        const std::string csv = map_csv(map_with_mnemonic(c.mnemonic));

        // The field name before the cell anchors the match, so nothing can stand between the
        // separator and the apostrophe.
        EXPECT_TRUE(csv.ends_with(std::string(",IndexA,") + c.cell)) << c.mnemonic << "\n" << csv;
    }
}

TEST(MapExports, MarkdownUserTextCannotFormLinksImagesOrTags) {
    // The input already contains "&amp;". Its ampersand is escaped as well, so the reader sees the
    // text as it was typed and not a decoded character.
    const std::string markdown =
        map_markdown(map_with_mnemonic("![t](http://x/a.png) [l](y) <img> `c` &amp; a|b"), "P [1]");

    // The plant's name goes into the heading and is escaped in the same way as a cell.
    EXPECT_TRUE(markdown.starts_with("# P \\[1\\]\n")) << markdown;
    EXPECT_NE(markdown.find("| \\!\\[t\\]\\(http://x/a.png\\) \\[l\\]\\(y\\) \\<img\\> \\`c\\` "
                            "\\&amp; a\\|b |"),
              std::string::npos)
        << markdown;
}

}  // namespace
}  // namespace plexor::check::testing
