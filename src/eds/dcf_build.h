#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/document_error.h"
#include "eds/eds_model.h"

namespace plexor::eds {

// Where a configured value comes from, for the message when it cannot be
// written: the document, its row (1-based; 0 for ParGen.xml) and the field.
struct ValueSource {
    std::string_view document;
    int row = 0;
    std::string_view field;
};

// A value the configuration sets in the device's object dictionary: the
// object, its sub-index (none for a single-value object) and the value.
struct ConfiguredValue {
    std::uint16_t index = 0;
    std::optional<std::uint8_t> sub;
    std::uint64_t value = 0;  // wide, so that a value too large for its object is seen
    ValueSource source;
};

// The commissioning part of a device configuration file: how this device is
// set up on its network.
struct DeviceCommissioning {
    std::int64_t node_id = 0;    // 1..127
    std::uint32_t baudrate = 0;  // kbit/s
    std::string node_name;
    std::string network_name;
    ValueSource node_id_source;
};

struct DcfBuild {
    std::optional<DocumentError> error;  // what stops the file
    EdsLines lines;                      // the whole file, when there is no error
    bool ok() const { return !error.has_value(); }
};

// The device configuration file of an EDS: every line of `eds` unchanged and
// in its order, except the FileName line, which names `file_name`, and with
// these lines added: "LastEDS" after FileName, naming the EDS file; the
// [DeviceComissioning] section after [DeviceInfo]; a "ParameterValue" line
// at the end of the section of each configured value, in the notation of the
// section's default value. A value that its object cannot hold, one for an
// object or sub-index the EDS does not describe, or a node ID outside 1..127
// is an error, and no line is returned.
DcfBuild Build_DCF_Lines(const EdsLines& eds, std::string_view file_name,
                         const DeviceCommissioning& commissioning,
                         std::span<const ConfiguredValue> values);

// `text` as a value line of the ASCII file can hold it: printable ASCII
// only, without the ";" that INI readers take for the start of a comment, and
// without blanks at either end; every other character (a whole UTF-8
// character, not each of its bytes) becomes one "_".
std::string dcf_visible_text(std::string_view text);

}  // namespace plexor::eds
