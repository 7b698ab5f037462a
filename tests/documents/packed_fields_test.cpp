// The packed values of the documents, taken apart as every reader takes them.
#include <gtest/gtest.h>

#include "documents/packed_fields.h"

namespace plexor::documents {
namespace {

TEST(PackedFields, BytePositions_HighAndLowNibble) {
    const struct {
        std::int32_t packed;
        int high;
        int low;
    } cases[] = {{0x21, 2, 1}, {0x05, 0, 5}, {0, 0, 0}, {0xFF, 15, 15}, {0x121, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed);
        const BytePositions positions = unpack_positions(c.packed);
        EXPECT_EQ(positions.high, c.high);
        EXPECT_EQ(positions.low, c.low);
        EXPECT_EQ(unpack_positions(pack_positions(c.high, c.low)).low, c.low);
    }
}

TEST(PackedFields, SdoConf_RoundTripAndWrapping) {
    // Hi Byte 2, read-write, Lo Byte 1 is the 81 the editor stores.
    EXPECT_EQ(pack_sdo_conf(2, true, 1), 81);
    const SdoClientConf conf = unpack_sdo_conf(81);
    EXPECT_EQ(conf.hi_byte, 2);
    EXPECT_EQ(conf.lo_byte, 1);
    EXPECT_TRUE(conf.read_write);
    // Past its bits a value wraps like the byte it is stored in.
    EXPECT_EQ(pack_sdo_conf(8, false, 0), 0);
    EXPECT_EQ(unpack_sdo_conf(0x1E1).hi_byte, 7);
}

TEST(PackedFields, ReadWrite_AnyLetterCaseAndNothingElse) {
    for (const char* text : {"ReadWrite", "readwrite", "READWRITE", "rEaDwRiTe"})
        EXPECT_TRUE(is_read_write(text)) << text;
    for (const char* text : {"ReadOnly", "", "ReadWrite ", " ReadWrite", "Read Write"})
        EXPECT_FALSE(is_read_write(text)) << text;
}

}  // namespace
}  // namespace plexor::documents
