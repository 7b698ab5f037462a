#pragma once

#include <string>

#include "common/place.h"

namespace plexor {

// What is wrong in a configuration, and where: the place (document, row,
// register within an emergency frame, field), the text found there, and the
// composed message for the user. The compiler, the EDS writer and the
// editors all report through it.
struct DocumentError : Place {
    std::string text;
    std::string message;

    const Place& place() const { return *this; }

    friend bool operator==(const DocumentError&, const DocumentError&) = default;
};

}  // namespace plexor
