/*
 * Holds the editing state behind a definition form and applies the rules for its registers. load()
 * starts each showing: it reads the frames, keeps a second copy of their registers for modified()
 * and stamps both documents for changed_elsewhere(). Selecting copies a stored register into the
 * green fields, and Create or Modify copies the fields back into the selected frame once their
 * checks pass. The line and item functions turn that state into text, and save() hands the frames
 * to save_frames without changing any of it.
 */
#include "editors/model/frame_define.h"

#include "common/int_text.h"
#include "editors/model/write_failure.h"

namespace plexor::editors {
namespace {

constexpr int kMaxRegisterIndex = 65535;

bool in_range(int position, std::size_t size) {
    return position >= 0 && static_cast<std::size_t>(position) < size;
}

// The one rule for a register index, for the green fields and for stored
// registers alike: in range first, then not taken. The slot of the refusal.
template <typename InUse>
std::optional<int> index_refusal(const FrameKindSpec& spec, const std::string& text,
                                 const InUse& in_use) {
    // Text that is not an integer becomes -1 and is refused as out of range. The range test also
    // guards the callback: refused_registers uses the index as a position in a vector of 65536
    // flags.
    const std::int32_t index = int_text_or(text, -1);
    if (index < 0 || index > kMaxRegisterIndex)
        return spec.lang.index_range;
    if (in_use(index))
        return spec.lang.index_in_use;
    return std::nullopt;
}

}  // namespace

std::vector<RegisterRefusal> refused_registers(const FrameKindSpec& spec,
                                               std::span<const Frame> frames,
                                               const language::LangTable& texts) {
    std::vector<RegisterRefusal> refused;
    // One flag per index from 0 to 65535, so a single pass finds duplicates across all the frames.
    std::vector<bool> taken(kMaxRegisterIndex + 1);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const auto& regs = frames[f].Lista_Mod_Reg;
        for (std::size_t r = 0; r < regs.size(); ++r) {
            const auto slot = index_refusal(spec, regs[r].Ind_Mod, [&](std::int32_t index) {
                return taken[static_cast<std::size_t>(index)];
            });
            if (slot) {
                refused.push_back({f, r, error_message(*slot, texts.text(*slot))});
                continue;
            }
            // Marked only after passing, so the cast is in range; with 40001 stored twice, the
            // first passes and only the second is refused.
            taken[static_cast<std::size_t>(int_text_or(regs[r].Ind_Mod, -1))] = true;
        }
    }
    return refused;
}

FrameDefine::FrameDefine(FrameKind kind, const language::LangTable& texts)
    : spec_(frame_kind_spec(kind)), texts_(texts) {}

std::optional<Message> FrameDefine::load(const FrameDefinePaths& paths) {
    // Stamped before reading: a save in between counts as a change.
    stamps_ = {stamp_document(paths.access), stamp_document(paths.definition)};
    LoadedFrames loaded = load_frames(spec_, paths);
    frames_ = std::move(loaded.frames);
    loaded_.clear();
    for (const Frame& frame : frames_)
        loaded_.push_back(frame.Lista_Mod_Reg);
    // The old positions refer to the frames just replaced, so the selection is dropped with them.
    select_frame(-1);

    // One box for everything the next OK would lose.
    std::string text;
    int first_slot = Message::kNoSlot;
    // The first problem gives the box its slot; each later one adds a line to the text.
    const auto add_line = [&](int slot, const std::string& detail) {
        if (first_slot == Message::kNoSlot)
            first_slot = slot;
        else
            text += "\n";
        text += texts_.text(slot) + detail;
    };
    if (loaded.dropped > 0) {
        add_line(spec_.lang.dropped, std::to_string(loaded.dropped) + " (" +
                                         paths.definition.filename().string() + ")");
    }
    for (const std::string& document : loaded.unreadable)
        add_line(spec_.lang.unreadable, document);
    if (first_slot == Message::kNoSlot)
        return std::nullopt;
    return error_message(first_slot, std::move(text));
}

bool FrameDefine::modified() const {
    if (frames_.size() != loaded_.size())
        return true;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        // Order counts: deleting the first of two registers and creating it again puts it last,
        // which is a modification.
        if (frames_[i].Lista_Mod_Reg != loaded_[i])
            return true;
    }
    return false;
}

std::optional<Message> FrameDefine::save(const std::filesystem::path& definition) const {
    const WriteResult written = save_frames(spec_, frames_, definition);
    if (!written.ok)
        return write_failure(definition, written);
    if (written.unconfirmed)
        return unconfirmed_write(written, texts_);
    return std::nullopt;
}

std::optional<Message> FrameDefine::changed_elsewhere() const {
    const std::optional<std::filesystem::path> changed = changed_since(stamps_);
    if (!changed)
        return std::nullopt;
    return Message{MessageKind::Question, kChangedElsewhereSlot,
                   texts_.text(kChangedElsewhereSlot) + changed->string() + " " +
                       texts_.text(kReloadQuestionSlot)};
}

bool FrameDefine::valid_frame() const {
    return in_range(frame_, frames_.size());
}

bool FrameDefine::valid_register() const {
    // valid_frame() has to come first, because current_frame() indexes frames_ without a check.
    return valid_frame() && in_range(register_, current_frame().Lista_Mod_Reg.size());
}

void FrameDefine::clear_fields() {
    // Write is left as it is; select_frame() and Delete_Mod_Reg() reset it themselves, while
    // select_register() with no valid position keeps it.
    fields_.Ind_Mod.clear();
    fields_.HiPart = 0;
    fields_.LoPart = 0;
}

void FrameDefine::select_frame(int position) {
    frame_ = position;
    register_ = -1;
    clear_fields();
    fields_.Write = 0;
}

void FrameDefine::select_register(int position) {
    register_ = position;
    if (valid_register())
        fields_ = current_frame().Lista_Mod_Reg[static_cast<std::size_t>(register_)];
    else
        clear_fields();
}

Message FrameDefine::error(int slot) const {
    return error_message(slot, texts_.text(slot));
}

std::optional<Message> FrameDefine::check_index(int frame, int reg) const {
    const auto slot = index_refusal(spec_, fields_.Ind_Mod, [&](std::int32_t index) {
        return Check_Mod_Reg_in_Use(index, frame, reg);
    });
    if (slot)
        return error(*slot);
    return std::nullopt;
}

std::optional<Message> FrameDefine::check_capacity() const {
    // The first limit counts the registers of all frames together, the second those of the
    // selected frame; a frame_capacity of 0 sets no second limit. The caller must have checked
    // valid_frame().
    if (register_count() >= spec_.capacity)
        return error(spec_.lang.capacity);
    if (spec_.frame_capacity > 0 && current_frame().Lista_Mod_Reg.size() >= spec_.frame_capacity)
        return error(spec_.lang.frame_capacity);
    return std::nullopt;
}

std::optional<Message> FrameDefine::Add_Mod_Reg() {
    if (!valid_frame())
        return std::nullopt;
    if (auto refused = check_capacity())
        return refused;
    if (auto refused = check_index(-1, -1))
        return refused;
    TMod_Reg reg = fields_;
    // A kind without a write field stores 0, whatever value the green fields happen to carry.
    if (!spec_.has_write())
        reg.Write = 0;
    current_frame().Lista_Mod_Reg.push_back(std::move(reg));
    register_ = -1;
    // The register is in the list: its index is not offered again, so a
    // second Enter cannot ask for it twice. The byte choices stay for the
    // next register of the frame.
    fields_.Ind_Mod.clear();
    return std::nullopt;
}

std::optional<Message> FrameDefine::Modify_Mod_Reg() {
    if (!valid_register())
        return std::nullopt;
    // The register being changed is left out, or keeping its index while changing only its bytes
    // would be refused as a duplicate.
    if (auto refused = check_index(frame_, register_))
        return refused;
    TMod_Reg& reg = current_frame().Lista_Mod_Reg[static_cast<std::size_t>(register_)];
    reg = fields_;
    if (!spec_.has_write())
        reg.Write = 0;
    register_ = -1;
    return std::nullopt;
}

void FrameDefine::Delete_Mod_Reg() {
    if (!valid_register())
        return;
    auto& regs = current_frame().Lista_Mod_Reg;
    regs.erase(regs.begin() + register_);
    // Without this the position would name the register that moved up into the gap, or lie past
    // the end.
    register_ = -1;
    // The fields showed the register that is gone.
    clear_fields();
    fields_.Write = 0;
}

void FrameDefine::Copy_Mod_Reg() {
    if (valid_register())
        copy_ = current_frame().Lista_Mod_Reg[static_cast<std::size_t>(register_)];
}

void FrameDefine::Paste_Mod_Reg() {
    // Only the fields change; Create or Modify has to store them. While the copied register is
    // still listed, Create does not accept the pasted index.
    fields_ = copy_;
}

bool FrameDefine::Check_Mod_Reg_in_Use(int ind_MR, int app_ind_J1939, int app_ind_MR) const {
    for (std::size_t f = 0; f < frames_.size(); ++f) {
        const auto& regs = frames_[f].Lista_Mod_Reg;
        for (std::size_t r = 0; r < regs.size(); ++r) {
            const bool left_out =
                static_cast<int>(f) == app_ind_J1939 && static_cast<int>(r) == app_ind_MR;
            // check_index() asks only for 0 to 65535, so stored text that reads as -1 never
            // collides there.
            if (!left_out && int_text_or(regs[r].Ind_Mod, -1) == ind_MR)
                return true;
        }
    }
    return false;
}

std::size_t FrameDefine::register_count() const {
    std::size_t count = 0;
    for (const Frame& frame : frames_)
        count += frame.Lista_Mod_Reg.size();
    return count;
}

std::vector<std::string> FrameDefine::frame_lines() const {
    std::vector<std::string> lines;
    lines.reserve(frames_.size());
    for (const Frame& frame : frames_) {
        std::string line;
        // Texts "A", "B" and "" give "A", tab, "B", tab, and the trailing tab goes below; a blank
        // text in the middle keeps its column.
        for (std::size_t i = 0; i < frame.shown.size(); ++i)
            line += (i == 0 ? "" : "\t") + frame.shown[i];
        // A blank mnemonic adds no empty column.
        while (line.ends_with('\t'))
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string FrameDefine::position_text(int position) const {
    if (position == 0)
        return texts_.text(spec_.lang.none);
    return texts_.text(spec_.lang.byte) + std::to_string(position);
}

std::string FrameDefine::byte_hint(int position) const {
    if (position <= 0)
        return {};
    // An emergency's bytes follow its error code (frame bytes 0 and 1) and
    // error register (byte 2); a PDO's are its data from the first byte.
    constexpr int kEmergencyHint = 2295;
    constexpr int kPdoHint = 2296;
    const bool emergency = spec_.kind == FrameKind::Emergency;
    // Byte 1 of the list is frame byte 3 for an emergency (1 + 2) and frame byte 0 for a PDO (1 -
    // 1).
    const int frame_byte = emergency ? position + 2 : position - 1;
    std::string hint = texts_.text(emergency ? kEmergencyHint : kPdoHint);
    // Each marker is replaced at its first occurrence only, and a text without it stays as it is.
    // The 2 below is the length of a marker.
    for (const auto& [marker, value] : {std::pair{"%1", position}, std::pair{"%2", frame_byte}}) {
        if (const auto at = hint.find(marker); at != std::string::npos)
            hint.replace(at, 2, std::to_string(value));
    }
    return hint;
}

std::string FrameDefine::register_line(const TMod_Reg& reg) const {
    std::string line =
        reg.Ind_Mod + "; " + position_text(reg.HiPart) + "; " + position_text(reg.LoPart) + ";";
    // A transmit register that sends its PDO when written says so.
    if (spec_.has_write() && reg.Write == 1)
        line += " " + texts_.text(spec_.lang.L_Send_on_Write);
    return line;
}

std::vector<std::string> FrameDefine::register_lines() const {
    std::vector<std::string> lines;
    if (!valid_frame())
        return lines;
    for (const TMod_Reg& reg : current_frame().Lista_Mod_Reg)
        lines.push_back(register_line(reg));
    return lines;
}

std::vector<std::string> FrameDefine::byte_items() const {
    // Item 0 is None, so an item's place in the list equals its byte position. A frame with
    // Num_Byte 8 gives nine items; with no valid frame only None is offered.
    std::vector<std::string> items{position_text(0)};
    if (valid_frame()) {
        for (int byte = 1; byte <= current_frame().Num_Byte; ++byte)
            items.push_back(position_text(byte));
    }
    return items;
}

}  // namespace plexor::editors
