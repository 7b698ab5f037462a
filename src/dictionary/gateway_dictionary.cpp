#include "dictionary/gateway_dictionary.h"

#include "dictionary/dictionary_reader.h"
#include "documents/document_specs.h"
#include "eds/eds_text.h"
#include "eds/eds_writer.h"
#include "workspace/device_type.h"

namespace plexor::dictionary {

GatewayDictionary gateway_dictionary(const std::filesystem::path& project_dir,
                                     std::uint8_t node_id) {
    const std::int32_t device_type =
        workspace::read_device_type(project_dir / documents::kParGen.file);
    // The time stands only in the file's header, which holds no object.
    const eds::EdsBuild built = eds::Build_EDS_File(project_dir, device_type, eds::LocalTime{});
    if (!built.ok())
        return GatewayDictionary{std::nullopt, built.error, {}};
    return gateway_dictionary(built.lines, node_id);
}

GatewayDictionary gateway_dictionary(const eds::EdsLines& lines, std::uint8_t node_id) {
    DictionaryRead read = read_dictionary(eds::file_text(lines), "the gateway's EDS file", node_id);
    if (!read.ok()) {
        // The writer's file is read by the same rules as any other; one it
        // cannot read is a fault of the writer, said as the writer's error.
        DocumentError error;
        error.text = error_text(*read.error);
        error.message = "The gateway's object dictionary cannot be made: " + error.text;
        return GatewayDictionary{std::nullopt, std::move(error), std::move(read.warnings)};
    }
    return GatewayDictionary{std::move(read.dictionary), std::nullopt, std::move(read.warnings)};
}

}  // namespace plexor::dictionary
