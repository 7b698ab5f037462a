/*
 * Turns the loaded project documents into one binary image: a header of ten section offsets, then
 * the sections one after another. Clients, emergency frames and server registers are first read
 * into CompactLists, because they are sorted, numbered or grouped before they are written; the PDO
 * and node guard rows go straight from the document to the image. All writing passes through one
 * ByteWriter, whose position gives the section offsets, and SectionCounts gathers the totals on
 * the way. Section 8 reports those totals, so it has to come after the sections it counts. The
 * first bad row ends the build with its error, while lack of room is looked at only at the end.
 */
#include "compiler/compact_image.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/le_bytes.h"
#include "common/xml_doc.h"
#include "compiler/cut_values.h"
#include "compiler/document_values.h"
#include "compiler/strict_reader.h"
#include "documents/document_specs.h"
#include "documents/packed_fields.h"

namespace plexor::compiler {

using namespace documents;

namespace {

// Appends little-endian values; a value that would not fit is not written and
// the writer remembers that the image overflowed.
class ByteWriter {
  public:
    explicit ByteWriter(std::span<std::uint8_t> out) : out_(out) {}
    void u8(std::uint32_t v) { put(1, v); }
    void u16(std::uint32_t v) { put(2, v); }
    void u32(std::uint32_t v) { put(4, v); }
    std::size_t position() const { return position_; }
    bool overflowed() const { return overflowed_; }

  private:
    // Each write either fits whole or changes nothing but the flag. The flag is never reset, so a
    // narrow value that would still fit after a wide one failed is dropped too, and the position
    // stays where the first failure left it. Callers can therefore write without checking and ask
    // overflowed() once.
    void put(std::size_t width, std::uint32_t v) {
        if (overflowed_ || out_.size() - position_ < width) {
            overflowed_ = true;
            return;
        }
        if (width == 1)
            store_u8(out_, position_, v);
        if (width == 2)
            store_u16(out_, position_, v);
        if (width == 4)
            store_u32(out_, position_, v);
        position_ += width;
    }
    std::span<std::uint8_t> out_;
    // Writing starts behind the header, which is filled in last, when the section offsets are
    // known.
    std::size_t position_ = kCompactHeaderSize;
    bool overflowed_ = false;
};

// The counts that section 8 reports.
struct SectionCounts {
    std::size_t clients = 0;
    std::size_t frames = 0;
    std::size_t words = 0;
    std::size_t rpdo_map = 0;
    // One byte wide because it is both the count stored in the image and the number of rows
    // written.
    std::uint8_t rpdo = 0;
    std::uint8_t tpdo = 0;
    std::size_t server_registers = 0;
    std::size_t server_objects = 0;
};

// Reads every row of a loaded document, up to `count` rows, with a strict
// reader: `read_row` takes the row's values and uses them; the first row that
// fails stops the build, and what that row did is never used.
template <class Document, class ReadRow>
std::optional<DocumentError> read_strict_rows(const TableDocument<Document>& document,
                                              std::size_t count, ReadRow read_row) {
    for (std::size_t i = 0; i < count; ++i) {
        // Rows are numbered from 1 in errors, while the index starts at 0.
        StrictRow<Document> read(document.rows[i], static_cast<int>(i) + 1);
        // The callback runs to its end even when a value fails, so it may already have added an
        // entry or written bytes for the bad row. A caller must pass the error on and not go on
        // with the lists or the image.
        read_row(read);
        if (!read.ok())
            return read.error();
    }
    return std::nullopt;
}

std::optional<DocumentError> read_clients(const ProjectDocuments& docs, CompactLists& lists) {
    // The lists belong to the caller and may hold an earlier build's rows; clearing before the
    // loaded() test makes an absent document give an empty section.
    lists.clients.clear();
    if (!docs.Sdo.loaded())
        return std::nullopt;
    const auto& rows = docs.Sdo.rows;
    auto error =
        read_strict_rows(docs.Sdo, rows.size(), [&](StrictRow<sdo_client::Document>& read) {
            TSDO_Client client;
            client.Conf = cut8(read.require(sdo_client::conf));
            client.IndexA = cut16(read.require(sdo_client::IndexA));
            client.SubIndexA = cut8(read.require(sdo_client::SubindexA));
            client.DevIDB = cut8(read.require(sdo_client::devIDB));
            client.IndexB = cut16(read.require(sdo_client::IndexB));
            client.SubIndexB = cut8(read.require(sdo_client::SubindexB));
            client.NByteB = cut8(read.require(sdo_client::nbyteB));
            lists.clients.push_back(client);
        });
    if (error)
        return error;
    // Sorted only once every row has been read, so row numbers in errors follow the document and
    // the image follows IndexA.
    Sort_SDO_Client(lists.clients);
    return std::nullopt;
}

// The slot of one byte position of the current frame, numbering new ones
// from `next_slot`; 0 means no byte.
std::uint16_t slot_of(int position, std::array<std::int32_t, kEmcyPositions + 1>& slots,
                      std::uint16_t& next_slot) {
    if (position == 0)
        return kNoSlot;
    // A negative entry marks a position not yet met in this frame. The caller must have checked
    // that position is at most kEmcyPositions, since it indexes the array directly.
    if (slots[position] < 0)
        slots[position] = next_slot++;
    return static_cast<std::uint16_t>(slots[position]);
}

std::optional<DocumentError> read_emergencies(const ProjectDocuments& docs, CompactLists& lists,
                                              MessageSink& sink) {
    lists.emergencies.clear();
    lists.words.clear();
    // Without either of the two documents the frames and words stay empty and the build goes on;
    // the user gets a message, not an error.
    if (!docs.Emcy_Def.loaded()) {
        sink.show(plain_message("File EMCY xml not found"));
        return std::nullopt;
    }
    if (!docs.Emcy_Word.loaded()) {
        sink.show(plain_message("File EMCY Word xml not found"));
        return std::nullopt;
    }
    const auto& definitions = docs.Emcy_Def.rows;
    // A frame needs both its definition and its words, so surplus entries in the longer document
    // are not read: 5 definitions with words for 3 frames give 3 frames.
    const std::size_t frames = std::min(definitions.size(), docs.Emcy_Word.frames());

    // Slots name the bytes of the frames' manufacturer-specific parts; a byte
    // position keeps its slot within a frame, and slots are numbered across
    // all frames in order of first use.
    std::uint16_t next_slot = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        const int frame_number = static_cast<int>(f) + 1;
        StrictRow<emcy_def::Document> definition(definitions[f], frame_number);
        EMCY frame;
        frame.COB = cut8(definition.require(emcy_def::ID_EMCY));
        frame.Err_COde = cut16(definition.require(emcy_def::EMCY_Error_Code));
        frame.Err_Reg = cut8(definition.require(emcy_def::Error_Register));
        if (!definition.ok())
            return definition.error();

        // Made anew for each frame while next_slot runs on. If frame 1 uses positions 1 and 2,
        // they get slots 0 and 1; position 1 in frame 2 is then a new byte and gets slot 2. Entry
        // 0 is unused, as position 0 never reaches the array.
        std::array<std::int32_t, kEmcyPositions + 1> slots;
        slots.fill(-1);
        const RowRange<emcy_word::Document> frame_words = docs.Emcy_Word.frame(f);
        for (std::size_t j = 0; j < frame_words.size(); ++j) {
            StrictRow<emcy_word::Document> word(frame_words[j], frame_number,
                                                static_cast<int>(j) + 1);
            const std::uint8_t bytes = cut8(word.require(emcy_word::Dati_Byte));
            const std::uint16_t register_address =
                cut16(word.require(emcy_word::Dati_Word));
            const int low = documents::unpack_positions(bytes).low;
            const int high = documents::unpack_positions(bytes).high;
            // This has to come before slot_of, which would otherwise index past the array. The
            // range is judged only for a row that was read without error, because the positions of
            // a failed row mean nothing.
            if (word.ok() && (low > kEmcyPositions || high > kEmcyPositions)) {
                word.reject(emcy_word::Dati_Byte,
                            "which names a byte position above " + std::to_string(kEmcyPositions));
            }
            if (!word.ok())
                return word.error();

            // The size before the push below is the index the new row will have, so these two
            // steps must keep their order. With 2 registers in the first frame, their numbers are
            // 0 and 1, and the second frame starts at 2.
            frame.Words.push_back(Word_{static_cast<std::uint16_t>(lists.words.size()), bytes});
            List_Word row;
            row.ID_Word = register_address;
            // The low position is numbered before the high one. For a first register with low 3
            // and high 4, position 3 gets slot 0 and position 4 slot 1; swapping the calls would
            // renumber the bytes.
            row.ID_Byte_Lo = slot_of(low, slots, next_slot);
            row.ID_Byte_Hi = slot_of(high, slots, next_slot);
            lists.words.push_back(row);
        }
        // The image counts a frame's registers in one byte.
        if (frame.Words.size() > 255) {
            return located_error(kEmcyWord.file, frame_number, 0, {}, {},
                                 "the frame holds " + std::to_string(frame.Words.size()) +
                                     " registers, more than the 255 one emergency frame can "
                                     "hold, so the configuration cannot be compiled");
        }
        lists.emergencies.push_back(std::move(frame));
    }
    return std::nullopt;
}

std::optional<DocumentError> write_rpdo_map(const ProjectDocuments& docs, ByteWriter& out,
                                            SectionCounts& counts) {
    if (!docs.Sdo_Pdo.loaded())
        return std::nullopt;
    const std::size_t rows = docs.Sdo_Pdo.rows.size();
    // Each row takes 5 bytes: a 16-bit index and three single bytes. An absent document writes
    // none and leaves the count at 0.
    return read_strict_rows(docs.Sdo_Pdo, rows, [&](StrictRow<sdo_pdo::Document>& read) {
        const std::int32_t index = read.require(sdo_pdo::index);
        const std::int32_t sub_index = read.require(sdo_pdo::subindex);
        const std::int32_t pdo = read.require(sdo_pdo::nrpdo);
        const std::int32_t position = read.require(sdo_pdo::poscomp);
        out.u16(cut16(index));
        out.u8(cut8(sub_index));
        out.u8(cut8(pdo));
        out.u8(cut8(position));
        ++counts.rpdo_map;
    });
}

// The image counts receive and transmit PDOs in one byte each, and holds as
// many rows as it counts.
std::optional<DocumentError> write_rpdo(const ProjectDocuments& docs, ByteWriter& out,
                                        SectionCounts& counts) {
    if (!docs.Rpdo_Def.loaded())
        return std::nullopt;
    // The cast keeps the row count modulo 256, and the same value limits the reading below. With
    // 300 rows the count is 44, and just the first 44 rows are checked and written, 4 bytes each,
    // so count and section length agree.
    counts.rpdo = static_cast<std::uint8_t>(docs.Rpdo_Def.rows.size());
    return read_strict_rows(
        docs.Rpdo_Def, counts.rpdo, [&](StrictRow<rpdo_def::Document>& read) {
            const std::int32_t cob_id = read.require(rpdo_def::cobid);
            const std::int32_t device = read.require(rpdo_def::id_dev_orig);
            const std::int32_t dimension = read.require(rpdo_def::dimension);
            out.u16(cut16(cob_id));
            out.u8(cut8(device));
            out.u8(cut8(dimension));
        });
}

std::optional<DocumentError> write_tpdo(const ProjectDocuments& docs, ByteWriter& out,
                                        SectionCounts& counts) {
    if (!docs.Transmit_Pdo.loaded())
        return std::nullopt;
    // Narrowed like the receive count, so the rows written match the byte that section 8 stores.
    counts.tpdo = static_cast<std::uint8_t>(docs.Transmit_Pdo.rows.size());
    return read_strict_rows(
        docs.Transmit_Pdo, counts.tpdo, [&](StrictRow<transmit_pdo::Document>& read) {
            const std::int32_t cob_id = read.require(transmit_pdo::COB_ID);
            const std::int32_t dimension = read.require(transmit_pdo::Dimension);
            // The one column here that is not required: 200 is used when the row gives no value.
            const std::int32_t start = read.value_or(transmit_pdo::SMA, 200);
            out.u16(cut16(cob_id));
            out.u8(cut8(dimension));
            out.u16(cut16(start));
        });
}

std::optional<DocumentError> read_server(const ProjectDocuments& docs, CompactLists& lists) {
    lists.server.clear();
    lists.registers.clear();
    if (!docs.Sdo_Server.loaded())
        return std::nullopt;
    const auto& document = docs.Sdo_Server;
    using Read = StrictRow<sdo_server::Document>;
    const std::size_t rows = document.rows.size();
    // The first pass lays out the objects and gives each its offset; the second makes one register
    // entry per row and looks that offset up. An error in the index, subindex or size of a late
    // row is thus reported before a bad address in an early one.
    auto error = read_strict_rows(document, rows, [&](Read& read) {
        const std::int32_t index = read.require(sdo_server::Index);
        const std::int32_t sub_index = read.require(sdo_server::SubIndex);
        const std::int32_t size = read.require(sdo_server::nByte);
        Add_Sdo_Sub(lists.server, cut16(index), cut8(sub_index), cut8(size));
    });
    if (error)
        return error;
    return read_strict_rows(document, rows, [&](Read& read) {
        TMod_reg_Sdo_b entry;
        entry.Address = cut16(read.require(sdo_server::Address));
        entry.Hi_Part = cut8(read.require(sdo_server::HiWord));
        entry.Lo_Part = cut8(read.require(sdo_server::LoWord));
        // 0 stands for read-only and 1 for whatever else the column holds.
        entry.RO_RW = field_upper_is(read.values(), sdo_server::R_W, documents::kReadOnlyUpper) ? 0 : 1;
        const std::int32_t index = read.require(sdo_server::Index);
        const std::int32_t sub_index = read.require(sdo_server::SubIndex);
        // The index and subindex are cut exactly as in the first pass, or the lookup would use
        // another key than the one stored. Rows that name the same object get the same offset.
        entry.Offset = cut16(Find_Sdo_Offset(lists.server, cut16(index), cut8(sub_index)));
        Add_Mod_Reg_Sdo(lists.registers, entry);
    });
}

// Section 8: the element bytes (only with ParGen.xml), then the counts and the
// node guarding and gateway settings.
void write_general(const ProjectDocuments& docs, const SectionCounts& counts,
                   std::size_t node_guard_rows, ByteWriter& out) {
    // The section's length depends on this: the settings before the counts take 20 bytes, the
    // counts 16 and the settings after them 10. That makes 46 bytes with the document and 26
    // without, where the counts come first.
    const bool present = docs.ParGen->loaded();
    const pugi::xml_node root =
        present ? find_child(docs.ParGen->doc, kParGen.root) : pugi::xml_node{};
    auto value = [&](ParGenField field, std::int32_t fallback) {
        return static_cast<std::uint32_t>(element_or(root, field, fallback));
    };
    if (present) {
        out.u8(value(par_gen::CAN_ID, 10));
        out.u8(value(par_gen::CAN_BR, 4));
        out.u8(value(par_gen::CAN_OaS, 0));
        out.u8(value(par_gen::CAN_NetS, 0));
        out.u8(value(par_gen::CAN_Delay, 0));
        out.u16(value(par_gen::CAN_TO_SDO, 10000));
        out.u8(value(par_gen::CAN_MB_Start, 0));
        out.u16(value(par_gen::CAN_ADD_MB, 1));
        out.u8(value(par_gen::ETH_IP_1, 192));
        out.u8(value(par_gen::ETH_IP_2, 168));
        out.u8(value(par_gen::ETH_IP_3, 0));
        out.u8(value(par_gen::ETH_IP_4, 10));
        out.u8(value(par_gen::ETH_SM_1, 255));
        out.u8(value(par_gen::ETH_SM_2, 255));
        out.u8(value(par_gen::ETH_SM_3, 255));
        out.u8(value(par_gen::ETH_SM_4, 0));
        out.u16(value(par_gen::ETH_Port, 502));
    }
    // Guarding counts as on only for the value 1. Otherwise a row count of 0 is reported, although
    // write_node_guard still writes the rows of a loaded document.
    const bool node_guarding = present && value(par_gen::CAN_Enable_NG, 0) == 1;
    out.u16(static_cast<std::uint32_t>(counts.clients));
    out.u16(static_cast<std::uint32_t>(counts.frames));
    out.u16(static_cast<std::uint32_t>(counts.words));
    out.u16(static_cast<std::uint32_t>(counts.rpdo_map));
    out.u8(counts.rpdo);
    out.u8(counts.tpdo);
    out.u16(static_cast<std::uint32_t>(counts.server_registers));
    out.u16(static_cast<std::uint32_t>(counts.server_objects));
    out.u16(node_guarding ? static_cast<std::uint32_t>(node_guard_rows) : 0);
    if (present) {
        out.u8(value(par_gen::CAN_Enable_NG, 0));
        out.u16(value(par_gen::CAN_NG_W1, 0));
        out.u16(value(par_gen::CAN_NG_W2, 0));
        out.u8(value(par_gen::ETH_EN_GAT, 0));
        out.u8(value(par_gen::ETH_GAT_1, 192));
        out.u8(value(par_gen::ETH_GAT_2, 168));
        out.u8(value(par_gen::ETH_GAT_3, 0));
        out.u8(value(par_gen::ETH_GAT_4, 10));
    } else {
        // Ten zero bytes match the length of the branch above: one byte, two 16-bit values and
        // five bytes.
        for (int i = 0; i < 10; ++i)
            out.u8(0);
    }
}

std::optional<DocumentError> write_node_guard(const ProjectDocuments& docs, ByteWriter& out) {
    if (!docs.NodeGuard.loaded())
        return std::nullopt;
    const std::size_t rows = docs.NodeGuard.rows.size();
    // Four bytes a row, written whether or not guarding is enabled.
    return read_strict_rows(docs.NodeGuard, rows, [&](StrictRow<node_guard::Document>& read) {
        const std::int32_t node = read.require(node_guard::NodeID);
        const std::int32_t guard_time = read.require(node_guard::GuardTime);
        const std::int32_t life_time = read.require(node_guard::LifeTimeFactor);
        out.u8(cut8(node));
        out.u16(cut16(guard_time));
        out.u8(cut8(life_time));
    });
}

}  // namespace

// The three members describe one layout and must be reset together; a running offset left over
// would shift every offset of the next build.
void SdoServerGroups::clear() {
    groups.clear();
    running_offset = 0;
    offsets.clear();
}

// The stable sort keeps clients with equal IndexA in document order, so the same document gives
// the same image.
void Sort_SDO_Client(std::vector<TSDO_Client>& clients) {
    std::stable_sort(
        clients.begin(), clients.end(),
        [](const TSDO_Client& a, const TSDO_Client& b) { return a.IndexA < b.IndexA; });
}

void Add_Sdo_Sub(SdoServerGroups& server, std::uint16_t index, std::uint8_t sub_index,
                 std::uint8_t n_byte) {
    // The object starts where the sizes added so far end, kept to 16 bits. Sizes 4, 2 and 1 give
    // offsets 0, 4 and 6 and leave running_offset at 7.
    const auto offset = static_cast<std::uint16_t>(server.running_offset);
    // A pair that is not accepted changes neither the groups nor the running offset, and its size
    // is ignored.
    if (!server.offsets.add(index, sub_index, offset))
        return;
    // Asked after add, so that a new index already has its number. Groups and index numbers must
    // run in step: a number equal to the group count means a new group. Objects of one index are
    // gathered even when their rows lie apart, so offsets need not rise through the written
    // section: subindexes 1 and 2 of one index may hold 0 and 6, with another index's 4 after
    // them.
    const std::size_t group = server.offsets.index_number(index);
    if (group == server.groups.size())
        server.groups.push_back(Tsdo_b{index, {}});
    server.groups[group].Subindex.push_back(Tsdo_SubInd_b{sub_index, n_byte, offset});
    server.running_offset += n_byte;
}

// The wider return type leaves room for -1, no such object, beside every 16-bit offset.
std::int32_t Find_Sdo_Offset(const SdoServerGroups& server, std::uint16_t index,
                             std::uint8_t sub_index) {
    const auto offset = server.offsets.find(index, sub_index);
    return offset ? *offset : -1;
}

void Add_Mod_Reg_Sdo(std::vector<TMod_reg_Sdo_b>& registers, const TMod_reg_Sdo_b& row) {
    registers.push_back(row);
}

CompactResult Build_Compact_Image(CompactLists& lists, const ProjectDocuments& docs,
                                  std::span<std::uint8_t> buffer, MessageSink& sink) {
    CompactResult result;
    ByteWriter out(buffer);
    std::array<std::uint32_t, 10> header{};
    SectionCounts counts;
    // Every failure leaves through here, before the header is stored, though sections may already
    // be in the buffer.
    auto failed = [&](std::optional<DocumentError> error) {
        result.error = std::move(error);
        return result;
    };

    header[0] = static_cast<std::uint32_t>(out.position());
    if (auto error = read_clients(docs, lists))
        return failed(error);
    // Each client takes 9 bytes, so two clients put the next section 18 bytes further on.
    for (const TSDO_Client& c : lists.clients) {
        out.u8(c.Conf);
        out.u16(c.IndexA);
        out.u8(c.SubIndexA);
        out.u8(c.DevIDB);
        out.u16(c.IndexB);
        out.u8(c.SubIndexB);
        out.u8(c.NByteB);
    }
    counts.clients = lists.clients.size();

    if (auto error = read_emergencies(docs, lists, sink))
        return failed(error);
    header[1] = static_cast<std::uint32_t>(out.position());
    for (const EMCY& frame : lists.emergencies) {
        out.u8(frame.COB);
        out.u16(frame.Err_COde);
        out.u8(frame.Err_Reg);
        // The reader of the image needs this count to find the next frame, as a frame takes 5
        // bytes plus 3 for each register.
        out.u8(static_cast<std::uint32_t>(frame.Words.size()));
        for (const Word_& word : frame.Words) {
            out.u16(word.NWord);
            out.u8(word.Bytes);
        }
    }
    header[2] = static_cast<std::uint32_t>(out.position());
    for (const List_Word& word : lists.words) {
        out.u16(word.ID_Word);
        // The high slot is written before the low one, the reverse of the order in which they are
        // numbered.
        out.u16(word.ID_Byte_Hi);
        out.u16(word.ID_Byte_Lo);
    }
    counts.frames = lists.emergencies.size();
    counts.words = lists.words.size();

    header[3] = static_cast<std::uint32_t>(out.position());
    if (auto error = write_rpdo_map(docs, out, counts))
        return failed(error);
    header[4] = static_cast<std::uint32_t>(out.position());
    if (auto error = write_rpdo(docs, out, counts))
        return failed(error);
    header[5] = static_cast<std::uint32_t>(out.position());
    if (auto error = write_tpdo(docs, out, counts))
        return failed(error);

    if (auto error = read_server(docs, lists))
        return failed(error);
    header[6] = static_cast<std::uint32_t>(out.position());
    // Seven bytes a register, in document order.
    for (const TMod_reg_Sdo_b& r : lists.registers) {
        out.u16(r.Address);
        out.u8(r.Hi_Part);
        out.u8(r.Lo_Part);
        out.u8(r.RO_RW);
        out.u16(r.Offset);
    }
    header[7] = static_cast<std::uint32_t>(out.position());
    for (const Tsdo_b& group : lists.server.groups) {
        for (const Tsdo_SubInd_b& sub : group.Subindex) {
            out.u16(group.index);
            out.u8(sub.SubIndex);
            out.u8(sub.NByte);
            out.u16(sub.Offset);
            // Counted while writing because the objects are spread over the groups; the number of
            // groups would be too small when an index has several subindexes.
            ++counts.server_objects;
        }
    }
    counts.server_registers = lists.registers.size();

    header[8] = static_cast<std::uint32_t>(out.position());
    // Section 8 reports this number before the rows themselves are written, so it is taken from
    // the document.
    const std::size_t node_guard_rows = docs.NodeGuard.loaded() ? docs.NodeGuard.rows.size() : 0;
    write_general(docs, counts, node_guard_rows, out);
    header[9] = static_cast<std::uint32_t>(out.position());
    if (auto error = write_node_guard(docs, out))
        return failed(error);

    // One test covers all the writes above. Document errors have returned by now, so they take
    // precedence over lack of room, and offsets taken after an overflow are never stored.
    if (out.overflowed()) {
        return failed(located_error("bank.bin", 0, 0, {}, {},
                                    "the configuration needs more than the " +
                                        std::to_string(buffer.size()) +
                                        " bytes the image can hold"));
    }
    // Offset k goes to byte 4 * k, so the ten of them fill bytes 0 to 39. They count from the
    // start of the buffer, not from the end of the header.
    for (std::size_t k = 0; k < header.size(); ++k)
        store_u32(buffer, 4 * k, header[k]);
    result.length = out.position();
    return result;
}

}  // namespace plexor::compiler
