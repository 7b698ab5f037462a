/*
 * Checks the reader of CANopen EDS and DCF files, using fixture files and texts built in place.
 * The helpers open a fixture by its bare name, find the line on which a text stands and render
 * warnings as text, so most expected messages need no fixed line number. Tests of good input pass
 * through ok() to the dictionary and look entries up by index and sub-index. Tests of bad input
 * look at the error instead. A warning leaves the dictionary usable, whereas an error makes ok()
 * false.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/data_types.h"
#include "dictionary/dictionary_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace plexor::dictionary;
using testing::HasSubstr;

fs::path fixture(const std::string& name) {
    return fs::path(PLEXOR_TEST_DATA_DIR) / name;
}

// The number of the first line of the fixture that holds `text`.
int line_of(const std::string& name, const std::string& text) {
    // Lines count from 1, as in the reader's messages. The first match wins, so a search text must
    // not occur earlier in the fixture: "[2100]" with its closing bracket does not stop at
    // "[2100sub1]".
    std::ifstream in(fixture(name));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find(text) != std::string::npos)
            return number;
    }
    // ADD_FAILURE records the failure without ending the test. The -1 that follows equals no real
    // line number, so a comparison built on it fails too.
    ADD_FAILURE() << "no line of " << name << " holds " << text;
    return -1;
}

// The bare name goes in as the third argument and is what messages show, so expected texts start
// with "messy_drive.eds:" and not with the folder of the test data.
DictionaryRead read(const std::string& name, std::uint8_t node_id = 5) {
    return read_dictionary_file(fixture(name), node_id, name);
}

std::vector<std::string> warning_lines(const DictionaryRead& read) {
    std::vector<std::string> out;
    for (const DictionaryWarning& warning : read.warnings)
        out.push_back(warning_text(warning));
    return out;
}

TEST(DictionaryReader, CleanFile_ReadsEveryObjectWithoutWarning) {
    const DictionaryRead result = read("io_module.eds");
    // The streamed text is evaluated just when the assertion fails, so the empty error is not
    // dereferenced on success. ASSERT is needed here because the next steps dereference the
    // dictionary.
    ASSERT_TRUE(result.ok()) << error_text(*result.error);
    EXPECT_THAT(warning_lines(result), testing::IsEmpty());
    const Dictionary& d = *result.dictionary;

    EXPECT_EQ(d.product_name, "DIO 8/8");
    EXPECT_EQ(d.vendor_name, "Test Automation");
    EXPECT_EQ(d.vendor_number, 0x4D2u);
    EXPECT_EQ(d.dummy_types, (std::vector<std::uint16_t>{0x0002, 0x0005}));
    ASSERT_EQ(d.objects.size(), 11u);
    // 1000, 1001, 1003 (5), 1014, 1017, 1018 (5), 1200 (3), 1800 (3), 1A00 (2), 6000 (2), 2000.
    EXPECT_EQ(d.entry_count(), 25u);
    // Objects must come out in ascending index order, so 0x2000 stands before 0x6000 in the
    // result.
    EXPECT_TRUE(std::is_sorted(d.objects.begin(), d.objects.end(),
                               [](const auto& a, const auto& b) { return a.index < b.index; }));

    // A plain variable without sub-sections is reached as sub-index 0, which is why such an object
    // adds one to entry_count().
    const SubObject* device_type = d.find(0x1000, 0);
    ASSERT_NE(device_type, nullptr);
    EXPECT_EQ(device_type->name, "Device type");
    EXPECT_EQ(device_type->data_type, 0x0007);
    EXPECT_EQ(device_type->access, "ro");
    EXPECT_EQ(device_type->default_value, "0x00020192");
    EXPECT_FALSE(device_type->pdo_mapping);
    // An entry remembers the line of its section header, not the line of one of its keys.
    EXPECT_EQ(device_type->line, line_of("io_module.eds", "[1000]"));
    EXPECT_TRUE(d.find(0x1001, 0)->pdo_mapping);

    const DictionaryObject* identity = d.find(0x1018);
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->code, ObjectCode::Record);
    // Five subs are sub-indexes 0 to 4. Sub 4 exists but has no default, which gives nullopt,
    // while sub 5 does not exist, which gives a null pointer; callers have to tell the two apart.
    EXPECT_EQ(identity->subs.size(), 5u);
    EXPECT_EQ(identity->find(0)->access, "const");
    EXPECT_EQ(identity->find(4)->default_value, std::nullopt);
    EXPECT_EQ(d.find(0x1018, 5), nullptr);

    const SubObject* filter = d.find(0x2000, 0);
    // Limits stay text, like default values, so they are compared as strings and not as numbers.
    EXPECT_EQ(filter->low_limit, "1");
    EXPECT_EQ(filter->high_limit, "1000");
}

// The reader adds the node ID to the base and writes the sum as upper-case hexadecimal without
// padding. For 0x1800 sub 1, 0x180 + 5 gives "0x185" and 0x180 + 127 gives "0x1FF".
TEST(DictionaryReader, NodeIdDefaults_AreResolvedForTheNode) {
    const struct {
        std::uint16_t index;
        std::uint8_t sub;
        const char* node_5;
        const char* node_127;
    } cases[] = {
        {0x1014, 0, "0x85", "0xFF"},
        {0x1200, 1, "0x605", "0x67F"},
        {0x1200, 2, "0x585", "0x5FF"},
        {0x1800, 1, "0x185", "0x1FF"},  // written 0x180+$NODEID
    };
    // One file is read twice, with an ordinary node ID and with 127, the highest that CANopen
    // allows, so a default resolved for the wrong node shows up.
    const DictionaryRead five = read("io_module.eds", 5);
    const DictionaryRead last = read("io_module.eds", 127);
    ASSERT_TRUE(five.ok() && last.ok());
    for (const auto& c : cases) {
        EXPECT_EQ(five.dictionary->find(c.index, c.sub)->default_value, c.node_5) << c.index;
        EXPECT_EQ(last.dictionary->find(c.index, c.sub)->default_value, c.node_127) << c.index;
    }
}

// The entries here are made by the reader from one object section. Sub 0 holds the number of
// elements, "4", with its own type 0x0005, while subs 1 to 4 take over the type, access and
// default of the section. Their names are the object's name with the sub-index appended.
TEST(DictionaryReader, CompactArray_GetsItsSubIndexesFromTheObjectSection) {
    const DictionaryRead result = read("io_module.eds");
    ASSERT_TRUE(result.ok());
    const DictionaryObject* errors = result.dictionary->find(0x1003);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->code, ObjectCode::Array);
    ASSERT_EQ(errors->subs.size(), 5u);
    EXPECT_EQ(errors->subs[0].data_type, 0x0005);
    EXPECT_EQ(errors->subs[0].access, "ro");
    EXPECT_EQ(errors->subs[0].default_value, "4");
    // The array has no gaps, so the position in subs equals the sub-index. The size check above
    // must stop the test first if there are fewer than five.
    for (std::uint8_t sub = 1; sub <= 4; ++sub) {
        EXPECT_EQ(errors->subs[sub].sub, sub);
        EXPECT_EQ(errors->subs[sub].data_type, 0x0007);
        EXPECT_EQ(errors->subs[sub].access, "ro");
        EXPECT_EQ(errors->subs[sub].default_value, "0");
    }
    EXPECT_EQ(errors->subs[2].name, "Pre-defined error field 2");
}

TEST(DictionaryReader, DeviceConfigurationFile_KeepsItsParameterValues) {
    const DictionaryRead result = read("io_module.dcf", 5);
    ASSERT_TRUE(result.ok()) << error_text(*result.error);
    const Dictionary& d = *result.dictionary;
    EXPECT_EQ(d.commissioned_node_id, 5u);
    const SubObject* heartbeat = d.find(0x1017, 0);
    // Default and configured value are kept side by side. value() prefers the parameter value,
    // here "500" over "0", so reading it must not overwrite the default.
    EXPECT_EQ(heartbeat->default_value, "0");
    EXPECT_EQ(heartbeat->parameter_value, "500");
    EXPECT_EQ(heartbeat->value(), "500");

    const DictionaryObject* consumer = d.find(0x1016);
    ASSERT_NE(consumer, nullptr);
    ASSERT_EQ(consumer->subs.size(), 3u);
    EXPECT_EQ(consumer->subs[1].name, "Consumer heartbeat time 1");
    EXPECT_EQ(consumer->subs[1].parameter_value, "0x000101F4");
    EXPECT_EQ(consumer->subs[2].name, "Master heartbeat");
    EXPECT_EQ(consumer->subs[2].parameter_value, std::nullopt);
    // Without a parameter value, value() falls back to the default.
    EXPECT_EQ(consumer->subs[2].value(), "0");
}

// These faults are tolerated: the reader warns, keeps what it can use and still succeeds. Changing
// a warning into an error would break the first assertion, and changing its wording breaks the
// list at the end.
TEST(DictionaryReader, MessyFile_IsReadWithAWarningForEachFault) {
    const std::string file = "messy_drive.eds";
    const DictionaryRead result = read(file);
    ASSERT_TRUE(result.ok()) << error_text(*result.error);
    const Dictionary& d = *result.dictionary;

    // Keys in any case, decimal numbers, an inline comment.
    EXPECT_EQ(d.product_name, "Drive X");
    EXPECT_EQ(d.product_number, 17u);
    EXPECT_EQ(d.find(0x1000, 0)->data_type, 0x0007);
    EXPECT_EQ(d.find(0x1000, 0)->access, "ro");
    EXPECT_EQ(d.find(0x1001, 0)->data_type, 0x0005);
    EXPECT_EQ(d.find(0x1001, 0)->access, "ro");
    EXPECT_EQ(d.find(0x6040, 0)->access, "rww");
    // Sub-sections as written, whatever SubNumber says or whether it says anything.
    EXPECT_EQ(d.find(0x1018)->subs.size(), 2u);
    EXPECT_EQ(d.find(0x2100)->subs.size(), 2u);
    // A type it does not know is kept as the number, its size unknown.
    EXPECT_EQ(d.find(0x2100, 1)->data_type, 0x0099);
    EXPECT_EQ(data_type_size(0x0099), std::nullopt);
    EXPECT_EQ(data_type_size(d.find(0x6040, 0)->data_type), 2);

    ASSERT_EQ(d.dynamic_channels.size(), 2u);
    EXPECT_EQ(d.dynamic_channels[1], (DynamicChannel{0x0005, "ro", 0xA040, 0xA07F, 64}));

    // Builds the "messy_drive.eds:<line>" prefix from the text of the faulty line, so the fixture
    // can gain or lose lines without edits here.
    const auto at = [&](const std::string& text) {
        return file + ":" + std::to_string(line_of(file, text));
    };
    // The order of warnings is left open, but their number is not: one extra or missing warning
    // fails the match. Section [2100] gives two, one for its missing count and one for being in no
    // list.
    EXPECT_THAT(warning_lines(result),
                testing::UnorderedElementsAre(
                    at("SupportedObjects=2") + ": SupportedObjects=2 in [MandatoryObjects], but it "
                                               "lists 3 object(s)",
                    at("1=0x1A01") + ": [OptionalObjects] lists 0x1A01, which has no object "
                                     "section; it is left out",
                    at("SubNumber=4") + ": SubNumber=4 in [1018], but 2 sub-section(s) are "
                                        "present; those are read",
                    at("[2100]") + ": the record [2100] has neither SubNumber nor CompactSubObj; "
                                   "its 2 sub-section(s) are read as written",
                    at("DataType=0x0099") + ": DataType=0x0099 in [2100sub1] is no standard data "
                                            "type; kept as the number, its size unknown",
                    at("[2100]") + ": the object [2100] is in no object list; it is read all the "
                                   "same"));
}

// Every row stops the read. The whole error is compared, so file, line and reason must all agree.
// A missing key is reported at the section header, since it has no line of its own, while a bad
// value is reported at its key.
TEST(DictionaryReader, UnreadableFiles_AreRefusedWithTheLineAndReason) {
    const struct {
        const char* file;
        const char* line_text;
        const char* reason;
    } cases[] = {
        {"no_key_value.eds", "DataType 0x0007",
         "the line is neither a section, a key=value line nor a comment"},
        {"unclosed_section.eds", "[1001", "the section name has no closing ]"},
        {"bad_index.eds", "[10G0]",
         "the section [10G0] does not start with an index of four hexadecimal digits"},
        {"bad_sub_index.eds", "[1018subX]",
         "the sub-index of the section [1018subX] is not a hexadecimal number"},
        {"missing_access.eds", "[1017]", "the section [1017] lacks a key it needs: AccessType"},
        {"bad_list_entry.eds", "1=0x10ZZ",
         "the entry 1=0x10ZZ in [OptionalObjects] is not an object index"},
        {"bad_data_type.eds", "DataType=long", "DataType=long in [1000] is not a number"},
    };
    for (const auto& c : cases) {
        const DictionaryRead result = read(c.file);
        EXPECT_FALSE(result.ok()) << c.file;
        // Must stay ahead of the comparison, which dereferences the error.
        ASSERT_TRUE(result.error.has_value()) << c.file;
        EXPECT_EQ(*result.error, (DictionaryError{c.file, line_of(c.file, c.line_text), c.reason}));
    }
}

TEST(DictionaryReader, TextOddities_ReadLikeAPlainFile) {
    // CR LF line ends, a byte order mark, comments of both kinds, an
    // indented key, an empty object section that its list names.
    const std::string text =
        "\xEF\xBB\xBF; comment\r\n# another\r\n[OptionalObjects]\r\nSupportedObjects=2\r\n"
        "1=0x2000\r\n2=0x2001\r\n\r\n[2000]\r\n  ParameterName = Speed set point \r\n"
        "DataType=0x0004\r\nAccessType=RW\r\nDefaultValue=-100\r\n[2001]\r\n";
    const DictionaryRead result = read_dictionary(text, "odd.eds", 1);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(
        *result.error,
        (DictionaryError{"odd.eds", 13, "the section [2001] lacks a key it needs: ParameterName"}));

    const DictionaryRead fine = read_dictionary(text.substr(0, text.size() - 8), "odd.eds", 1);
    ASSERT_TRUE(fine.ok());
    const SubObject* speed = fine.dictionary->find(0x2000, 0);
    // Spaces around the key and the value are dropped, and the access type "RW" is turned into
    // lower case.
    EXPECT_EQ(speed->name, "Speed set point");
    EXPECT_EQ(speed->access, "rw");
    EXPECT_EQ(speed->default_value, "-100");
    EXPECT_THAT(warning_lines(fine),
                testing::ElementsAre("odd.eds:6: [OptionalObjects] lists 0x2001, which has no "
                                     "object section; it is left out"));
}

TEST(DictionaryReader, OverlongLine_IsCutWithAWarning) {
    const std::string text = "[Comments]\nLines=1\nLine1=" + std::string(300, 'x') +
                             "\n[1000]\nParameterName=Device type\nDataType=7\nAccessType=ro\n";
    const DictionaryRead result = read_dictionary(text, "long.eds", 1);
    ASSERT_TRUE(result.ok());
    EXPECT_NE(result.dictionary->find(0x1000, 0), nullptr);
    EXPECT_THAT(warning_lines(result),
                testing::ElementsAre("long.eds:3: the line is longer than 190 characters; only "
                                     "its first 190 are read",
                                     "long.eds:4: the object [1000] is in no object list; it is "
                                     "read all the same"));
}

TEST(DictionaryReader, BinaryOrMissingFile_IsRefused) {
    // The length 12 is needed because the text holds a NUL byte, at which a plain C string would
    // end. That byte stands on the second line, which the error names.
    const DictionaryRead binary = read_dictionary(std::string("[1000]\nA=\0x\n", 12), "x.eds", 1);
    ASSERT_TRUE(binary.error.has_value());
    EXPECT_EQ(binary.error->line, 2);
    const DictionaryRead missing = read("no_such_file.eds");
    ASSERT_TRUE(missing.error.has_value());
    // A file that cannot be found has no line to point at, so its message goes from the name
    // straight to the reason.
    EXPECT_EQ(error_text(*missing.error), "no_such_file.eds: there is no such file");
}

}  // namespace
