#pragma once

#include <cstdint>
#include <stop_token>
#include <string_view>

#include "common/product.h"
#include "platform/http_client.h"

namespace plexor::options {

// Where the maker's server answers which version of a software is newest.
inline constexpr std::string_view kVersionQueryPath = "/home/download/GetversionSW.asp";

// A version text as a number: the text after the first blank (all of it
// without one), trimmed; its first, third, fourth and fifth characters
// joined and read as integer text. "VER. 2.301" gives 2301, "VER. 2.2059"
// 2205; -1 for fewer than five characters or a join that is no number.
std::int32_t Conv_Version(std::string_view Ver_str);

// Whether the server's answer names a newer version than `built_in`. An
// empty answer, "VER. 0.000" (any letter case) and answers that are no
// version are not newer.
bool is_newer_version(std::string_view answer, std::string_view built_in = SW_Version);

// The version query: a GET of kVersionQueryPath for this software's code,
// with the headers the maker's server expects. `origin` is the scheme and
// host to ask, the maker's by default.
platform::HttpRequest version_request(std::string_view origin);
platform::HttpRequest version_request();

// Asks the maker's server and decides. Any failure of the request counts as
// an empty answer, so as no newer version; nothing is reported. Blocks for
// as long as the client allows; `stop` ends it early.
bool Check_Version(platform::HttpClient& client, std::stop_token stop = {});

}  // namespace plexor::options
