#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"

namespace plexor::compiler::testing {

namespace fs = std::filesystem;

// A configuration folder of its own for each test, with its bin folder.
class TempProject {
  public:
    TempProject() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / "plexor_compiler" /
              (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
    }
    ~TempProject() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void write(const std::string& file, std::string_view text) const {
        std::ofstream(dir / file, std::ios::binary) << text;
    }

    // A table document: the root, one <row> per entry with the given
    // attribute text, then the version comment.
    void write_rows(const std::string& file, const std::string& root,
                    std::initializer_list<std::string> rows) const {
        write(file, rows_document(root, rows));
    }

    static std::string rows_document(const std::string& root,
                                     std::initializer_list<std::string> rows) {
        std::string text = "<" + root + ">";
        for (const std::string& row : rows)
            text += "<row " + row + "/>";
        return text + "</" + root + "><!--SW_VERSION = 2.205-->";
    }

    std::vector<std::uint8_t> read_bin(const std::string& file) const {
        std::ifstream in(dir / "bin" / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool has_bin(const std::string& file) const { return fs::exists(dir / "bin" / file); }

    fs::path dir;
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
