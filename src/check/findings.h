#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/place.h"

namespace plexor::check {

enum class Severity { Error, Warning };

// What a finding is about. The names are part of the JSON that `plexor-cli
// check` prints, which pipelines rely on: never rename one.
enum class FindingKind {
    Editor,            // a check an editor's OK runs, failing on the stored document
    Build,             // what stops the device images or the EDS file
    RegisterConflict,  // one Modbus register used by more than one document
    CobIdConflict,     // one COB-ID used by more than one PDO
    Dangling,          // data the editors or the builds leave out
    Eds,               // what CANopen masters refuse in the EDS or DCF file
    Dictionary,        // what the nodes' own dictionaries refuse
};

std::string_view severity_name(Severity severity);
std::string_view kind_name(FindingKind kind);

struct Finding {
    Severity severity = Severity::Error;
    FindingKind kind = FindingKind::Editor;
    Place place;
    std::string text;
    // The other places a conflict involves; empty for the other kinds.
    std::vector<Place> related = {};
    // The sentence as the windows show it, where `text` names places by file
    // and attribute: the same places in the user's words. Empty when the
    // windows show `text`.
    std::string shown_text = {};
};

// One of the ten device tables: rows the configuration fills and rows the
// device holds.
struct TableCapacity {
    std::string_view table;
    std::string_view document;
    std::size_t used = 0;
    std::size_t available = 0;
};

struct CheckReport {
    std::vector<Finding> findings;
    // Empty when a document cannot be read, so the tables cannot be filled.
    std::vector<TableCapacity> capacity;

    std::size_t count(Severity severity) const;
    bool has_errors() const { return count(Severity::Error) > 0; }
};

}  // namespace plexor::check
