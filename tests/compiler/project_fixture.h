#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"
#include "support/configuration_document.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::compiler::testing {

namespace fs = std::filesystem;

// A configuration folder of its own for each test, with its bin folder.
struct TempProject {
    TempProject() { fs::create_directories(dir / "bin"); }

    void write(const std::string& file, std::string_view text) const {
        test_support::write_file(dir / file, text);
    }

    // A table document: the root, one <row> per entry with the given
    // attribute text, then the version comment.
    void write_rows(const std::string& file, const std::string& root,
                    const std::vector<std::string>& rows) const {
        write(file, rows_document(root, rows));
    }

    static std::string rows_document(const std::string& root,
                                     const std::vector<std::string>& rows) {
        return test_support::table_document_from_text(root, rows);
    }

    std::vector<std::uint8_t> read_bin(const std::string& file) const {
        return test_support::read_bytes(dir / "bin" / file);
    }
    bool has_bin(const std::string& file) const { return fs::exists(dir / "bin" / file); }

    test_support::TempFolder folder;
    const fs::path dir = folder.path();
};

inline constexpr const char* kBankFiles[] = {"bank.bin", "bank2.bin", "bank_ESP32_1.bin",
                                             "bank_ESP32_2.bin"};

// Compiles a folder and keeps what the compilation left.
struct Compilation {
    explicit Compilation(const fs::path& dir) { result = Compile_Project(compiler, dir, sink); }

    ProjectCompiler compiler;
    CollectingSink sink;
    CompileResult result;
};

}  // namespace plexor::compiler::testing
