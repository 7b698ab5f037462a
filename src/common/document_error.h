#pragma once

#include <string>

namespace plexor {

// What is wrong in a configuration, and where: the document, the row
// (1-based; 0 when the error is not about one row), the register within an
// emergency frame (1-based; 0 otherwise), the field (attribute or element
// name; empty when the error is about the whole row or document), the text
// found there, and the composed message for the user. The compiler, the EDS
// writer and the editors all report through it.
struct DocumentError {
    std::string document;
    int row = 0;
    std::string field;
    std::string text;
    std::string message;
    int item = 0;

    friend bool operator==(const DocumentError&, const DocumentError&) = default;
};

}  // namespace plexor
