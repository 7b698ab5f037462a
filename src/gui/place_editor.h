#pragma once

#include <string_view>

#include "common/place.h"

namespace plexor::gui {

// A form that edits one document of the configuration and can open at a
// place in it: the findings window opens the editor of a finding's document
// through this.
class PlaceEditor {
  public:
    // The document's file name ("sdo.xml").
    virtual std::string_view edited_document() const = 0;
    // The next showing, after it has loaded the document, makes `place`
    // current: its row and field, or its frame and register.
    virtual void open_at(const Place& place) = 0;

  protected:
    ~PlaceEditor() = default;
};

}  // namespace plexor::gui
