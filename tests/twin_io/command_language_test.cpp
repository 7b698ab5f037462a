/*
 * Checks how typed text becomes twin commands. Single lines go through parse_command_line, whose
 * result holds a command, an error text, or neither for a line with nothing to do. CommandLines is
 * tested on top of that: it takes text in arbitrary pieces, cuts it into lines, numbers them and
 * hands back the parsed ones, with finish() giving out a last line that had no newline.
 */
#include <gtest/gtest.h>

#include "twin_io/command_language.h"

namespace plexor::twin_io {
namespace {

// Parses a line that must give a T. On an error or another command type it records a failure that
// quotes the line and returns an empty T, so the caller's remaining checks still run.
template <class T>
T command_of(std::string_view line) {
    const ParsedLine parsed = parse_command_line(line);
    EXPECT_EQ(parsed.error, "") << line;
    EXPECT_TRUE(parsed.command && std::holds_alternative<T>(*parsed.command)) << line;
    return parsed.command && std::holds_alternative<T>(*parsed.command) ? std::get<T>(*parsed.command)
                                                                        : T{};
}

TEST(CommandLanguage, ReadsEachCommand) {
    // The index and sub-index are hexadecimal even without 0x, while node and value are decimal
    // unless prefixed: "6000:01 1234" gives 0x6000, 1 and 1234.
    const auto set = command_of<twin::SetObject>("set 5 6000:01 1234");
    EXPECT_EQ(set.node, 5);
    EXPECT_EQ(set.index, 0x6000);
    EXPECT_EQ(set.sub_index, 1);
    EXPECT_EQ(set.value, 1234);
    EXPECT_EQ(command_of<twin::SetObject>("set 0x7F 0x2000:0x0A -1").value, -1);
    EXPECT_EQ(command_of<twin::SetObject>("set 1 2000:0 0xFFFFFFFF").value, 0xFFFFFFFF);

    const auto pdo = command_of<twin::SendPdo>("pdo 201 01 F1");
    EXPECT_EQ(pdo.cob_id, 0x201);
    EXPECT_EQ(pdo.bytes, (std::vector<std::uint8_t>{0x01, 0xF1}));
    EXPECT_TRUE(command_of<twin::SendPdo>("pdo 0x181").bytes.empty());

    const auto emcy = command_of<twin::SendEmergency>("emcy 5 8130 11 01 02 03 04 05");
    EXPECT_EQ(emcy.node, 5);
    EXPECT_EQ(emcy.code, 0x8130);
    EXPECT_EQ(emcy.error_register, 0x11);
    EXPECT_EQ(emcy.bytes.size(), 5u);

    EXPECT_EQ(command_of<twin::SilenceNode>("silent 3").node, 3);
    EXPECT_EQ(command_of<twin::ReviveNode>("  alive\t3  # back").node, 3);
    // Node 0 is accepted here, where it addresses all nodes in NMT, though "set" refuses it. Words
    // and plain decimal numbers both name the NMT command, so "preop" and 128 are the same.
    const auto nmt = command_of<twin::SendNmt>("nmt start 0");
    EXPECT_EQ(nmt.command, 1);
    EXPECT_EQ(nmt.node, 0);
    EXPECT_EQ(command_of<twin::SendNmt>("nmt 130 9").command, 130);
    EXPECT_EQ(command_of<twin::SendNmt>("nmt preop 9").command, 128);
    EXPECT_EQ(command_of<twin::Wait>("wait 250").milliseconds, 250u);
    const auto delay = command_of<twin::DelayNode>("delay 2 15");
    EXPECT_EQ(delay.node, 2);
    EXPECT_EQ(delay.milliseconds, 15u);
}

TEST(CommandLanguage, BlankAndCommentLinesAreNothing) {
    for (const char* line : {"", "   ", "# a comment", "\t# set 1 2000:00 1\r"}) {
        const ParsedLine parsed = parse_command_line(line);
        EXPECT_FALSE(parsed.command) << line;
        EXPECT_EQ(parsed.error, "") << line;
    }
}

TEST(CommandLanguage, RefusesBadLinesWithTheReason) {
    struct Case {
        const char* line;
        const char* reason_part;
    };
    // Many cases sit just past a limit: node 128 after 127, index 10000 and sub-index 100 in
    // hexadecimal after FFFF and FF, COB-ID 800 after the 11-bit 7FF. "12abc" shows that a number
    // must use up its whole word.
    const Case cases[] = {
        {"sett 1 2000:00 1", "unknown command 'sett'"},
        {"set 1 2000:00", "expected set NODE INDEX:SUB VALUE"},
        {"set 0 2000:00 1", "node '0'"},
        {"set 128 2000:00 1", "node '128'"},
        {"set 1 2000 1", "INDEX:SUB"},
        {"set 1 10000:00 1", "index '10000'"},
        {"set 1 2000:100 1", "sub-index '100'"},
        {"set 1 2000:00 12abc", "value '12abc'"},
        {"set 1 2000:00 99999999999999999999", "value"},
        {"pdo 800 01", "COB-ID '800'"},
        {"pdo 201 1 2 3 4 5 6 7 8 9", "up to 8 bytes"},
        {"pdo 201 100", "byte '100'"},
        {"pdo 201 G1", "byte 'G1'"},
        {"emcy 5 8130 11 1 2 3 4 5 6", "up to 5 bytes"},
        {"emcy 5 18130 11", "error code"},
        {"nmt 3 1", "NMT command '3'"},
        {"nmt start 128", "node '128'"},
        {"wait -1", "wait '-1'"},
        {"wait soon", "wait 'soon'"},
        {"silent", "expected silent NODE"},
        {"delay 2", "expected delay NODE MS"},
        {"delay 2 -5", "delay '-5'"},
    };
    for (const Case& c : cases) {
        const ParsedLine parsed = parse_command_line(c.line);
        EXPECT_FALSE(parsed.command) << c.line;
        EXPECT_NE(parsed.error.find(c.reason_part), std::string::npos)
            << c.line << " -> " << parsed.error;
    }
}

TEST(CommandLines, NumbersLinesAcrossPiecesAndSkipsNothingButBlanks) {
    CommandLines lines;
    auto first = lines.feed("# drive node 5\nset 5 6000:01 1\npd");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].number, 2u);
    auto second = lines.feed("o 201 01\n\nbogus\nwait 10");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].number, 3u);
    EXPECT_EQ(second[1].number, 5u);
    EXPECT_FALSE(second[1].parsed.error.empty());
    auto last = lines.finish();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].number, 6u);
    EXPECT_TRUE(last[0].parsed.command);
}

// However far a line runs past kMaxLine it yields one error, and reading picks up again after its
// newline, so "wait 1" still parses.
TEST(CommandLines, AnOverlongLineIsRefusedWithoutBeingKept) {
    CommandLines lines;
    auto got = lines.feed(std::string(CommandLines::kMaxLine * 4, 'x') + "\nwait 1\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].parsed.error.find("longer than"), std::string::npos);
    EXPECT_TRUE(got[1].parsed.command);
}

}  // namespace
}  // namespace plexor::twin_io
