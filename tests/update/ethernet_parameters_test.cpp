// The Ethernet updater's parameter document: its text for every choice of
// operations, and writing it beside the executable.
#include "update/ethernet_parameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::update {
namespace {

namespace fs = std::filesystem;

// These two paths come back in the file names of the columns below: firmware from the first
// folder, configurations from bin inside the second.
const ImageFolders kFolders{"/opt/plexor/MASTER", "/opt/plexor/PROJECTS/Plant1"};

// The header as the updater reads it; @OPERATIONS and @ESP32 stand for the
// two operation lists.
constexpr const char* kDocument = R"(<Ethernet_Update>
  <Version>1000</Version>
  <Title>Quenlix - DA48213 Ethernet Update</Title>
  <IP_Address_Dev>192.168.2.205</IP_Address_Dev>
  <Application_Port>10000</Application_Port>
  <Boot_Port>2008</Boot_Port>
  <Boot_Port_Sec>2007</Boot_Port_Sec>
  <Address_Protection>0x78000</Address_Protection>
  <Protections>
    <Protection>0x3D</Protection>
  </Protections>
@OPERATIONS  <ESP32>
    <Address_Protection>0x7800</Address_Protection>
@ESP32  </ESP32>
</Ethernet_Update>
)";

// One operation; the @ fields are its column of the updater's table.
constexpr const char* kOperation = R"(<Operation>
  <Ope_Protection_Enabled />
  <Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>
  <Ope_GoToApp_Before>0</Ope_GoToApp_Before>
  <Ope_IP_Address />
  <Ope_Port>2008</Ope_Port>
  <Ope_Port_Sec>2007</Ope_Port_Sec>
  <Ope_Erase_Memory>0</Ope_Erase_Memory>
  <Ope_FileName>@FILE</Ope_FileName>
  <Ope_Start_Address>@START</Ope_Start_Address>
  <Ope_Memory_Type>0</Ope_Memory_Type>
  <Ope_Bank_Type>@BANK</Ope_Bank_Type>
  <Ope_Read_Back>@READ</Ope_Read_Back>
  <Ope_Write_CSS>@CSS</Ope_Write_CSS>
  <Ope_Address_CSS>@ADDRESS_CSS</Ope_Address_CSS>
  <Ope_Command_CSS>0x0B</Ope_Command_CSS>
  <Ope_Write_Internal_Data>0</Ope_Write_Internal_Data>
  <Ope_WID_Address>0x78200</Ope_WID_Address>
  <Ope_WID_Command>0x0B</Ope_WID_Command>
  <Ope_WID_Data />
  <Ope_GoToApp_After>@APP</Ope_GoToApp_After>
</Operation>
)";

// Replaces the first occurrence only. The ASSERT makes a misspelt or already filled field fail the
// test instead of leaving the text unchanged; it also requires the function to return void.
void replace(std::string& text, const std::string& field, const std::string& value) {
    const std::size_t at = text.find(field);
    ASSERT_NE(at, std::string::npos) << field;
    text.replace(at, field.size(), value);
}

// The text must end with a newline. Without one find would return npos, end + 1 would wrap to 0
// and the loop would start over.
std::string indented(const std::string& text, int spaces) {
    std::string out;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        // The piece runs up to and including the newline, hence end - from + 1.
        out +=
            std::string(static_cast<std::size_t>(spaces), ' ') + text.substr(from, end - from + 1);
        from = end + 1;
    }
    return out;
}

// The values that depend on the image. They are compared as text, so leading zeros count:
// "0x09000" is not the same as "0x9000". Read-back and the return to the application depend on the
// chosen options and are passed to operation() instead.
struct Column {
    const char* file;
    const char* start;
    const char* bank;
    const char* css;
    const char* address_css;
};
// The only column with css set to "1"; the other four have "0" but still fill in an address for
// it.
const Column kFirmware{"/opt/plexor/MASTER/sim48213K.sim", "0x8000", "1", "1", "0x78100"};
const Column kConfiguration{"/opt/plexor/PROJECTS/Plant1/bin/bank2.bin", "0x58000", "2", "0",
                            "0x50100"};
const Column kEsp32Firmware{"/opt/plexor/MASTER/sim48213_ESP32.sim", "0x110000", "1", "0",
                            "0x78100"};
const Column kEsp32Configuration1{"/opt/plexor/PROJECTS/Plant1/bin/bank_ESP32_1.bin", "0x09000",
                                  "2", "0", "0x50100"};
const Column kEsp32Configuration2{"/opt/plexor/PROJECTS/Plant1/bin/bank_ESP32_2.bin", "0x310000",
                                  "2", "0", "0x50100"};

// Fills the template first and indents last, so every line of the result moves by the same amount.
// The caller passes 4 spaces for the main list and 6 for the ESP32 list, which is nested one level
// deeper.
std::string operation(const Column& c, bool read_back, const char* go_to_app, int spaces) {
    std::string text = kOperation;
    replace(text, "@FILE", c.file);
    replace(text, "@START", c.start);
    replace(text, "@BANK", c.bank);
    replace(text, "@READ", read_back ? "1" : "0");
    replace(text, "@CSS", c.css);
    replace(text, "@ADDRESS_CSS", c.address_css);
    replace(text, "@APP", go_to_app);
    return indented(text, spaces);
}

// Expects a list that is already indented and pads only its own tags. An empty list becomes the
// single tag "<Operations />" and not an empty pair. The result ends with a newline, so the blanks
// that follow the placeholder in kDocument become the indentation of the next line.
std::string operations(const std::string& list, int spaces) {
    const std::string pad(static_cast<std::size_t>(spaces), ' ');
    if (list.empty()) {
        return pad + "<Operations />\n";
    }
    return pad + "<Operations>\n" + list + pad + "</Operations>\n";
}

TEST(EthernetParameterText, AllOperations_MatchesGoldenDocument) {
    const std::string expected = test_support::read_file(fs::path(PLEXOR_TEST_DATA_DIR) /
                                                         "ethernet_update_all_operations.xml");

    // Default flags must mean that all four options are on, as the stored document lists every
    // operation. That document is compared byte for byte and does not depend on the helpers above.
    const std::string text = ethernet_parameter_text("192.168.2.205", Update_Flags{}, kFolders);

    EXPECT_EQ(text, expected);
}

// Every choice of the four options: which operations are listed, what they
// read back, and that only the last of each list returns to the application.
TEST(EthernetParameterText, EveryChoiceOfOptions_ExpectedDocument) {
    // Each bit sets one flag in the order of declaration: 5, binary 0101, sets the first and the
    // third, which are the two writes.
    for (int bits = 0; bits < 16; ++bits) {
        const Update_Flags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                                 (bits & 8) != 0};
        SCOPED_TRACE("FW " + std::to_string(flags.Write_Firmware) + " FR " +
                     std::to_string(flags.Read_Back_Firmware) + " PW " +
                     std::to_string(flags.Write_Configuration) + " PR " +
                     std::to_string(flags.Read_Back_Configuration));
        const bool rf = flags.Read_Back_Firmware;
        const bool rc = flags.Read_Back_Configuration;
        // Firmware comes first in both lists, so it returns to the application only when no
        // configuration follows it.
        const char* af = flags.Write_Configuration ? "0" : "1";
        std::string main_list;
        std::string esp32_list;
        // Only the write flags add operations. Reading back without writing, as with bits 2, 8 or
        // 10, must give the same document as no option at all.
        if (flags.Write_Firmware) {
            main_list += operation(kFirmware, rf, af, 4);
            esp32_list += operation(kEsp32Firmware, rf, af, 6);
        }
        // The main list gets one configuration and the ESP32 list two, so the first ESP32
        // configuration carries "0" and leaves the return to the second.
        if (flags.Write_Configuration) {
            main_list += operation(kConfiguration, rc, "1", 4);
            esp32_list += operation(kEsp32Configuration1, rc, "0", 6);
            esp32_list += operation(kEsp32Configuration2, rc, "1", 6);
        }
        std::string expected = kDocument;
        replace(expected, "@OPERATIONS", operations(main_list, 2));
        replace(expected, "@ESP32", operations(esp32_list, 4));

        const std::string text = ethernet_parameter_text("192.168.2.205", flags, kFolders);

        EXPECT_EQ(text, expected);
    }
}

TEST(EthernetParameterText, Address_PassedAsTyped) {
    // Blanks inside the address must reach the document unchanged; nothing here turns the text
    // into a numeric address.
    const std::string text = ethernet_parameter_text(" 10 . 0 .0. 7", Update_Flags{}, kFolders);

    EXPECT_NE(text.find("<IP_Address_Dev> 10 . 0 .0. 7</IP_Address_Dev>"), std::string::npos)
        << text;
}

TEST(CompileXmlParameter, SecondRun_ReplacesDocumentWhole) {
    const test_support::TempFolder exe_dir;
    const fs::path file = exe_dir / "Ethernet_Update.xml";
    // The stale document makes even the first run meet an existing file.
    test_support::write_file(file, "<Ethernet_Update><Stale/></Ethernet_Update>");

    const WriteResult first = Compile_XML_Parameter(exe_dir.path(), "10.0.0.7", {}, kFolders);
    const Update_Flags nothing{false, false, false, false};
    // With no operations this document is shorter than the one from the first run, so a write that
    // did not cut the file would leave the old end behind and fail the comparison.
    const WriteResult second = Compile_XML_Parameter(exe_dir.path(), "10.0.0.8", nothing, kFolders);

    ASSERT_TRUE(first.ok) << first.reason;
    ASSERT_TRUE(second.ok) << second.reason;
    EXPECT_EQ(test_support::read_file(file),
              ethernet_parameter_text("10.0.0.8", nothing, kFolders));
}

TEST(CompileXmlParameter, FolderMissing_FailsWithReason) {
    const test_support::TempFolder folder;
    // This folder is not created. The call must report the system's error text and, as the last
    // check shows, must not create the folder to get round the failure.
    const fs::path exe_dir = folder / "gone";

    const WriteResult result = Compile_XML_Parameter(exe_dir, "10.0.0.7", {}, kFolders);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("No such file or directory"), std::string::npos) << result.reason;
    EXPECT_FALSE(fs::exists(exe_dir));
}

}  // namespace
}  // namespace plexor::update
