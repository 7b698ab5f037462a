#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/message.h"
#include "editors/model/document_stamp.h"
#include "editors/model/frame_define_documents.h"
#include "editors/model/frame_define_kind.h"
#include "language/lang_table.h"

namespace plexor::editors {

// A stored register that Create or Modify would refuse as it stands: its
// index is out of range, or an earlier register of the form (in frame
// order) has the same index. Positions are 0-based.
struct RegisterRefusal {
    std::size_t frame = 0;
    std::size_t reg = 0;
    Message message;
};

// Every refused register of the frames, in frame and register order, with
// the message the form shows for it.
std::vector<RegisterRefusal> refused_registers(const FrameKindSpec& spec,
                                               std::span<const Frame> frames,
                                               const language::LangTable& texts);

// What one definition form holds and does, without the form: the frames and
// their registers, which frame and register are selected, the values of the
// green fields (the index and the byte list positions as the user set them)
// and the copy buffer. Positions are 0-based; -1 selects nothing.
//
// The object lives as long as its form, so the copy buffer survives between
// showings and a register can be carried to a frame of another showing.
class FrameDefine {
  public:
    FrameDefine(FrameKind kind, const language::LangTable& texts);

    const FrameKindSpec& spec() const { return spec_; }

    // Showing the form: the frames and registers read afresh, nothing
    // selected, the green fields cleared. Returns what the user must know
    // before pressing OK: registers that name no frame (OK would drop them)
    // and documents that could not be read (OK would replace them).
    std::optional<Message> load(const FrameDefinePaths& paths);
    // OK: the definition document rebuilt from the frames; the error to show
    // when it cannot be written, or the warning that it was written but not
    // confirmed on disk (the form then closes all the same).
    std::optional<Message> save(const std::filesystem::path& definition) const;
    // Asked before OK writes when another program changed the access or the
    // definition document since the showing: nothing is written, and Yes
    // loads the form again (its edits lost). Nothing when neither changed.
    std::optional<Message> changed_elsewhere() const;
    // A register was created, changed or deleted since the showing (one
    // changed back to what it was is no change).
    bool modified() const;

    // A frame chosen in the frame list: its registers listed, none selected,
    // the green fields cleared and the byte lists at "None" (and "False").
    void select_frame(int position);
    // A register chosen: the green fields show it.
    void select_register(int position);

    // The green fields as the user edits them.
    TMod_Reg& fields() { return fields_; }
    const TMod_Reg& fields() const { return fields_; }

    // The five buttons. Create and Modify return the refusal to show; the
    // fields are then kept as they are. A register created empties the
    // Modbus index field (the byte choices stay). Delete clears the fields
    // with the register they showed.
    std::optional<Message> Add_Mod_Reg();
    std::optional<Message> Modify_Mod_Reg();
    void Delete_Mod_Reg();
    void Copy_Mod_Reg();
    void Paste_Mod_Reg();

    // Whether a register of any frame has the index `ind_MR` (compared as
    // numbers, text that is not integer text counting as -1), leaving out
    // register `app_ind_MR` of frame `app_ind_J1939`; -1, -1 leaves out none.
    bool Check_Mod_Reg_in_Use(int ind_MR, int app_ind_J1939, int app_ind_MR) const;

    // What the lists show: one line per frame (its texts separated by tabs),
    // one per register of the selected frame, and the byte items of both byte
    // lists ("None", then one per byte of the selected frame).
    std::vector<std::string> frame_lines() const;
    std::vector<std::string> register_lines() const;
    std::vector<std::string> byte_items() const;
    // What byte `position` of the lists is in the CAN frame (the lists' hint
    // for each item); empty for None.
    std::string byte_hint(int position) const;
    // "40001; Byte 1; None;"
    std::string register_line(const TMod_Reg& reg) const;

    const std::vector<Frame>& frames() const { return frames_; }
    int selected_frame() const { return frame_; }
    int selected_register() const { return register_; }
    bool valid_frame() const;
    bool valid_register() const;
    const TMod_Reg& copy_buffer() const { return copy_; }
    std::size_t register_count() const;

  private:
    std::string position_text(int position) const;
    Message error(int slot) const;
    // The index refusal (range or duplicate), leaving out one register.
    std::optional<Message> check_index(int frame, int reg) const;
    std::optional<Message> check_capacity() const;
    Frame& current_frame() { return frames_[static_cast<std::size_t>(frame_)]; }
    const Frame& current_frame() const { return frames_[static_cast<std::size_t>(frame_)]; }
    void clear_fields();

    const FrameKindSpec& spec_;
    const language::LangTable& texts_;
    std::vector<Frame> frames_;
    int frame_ = -1;
    int register_ = -1;
    TMod_Reg fields_;
    TMod_Reg copy_;
    // Every frame's registers as loaded, in frame order.
    std::vector<std::vector<TMod_Reg>> loaded_;
    std::vector<DocumentStamp> stamps_;
};

}  // namespace plexor::editors
