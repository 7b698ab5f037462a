// One configuration that gives every field of every table a value of its own,
// compiled and compared byte for byte with the four images kept beside it, so
// that a field moved to another offset or width, a row out of order or a
// changed checksum shows. The images were made by this compiler from
// data/rich_configuration (plexor-cli compile on a copy of it); make them
// afresh only for a change of the image format that is meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/le_bytes.h"
#include "project_fixture.h"

namespace plexor::compiler::testing {
namespace {

const fs::path kConfiguration = fs::path(PLEXOR_TEST_DATA_DIR) / "rich_configuration";
const fs::path kGoldenImages = fs::path(PLEXOR_TEST_DATA_DIR) / "rich_configuration_images";

// Empty when the images are equal; otherwise the first offset where they
// differ, with the bytes found there.
std::string first_difference(const std::vector<std::uint8_t>& written,
                             const std::vector<std::uint8_t>& golden) {
    const std::size_t common = std::min(written.size(), golden.size());
    std::size_t at = 0;
    while (at < common && written[at] == golden[at])
        ++at;
    if (at == common && written.size() == golden.size())
        return {};
    char text[160];
    if (at == common) {
        std::snprintf(text, sizeof text, "sizes differ: %zu bytes written, %zu in the golden image",
                      written.size(), golden.size());
    } else {
        std::snprintf(
            text, sizeof text,
            "first difference at offset 0x%zX: 0x%02X written, 0x%02X in the golden image", at,
            static_cast<unsigned>(written[at]), static_cast<unsigned>(golden[at]));
    }
    return text;
}

// The fixture's documents copied into a configuration folder of this test,
// compiled, and the images written into its bin folder.
class RichConfiguration : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(kConfiguration))
            fs::copy_file(entry.path(), project.dir / entry.path().filename());
        const Compilation run(project.dir);
        ASSERT_TRUE(run.result.ok()) << run.result.error->message;
        ASSERT_TRUE(run.sink.messages.empty());
        ASSERT_TRUE(Write_Bank_Files(run.compiler, project.dir).ok);
    }

    TempProject project;
};

TEST_F(RichConfiguration, CompileProject_FourImagesAsTheGoldenOnes) {
    for (const char* name : kBankFiles) {
        const std::vector<std::uint8_t> golden = test_support::read_bytes(kGoldenImages / name);
        ASSERT_FALSE(golden.empty()) << name;

        EXPECT_EQ(first_difference(project.read_bin(name), golden), "") << name;
    }
}

// The row fields that only the golden images pinned so far, read where the
// table layouts put them: table start + row * row size + field offset.
TEST_F(RichConfiguration, TableRows_FieldsAtTheirOffsets) {
    struct Field {
        const char* what;
        std::size_t at;
        int width;
        std::uint32_t expected;
    };
    const Field fields[] = {
        {"SDO client row 0 SubindexB", 0x0000 + 0 * 8 + 6, 1, 14},
        {"SDO client row 0 nbyteB", 0x0000 + 0 * 8 + 7, 1, 2},
        {"SDO client row 1 SubindexB", 0x0000 + 1 * 8 + 6, 1, 201},
        {"SDO client row 1 nbyteB", 0x0000 + 1 * 8 + 7, 1, 4},
        {"server object row 0 nByte", 0x3000 + 0 * 8 + 3, 1, 2},
        {"server object row 1 nByte", 0x3000 + 1 * 8 + 3, 1, 4},
        {"server object row 2 nByte", 0x3000 + 2 * 8 + 3, 1, 1},
        {"transmit PDO row 0 COB_ID", 0xA100 + 0 * 8 + 4, 2, 0x1A7},
        {"transmit PDO row 0 Dimension", 0xA100 + 0 * 8 + 6, 1, 5},
        {"transmit PDO row 1 COB_ID", 0xA100 + 1 * 8 + 4, 2, 0x2C8},
        {"transmit PDO row 1 Dimension", 0xA100 + 1 * 8 + 6, 1, 7},
        {"node guarding row 0 LifeTimeFactor", 0xB200 + 0 * 4 + 3, 1, 7},
        {"node guarding row 1 LifeTimeFactor", 0xB200 + 1 * 4 + 3, 1, 13},
        {"emergency row 0 Error_Register", 0xB300 + 0 * 8 + 3, 1, 0x11},
        {"emergency row 2 Error_Register", 0xB300 + 2 * 8 + 3, 1, 0x81},
    };
    for (const char* name : {"bank2.bin", "bank_ESP32_2.bin"}) {
        const std::vector<std::uint8_t> image = project.read_bin(name);
        ASSERT_GE(image.size(), kTableRegionSize) << name;

        for (const Field& field : fields) {
            const std::uint32_t value =
                field.width == 2 ? load_u16(image, field.at) : image[field.at];
            EXPECT_EQ(value, field.expected) << name << ": " << field.what;
        }
    }
}

}  // namespace
}  // namespace plexor::compiler::testing
