// The language file reader: any file leaves a whole table of valid UTF-8
// texts, and a file read twice over gives the same table.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "language/lang_table.h"
#include "scratch_folder.h"

namespace {

// Steps from lead byte to lead byte: the lead gives the length of its sequence, and each byte
// after it must have the form 10xxxxxx. For E2 82 AC, 0xE2 >> 4 is 0xE, so the length is 3, and 82
// and AC both give 0x80 under the mask 0xC0. An empty text is valid.
bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A stray continuation byte (0x80 to 0xBF) or a lead from 0xF8 up matches none of the
        // patterns and gets length 0, which ends the check.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past the view.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Copies the texts out, so that the table can be read into again and then compared with its former
// state.
std::vector<std::string> texts_of(const plexor::language::LangTable& table) {
    std::vector<std::string> texts;
    for (int slot = 0; slot < plexor::language::Lang_Table_Size; ++slot)
        texts.emplace_back(table.text(slot));
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one folder serves all inputs of the process, each overwriting the same file.
    static const ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "Fuzz.lng";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // reader opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    plexor::language::LangTable table;
    plexor::language::Load_Default_Language(table);
    FUZZ_CHECK(plexor::language::Read_Language_File(table, file));

    const std::vector<std::string> texts = texts_of(table);
    FUZZ_CHECK(table.size() == plexor::language::Lang_Table_Size);
    for (const std::string& text : texts)
        FUZZ_CHECK(valid_utf8(text));
    // Every line replaces its slot whole, so a second reading changes nothing.
    FUZZ_CHECK(plexor::language::Read_Language_File(table, file));
    FUZZ_CHECK(texts_of(table) == texts);
    return 0;
}
