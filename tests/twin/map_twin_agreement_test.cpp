// The register map and the twin over many configurations: every register
// the map lists is served with the listed access, and the twin serves no
// other. A master programmed from the map must find what the map says.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "language/lang_table.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "twin/twin.h"
#include "twin/twin_config.h"

namespace plexor::twin {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;

constexpr std::uint8_t kIllegalAddress = 0x02;

const fs::path kRich = fs::path(PLEXOR_TEST_DATA_DIR).parent_path().parent_path() / "compiler" /
                       "data" / "rich_configuration";

// One configuration: the rich fixture's documents, some left out, ParGen.xml
// elements replaced.
struct Variant {
    // Goes into ParGen.xml as the text of Device_Type.
    std::string device_type;
    std::vector<std::string> left_out;
    // Element name to new text, applied after the device type.
    std::map<std::string, std::string> elements;
};

// Replaces the text of every element called `name` that has no attributes and no child elements; a
// text without such an element comes back unchanged. With "CAN_Enable_NG" and "0",
// "<CAN_Enable_NG>1</CAN_Enable_NG>" becomes "<CAN_Enable_NG>0</CAN_Enable_NG>". Both arguments
// end up in regex syntax, so they have to be free of special characters, such as a "$" in the
// value.
std::string with_element(std::string text, const std::string& name, const std::string& value) {
    return std::regex_replace(text, std::regex("<" + name + ">[^<]*</" + name + ">"),
                              "<" + name + ">" + value + "</" + name + ">");
}

// Copies the fixture document by document. `folder` must start out empty, because a left-out
// document is merely not written, not deleted.
void write_variant(const Variant& variant, const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(kRich)) {
        const std::string name = entry.path().filename().string();
        if (std::find(variant.left_out.begin(), variant.left_out.end(), name) !=
            variant.left_out.end())
            continue;
        std::string text = read_file(entry.path());
        if (name == "ParGen.xml") {
            text = with_element(text, "Device_Type", variant.device_type);
            for (const auto& [element, value] : variant.elements)
                text = with_element(text, element, value);
        }
        write_file(folder / name, text);
    }
}

// Each device type gives 14 variants: the full set, ten with one document missing, two with
// elements replaced and one with seven documents missing. That makes 28 in all.
std::vector<Variant> variants() {
    const std::vector<std::string> documents = {
        "ParGen.xml",      "sdo.xml",          "sdo_server.xml",           "emcydef.xml",
        "emcyword.xml",    "rpdodef.xml",      "sdopdo.xml",               "Transmit_Pdo.xml",
        "Transmit_PDO_Define.xml", "NodeGuard.xml"};
    std::vector<Variant> out;
    for (const char* type : {"0", "1"}) {
        out.push_back({type, {}, {}});
        // Leaving out ParGen.xml also leaves out the device type, so that variant writes the same
        // files for both types.
        for (const std::string& document : documents)
            out.push_back({type, {document}, {}});
        out.push_back({type, {}, {{"CAN_MB_Start", "0"}, {"CAN_Enable_NG", "0"}}});
        out.push_back({type, {}, {{"CAN_MB_Start", "1"}, {"CAN_Enable_NG", "1"}}});
        // Only what the older device's transmit PDOs read from: the cfg0 case.
        out.push_back({type,
                       {"sdo.xml", "sdo_server.xml", "emcydef.xml", "emcyword.xml", "rpdodef.xml",
                        "sdopdo.xml", "NodeGuard.xml"},
                       {}});
    }
    return out;
}

// Names the variant in failure messages, for example "device type 1, without sdo.xml".
std::string describe(const Variant& variant) {
    std::string out = "device type " + variant.device_type;
    for (const std::string& document : variant.left_out)
        out += ", without " + document;
    for (const auto& [element, value] : variant.elements)
        out += ", " + element + "=" + value;
    return out;
}

// Compares both directions at once by asking for all 65536 addresses, not just the listed ones: a
// listed register that is not served and a served one that is not listed both fail.
TEST(MapAndTwin, EveryMappedRegisterServedWithItsAccessAndNoOther) {
    language::LangTable texts;
    language::Load_Default_Language(texts);
    // Counts the variants that loaded, so that the test cannot pass by skipping them all.
    int checked = 0;
    for (const Variant& variant : variants()) {
        SCOPED_TRACE(describe(variant));
        TempFolder folder;
        write_variant(variant, folder.path());
        const TwinLoad loaded = load_twin_config(folder.path(), texts);
        if (!loaded.ok())
            continue;  // a configuration the check refuses runs nowhere
        ++checked;

        // Read-only only when every use of the register is read-only.
        std::map<std::uint16_t, bool> writable;
        // A first use starts from false, and one read-write use is enough to turn the entry true:
        // read-only followed by read-write gives true, two read-only uses give false. Read-only
        // registers still get an entry, so being in the map means listed and the value means
        // writable.
        for (const check::RegisterUse& use : loaded.config->map.uses)
            writable[use.address] = writable[use.address] || use.access == check::Access::ReadWrite;

        Twin twin(*loaded.config);
        twin.advance(0);
        std::uint64_t tag = 0;
        // Counted in 32 bits, since a 16-bit counter would wrap from 65535 to 0 and the loop would
        // not end.
        for (std::uint32_t address = 0; address <= 65535; ++address) {
            const auto at = static_cast<std::uint16_t>(address);
            const std::optional<ModbusReply> read =
                twin.submit(ModbusRequest{1, 3, at, 1, {}}, ++tag, 0);
            // Just the illegal-address exception means "not there". No immediate reply, or some
            // other exception, still shows that the twin knows the register.
            const bool served = !read || read->exception != kIllegalAddress;
            const auto listed = writable.find(at);
            // An assertion, so the first mismatch ends the test instead of printing up to 65536
            // failures.
            ASSERT_EQ(served, listed != writable.end()) << "register " << address;
            if (listed == writable.end())
                continue;
            const std::optional<ModbusReply> write =
                twin.submit(ModbusRequest{1, 6, at, 1, {0}}, ++tag, 0);
            // Judged like the read: a write without an immediate reply, or with another exception,
            // does not count as refused. A listed read-only register has `second` false, so a
            // refusal is expected there.
            const bool refused = write && write->exception == kIllegalAddress;
            EXPECT_EQ(refused, !listed->second) << "write to register " << address;
            twin.advance(0);
        }
    }
    // Of the 28 variants, at most 8 may be refused at loading; more would mean that the comparison
    // covers too little.
    EXPECT_GE(checked, 20);
}

}  // namespace
}  // namespace plexor::twin
