/*
 * Builds the XML document that tells the Ethernet updater what to write to the device, and saves
 * it. The device's common settings come first, then one operation list for the main part and a
 * second one under ESP32. The update flags decide which operations enter each list, and
 * append_operation writes each of them with the same set of elements. Compile_XML_Parameter only
 * adds the file around ethernet_parameter_text.
 */
#include "update/ethernet_parameters.h"

#include <array>
#include <cstdio>

#include "common/xml_doc.h"
#include "update/updater_files.h"

namespace plexor::update {

namespace {

// The texts that differ between the five operations the updater knows.
struct Operation {
    // The operations below are initialised by position, so the order of these members must match
    // those lists. This one owns its text because paths are built at run time; the others point to
    // literals.
    std::string file_name;
    const char* start_address;
    const char* bank_type;
    bool read_back;
    const char* write_css;
    const char* address_css;
    // Only the last operation of a list sends the device back to its
    // application; the others leave it in the boot loader for the next one.
    const char* go_to_app_after;
};

// Leaves an element without text, so that the name is present in the document although it has no
// value.
void append_empty(pugi::xml_node parent, const char* name) {
    parent.append_child(name);
}

// Appended children keep their order, so the calls here fix the order of the elements. Values
// written as literals are the same for all operations; those that differ come from o.
void append_operation(pugi::xml_node operations, const Operation& o) {
    pugi::xml_node op = operations.append_child("Operation");
    append_empty(op, "Ope_Protection_Enabled");
    append_text_element(op, "Ope_GoToBoot_Before", "0");
    append_text_element(op, "Ope_GoToApp_Before", "0");
    append_empty(op, "Ope_IP_Address");
    append_text_element(op, "Ope_Port", "2008");
    append_text_element(op, "Ope_Port_Sec", "2007");
    append_text_element(op, "Ope_Erase_Memory", "0");
    append_text_element(op, "Ope_FileName", o.file_name);
    append_text_element(op, "Ope_Start_Address", o.start_address);
    append_text_element(op, "Ope_Memory_Type", "0");
    append_text_element(op, "Ope_Bank_Type", o.bank_type);
    append_text_element(op, "Ope_Read_Back", o.read_back ? "1" : "0");
    append_text_element(op, "Ope_Write_CSS", o.write_css);
    append_text_element(op, "Ope_Address_CSS", o.address_css);
    append_text_element(op, "Ope_Command_CSS", "0x0B");
    append_text_element(op, "Ope_Write_Internal_Data", "0");
    append_text_element(op, "Ope_WID_Address", "0x78200");
    append_text_element(op, "Ope_WID_Command", "0x0B");
    append_empty(op, "Ope_WID_Data");
    append_text_element(op, "Ope_GoToApp_After", o.go_to_app_after);
}

std::string protection_text() {
    // "0x", two digits and the closing zero take five of the eight characters; the code 0x3D gives
    // "0x3D".
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", kProductProtectionCode);
    return text.data();
}

}  // namespace

// With both flags set the document holds five operations: two in the main list and three under
// ESP32. Firmware alone gives one in each list, configuration alone one and two, and with neither
// flag both Operations elements stay empty.
std::string ethernet_parameter_text(std::string_view address, const Update_Flags& flags,
                                    const ImageFolders& folders) {
    // The order of this result matters: the first image goes to the main list, the second to the
    // ESP32 list.
    const auto firmware = ethernet_firmware_images(folders.master_dir);
    // Gives the path of a configuration image, such as bin/bank2.bin under the project folder.
    const auto bank = [&](const char* name) {
        return (folders.project_dir / "bin" / name).string();
    };
    // With the configuration following, the firmware operations must not
    // send the device back to its application.
    const char* firmware_go_to_app = flags.Write_Configuration ? "0" : "1";

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Ethernet_Update");
    append_text_element(root, "Version", "1000");
    append_text_element(root, "Title", "Quenlix - DA48213 Ethernet Update");
    append_text_element(root, "IP_Address_Dev", address);
    append_text_element(root, "Application_Port", "10000");
    append_text_element(root, "Boot_Port", "2008");
    append_text_element(root, "Boot_Port_Sec", "2007");
    append_text_element(root, "Address_Protection", "0x78000");
    append_text_element(root.append_child("Protections"), "Protection", protection_text());

    pugi::xml_node main_operations = root.append_child("Operations");
    if (flags.Write_Firmware) {
        // When the configuration is written too, this operation carries "0" and the bank2.bin
        // operation after it carries "1"; alone, it carries "1" itself.
        append_operation(main_operations,
                         {firmware[0].string(), "0x8000", "1", flags.Read_Back_Firmware, "1",
                          "0x78100", firmware_go_to_app});
    }
    if (flags.Write_Configuration) {
        append_operation(main_operations, {bank("bank2.bin"), "0x58000", "2",
                                           flags.Read_Back_Configuration, "0", "0x50100", "1"});
    }

    // This list is separate from the main one, so it has its own last operation with "1" for going
    // back to the application.
    pugi::xml_node esp32 = root.append_child("ESP32");
    append_text_element(esp32, "Address_Protection", "0x7800");
    pugi::xml_node esp32_operations = esp32.append_child("Operations");
    if (flags.Write_Firmware) {
        append_operation(esp32_operations,
                         {firmware[1].string(), "0x110000", "1", flags.Read_Back_Firmware, "0",
                          "0x78100", firmware_go_to_app});
    }
    if (flags.Write_Configuration) {
        // Always followed by the second ESP32 image, hence the fixed "0" at its end; the "1"
        // belongs to that second image. Swapping the two calls would put the return to the
        // application before the last write.
        append_operation(esp32_operations, {bank("bank_ESP32_1.bin"), "0x09000", "2",
                                            flags.Read_Back_Configuration, "0", "0x50100", "0"});
        append_operation(esp32_operations, {bank("bank_ESP32_2.bin"), "0x310000", "2",
                                            flags.Read_Back_Configuration, "0", "0x50100", "1"});
    }
    return document_text(doc);
}

// The text is complete before the file is touched. The caller must look at the result before it
// starts the updater, which would otherwise run without the new document.
WriteResult Compile_XML_Parameter(const std::filesystem::path& exe_dir, std::string_view address,
                                  const Update_Flags& flags, const ImageFolders& folders) {
    return write_file_atomically(ethernet_parameter_file(exe_dir),
                                 ethernet_parameter_text(address, flags, folders));
}

}  // namespace plexor::update
