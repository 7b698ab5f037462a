// The settings file: whatever a file holds, the values read from it are
// written so that reading them again gives the very same values, and writing
// those gives the very same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "workspace/workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace ws = plexor::workspace;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const ws::StoredSettings read = ws::parse_settings(text);
    const std::string written = ws::settings_text(read.project_name, read.settings);
    const ws::StoredSettings read_again = ws::parse_settings(written);

    FUZZ_CHECK(read_again.project_name == read.project_name);
    FUZZ_CHECK(read_again.settings == read.settings);
    FUZZ_CHECK(ws::settings_text(read_again.project_name, read_again.settings) == written);
    return 0;
}
