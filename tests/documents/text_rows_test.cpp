/*
 * Checks how the XML documents behind the editors' tables are read and written, as their specs
 * describe them: rows under a root, rows grouped in frames, and plain lists of fields. Texts must
 * survive unchanged, and an absent cell must stay distinct from an empty one. The later tests
 * cover the limits. Surplus rows are dropped but counted, while an overlong cell or a document
 * with too many elements makes the whole read fail.
 */
#include "documents/text_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace plexor::documents {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder and removes it with its contents afterwards, so no test
// sees another's documents.
class TextRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "plexor_documents_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The stream is a temporary that closes at the end of its statement, so the document is
    // complete on disk before its path is returned.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return folder_ / name;
    }

    fs::path folder_;
};

TEST(DocumentSpecs_All, NamesAreDistinctAndRowsHaveFields) {
    std::set<std::string_view> files;
    for (const DocumentSpec* spec : kAllDocuments) {
        // insert() reports false in second for a name already in the set, which is how a duplicate
        // shows up.
        EXPECT_TRUE(files.insert(spec->file).second) << spec->file;
        EXPECT_FALSE(spec->root.empty());
        EXPECT_FALSE(spec->fields.empty());
        std::set<std::string_view> names;
        for (const FieldSpec& field : spec->fields)
            EXPECT_TRUE(names.insert(field.name).second) << spec->file << ": " << field.name;
    }
    EXPECT_EQ(kParGen.fields.size(), 31u);
    EXPECT_FALSE(kParGen.has_rows());
    EXPECT_TRUE(kEmcyWord.has_frames());
}

// Cells are given in field order. Those passed as "typed" belong to constant fields, so the
// constants 1, 0 and 0 are written in their place. The space in " 8" is kept, and of the two angle
// brackets only "<" is escaped.
TEST(TextRowsDocument_Write, RootCommentRowsAndConstantsInOrder) {
    const std::vector<RowTexts> rows = {
        {"7", "typed", " 8", "typed", "typed", "", "Pump <1>"},
    };
    const std::string text = document_text(text_rows_document(kRpdoDef, rows));
    EXPECT_EQ(text,
              "<rpdodef>\n"
              "  <row cobid=\"7\" id_dev_orig=\"1\" dimension=\" 8\" posind=\"0\" n_tpdo=\"0\" "
              "TimeOut=\"\" Mnemonic=\"Pump &lt;1>\" />\n"
              "</rpdodef>\n"
              "<!--SW_VERSION = 2.205-->\n");
}

// The root's name is not checked: "anything" is read as well. A comment between rows keeps its
// place as a row with is_element false, so later rows keep their positions.
TEST_F(TextRowsTest, ReadRows_KeepsTextsAbsentCellsAndNonElementRows) {
    const fs::path file = write("NodeGuard.xml",
                                "<anything><row NodeID=\" 0x10\" Mnemonic=\"a&amp;b\"/>"
                                "<!--a comment row--><other GuardTime=\"5\" GuardTime=\"6\"/>"
                                "</anything>");
    const TextRows read = read_text_rows(file, kNodeGuard);

    ASSERT_EQ(read.status, LoadStatus::Loaded);
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[0].cells[0], " 0x10");
    // The absent GuardTime has no value in cells, while text() turns it into an empty string for
    // callers that need no distinction.
    EXPECT_FALSE(read.rows[0].cells[1].has_value());
    EXPECT_EQ(read.rows[0].text(1), "");
    EXPECT_EQ(read.rows[0].cells[3], "a&b");
    EXPECT_FALSE(read.rows[1].is_element);
    EXPECT_EQ(read.rows[2].cells[1], "5");  // the first of a repeated name counts
}

TEST_F(TextRowsTest, ReadRows_MissingEmptyAndMalformed) {
    EXPECT_EQ(read_text_rows(folder_ / "none.xml", kSdo).status, LoadStatus::Missing);
    // A declaration another tool wrote first is passed over: the rows are read.
    const TextRows declared =
        read_text_rows(write("d.xml", "<?xml version=\"1.0\"?><sdo><row/></sdo>"), kSdo);
    EXPECT_EQ(declared.status, LoadStatus::Loaded);
    EXPECT_EQ(declared.rows.size(), 1u);
    const TextRows broken = read_text_rows(write("b.xml", "<sdo>\n<row"), kSdo);
    EXPECT_TRUE(broken.malformed());
    EXPECT_NE(broken.parse_error.find("line 2"), std::string::npos) << broken.parse_error;
}

// The second frame is empty on purpose: it must come back as a frame without rows and not
// disappear.
TEST_F(TextRowsTest, FramesAndFields_RoundTrip) {
    const std::vector<std::vector<RowTexts>> frames = {{{"100", "18"}, {"101", "52"}}, {}};
    ASSERT_TRUE(write_text_frames(folder_ / "emcyword.xml", kEmcyWord, frames).ok);
    const TextFrames read = read_text_frames(folder_ / "emcyword.xml", kEmcyWord);
    ASSERT_EQ(read.frames.size(), 2u);
    ASSERT_EQ(read.frames[0].size(), 2u);
    EXPECT_EQ(read.frames[0][1].text(0), "101");
    EXPECT_TRUE(read.frames[1].empty());

    std::vector<std::string> values(kParGen.fields.size(), "0");
    // Only one value differs from the "0" of the others, so a shift by one field on writing or
    // reading would show at index 1.
    values[1] = "0x7F";
    ASSERT_TRUE(write_text_fields(folder_ / "ParGen.xml", kParGen, values).ok);
    const TextFields fields = read_text_fields(folder_ / "ParGen.xml", kParGen);
    ASSERT_EQ(fields.values.size(), 31u);
    EXPECT_EQ(fields.values[1], "0x7F");
    EXPECT_EQ(fields.values[30], "0");
    // Even for a missing document the list can be indexed; the value itself is absent.
    EXPECT_FALSE(read_text_fields(folder_ / "none.xml", kParGen).values[0].has_value());
}

// Reserves the full length first, as the callers build texts of up to 600,000 pieces.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The rows past the limit are counted in rows_not_kept, so a caller can tell that the table is
// incomplete. The document still loads.
TEST_F(TextRowsTest, RowsPastTheKeptMost_CountedNotKept) {
    const std::string rows = repeated("<row NodeID=\"1\"/>", kMostRowsKept + 5);
    const TextRows table =
        read_text_rows(write("NodeGuard.xml", "<n>" + rows + "</n>"), kNodeGuard);
    // The document has kMostRowsKept + 2 frames: the one with rows, one empty, then kMostRowsKept
    // more. Two frames are therefore past the limit, as are five rows inside the first.
    const TextFrames frames =
        read_text_frames(write("emcyword.xml", "<w><f>" + rows + "</f><f/>" +
                                                   repeated("<f/>", kMostRowsKept) + "</w>"),
                         kEmcyWord);

    ASSERT_EQ(table.status, LoadStatus::Loaded);
    EXPECT_EQ(table.rows.size(), kMostRowsKept);
    EXPECT_EQ(table.rows_not_kept, 5u);
    EXPECT_EQ(table.rows.back().text(0), "1");
    ASSERT_EQ(frames.status, LoadStatus::Loaded);
    EXPECT_EQ(frames.frames.size(), kMostRowsKept);
    EXPECT_EQ(frames.frames[0].size(), kMostRowsKept);
    EXPECT_EQ(frames.rows_not_kept, 5u + 2u);  // five rows of the first frame, two frames
}

// A cell of exactly 4096 bytes is read; one byte more refuses the document. Frames and rows are
// counted from 1 in the message. An attribute that is no field of the table may be longer, since
// it fills no cell.
TEST_F(TextRowsTest, CellLongerThanACellHolds_DocumentRefusedNamingRowAndAttribute) {
    const std::string longest(kMostCellBytes, 'x');
    const std::string row = "<row NodeID=\"1\"/>";
    struct Case {
        std::string document;
        bool frames;
        std::string error;  // empty: read
    };
    const Case cases[] = {
        {"<n>" + row + "<row Mnemonic=\"" + longest + "\"/></n>", false, ""},
        {"<n>" + row + "<row Mnemonic=\"" + longest + "y\"/></n>", false,
         "row 2, attribute \"Mnemonic\" holds 4097 bytes of text, more than the 4096 a cell holds"},
        {"<n><row Other=\"" + longest + "y\"/></n>", false, ""},  // no cell of the table
        {"<w><f/><f>" + row + "<r Dati_Word=\"" + longest + "yy\"/></f></w>", true,
         "frame 2, row 2, attribute \"Dati_Word\" holds 4098 bytes of text, more than the 4096 a "
         "cell holds"},
    };
    for (const Case& c : cases) {
        const fs::path file = write("doc.xml", c.document);
        const std::string error = c.frames ? read_text_frames(file, kEmcyWord).parse_error
                                           : read_text_rows(file, kNodeGuard).parse_error;
        const LoadStatus status = c.frames ? read_text_frames(file, kEmcyWord).status
                                           : read_text_rows(file, kNodeGuard).status;

        EXPECT_EQ(error, c.error);
        // A case without an expected error must load; each of the others must be reported as
        // malformed.
        EXPECT_EQ(status, c.error.empty() ? LoadStatus::Loaded : LoadStatus::Malformed) << c.error;
    }
}

// The refusal depends on the number of elements and not on the file size alone: 600,000 empty rows
// are refused, while 10,000 ordinary rows of about 66 bytes each, some 660 KB, are read.
TEST_F(TextRowsTest, DocumentWhoseTreeWouldTakeManyTimesItsSize_RefusedUnparsed) {
    // 600,000 empty elements in 3.6 MB would take 38 MB as a tree; rows as
    // the forms write them, a few times their size.
    const std::string empty_rows = "<n>" + repeated("<row/>", 600'000) + "</n>";
    const std::string written_rows =
        "<n>" +
        repeated("<row NodeID=\"5\" GuardTime=\"1000\" LifeTimeFactor=\"4\" Mnemonic=\"\"/>\n",
                 10'000) +
        "</n>";

    const TextRows refused = read_text_rows(write("empty.xml", empty_rows), kNodeGuard);
    const TextRows read = read_text_rows(write("written.xml", written_rows), kNodeGuard);

    EXPECT_TRUE(refused.malformed());
    EXPECT_FALSE(refused.located);
    // The count is the 600,000 rows plus the root element.
    EXPECT_TRUE(refused.parse_error.starts_with("is not read: it holds about 600001 elements"))
        << refused.parse_error;
    EXPECT_TRUE(refused.rows.empty());
    EXPECT_EQ(read.status, LoadStatus::Loaded);
    EXPECT_EQ(read.rows.size(), 10'000u);
}

}  // namespace
}  // namespace plexor::documents
