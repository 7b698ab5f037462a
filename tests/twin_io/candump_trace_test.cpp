/*
 * Pins down the text a CAN trace is written in and how the trace file behaves. The line tests call
 * the formatting functions directly with hand-built frames and compare whole strings. The file
 * tests go through TraceFile::create, which yields either a trace or an error text, and read the
 * result back from a temporary folder.
 */
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_folder.h"
#include "twin_io/candump_trace.h"

namespace plexor::twin_io {
namespace {

// The length is given apart from the bytes because a remote frame can state a length while
// carrying no data, as 0x705 with length 1 does below. The bytes must fit into the frame's data
// array, since the copy has no bound of its own.
twin::CanFrame frame(std::uint32_t id, bool remote, std::initializer_list<std::uint8_t> bytes,
                     std::uint8_t length) {
    twin::CanFrame f;
    f.id = id;
    f.remote = remote;
    f.length = length;
    std::copy(bytes.begin(), bytes.end(), f.data.begin());
    return f;
}

TEST(CandumpLine, WritesFramesAsCandumpLogDoes) {
    struct Case {
        twin::CanFrame frame;
        std::int64_t micros;
        const char* line;
    };
    // The microseconds split into seconds and a six-digit rest padded with zeros:
    // 1'718'000'000'000'042 gives 1718000000 and 000042.
    const Case cases[] = {
        {frame(0x181, false, {0x01, 0xAB}, 2), 1'718'000'000'000'042,
         "(1718000000.000042) can0 181#01AB"},
        {frame(0x000, false, {0x01, 0x00}, 2), 0, "(0.000000) can0 000#0100"},
        {frame(0x080, false, {}, 0), 999'999, "(0.999999) can0 080#"},
        {frame(0x705, true, {}, 1), 1'000'000, "(1.000000) can0 705#R1"},
        {frame(0x705, true, {}, 0), 1'000'000, "(1.000000) can0 705#R"},
        {frame(0x7FF, false, {1, 2, 3, 4, 5, 6, 7, 8}, 8), 5, "(0.000005) can0 7FF#0102030405060708"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(candump_line(c.frame, c.micros, "can0"), c.line);
}

// A newline inside the text turns into a space; otherwise the second half would stand on a line
// without its '#'.
TEST(CandumpComment, StaysOneLine) {
    EXPECT_EQ(candump_comment("modbus read\nof 2", 1'000'001), "# (1.000001) modbus read of 2");
}

TEST(TraceFile, HoldsFramesAndCommentsInOrder) {
    test_support::TempFolder folder;
    auto created = TraceFile::create(folder / "trace.log");
    auto& trace = std::get<std::unique_ptr<TraceFile>>(created);
    trace->frame(frame(0x701, false, {0}, 1), 1'000'000, "can0");
    trace->comment("modbus request", 1'000'100);
    // The file is read while the trace is still open, so what was written has to be flushed first.
    trace->flush();
    EXPECT_EQ(test_support::read_file(folder / "trace.log"),
              "(1.000000) can0 701#00\n# (1.000100) modbus request\n");
    EXPECT_EQ(trace->error(), "");
}

TEST(TraceFile, AFolderThatIsNotThereIsAnError) {
    test_support::TempFolder folder;
    auto created = TraceFile::create(folder / "missing" / "trace.log");
    ASSERT_TRUE(std::holds_alternative<std::string>(created));
    EXPECT_NE(std::get<std::string>(created).find("missing"), std::string::npos);
}

}  // namespace
}  // namespace plexor::twin_io
