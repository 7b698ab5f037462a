// The EDS and DCF reader: any text is either read or refused at a line of
// it, never both; what is read is ordered and names each object and
// sub-index once; and the same text gives the same answer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/dictionary_reader.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto node = static_cast<std::uint8_t>(1 + (size % 127));
    const plexor::dictionary::DictionaryRead read =
        plexor::dictionary::read_dictionary(text, "fuzz.eds", node);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));

    FUZZ_CHECK(read.ok() != read.error.has_value());
    if (read.error)
        FUZZ_CHECK(read.error->line >= 1 && read.error->line <= lines);
    for (const auto& warning : read.warnings)
        FUZZ_CHECK(warning.line >= 0 && warning.line <= lines);
    if (read.ok()) {
        const auto& objects = read.dictionary->objects;
        for (std::size_t i = 1; i < objects.size(); ++i)
            FUZZ_CHECK(objects[i - 1].index < objects[i].index);
        for (const auto& object : objects) {
            for (std::size_t i = 1; i < object.subs.size(); ++i)
                FUZZ_CHECK(object.subs[i - 1].sub < object.subs[i].sub);
        }
    }
    const plexor::dictionary::DictionaryRead again =
        plexor::dictionary::read_dictionary(text, "fuzz.eds", node);
    FUZZ_CHECK(again.dictionary == read.dictionary && again.error == read.error &&
               again.warnings == read.warnings);
    return 0;
}
