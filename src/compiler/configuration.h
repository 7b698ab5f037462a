#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/document_error.h"
#include "common/xml_doc.h"
#include "compiler/project_documents.h"
#include "documents/device_type.h"
#include "documents/document_specs.h"

namespace plexor::compiler {

// One configuration folder read at one moment: each of its ten documents
// opened once, and everything the commands and windows need taken from that
// one reading. A document that exists but cannot be read is a status here,
// never an empty document, so that no reader can take it for one that says
// nothing.
struct Configuration {
    std::filesystem::path project_dir;
    // Each document as read, in the order of documents::kAllDocuments: its
    // status (Missing, Malformed with why, Loaded) and its tree, whose texts
    // are the texts as stored, what the editors show.
    std::array<LoadedDocument, documents::kAllDocuments.size()> documents;
    // The first document, in the order the compilation loads them, that
    // cannot be read, is not well-formed or holds far too many rows: what
    // stops every command that needs the whole configuration.
    std::optional<DocumentError> unreadable;
    DeviceType device_type = DeviceType::Jumper;
    // The values as the compiler reads them; empty while `unreadable` is set.
    ProjectDocuments values;

    Configuration() = default;
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    const LoadedDocument& document(const documents::DocumentSpec& spec) const;
    std::filesystem::path file(const documents::DocumentSpec& spec) const {
        return project_dir / spec.file;
    }
    bool readable() const { return !unreadable.has_value(); }
};

// What a reading keeps. A command that needs less than the whole reads less,
// and never opens a document twice either way.
enum class Reading {
    Whole,       // the documents' trees and the compiler's values
    Values,      // the compiler's values and every status; of the trees only
                 // ParGen.xml's, which the values read (compile)
    EdsDocuments,  // the trees of ParGen.xml and of the three documents the
                   // EDS file is made from, no values (eds)
};

// Reads the configuration in `project_dir`: the one place where its
// documents are opened.
std::unique_ptr<Configuration> Read_Configuration(const std::filesystem::path& project_dir,
                                                  Reading reading = Reading::Whole);

// "ParGen.xml cannot be read as XML (line 1, column 2: ...)" or "ParGen.xml
// cannot be read: Permission denied", as the command line words the
// document that stops a command; the command adds what it did not do.
std::string unreadable_text(const DocumentError& error);

}  // namespace plexor::compiler
