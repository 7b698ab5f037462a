/*
 * Builds the maker's page addresses on one shared origin, and the anchor elements for link labels.
 */
#include "options/maker_web.h"

#include "common/html_text.h"
#include "common/product.h"

namespace plexor::options {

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
    // Each part is escaped by itself before the markup goes around it, so the anchor's own tags
    // stay intact.
    return "<a href=\"" + html_escaped(target) + "\">" + html_escaped(text) + "</a>";
}

}  // namespace plexor::options
