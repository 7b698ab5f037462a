#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/zeroed_memory.h"
#include "compiler/compact_image.h"
#include "compiler/compile_project.h"
#include "compiler/config_loader.h"
#include "compiler/project_documents.h"

namespace plexor::compiler {

inline constexpr std::size_t kImageBufferSize = 100000;
inline constexpr std::size_t kMainParameterBlockPosition = 0x10000;

// One image: its buffer, zeroed when the compiler is made, and the length of
// its latest build.
struct ImageBuffer {
    std::span<std::uint8_t> bytes;
    std::size_t length = 0;

    std::span<const std::uint8_t> image() const { return bytes.first(length); }
};

// Everything a compilation works on, kept for the program's run so that its
// buffers are allocated once. After a compilation the model holds the ESP32
// build.
class ProjectCompiler {
  public:
    ProjectCompiler();

    CompileModel model;
    CompactLists compact_lists;

    ImageBuffer compact;           // bank.bin
    ImageBuffer main;              // bank2.bin
    ImageBuffer esp32_parameters;  // bank_ESP32_1.bin
    ImageBuffer esp32_tables;      // bank_ESP32_2.bin

  private:
    // The four buffers, of kImageBufferSize bytes each, in one block of zeroed
    // memory: the part past each image's end, which no build writes, is never
    // touched.
    ZeroedMemory image_memory_;
};

// The main build, then the ESP32 build, from documents already loaded. Fails
// only on a document with more rows than its table holds.
std::optional<DocumentError> Build_Table_Images(ProjectCompiler& compiler,
                                                const ProjectDocuments& docs);

}  // namespace plexor::compiler
