/*
 * Builds a whole project directory under the system's temporary directory, one XML document at a
 * time, and returns its path. The table rows come from loop counters alone, so that two runs write
 * the same documents and their timings can be compared. Each call starts by deleting the directory
 * of that name, so benchmarks that may run side by side need different names. A caller that needs
 * other rows overwrites a single document afterwards with the same helpers.
 */
#pragma once

// The largest configuration the editors let a user make, shared by the
// benchmarks that compare their work with a full compilation.
#include <filesystem>
#include <fstream>
#include <string>

namespace plexor::bench {

namespace fs = std::filesystem;

inline std::string n(int value) {
    return std::to_string(value);
}

// An existing file is truncated, which lets a benchmark replace one document of a finished
// directory. The temporary stream is flushed and closed at the end of the statement, so the file
// can be read at once.
inline void write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// The largest configuration the editors let a user make, with definition
// documents that fill the three map tables.
inline fs::path make_maximum_configuration(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / name;
    // Documents left by an earlier run, also those a benchmark added or replaced, must not mix
    // with the new ones.
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    const std::string tail = "<!--SW_VERSION = 2.205-->";

    write(dir / "ParGen.xml",
          "<GeneralParameter><Device_Type>1</Device_Type><CAN_ID>10</CAN_ID><CAN_BR>8</CAN_BR>"
          "<CAN_OaS>1</CAN_OaS><CAN_NetS>0</CAN_NetS><CAN_Delay>0</CAN_Delay>"
          "<CAN_TO_SDO>10000</CAN_TO_SDO><CAN_MB_Start>0</CAN_MB_Start><CAN_ADD_MB>1</CAN_ADD_MB>"
          "<CAN_Enable_NG>1</CAN_Enable_NG><CAN_NG_W1>2</CAN_NG_W1><CAN_NG_W2>3</CAN_NG_W2>"
          "<CAN_Enable_SYNC>1</CAN_Enable_SYNC><CAN_SYNC_Time>100</CAN_SYNC_Time>"
          "<CAN_Heartbeat_Time>1000</CAN_Heartbeat_Time>"
          "<CAN_Ethernet_Conf_Enable>0</CAN_Ethernet_Conf_Enable>"
          "<CAN_Ethernet_Conf_SDO_Index>0x6100</CAN_Ethernet_Conf_SDO_Index>"
          "<ETH_IP_1>192</ETH_IP_1><ETH_IP_2>168</ETH_IP_2><ETH_IP_3>0</ETH_IP_3><ETH_IP_4>5</"
          "ETH_IP_4>"
          "<ETH_SM_1>255</ETH_SM_1><ETH_SM_2>255</ETH_SM_2><ETH_SM_3>255</ETH_SM_3><ETH_SM_4>0</"
          "ETH_SM_4>"
          "<ETH_GAT_1>192</ETH_GAT_1><ETH_GAT_2>168</ETH_GAT_2><ETH_GAT_3>0</ETH_GAT_3>"
          "<ETH_GAT_4>1</ETH_GAT_4><ETH_EN_GAT>1</ETH_EN_GAT><ETH_Port>502</ETH_Port>"
          "</GeneralParameter>" +
              tail);

    std::string text = "<sdo>";
    for (int i = 0; i < 1500; ++i) {
        // 7919 is a prime that does not divide 60000, so IndexA differs in all 1500 rows while
        // being scattered: row 1 gets 7919 and row 8 gets 63352 - 60000 = 3352.
        text += "<row conf=\"" + n(i % 64) + "\" IndexA=\"" + n((i * 7919) % 60000) +
                "\" SubindexA=\"0\" devIDB=\"" + n(1 + i % 127) + "\" IndexB=\"0x" +
                std::to_string(0x2000 + i / 16) + "\" SubindexB=\"" + n(i % 16) +
                "\" nbyteB=\"2\" mnemonico=\"Client " + n(i) + "\"/>";
    }
    write(dir / "sdo.xml", text + "</sdo>" + tail);

    text = "<SDO_Server>";
    for (int i = 0; i < 1500; ++i) {
        // Addresses run from 1000 to 2499 without a gap. The index repeats after 300 rows, and 300
        // is a multiple of 5, so rows 0, 300, 600, 900 and 1200 share both index and subindex.
        text += "<row Address=\"" + n(1000 + i) + "\" HiWord=\"0\" LoWord=\"0\" R_W=\"" +
                (i % 2 ? "ReadWrite" : "ReadOnly") + "\" Index=\"" + n(0x2000 + (i * 37) % 300) +
                "\" SubIndex=\"" + n(i % 5) + "\" nByte=\"2\" Mnemonic=\"Server " + n(i) + "\"/>";
    }
    write(dir / "sdo_server.xml", text + "</SDO_Server>" + tail);

    text = "<Node_Guarding>";
    for (int i = 0; i < 32; ++i)
        text += "<row NodeID=\"" + n(i + 1) +
                "\" GuardTime=\"1000\" LifeTimeFactor=\"4\" Mnemonic=\"\"/>";
    write(dir / "NodeGuard.xml", text + "</Node_Guarding>" + tail);

    text = "<EMCY>";
    for (int i = 0; i < 100; ++i)
        text += "<row ID_EMCY=\"" + n(1 + i % 127) +
                "\" EMCY_Error_Code=\"0x1000\" Error_Register=\"1\" Mnemonic=\"\"/>";
    write(dir / "emcydef.xml", text + "</EMCY>" + tail);

    text = "<EMCY_Word>";
    // word runs on across the rows, so that the 1024 words get the consecutive addresses 5000 to
    // 6023.
    for (int f = 0, word = 0; f < 100; ++f) {
        text += "<EMCY_ROW>";
        const int count = f < 24 ? 11 : 10;  // 24 x 11 + 76 x 10 = 1024
        for (int j = 0; j < count; ++j, ++word)
            text += "<Dati Dati_Word=\"" + n(5000 + word) + "\" Dati_Byte=\"" +
                    n(((j % 5) + 1) * 16 + (j + 2) % 6) + "\"/>";
        text += "</EMCY_ROW>";
    }
    write(dir / "emcyword.xml", text + "</EMCY_Word>" + tail);

    text = "<rpdodef>";
    for (int i = 0; i < 16; ++i)
        text += "<row cobid=\"" + n(0x181 + i) +
                "\" id_dev_orig=\"1\" dimension=\"8\" posind=\"0\" n_tpdo=\"0\" TimeOut=\"100\" "
                "Mnemonic=\"\"/>";
    write(dir / "rpdodef.xml", text + "</rpdodef>" + tail);

    text = "<sdopdo>";
    // Thirty-two rows go to each of the 16 PDOs: row 31 belongs to PDO 1 and row 32 to PDO 2.
    // poscomp runs from 16 (i % 8 = 0) to 8 * 16 + 7 = 135 and then starts again.
    for (int i = 0; i < 512; ++i)
        text += "<row index=\"" + n(2000 + i) + "\" subindex=\"0\" nrpdo=\"" + n(1 + i / 32) +
                "\" poscomp=\"" + n(((i % 8) + 1) * 16 + (i % 8)) + "\"/>";
    write(dir / "sdopdo.xml", text + "</sdopdo>" + tail);

    text = "<Trasmit_PDO>";
    // SMA advances by 4 for each PDO, from 3000 to 3060.
    for (int i = 0; i < 16; ++i)
        text += "<row COB-ID=\"" + n(0x201 + i) + "\" Dimension=\"8\" SMA=\"" + n(3000 + 4 * i) +
                "\" OnChange=\"Y\" OnTimer=\"Y\" Timer=\"100\" Mnemonic=\"\"/>";
    write(dir / "Transmit_Pdo.xml", text + "</Trasmit_PDO>" + tail);

    text = "<Transmit_PDO_Define>";
    for (int i = 0; i < 512; ++i)
        text += "<row Index=\"" + n(4000 + i) + "\" NrPdo=\"" + n(1 + i / 32) + "\" PosComp=\"" +
                n(((i % 8) + 1) * 16 + (i % 8)) + "\" Send_on_Write=\"" + n(i % 2) + "\"/>";
    write(dir / "Transmit_PDO_Define.xml", text + "</Transmit_PDO_Define>" + tail);
    return dir;
}

}  // namespace plexor::bench
