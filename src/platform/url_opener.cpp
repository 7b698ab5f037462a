#include "platform/url_opener.h"

namespace plexor::platform {

bool DesktopUrlOpener::open(const std::string& url) {
    const auto process = launcher_.start("xdg-open", {url}, ProgramWindow::Shown);
    if (!process) {
        return false;
    }
    launcher_.release(*process);
    return true;
}

}  // namespace plexor::platform
