#pragma once

#include <string>
#include <string_view>

namespace plexor::options {

// "https://" and the maker's host. The program only ever reaches the maker
// over HTTPS, so that a version answer or a download page cannot be altered
// on the way.
std::string maker_origin();

// The maker's home page, opened from the main window and the About box.
std::string home_page_url();

// The download page, the target of both "New Version Available" links.
std::string download_page_url();

// A link label's text: the anchor element of `target` showing `text` (escaped
// for the label, which reads it as rich text).
std::string link_anchor(std::string_view target, std::string_view text);

}  // namespace plexor::options
