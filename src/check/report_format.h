#pragma once

#include <string>
#include <string_view>

#include "check/findings.h"

namespace plexor::check {

// "error [editor] sdo.xml row 3 (IndexA): ...": one finding as the text
// report prints it, without the line end.
std::string finding_line(const Finding& finding);

// One line per finding ("error [editor] sdo.xml row 3 (IndexA): ..."), the capacity of
// each device table, and the totals.
std::string report_text(const CheckReport& report);

// The report as one JSON object; its shape is documented in the README and
// stays stable for the pipelines that read it.
std::string report_json(const CheckReport& report, std::string_view configuration);

// `text` as the body of a JSON string (quotes, backslashes and control
// characters escaped; well-formed UTF-8 kept, any byte outside it as
// \ufffd, so that the output is always valid JSON).
std::string json_escaped(std::string_view text);

}  // namespace plexor::check
