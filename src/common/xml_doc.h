#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "common/atomic_file.h"

namespace plexor {

// The version comment that follows the root of every document we write.
inline constexpr std::string_view kDocumentVersionComment = "SW_VERSION = 2.205";

enum class LoadStatus { Missing, Malformed, Loaded };

// A document read from disk. A missing file is not an error for any reader.
// One that exists but cannot be read (no permission, a link loop, a folder,
// too large) is Malformed like one that is not well-formed XML, and says why;
// a parse failure also says where. So is one whose parsed tree would take
// many times its size (millions of empty elements): it is refused unparsed,
// so that no document under the size limit can exhaust the memory.
struct LoadedDocument {
    LoadStatus status = LoadStatus::Missing;
    // The file's text when the tree was parsed in place and points into it;
    // held apart so that moving the document leaves it where it is.
    std::unique_ptr<std::string> text;
    pugi::xml_document doc;
    std::string parse_error;  // pugixml's description when Malformed
    std::size_t line = 0;     // 1-based line of the parse failure; 0 when unreadable
    std::size_t column = 0;   // 1-based column of the parse failure

    bool loaded() const { return status == LoadStatus::Loaded; }
    // "line L, column C: description" for messages.
    std::string where() const;
};

// How text made only of blanks is read. It is always dropped between
// elements, so that a root holding only line breaks has no rows; KeptAsValue
// keeps it where it is an element's whole text, for documents whose values
// may be blanks (a configuration named " ").
enum class BlankText { Dropped, KeptAsValue };

// Loads a document so that a declaration, comment or processing instruction
// is a node of its own.
LoadedDocument load_document(const std::filesystem::path& path,
                             BlankText blanks = BlankText::Dropped);
LoadedDocument parse_document(std::string_view text, BlankText blanks = BlankText::Dropped);

// The root readers take, without checking its name: the first top-level
// element. An XML declaration, comment or processing instruction that another
// tool put before it is passed over, so that such a document is read with its
// values instead of as an empty one, which a compile would take silently and
// an editor's OK would write over.
pugi::xml_node document_root(const pugi::xml_document& doc);

// Every child node of the root is one row, whatever kind of node it is.
std::vector<pugi::xml_node> root_rows(pugi::xml_node root);

// First child element with exactly this name; empty node when absent.
pugi::xml_node find_child(pugi::xml_node parent, std::string_view name);

// Text of a child element (its first text child), nothing when the element
// is missing. An element without text yields the empty text.
std::optional<std::string> child_text(pugi::xml_node parent, std::string_view name);

// Attribute text by exact name; nothing when the attribute is missing.
std::optional<std::string> attribute_text(pugi::xml_node row, std::string_view name);

// Starts a document to be written: an empty document with the root element
// `root_name`, followed at document level by the version comment.
pugi::xml_node start_document(pugi::xml_document& doc, std::string_view root_name);

// Appends <name>text</name> to parent.
pugi::xml_node append_text_element(pugi::xml_node parent, std::string_view name,
                                   std::string_view text);

// The document as text: no XML declaration, indented, UTF-8.
std::string document_text(const pugi::xml_document& doc);

// Writes the document whole and atomically.
WriteResult save_document(const pugi::xml_document& doc, const std::filesystem::path& path);

}  // namespace plexor
