/*
 * Builds the texts of XML configuration documents for tests by joining strings, with no XML
 * library. Rows and elements are first turned into child texts, element_with_children then sets
 * these under the root, and configuration_document adds the version comment behind it. Attribute
 * and element values are escaped on the way, while names, finished child texts and rows given as
 * text go in as they are, so a caller can also produce malformed documents.
 */
#include "support/configuration_document.h"

#include <algorithm>

#include "support/files.h"

namespace plexor::test_support {
namespace {

// Placed after the root's closing tag, so it is a child of the document and not of the root.
constexpr std::string_view kVersionComment = "<!--SW_VERSION = 2.205-->";

// Goes through the input once, so the & of an inserted entity is not escaped again: a<b&c becomes
// a&lt;b&amp;c. A > is left as it is, which XML permits in attribute values.
std::string escaped(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string attribute_text(const Attributes& attributes) {
    std::string text;
    // Each pair brings its own leading blank, so an empty list adds nothing to the tag.
    for (const auto& [name, value] : attributes)
        text += " " + name + "=\"" + escaped(value) + "\"";
    return text;
}

}  // namespace

std::string element_with_children(std::string_view name, const std::vector<std::string>& children) {
    if (children.empty())
        return "<" + std::string(name) + " />";
    std::string text = "<" + std::string(name) + ">";
    for (const std::string& child : children) {
        // Indents a child line by line, so nesting adds two blanks per level: a child of three
        // lines gives three indented lines. An empty child still gives one line, of two blanks,
        // because the loop runs while begin equals the size.
        std::size_t begin = 0;
        while (begin <= child.size()) {
            // On the last line find returns npos, and min turns that into the size. Then begin
            // becomes size + 1 and the loop ends.
            const std::size_t end = std::min(child.find('\n', begin), child.size());
            text += "\n  " + child.substr(begin, end - begin);
            begin = end + 1;
        }
    }
    return text + "\n</" + std::string(name) + ">";
}

std::string configuration_document(std::string_view root,
                                   const std::vector<std::string>& children) {
    return element_with_children(root, children) + "\n" + std::string(kVersionComment) + "\n";
}

std::string empty_element(std::string_view name, const Attributes& attributes) {
    return "<" + std::string(name) + attribute_text(attributes) + " />";
}

std::string table_document(std::string_view root, const std::vector<Attributes>& rows) {
    std::vector<std::string> children;
    for (const Attributes& row : rows)
        children.push_back(empty_element("row", row));
    return configuration_document(root, children);
}

// Nothing is escaped or checked here, so duplicate attributes or missing quotes reach the document
// unchanged.
std::string table_document_from_text(std::string_view root,
                                     const std::vector<std::string>& row_attributes) {
    std::vector<std::string> children;
    for (const std::string& attributes : row_attributes)
        children.push_back("<row " + attributes + " />");
    return configuration_document(root, children);
}

std::string element_document(std::string_view root, const Attributes& elements) {
    std::vector<std::string> children;
    // The name is written as given and has to be a valid element name; the value alone is escaped.
    for (const auto& [name, value] : elements)
        children.push_back("<" + name + ">" + escaped(value) + "</" + name + ">");
    return configuration_document(root, children);
}

void write_table_document(const std::filesystem::path& file, std::string_view root,
                          const std::vector<Attributes>& rows) {
    write_file(file, table_document(root, rows));
}

}  // namespace plexor::test_support
