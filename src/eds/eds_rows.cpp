#include "eds/eds_rows.h"

#include "common/int_text.h"
#include "common/xml_doc.h"

namespace plexor::eds {
namespace {

IntegerRows failure(std::string text) {
    return IntegerRows{std::move(text), {}};
}

std::string unreadable(std::string_view document, const LoadedDocument& loaded) {
    std::string text(document);
    // A file that could not be read at all has no position to report.
    if (loaded.line == 0)
        return text + " " + loaded.parse_error;
    return text + " cannot be read: " + loaded.where();
}

std::string row_prefix(std::string_view document, std::size_t row, std::string_view attribute) {
    return std::string(document) + ", row " + std::to_string(row) + ": attribute \"" +
           std::string(attribute) + "\"";
}

}  // namespace

IntegerRows read_integer_rows(const std::filesystem::path& project_dir, std::string_view document,
                              std::span<const std::string_view> attributes) {
    const LoadedDocument loaded = load_document(project_dir / std::string(document));
    if (loaded.status == LoadStatus::Missing)
        return IntegerRows{};
    if (loaded.status == LoadStatus::Malformed)
        return failure(unreadable(document, loaded));

    IntegerRows out;
    std::size_t row_number = 0;
    for (const pugi::xml_node row : root_rows(document_root(loaded.doc))) {
        // Rows are the root's elements; a comment inside the root is no row.
        if (row.type() != pugi::node_element)
            continue;
        ++row_number;
        std::vector<std::int32_t> values;
        values.reserve(attributes.size());
        for (const std::string_view attribute : attributes) {
            const std::optional<std::string> text = attribute_text(row, attribute);
            if (!text)
                return failure(row_prefix(document, row_number, attribute) + " is missing");
            const std::optional<std::int32_t> value = parse_int_text(*text);
            if (!value) {
                return failure(row_prefix(document, row_number, attribute) + " has \"" + *text +
                               "\", which is not an integer");
            }
            values.push_back(*value);
        }
        out.rows.push_back(std::move(values));
    }
    return out;
}

}  // namespace plexor::eds
