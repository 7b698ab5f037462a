/*
 * Checks reading and writing XML documents through pugixml. Text or a file is parsed into a
 * LoadedDocument, which carries a status and, for malformed text, the place of the failure; the
 * root, its rows, child texts and attributes are then looked up from it. Lookups give an empty
 * optional for something absent, which differs from present but empty. The last test goes the
 * other way, building a document, saving it and loading it again.
 */
#include "common/xml_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <utility>

#include "support/temp_folder.h"

namespace plexor {
namespace {

// The root is the first element at the top level, not the first node, so declarations, comments
// and processing instructions before it do not count. With no element at all the root is a null
// node, which tests false.
TEST(DocumentRoot_FirstTopLevelElement, DeclarationOrCommentFirstIsPassedOver) {
    const LoadedDocument with_declaration =
        parse_document("<?xml version=\"1.0\"?><Conf><a>1</a></Conf>");
    ASSERT_TRUE(with_declaration.loaded());
    EXPECT_EQ(child_text(document_root(with_declaration.doc), "a"), "1");

    const LoadedDocument with_comment = parse_document("<!-- c --><?pi x?><Conf><a>1</a></Conf>");
    EXPECT_EQ(child_text(document_root(with_comment.doc), "a"), "1");

    const LoadedDocument no_element = parse_document("<!-- only a comment -->");
    EXPECT_FALSE(document_root(no_element.doc));

    const LoadedDocument plain = parse_document("<Conf><a>1</a><a>2</a></Conf>");
    EXPECT_EQ(child_text(document_root(plain.doc), "a"), "1");  // first match
}

// Rows are counted over child nodes, so a comment takes up a row number and has no attributes.
// Blank text between elements does not, which leaves three rows here.
TEST(RootRows_ChildNodes, WhitespaceIsNoRowButAnyOtherNodeIs) {
    const LoadedDocument doc =
        parse_document("<T>\n  <Row a=\"1\"/>\n  <!-- note -->\n  <Other a=\"2\"/>\n</T>");
    ASSERT_TRUE(doc.loaded());
    const auto rows = root_rows(document_root(doc.doc));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(attribute_text(rows[0], "a"), "1");
    EXPECT_EQ(rows[1].type(), pugi::node_comment);
    EXPECT_FALSE(attribute_text(rows[1], "a"));
    EXPECT_EQ(attribute_text(rows[2], "a"), "2");
    EXPECT_FALSE(attribute_text(rows[2], "A"));  // exact name
}

// Blanks are kept, so later checks of the text see what the document really has. An empty element
// gives "", a missing one gives nothing.
TEST(ChildText_Values, TakenUntrimmedAndEmptyWhenNoText) {
    const LoadedDocument doc = parse_document("<R><a> 10</a><b/><c>x </c></R>");
    const pugi::xml_node root = document_root(doc.doc);
    EXPECT_EQ(child_text(root, "a"), " 10");
    EXPECT_EQ(child_text(root, "b"), "");
    EXPECT_EQ(child_text(root, "c"), "x ");
    EXPECT_FALSE(child_text(root, "d"));
}

TEST(ParseDocument_Malformed, SaysWhereParsingFailed) {
    // The closing tag that does not match stands on the second line.
    const LoadedDocument doc = parse_document("<R>\n<a>1</b>\n</R>");
    EXPECT_EQ(doc.status, LoadStatus::Malformed);
    EXPECT_EQ(doc.line, 2u);
    EXPECT_NE(doc.where().find("line 2"), std::string::npos);
}

// A file is parsed where it was read, which rewrites its text (line ends,
// entities, the ends of names): the document must keep that text alive
// through moves, and a failure must still be placed in the file as written.
TEST(LoadDocument_File, ReadsInPlaceAndPlacesFailuresAsWritten) {
    const test_support::TempFolder folder;
    const std::filesystem::path file = folder.path() / "doc.xml";
    // A failed ASSERT inside a lambda leaves the lambda, not the test.
    auto write = [&](std::string_view text) { ASSERT_TRUE(write_file_atomically(file, text).ok); };

    write("<a b='1&amp;2'/>");  // shorter than a string's inline buffer
    LoadedDocument small = load_document(file);
    const LoadedDocument moved = std::move(small);
    ASSERT_TRUE(moved.loaded());
    EXPECT_EQ(attribute_text(document_root(moved.doc), "b"), "1&2");

    // Each text ends in an error after something that in-place parsing shortens or rewrites:
    // two-character line ends, lone carriage returns, and character references that turn into line
    // feeds. A place counted in the rewritten text would come out wrong.
    for (const std::string_view text :
         {std::string_view("<R a=\"x\r\ny\">\r\n<row\r\nb=\"&amp;&lt;\"/>\r\n<c>1</d>\r\n</R>"),
          std::string_view("<R>\r<row\rb=\"\r\"/>\r\r<c>1</d></R>"),
          std::string_view("<R>\n<row b=\"&#10;&#10;\"/>\n<c x=\"1\"\n y=2/></R>")}) {
        write(text);
        const LoadedDocument from_file = load_document(file);
        const LoadedDocument from_text = parse_document(text);
        EXPECT_EQ(from_file.status, LoadStatus::Malformed);
        // parse_document gets a read-only view, so the caller's text stays as written and its
        // place serves as the reference.
        EXPECT_EQ(from_file.where(), from_text.where()) << text;
    }
}

TEST(SaveDocument_RoundTrip, NoDeclarationRootThenVersionComment) {
    const test_support::TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    pugi::xml_document doc;
    pugi::xml_node root = start_document(doc, "GeneralParameter");
    append_text_element(root, "CAN_ID", "10");
    ASSERT_TRUE(save_document(doc, dir / "ParGen.xml").ok);

    const ReadResult text = read_whole_file(dir / "ParGen.xml");
    ASSERT_TRUE(text.ok);
    // The root comes first in the file, so no XML declaration was written.
    EXPECT_TRUE(text.bytes.starts_with("<GeneralParameter>"));
    EXPECT_NE(text.bytes.find("<!--SW_VERSION = 2.205-->"), std::string::npos);

    const LoadedDocument again = load_document(dir / "ParGen.xml");
    ASSERT_TRUE(again.loaded());
    EXPECT_STREQ(document_root(again.doc).name(), "GeneralParameter");
    EXPECT_EQ(child_text(document_root(again.doc), "CAN_ID"), "10");
    // The version comment follows the root as its sibling, so it does not count among the root's
    // rows.
    EXPECT_EQ(document_root(again.doc).next_sibling().type(), pugi::node_comment);
    EXPECT_EQ(load_document(dir / "missing.xml").status, LoadStatus::Missing);
}

}  // namespace
}  // namespace plexor
