/*
 * Reads values out of a ParGen.xml, loading the document afresh on each call, so nothing is cached
 * between them.
 */
#include "workspace/device_type.h"

#include "common/int_text.h"
#include "common/xml_doc.h"
#include "documents/document_specs.h"

namespace plexor::workspace {

std::int32_t read_device_type(const std::filesystem::path& pargen_file) {
    const LoadedDocument document = load_document(pargen_file);
    if (!document.loaded())
        return 0;
    const std::optional<std::string> text = child_text(document_root(document.doc), documents::par_gen::Device_Type.name());
    return text ? int_text_or(*text, 0) : 0;
}

std::optional<std::string> read_device_ip(const std::filesystem::path& pargen_file) {
    const LoadedDocument document = load_document(pargen_file);
    if (!document.loaded())
        return std::nullopt;
    namespace pg = documents::par_gen;
    std::string address;
    for (const auto* field : {&pg::ETH_IP_1, &pg::ETH_IP_2, &pg::ETH_IP_3, &pg::ETH_IP_4}) {
        const std::optional<std::string> text =
            child_text(document_root(document.doc), field->name());
        // One empty field drops the whole address, so a partial one such as "10.0..50" is never
        // returned.
        if (!text || text->empty())
            return std::nullopt;
        // An empty address marks the first field; this holds because empty texts were turned away
        // above.
        address += (address.empty() ? "" : ".") + *text;
    }
    return address;
}

}  // namespace plexor::workspace
