/*
 * Asks the maker's server for the newest version and compares its answer with the built-in one.
 * Both texts are turned into integers by the same conversion, so they compare as numbers. A failed
 * request or an unreadable answer ends as false, the same as no newer version.
 */
#include "options/version_check.h"

#include <string>

#include "common/int_text.h"
#include "options/maker_web.h"

namespace plexor::options {

namespace {

// Blanks and control characters, removed at both ends.
std::string_view trimmed(std::string_view text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // stripped as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The answer a server gives when it knows no version.
constexpr std::string_view kNoVersion = "VER. 0.000";

}  // namespace

std::int32_t Conv_Version(std::string_view Ver_str) {
    const std::size_t blank = Ver_str.find(' ');
    const std::string_view version =
        trimmed(blank == std::string_view::npos ? Ver_str : Ver_str.substr(blank + 1));
    // Index 4 is read below, so shorter texts must stop here.
    if (version.size() < 5)
        return -1;
    // d.ddd without its point.
    const std::string joined{version[0], version[2], version[3], version[4]};
    return int_text_or(joined, -1);
}

bool is_newer_version(std::string_view answer, std::string_view built_in) {
    // Trimmed before the conversion, which splits at the first blank: a leading one would leave
    // the VER. prefix in the version part.
    const std::string_view text = trimmed(answer);
    if (text.empty() || upper_ascii(text) == kNoVersion)
        return false;
    const std::int32_t ours = Conv_Version(built_in);
    const std::int32_t theirs = Conv_Version(text);
    // Without the test of ours, an unreadable built-in version, as -1, would make every readable
    // answer look newer.
    return ours != -1 && theirs != -1 && theirs > ours;
}

platform::HttpRequest version_request(std::string_view origin) {
    return platform::HttpRequest{
        std::string(origin) + std::string(kVersionQueryPath) + "?nomesw=" + std::string(SW_Code),
        {
            {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
            {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
        }};
}

platform::HttpRequest version_request() {
    return version_request(maker_origin());
}

bool Check_Version(platform::HttpClient& client, std::stop_token stop) {
    const platform::HttpResult result = client.get(version_request(), stop);
    // The view points into result, which lives until the comparison is done.
    return is_newer_version(result.ok ? std::string_view(result.body) : std::string_view());
}

}  // namespace plexor::options
