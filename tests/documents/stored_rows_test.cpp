/*
 * Checks the number of rows reported for a document on disk. Each case writes its text into a
 * fresh temporary folder, under the file name its spec gives, and asks for the count there. A
 * document not yet written has 0 rows, whereas a malformed one, or one of a kind without rows, has
 * no count.
 */
#include "documents/stored_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace plexor::documents {
namespace {

namespace fs = std::filesystem;

struct StoredRowsCase {
    const char* name;
    const DocumentSpec* spec;
    const char* text;  // nullptr: the document is not written
    std::optional<std::size_t> rows;
};

TEST(StoredRowsTest, CountsTheRowsAsTheEditorOpensThem) {
    const StoredRowsCase cases[] = {
        {"not written yet", &kSdo, nullptr, 0},
        {"no rows", &kSdo, "<sdo/>", 0},
        {"three rows", &kSdo, "<sdo><row/><row/><row/></sdo>", 3},
        {"a comment is a row", &kNodeGuard,
         "<Node_Guarding><row/><!-- note --><row/></Node_Guarding>", 3},
        {"emergency frames", &kEmcyWord,
         "<EMCY_Word><EMCY_ROW><Dati/><Dati/></EMCY_ROW><EMCY_ROW/></EMCY_Word>", 2},
        {"not well-formed", &kSdo, "<sdo><row>", std::nullopt},
        {"no rows to count", &kParGen, "<GeneralParameter/>", std::nullopt},
    };
    for (const StoredRowsCase& c : cases) {
        // mkdtemp replaces the X characters in place, so it needs this writable string, and the
        // folder may be taken from it only after the call.
        std::string pattern = (fs::path(::testing::TempDir()) / "plexor_rows_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const fs::path folder = pattern;
        if (c.text)
            std::ofstream(folder / c.spec->file, std::ios::binary) << c.text;
        EXPECT_EQ(stored_rows(folder, *c.spec), c.rows) << c.name;
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace plexor::documents
