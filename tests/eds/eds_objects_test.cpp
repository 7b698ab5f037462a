/*
 * Checks the object sections of the generated EDS text: their indexes, names, access types,
 * default values and order. Each test fills PDO tables, passes them through build, which generates
 * the lines, parses them back and runs the structural check, and then looks up single sections.
 * Since the check sits in build, an inconsistent file fails the test even where no lookup touches
 * the broken part. The tables vary in number of PDOs, bytes per PDO and device type, which decide
 * which sections exist and at which index.
 */
#include <gtest/gtest.h>

#include "eds/eds_build.h"
#include "eds_test_support.h"

namespace plexor::eds {
namespace {

using test::EdsFile;
using test::KeyValue;
using Keys = std::vector<KeyValue>;

// A fixed time in place of the clock keeps the generated text the same on each run.
constexpr LocalTime kNoon{2024, 3, 7, 12, 0};

// The count is stored as given, while entries are filled only up to the table size, so a count
// above kPdoTableSize cannot write past the array. COB-IDs run upwards from the first one.
PdoTable pdo_table(int count, std::uint8_t dimension, std::uint16_t first_cob_id) {
    PdoTable table;
    table.count = count;
    for (int k = 0; k < count && k < kPdoTableSize; ++k)
        table.entries[k] = PDO_Entry{static_cast<std::uint16_t>(first_cob_id + k), dimension};
    return table;
}

EdsFile build(const PdoTables& tables, std::int32_t device_type, const AppVars& app_vars = {}) {
    const EdsFile file = test::parse_eds(Build_EDS_Lines(tables, app_vars, device_type, kNoon));
    // A non-fatal check, so the test goes on to its own lookups and shows both kinds of failure in
    // one run.
    EXPECT_EQ(structural_problems(file), std::vector<std::string>{});
    return file;
}

// The key order matters, because the sections are compared as ordered lists. ObjectType is fixed
// at 0x07, so this fits sub-entries and not the object sections themselves.
Keys entry(const std::string& name, const std::string& data_type, const std::string& access,
           const std::string& default_value, const std::string& mapping) {
    return {{"ParameterName", name}, {"ObjectType", "0x07"},          {"DataType", data_type},
            {"AccessType", access},  {"DefaultValue", default_value}, {"PDOMapping", mapping}};
}

// The fifth PDO has offset 4, which gives mapping object 0x1604 and data object 0x6004. Three
// bytes make SubNumber 4, since sub0 counts as well.
TEST(Build_EDS_Lines, ReceivePdoWithThreeBytesAtFifthPosition) {
    PdoTables tables;
    tables.rx = pdo_table(5, 8, 0x201);
    tables.rx.entries[4].Dimension = 3;

    const EdsFile file = build(tables, 0);

    EXPECT_EQ(file.keys("[1604]"), (Keys{{"SubNumber", "4"},
                                         {"ParameterName", "Receive PDO Mapping Parameter 5"},
                                         {"ObjectType", "0x09"}}));
    EXPECT_EQ(file.keys("[1604sub0]"), entry("Number of Entries", "0x0005", "ro", "0x03", "0"));
    // A mapping value packs index, subindex and length in bits: 0x60040208 is 0x6004, sub 2, 8
    // bits.
    for (const auto& [sub, value] : {std::pair{"1", "0x60040108"}, std::pair{"2", "0x60040208"},
                                     std::pair{"3", "0x60040308"}}) {
        EXPECT_EQ(file.keys(std::string("[1604sub") + sub + "]"),
                  entry(std::string("Mapping Entry ") + sub, "0x0007", "ro", value, "0"));
    }
    EXPECT_EQ(file.find("[1604sub4]"), nullptr);
    EXPECT_EQ(file.keys("[6004]"),
              (Keys{{"SubNumber", "4"}, {"ParameterName", "RPDO5"}, {"ObjectType", "0x08"}}));
    // The same count is written 0x3 here and 0x03 in the mapping object. Both spellings are part
    // of the expected text.
    EXPECT_EQ(file.keys("[6004sub0]"), entry("Number of Entries", "0x0005", "rw", "0x3", "0"));
    for (const char* sub : {"1", "2", "3"}) {
        EXPECT_EQ(file.keys(std::string("[6004sub") + sub + "]"),
                  entry(std::string("f") + sub, "0x0005", "rww", "0x0", "1"));
    }
}

// With dimension 0 the objects are still written, but sub0 is their only sub-entry, so SubNumber
// is 1 and not 0.
TEST(Build_EDS_Lines, PdoWithoutDataHasOnlyItsEntryCount) {
    PdoTables tables;
    tables.rx = pdo_table(1, 0, 0x201);
    tables.tx = pdo_table(1, 0, 0x181);

    const EdsFile file = build(tables, 0);

    EXPECT_EQ(file.value("[1600]", "SubNumber"), "1");
    EXPECT_EQ(file.value("[1600sub0]", "DefaultValue"), "0x00");
    EXPECT_EQ(file.find("[1600sub1]"), nullptr);
    EXPECT_EQ(file.value("[1A00]", "SubNumber"), "1");
    EXPECT_EQ(file.value("[6000]", "SubNumber"), "1");
    EXPECT_EQ(file.keys("[6000sub0]"), entry("Number of Entries", "0x0005", "ro", "0x0", "0"));
    EXPECT_EQ(file.value("[6050sub0]", "DefaultValue"), "0x0");
    EXPECT_EQ(file.find("[6050sub1]"), nullptr);
}

// The naming differs by direction: the first receive PDO has no number while its second has 2, and
// the first transmit PDO already has 1.
TEST(Build_EDS_Lines, CommunicationObjectsByDirection) {
    PdoTables tables;
    tables.rx = pdo_table(2, 8, 0x201);
    tables.tx = pdo_table(1, 8, 0x181);

    const EdsFile file = build(tables, 0);

    EXPECT_EQ(file.keys("[1400]"), (Keys{{"SubNumber", "4"},
                                         {"ParameterName", "Receive PDO Communication Parameter"},
                                         {"ObjectType", "0x09"}}));
    EXPECT_EQ(file.value("[1401]", "ParameterName"), "Receive PDO Communication Parameter 2");
    EXPECT_EQ(file.value("[1800]", "ParameterName"), "Transmit PDO Communication Parameter 1");
    EXPECT_EQ(file.value("[1600]", "ParameterName"), "Receive PDO Mapping Parameter");
    EXPECT_EQ(file.value("[1A00]", "ParameterName"), "Transmit PDO Mapping Parameter 1");
    EXPECT_EQ(file.keys("[1400sub0]"), entry("Number of Entries", "0x0005", "ro", "0x03", "0"));
    EXPECT_EQ(file.keys("[1400sub1]"), entry("COB-ID", "0x0007", "rw", "0x00000201", "0"));
    EXPECT_EQ(file.keys("[1400sub2]"), entry("Transmission Type", "0x0005", "rw", "0xFE", "0"));
    EXPECT_EQ(file.keys("[1400sub3]"), entry("Inhibit Time", "0x0006", "rw", "0x0", "0"));
    // Bit 30 set on the transmit COB-ID.
    EXPECT_EQ(file.keys("[1800sub1]"), entry("COB-ID", "0x0007", "rw", "0x40000181", "0"));
    // The transmit data objects start at 0x6050, so the eighth byte of the first one maps as
    // 0x6050, sub 8, 8 bits.
    EXPECT_EQ(file.value("[1A00sub8]", "DefaultValue"), "0x60500808");
    // Entry counts: read-only for the first two receive PDOs only.
    EXPECT_EQ(file.value("[6001sub0]", "AccessType"), "ro");
    EXPECT_EQ(file.value("[6050sub0]", "AccessType"), "rw");
    EXPECT_EQ(file.value("[6050sub1]", "AccessType"), "rwr");
    EXPECT_EQ(file.value("[6050sub0]", "DefaultValue"), "0x8");
    EXPECT_EQ(file.value("[1A00sub0]", "DefaultValue"), "0x08");
}

// Objects follow their groups, not their index: 0x2001 and 0x2000 come after 0x6050 and keep the
// order in which app_vars holds them.
TEST(Build_EDS_Lines, SectionOrderOfObjects) {
    PdoTables tables;
    tables.rx = pdo_table(2, 1, 0x201);
    tables.tx = pdo_table(1, 1, 0x181);
    const AppVars app_vars{{0x2001, {{1, 1, false, ""}}}, {0x2000, {{0, 2, false, ""}}}};

    const EdsFile file = build(tables, 0, app_vars);

    std::vector<std::string> objects;
    for (const std::string& name : file.section_names()) {
        // A bracketed four-digit index is six characters long, so the length leaves out
        // sub-entries such as [1018sub4].
        if (name.size() == 6 && name != "[FileInfo]")
            objects.push_back(name);
    }
    const std::vector<std::string> expected{"[1000]", "[1001]", "[1005]", "[1006]", "[1008]",
                                            "[1017]", "[1018]", "[1280]", "[1400]", "[1401]",
                                            "[1600]", "[1601]", "[1800]", "[1A00]", "[6000]",
                                            "[6001]", "[6050]", "[2001]", "[2000]"};
    EXPECT_EQ(objects, expected);
}

// The transmit mapping objects start at 0x1A00, so 14 PDOs end at 0x1A0D and 15 end at 0x1A0E.
// Both sides of that limit are tried.
TEST(Build_EDS_Lines, LastTransmitObjectsFollowTheCount) {
    for (const int count : {14, 15}) {
        PdoTables tables;
        tables.tx = pdo_table(count, 8, 0x181);

        const EdsFile file = build(tables, 0);

        EXPECT_EQ(file.find("[1A0E]") != nullptr, count == 15) << count;
        EXPECT_EQ(file.find("[1A0F]"), nullptr) << count;
    }
}

// The letter before the byte number depends on the PDO's position and does not follow the alphabet
// throughout: 0x7007, 0x7008 and 0x7009 give j, k and i. All 16 PDOs in both directions are filled
// so that the last positions exist.
TEST(Build_EDS_Lines, DataObjectEntryNames) {
    struct Case {
        const char* section;
        const char* name;
    };
    const Case cases[] = {
        {"[7000sub1]", "b1"},  {"[7007sub8]", "j8"},  {"[7008sub1]", "k1"}, {"[7009sub1]", "i1"},
        {"[700Csub2]", "ac2"}, {"[700Fsub1]", "af1"}, {"[7050sub1]", "l1"}, {"[7059sub1]", "u1"},
        {"[705Asub1]", "ca1"}, {"[705Fsub8]", "cf8"},
    };
    PdoTables tables;
    tables.rx = pdo_table(16, 8, 0x201);
    tables.tx = pdo_table(16, 8, 0x181);

    // Device type 1 puts the data objects at 0x7000 and 0x7050, where type 0 puts them at 0x6000
    // and 0x6050.
    const EdsFile file = build(tables, 1);

    for (const Case& c : cases)
        EXPECT_EQ(file.value(c.section, "ParameterName"), c.name);
    EXPECT_EQ(file.value("[705Fsub8]", "AccessType"), "rwr");
    EXPECT_EQ(file.value("[1A0Fsub8]", "DefaultValue"), "0x705F0808");
}

// Dimensions 12 and 255 are both described as eight bytes. SubNumber is then 9, for sub0 and eight
// bytes, and sub9 must be absent.
TEST(Build_EDS_Lines, MoreThanEightBytesDescribesEight) {
    struct Case {
        const char* mapping;
        const char* data;
    };
    const Case cases[] = {{"1600", "6000"}, {"1A00", "6050"}};
    PdoTables tables;
    tables.rx = pdo_table(1, 12, 0x201);
    tables.tx = pdo_table(1, 255, 0x181);

    const EdsFile file = build(tables, 0);

    for (const Case& c : cases) {
        // The closing bracket is left off so that the same prefix serves the object and its
        // sub-entries.
        const std::string mapping = std::string("[") + c.mapping;
        const std::string data = std::string("[") + c.data;
        EXPECT_EQ(file.value(mapping + "]", "SubNumber"), "9") << c.mapping;
        EXPECT_EQ(file.value(mapping + "sub0]", "DefaultValue"), "0x08") << c.mapping;
        EXPECT_EQ(file.find(mapping + "sub9]"), nullptr) << c.mapping;
        EXPECT_EQ(file.value(data + "]", "SubNumber"), "9") << c.data;
        EXPECT_EQ(file.value(data + "sub0]", "DefaultValue"), "0x8") << c.data;
        EXPECT_EQ(file.find(data + "sub9]"), nullptr) << c.data;
    }
}

}  // namespace
}  // namespace plexor::eds
