#pragma once

#include <QDialog>

#include "platform/url_opener.h"

namespace plexor::app {

// The About box: the product's identity in fixed texts (none from the
// language table) and the maker's web address.
class TFAbout final : public QDialog {
  public:
    TFAbout(platform::UrlOpener& browser, QWidget* parent);
};

}  // namespace plexor::app
