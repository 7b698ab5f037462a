#include "options/maker_web.h"

#include "common/product.h"

namespace plexor::options {

namespace {

// The characters a rich-text label would read as markup.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string maker_origin() {
    return "https://" + std::string(Maker_Web_Host);
}

std::string home_page_url() {
    return maker_origin() + "/HOME/default.asp?frompg=" + std::string(SW_Code);
}

std::string download_page_url() {
    return maker_origin() + "/Home/download/download.asp#ZA48213";
}

std::string link_anchor(std::string_view target, std::string_view text) {
    return "<a href=\"" + escaped(target) + "\">" + escaped(text) + "</a>";
}

}  // namespace plexor::options
