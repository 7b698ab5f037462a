#pragma once

// A whole configuration packed into one fuzz input: each document starts with
// a line "=== <file name>" (ParGen.xml, sdo.xml, ...); a document not given
// is missing. The corpus of fuzz_configuration serves every target that
// takes a configuration.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "documents/document_specs.h"

inline std::map<std::string, std::string> unpack_configuration(std::string_view input) {
    constexpr std::string_view kMarker = "=== ";
    std::map<std::string, std::string> documents;
    std::size_t start = input.starts_with(kMarker) ? 0 : input.find("\n" + std::string(kMarker));
    if (start != std::string_view::npos && start > 0)
        ++start;
    while (start != std::string_view::npos) {
        const std::size_t name_end = input.find('\n', start);
        const std::string name(
            input.substr(start + kMarker.size(), name_end == std::string_view::npos
                                                     ? std::string_view::npos
                                                     : name_end - start - kMarker.size()));
        if (name_end == std::string_view::npos) {
            documents[name] = {};
            break;
        }
        std::size_t next = input.find("\n" + std::string(kMarker), name_end);
        const std::size_t content_end = next == std::string_view::npos ? input.size() : next;
        documents[name] = std::string(input.substr(name_end + 1, content_end - name_end - 1));
        start = next == std::string_view::npos ? next : next + 1;
    }
    return documents;
}

// Replaces `project` with a configuration folder holding the documents of
// `input` (and an empty bin).
inline void write_packed_configuration(std::string_view input,
                                       const std::filesystem::path& project) {
    std::filesystem::remove_all(project);
    std::filesystem::create_directories(project / "bin");
    const std::map<std::string, std::string> documents = unpack_configuration(input);
    for (const plexor::documents::DocumentSpec* spec : plexor::documents::kAllDocuments) {
        if (const auto found = documents.find(std::string(spec->file)); found != documents.end())
            std::ofstream(project / spec->file, std::ios::binary) << found->second;
    }
}
