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

class TextRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "plexor_documents_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return folder_ / name;
    }

    fs::path folder_;
};

TEST(DocumentSpecs_All, NamesAreDistinctAndRowsHaveFields) {
    std::set<std::string_view> files;
    for (const DocumentSpec* spec : kAllDocuments) {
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

TEST_F(TextRowsTest, ReadRows_KeepsTextsAbsentCellsAndNonElementRows) {
    const fs::path file = write("NodeGuard.xml",
                                "<anything><row NodeID=\" 0x10\" Mnemonic=\"a&amp;b\"/>"
                                "<!--a comment row--><other GuardTime=\"5\" GuardTime=\"6\"/>"
                                "</anything>");
    const TextRows read = read_text_rows(file, kNodeGuard);

    ASSERT_EQ(read.status, LoadStatus::Loaded);
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[0].cells[0], " 0x10");
    EXPECT_FALSE(read.rows[0].cells[1].has_value());
    EXPECT_EQ(read.rows[0].text(1), "");
    EXPECT_EQ(read.rows[0].cells[3], "a&b");
    EXPECT_FALSE(read.rows[1].is_element);
    EXPECT_EQ(read.rows[2].cells[1], "5");  // the first of a repeated name counts
}

TEST_F(TextRowsTest, ReadRows_MissingEmptyAndMalformed) {
    EXPECT_EQ(read_text_rows(folder_ / "none.xml", kSdo).status, LoadStatus::Missing);
    // A declaration first is the root, and has no rows.
    const TextRows declared =
        read_text_rows(write("d.xml", "<?xml version=\"1.0\"?><sdo><row/></sdo>"), kSdo);
    EXPECT_EQ(declared.status, LoadStatus::Loaded);
    EXPECT_TRUE(declared.rows.empty());
    const TextRows broken = read_text_rows(write("b.xml", "<sdo>\n<row"), kSdo);
    EXPECT_TRUE(broken.malformed());
    EXPECT_NE(broken.parse_error.find("line 2"), std::string::npos) << broken.parse_error;
}

TEST_F(TextRowsTest, FramesAndFields_RoundTrip) {
    const std::vector<std::vector<RowTexts>> frames = {{{"100", "18"}, {"101", "52"}}, {}};
    ASSERT_TRUE(write_text_frames(folder_ / "emcyword.xml", kEmcyWord, frames).ok);
    const TextFrames read = read_text_frames(folder_ / "emcyword.xml", kEmcyWord);
    ASSERT_EQ(read.frames.size(), 2u);
    ASSERT_EQ(read.frames[0].size(), 2u);
    EXPECT_EQ(read.frames[0][1].text(0), "101");
    EXPECT_TRUE(read.frames[1].empty());

    std::vector<std::string> values(kParGen.fields.size(), "0");
    values[1] = "0x7F";
    ASSERT_TRUE(write_text_fields(folder_ / "ParGen.xml", kParGen, values).ok);
    const TextFields fields = read_text_fields(folder_ / "ParGen.xml", kParGen);
    ASSERT_EQ(fields.values.size(), 31u);
    EXPECT_EQ(fields.values[1], "0x7F");
    EXPECT_EQ(fields.values[30], "0");
    EXPECT_FALSE(read_text_fields(folder_ / "none.xml", kParGen).values[0].has_value());
}

}  // namespace
}  // namespace plexor::documents
