#include "common/xml_doc.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "common/document_pair.h"

namespace plexor {
namespace {

constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;

// What pugixml keeps for each node and each attribute of a parsed document
// on a 64-bit system, and how much more than the document's own size the
// tree may take. The documents this program writes take about three and a
// half times their size; a document made only of tiny elements would take
// sixteen, and with the text itself and pugixml's copy of it a document under
// the size limit could otherwise take gigabytes.
constexpr std::size_t kNodeBytes = 64;
constexpr std::size_t kAttributeBytes = 40;
constexpr std::size_t kMostTreeTimesSize = 6;
// Below this, any shape of document is parsed.
constexpr std::size_t kTreeBytesAlwaysAllowed = std::size_t{32} << 20;
// Every node and attribute the estimate counts starts at a character of its
// own, so a text of up to this many bytes cannot reach the allowance above
// and is not counted at all.
constexpr std::size_t kTextBytesAlwaysParsed = kTreeBytesAlwaysAllowed / kNodeBytes;

struct TreeEstimate {
    std::size_t nodes = 0;
    std::size_t attributes = 0;

    std::size_t bytes() const { return nodes * kNodeBytes + attributes * kAttributeBytes; }
};

// Counts, without parsing, at least the nodes and attributes pugixml would
// make of `text`: every '<' but those of end tags starts a node, every run of
// text with more than blanks between '>' and '<' is one, every '=' may start
// an attribute.
TreeEstimate estimate_tree(std::string_view text) {
    TreeEstimate estimate;
    bool after_markup = false;
    bool text_counted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            if (i + 1 >= text.size() || text[i + 1] != '/')
                ++estimate.nodes;
            after_markup = false;
        } else if (c == '>') {
            after_markup = true;
            text_counted = false;
        } else if (c == '=') {
            ++estimate.attributes;
        } else if (after_markup && !text_counted && c != ' ' && c != '\t' && c != '\n' &&
                   c != '\r') {
            ++estimate.nodes;
            text_counted = true;
        }
    }
    return estimate;
}

void locate(std::string_view text, std::ptrdiff_t offset, LoadedDocument& out) {
    out.line = 1;
    out.column = 1;
    const auto end = static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0));
    for (std::size_t i = 0; i < end && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++out.line;
            out.column = 1;
        } else {
            ++out.column;
        }
    }
}

// The refusal of a document whose tree would take many times its size; nothing
// when it may be parsed.
std::optional<LoadedDocument> refused_unparsed(std::string_view text) {
    if (text.size() <= kTextBytesAlwaysParsed)
        return std::nullopt;
    const TreeEstimate estimate = estimate_tree(text);
    if (estimate.bytes() <= std::max(kMostTreeTimesSize * text.size(), kTreeBytesAlwaysAllowed))
        return std::nullopt;
    // Refused before parsing: the tree alone would take many times the
    // document's size, which no document of a configuration comes near.
    LoadedDocument out;
    out.status = LoadStatus::Malformed;
    out.parse_error = "is not read: it holds about " + std::to_string(estimate.nodes) +
                      " elements and texts and " + std::to_string(estimate.attributes) +
                      " attributes in " + std::to_string(text.size()) +
                      " bytes, far more than a configuration document holds";
    return out;
}

unsigned parse_options(BlankText blanks) {
    return blanks == BlankText::KeptAsValue ? kParseOptions | pugi::parse_ws_pcdata_single
                                            : kParseOptions;
}

// The file's text, or the document that says why there is none.
std::optional<LoadedDocument> unreadable_file(const ReadResult& file) {
    if (file.missing)
        return LoadedDocument{};
    if (file.ok)
        return std::nullopt;
    LoadedDocument out;
    out.status = LoadStatus::Malformed;
    out.parse_error = "cannot be read: " + file.reason;
    return out;
}

}  // namespace

std::string LoadedDocument::where() const {
    std::ostringstream s;
    s << "line " << line << ", column " << column << ": " << parse_error;
    return s.str();
}

LoadedDocument parse_document(std::string_view text, BlankText blanks) {
    if (std::optional<LoadedDocument> refused = refused_unparsed(text))
        return std::move(*refused);
    LoadedDocument out;
    const pugi::xml_parse_result result =
        out.doc.load_buffer(text.data(), text.size(), parse_options(blanks), pugi::encoding_auto);
    if (result) {
        out.status = LoadStatus::Loaded;
        return out;
    }
    out.status = LoadStatus::Malformed;
    out.parse_error = result.description();
    locate(text, result.offset, out);
    out.doc.reset();
    return out;
}

LoadedDocument load_document(const std::filesystem::path& path, BlankText blanks) {
    // Documents saved together are read only once their save is whole: one
    // interrupted after its record was in place is completed first.
    if (const WriteResult finished = finish_interrupted_save(
            path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
        !finished.ok) {
        LoadedDocument out;
        out.status = LoadStatus::Malformed;
        out.parse_error = "cannot be read: " + finished.reason;
        return out;
    }
    ReadResult file = read_whole_file(path);
    if (std::optional<LoadedDocument> unread = unreadable_file(file))
        return std::move(*unread);
    if (std::optional<LoadedDocument> refused = refused_unparsed(file.bytes))
        return std::move(*refused);
    // Parsed where it was read, the tree pointing into the text that the
    // document keeps: a large document is not copied a second time.
    LoadedDocument out;
    out.text = std::make_unique<std::string>(std::move(file.bytes));
    if (out.doc.load_buffer_inplace(out.text->data(), out.text->size(), parse_options(blanks),
                                    pugi::encoding_auto)) {
        out.status = LoadStatus::Loaded;
        return out;
    }
    // Parsing in place rewrote the text, so the failure is found again in a
    // fresh reading of the file, where its line and column can be counted.
    file = read_whole_file(path);
    if (std::optional<LoadedDocument> unread = unreadable_file(file))
        return std::move(*unread);
    return parse_document(file.bytes, blanks);
}

pugi::xml_node document_root(const pugi::xml_document& doc) {
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            return node;
    }
    return {};
}

std::vector<pugi::xml_node> root_rows(pugi::xml_node root) {
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        rows.push_back(child);
    return rows;
}

pugi::xml_node find_child(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && name == child.name())
            return child;
    }
    return {};
}

std::optional<std::string> child_text(pugi::xml_node parent, std::string_view name) {
    const pugi::xml_node element = find_child(parent, name);
    if (!element)
        return std::nullopt;
    return std::string(element.text().get());
}

std::optional<std::string> attribute_text(pugi::xml_node row, std::string_view name) {
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        if (name == a.name())
            return std::string(a.value());
    }
    return std::nullopt;
}

pugi::xml_node start_document(pugi::xml_document& doc, std::string_view root_name) {
    doc.reset();
    pugi::xml_node root = doc.append_child(std::string(root_name).c_str());
    doc.append_child(pugi::node_comment).set_value(std::string(kDocumentVersionComment).c_str());
    return root;
}

pugi::xml_node append_text_element(pugi::xml_node parent, std::string_view name,
                                   std::string_view text) {
    pugi::xml_node element = parent.append_child(std::string(name).c_str());
    element.text().set(std::string(text).c_str());
    return element;
}

std::string document_text(const pugi::xml_document& doc) {
    std::ostringstream s;
    doc.save(s, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    return s.str();
}

WriteResult save_document(const pugi::xml_document& doc, const std::filesystem::path& path) {
    return write_file_atomically(path, document_text(doc));
}

}  // namespace plexor
