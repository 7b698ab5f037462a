/*
 * Carries the communication parameters between their XML document and a ParGenRecord. Reading and
 * writing both walk the record through for_each_value, which fixes the order that pairs each
 * member with an element; the reader counts along by index, and the writer appends texts in the
 * same order. Values are not range-checked here on either path, so a loaded record may hold
 * numbers that the form's lists cannot show.
 */
#include "editors/model/par_gen.h"

#include <cassert>

#include "common/int_text.h"
#include "documents/text_rows.h"
#include "editors/model/write_failure.h"

namespace plexor::editors {
namespace {

// Joins several lambdas into one visitor, so that overload resolution picks the handler from the
// type of the value visited: number, flag or text.
template <typename... Visits>
struct Overloaded : Visits... {
    using Visits::operator()...;
};
// Clang before 17 does not deduce aggregate templates by itself.
template <typename... Visits>
Overloaded(Visits...) -> Overloaded<Visits...>;

// Visits the record's values in the document's element order, so that the
// reader and the writer cannot disagree about which element is which.
template <typename Record, typename Visit>
void for_each_value(Record& r, Visit&& visit) {
    // Record is deduced as const for the writer and non-const for the reader, so this one list
    // serves both. Moving a line shifts the elements after it for both.
    visit(r.Device_Type);
    visit(r.CAN_ID);
    visit(r.CAN_BR);
    visit(r.CAN_OaS);
    visit(r.CAN_NetS);
    visit(r.CAN_Delay);
    visit(r.CAN_TO_SDO);
    visit(r.CAN_MB_Start);
    visit(r.CAN_ADD_MB);
    visit(r.CAN_Enable_NG);
    visit(r.CAN_NG_W1);
    visit(r.CAN_NG_W2);
    visit(r.CAN_Enable_SYNC);
    visit(r.CAN_SYNC_Time);
    visit(r.CAN_Heartbeat_Time);
    visit(r.CAN_Ethernet_Conf_Enable);
    visit(r.CAN_Ethernet_Conf_SDO_Index);
    // The 17 values above, three addresses of four octets and the two values below make the 31
    // elements.
    for (auto& octet : r.ETH_IP)
        visit(octet);
    for (auto& octet : r.ETH_SM)
        visit(octet);
    for (auto& octet : r.ETH_GAT)
        visit(octet);
    visit(r.ETH_EN_GAT);
    visit(r.ETH_Port);
}

constexpr int kUnreadableSlot = kParGenSlot + 58;

// Subtracts in 64 bits, since a stored number near the lowest 32-bit value would overflow. With
// first 1 and count 8, a stored 8 gives position 7, while 0 and 9 give -1.
int position_in(std::int32_t value, int first, int count) {
    const std::int64_t position = std::int64_t{value} - first;
    return position >= 0 && position < count ? static_cast<int>(position) : -1;
}

}  // namespace

int device_position(const ParGenRecord& record) {
    return position_in(record.Device_Type, 0, kDeviceCount);
}

int bit_rate_position(const ParGenRecord& record) {
    return position_in(record.CAN_BR, 1, kBitRateCount);
}

ParGenLoad load_par_gen(const std::filesystem::path& file, const language::LangTable& texts) {
    return load_par_gen(file, load_document(file), texts);
}

ParGenLoad load_par_gen(const std::filesystem::path& file, const LoadedDocument& document,
                        const language::LangTable& texts) {
    const documents::TextFields stored = documents::text_fields_of(document, documents::kParGen);
    ParGenLoad out;
    // Leaves before any value is taken, so the record keeps all its defaults beside the problem.
    if (stored.malformed()) {
        out.problem = error_message(kUnreadableSlot, texts.text(kUnreadableSlot) + file.string() +
                                                         ": " + stored.parse_error);
        return out;
    }
    std::size_t index = 0;
    for_each_value(out.record, Overloaded{
                                   // A list keeps its default for text that is no number.
                                   [&](std::int32_t& value) {
                                       // An absent element leaves the member's default, but the
                                       // index advances either way; otherwise the later members
                                       // would read their neighbour's text.
                                       if (const auto& text = stored.values[index])
                                           value = int_text_or(*text, value);
                                       ++index;
                                   },
                                   [&](bool& flag) {
                                       if (const auto& text = stored.values[index])
                                           flag = *text == "1";
                                       ++index;
                                   },
                                   [&](std::string& typed) {
                                       if (const auto& text = stored.values[index])
                                           typed = *text;
                                       ++index;
                                   },
                               });
    // Catches a member added to the walk but not to the field list, or the reverse, in builds that
    // keep asserts.
    assert(index == documents::kParGen.fields.size());
    return out;
}

std::vector<std::string> par_gen_texts(const ParGenRecord& record) {
    std::vector<std::string> texts;
    texts.reserve(documents::kParGen.fields.size());
    // A default record begins "0", "10", "8", "0": device, CAN_ID, bit rate and the first flag.
    for_each_value(record, Overloaded{
                               [&](std::int32_t value) { texts.push_back(std::to_string(value)); },
                               [&](bool flag) { texts.emplace_back(flag ? "1" : "0"); },
                               [&](const std::string& typed) { texts.push_back(typed); },
                           });
    assert(texts.size() == documents::kParGen.fields.size());
    return texts;
}

// An empty result means the document was written.
std::optional<Message> save_par_gen(const std::filesystem::path& file, const ParGenRecord& record) {
    const WriteResult written =
        documents::write_text_fields(file, documents::kParGen, par_gen_texts(record));
    if (!written.ok)
        return write_failure(file, written);
    return std::nullopt;
}

}  // namespace plexor::editors
