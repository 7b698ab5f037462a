/*
 * Gives the editor tests a private folder, the language texts and shortcuts for writing documents
 * and driving a FrameDefine. Tests write access documents first, load a model from paths(), then
 * add registers through create(). File names and columns come from frame_kind_spec, so the same
 * helpers serve the three kinds of frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "documents/text_rows.h"
#include "editors/model/frame_define.h"
#include "language/lang_table.h"

namespace plexor::editors::testing {

namespace fs = std::filesystem;

// Labels the traces and the parameterised tests. The final return is reached only by a value
// outside the three enumerators.
inline const char* kind_name(FrameKind kind) {
    switch (kind) {
        case FrameKind::Emergency:
            return "Emergency";
        case FrameKind::ReceivePdo:
            return "ReceivePdo";
        case FrameKind::TransmitPdo:
            return "TransmitPdo";
    }
    return "?";
}

// A configuration folder of its own for each test, the built-in English texts,
// and helpers that write access documents and drive the model as a form does.
class FrameDefineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "plexor_define_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable buffer of a
        // std::string.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        language::Load_Default_Language(texts);
    }
    void TearDown() override { fs::remove_all(folder); }

    FrameDefinePaths paths(FrameKind kind) const {
        const FrameKindSpec& spec = frame_kind_spec(kind);
        return {folder / spec.access->file, folder / spec.definition->file};
    }

    void write(const fs::path& file, const std::string& text) const {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when write returns. Binary mode keeps line ends as given.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string read(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        // A file that cannot be opened gives an empty string, not a failure.
        text << in.rdbuf();
        return text.str();
    }

    // One access row per dimension (emergencies ignore the dimension: their
    // frames have five bytes).
    void write_frames(FrameKind kind, const std::vector<std::string>& dimensions) const {
        const FrameKindSpec& spec = frame_kind_spec(kind);
        const documents::DocumentSpec& access = *spec.access;
        std::vector<documents::RowTexts> rows;
        for (std::size_t i = 0; i < dimensions.size(); ++i) {
            // A row needs a text for each field of the document. Those not set below stay empty.
            documents::RowTexts row(access.fields.size());
            row[spec.shown[0].index] = std::to_string(i + 1);
            if (!spec.dimension) {
                row[spec.shown[1].index] = "0x1000";
                row[spec.shown[2].index] = "1";
            } else {
                // Replaces the plain number set above with a COB-ID text: the first frame gets
                // 0x181, the second 0x182.
                row[spec.shown[0].index] = "0x" + std::to_string(181 + i);
                row[spec.dimension.index] = dimensions[i];
            }
            rows.push_back(std::move(row));
        }
        ASSERT_TRUE(documents::write_text_rows(paths(kind).access, access, rows).ok);
    }
    void write_frames(FrameKind kind, std::size_t count) const {
        // Eight is given as the dimension of each frame, and count is the number of frames.
        write_frames(kind, std::vector<std::string>(count, "8"));
    }

    // Selects the frame, fills the green fields and presses Create.
    static std::optional<Message> create(FrameDefine& model, int frame, const std::string& index,
                                         int high = 0, int low = 0, int write = 0) {
        // Selecting a frame clears the fields, so it has to come before they are filled.
        model.select_frame(frame);
        model.fields() = TMod_Reg{index, high, low, write};
        return model.Add_Mod_Reg();
    }

    fs::path folder;
    // Models keep using this table after construction, so it must outlive them.
    language::LangTable texts;
};

}  // namespace plexor::editors::testing
