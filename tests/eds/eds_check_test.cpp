// The structural self-check must itself catch the faults it stands guard for.
#include <gtest/gtest.h>

#include <algorithm>

#include "eds/eds_build.h"
#include "eds_test_support.h"

namespace plexor::eds {
namespace {

// The baseline for each fault case: one receive PDO of two bytes and one object at 0x2000, so
// [6000] holds sub0 to sub2 and [1600] maps two entries. The expected messages below quote these
// numbers, so a change here changes them too.
EdsLines sound_lines() {
    PdoTables tables;
    tables.rx.count = 1;
    tables.rx.entries[0] = PDO_Entry{0x201, 2};
    const AppVars app_vars{{0x2000, {{1, 1, false, ""}}}};
    return Build_EDS_Lines(tables, app_vars, 0, LocalTime{});
}

// Replaces the value of `key` in `section`.
EdsLines with_value(EdsLines lines, const std::string& section, const std::string& key,
                    const std::string& value) {
    // The search runs from the section header to the first line that starts with the key and does
    // not stop at the next header, so the key must exist in the named section. If nothing matches,
    // the lines come back unchanged.
    auto line = std::find(lines.begin(), lines.end(), section);
    while (line != lines.end() && !line->starts_with(key + "="))
        ++line;
    if (line != lines.end())
        *line = key + "=" + value;
    return lines;
}

EdsLines with_repeated_section(EdsLines lines) {
    for (const char* line : {"[2000sub1]", "ParameterName=again", ""})
        lines.emplace_back(line);
    return lines;
}

TEST(structural_problems, SoundFileHasNone) {
    EXPECT_EQ(structural_problems(test::parse_eds(sound_lines())), std::vector<std::string>{});
}

// One fault can cause several problems. Listing 0x2001 in place of 0x2000, for example, also
// leaves [2001] listed without a section, so each case looks for its message among all those
// reported.
TEST(structural_problems, EachFaultIsFound) {
    struct Case {
        EdsLines lines;
        std::string expected;
    };
    const Case cases[] = {
        {with_repeated_section(sound_lines()), "[2000sub1] is repeated"},
        {with_value(sound_lines(), "[6000]", "SubNumber", "4"),
         "[6000]: SubNumber 4 but 3 sub-entries follow"},
        {with_value(sound_lines(), "[ManufacturerObjects]", "1", "0x2001"),
         "[2000] has a section but is not listed"},
        {with_value(sound_lines(), "[OptionalObjects]", "SupportedObjects", "9"),
         "[OptionalObjects]: SupportedObjects does not match its entries"},
        {with_value(sound_lines(), "[6000sub1]", "PDOMapping", "0"),
         "[1600sub1] maps [6000sub1], which cannot be mapped"},
        {with_value(sound_lines(), "[6000sub2]", "DataType", "0x0006"),
         "[1600sub2] maps [6000sub2] with the wrong size"},
        {with_value(sound_lines(), "[1600sub2]", "DefaultValue", "0x60000308"),
         "[1600sub2] maps [6000sub3], which does not exist"},
        {with_value(sound_lines(), "[1600sub0]", "DefaultValue", "0x03"),
         "[1600]: number of entries does not match SubNumber"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = structural_problems(test::parse_eds(c.lines));

        EXPECT_NE(std::find(problems.begin(), problems.end(), c.expected), problems.end())
            << c.expected << "\nfound: " << testing::PrintToString(problems);
    }
}

TEST(structural_problems, LineEndsOtherThanCrLfAreFound) {
    // No CR LF occurs here, so the whole text is read as a single line, which is reported for its
    // missing end and for the LF inside it.
    const test::EdsFile file = test::parse_eds(std::string_view("[FileInfo]\nFileVersion=1"));

    EXPECT_FALSE(file.format_problems.empty());
}

}  // namespace
}  // namespace plexor::eds
