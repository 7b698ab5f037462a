/*
 * Loads project folders through load_twin_config and checks the compiled result, the refusal text
 * and the explanation built from a loaded configuration. The fixture supplies the documents, the
 * project folder and the texts. A test changes the documents first, then calls write_all(), then
 * loads, since the loader reads from the folder.
 */
#include <gtest/gtest.h>

#include "check/check_fixture.h"
#include "twin/explain.h"
#include "twin/twin_config.h"

namespace plexor::twin {
namespace {

using check::testing::CheckFixture;
using LoadTwinConfig = CheckFixture;

TEST_F(LoadTwinConfig, CleanConfiguration_LoadsTheCompiledModelAndTheTransmitStarts) {
    write_all();

    const TwinLoad load = load_twin_config(project, texts);

    // Stops here on a refusal and prints its text, because the next line dereferences the
    // configuration.
    ASSERT_TRUE(load.ok()) << load.refusal;
    const TwinConfig& config = *load.config;
    EXPECT_EQ(config.device_type, DeviceType::Jumper);
    EXPECT_EQ(config.model.Tables.SDO_Client_Table.count(), 1u);
    EXPECT_EQ(config.model.Tables.SDO_Client_Table[0].IndexA, 10);
    EXPECT_EQ(config.model.Tables.RPDO_Map_Table[0].Register, 40);
    EXPECT_EQ(config.tpdo_address_start, std::vector<std::uint16_t>{50});
    EXPECT_EQ(config.model.Device_Parameters.State_Register, 1u);
}

TEST_F(LoadTwinConfig, CheckErrors_RefuseWithEveryErrorAndItsPlace) {
    // Replaced before write_all(), so the version with CAN_ID 0 is the one that reaches the
    // folder.
    documents["ParGen.xml"] =
        test_support::element_document("GeneralParameter", {{"Device_Type", "0"}, {"CAN_ID", "0"}});
    write_all();

    const TwinLoad load = load_twin_config(project, texts);

    EXPECT_FALSE(load.ok());
    // Looks for fragments instead of the full message: the document's name, the field's label and
    // the statement that it cannot run.
    EXPECT_NE(load.refusal.find("ParGen.xml"), std::string::npos) << load.refusal;
    EXPECT_NE(load.refusal.find("Device ID"), std::string::npos) << load.refusal;
    EXPECT_NE(load.refusal.find("cannot run"), std::string::npos) << load.refusal;
}

TEST_F(LoadTwinConfig, Explain_TellsTheChoicesWhatIsNotSimulatedAndTheMap) {
    write_all();
    const TwinLoad load = load_twin_config(project, texts);
    ASSERT_TRUE(load.ok()) << load.refusal;

    const std::string text = explain_text(*load.config, texts);

    // Each fragment is searched for separately, in no set order, and a miss prints the whole text
    // beside it.
    for (const char* expected : {"exception 0B", "Ethernet configuration by SDO",
                                 "The device's own emergencies", "Bit timing", "400041",
                                 "RPDO 1 (0x181), byte 1", "node 2, 0x2000 sub 1, byte 2"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace plexor::twin
