/*
 * Compares the rows of three loaded tables (SDO clients, node guarding, emergencies) with the
 * object dictionaries of the nodes they name, and appends a warning where the two disagree. Each
 * pass turns a row's device cell into a node number and asks one shared reader for that node's
 * dictionary; a row whose node has none is passed over. The reader appends to the same list as the
 * passes, so its warning about an unreadable file appears at the point where a row first names the
 * node.
 */
#include <cstdio>
#include <map>
#include <optional>

#include "check/check_passes.h"
#include "check/finding_texts.h"
#include "common/int_text.h"
#include "dictionary/data_types.h"
#include "dictionary/node_files.h"
#include "documents/document_specs.h"
#include "editors/model/emcy_access_table.h"
#include "editors/model/node_guard_table.h"
#include "editors/model/sdo_client_table.h"

namespace plexor::check {
namespace {

// The range is tested on the parsed number before it is narrowed to a byte; cast first, a cell of
// 257 would pass as node 1.
std::optional<std::uint8_t> node_of(std::string_view cell) {
    const auto node = parse_int_text(cell);
    if (!node || *node < dictionary::kFirstNodeId || *node > dictionary::kLastNodeId)
        return std::nullopt;  // the editor's checks report it
    return static_cast<std::uint8_t>(*node);
}

// The nodes' dictionaries, each file read once, and only when a row names
// its node. A file that cannot be read is said once, at the first row that
// names its node.
class NodeDictionaries {
  public:
    // All three arguments are kept as references, so the path, the texts and the list must outlive
    // this object.
    NodeDictionaries(const std::filesystem::path& project_dir, const language::LangTable& texts,
                     std::vector<Finding>& out)
        : project_dir_(project_dir), texts_(texts), out_(out) {}

    // Both pointers lead into an entry of `read_`. A std::map does not move its elements when
    // others are inserted, so they stay valid while further nodes are read, for as long as the
    // NodeDictionaries lives.
    struct Found {
        const dictionary::Dictionary* dictionary;
        const std::string* file;
    };

    // The first request for a node inserts an empty entry and tries to fill it. A failed attempt
    // leaves the empty entry in place, and that is what keeps later rows from opening the file
    // again or repeating the warning.
    std::optional<Found> of(std::uint8_t node) {
        auto [entry, inserted] = read_.try_emplace(node);
        if (inserted)
            read(node, entry->second);
        if (!entry->second.dictionary)
            return std::nullopt;
        return Found{&*entry->second.dictionary, &entry->second.file};
    }

  private:
    // An entry without a dictionary means that the node has no file or that its file could not be
    // read; callers get nullopt in both cases.
    struct Entry {
        std::optional<dictionary::Dictionary> dictionary;
        std::string file;
    };

    void read(std::uint8_t node, Entry& entry) {
        const auto file = dictionary::find_node_file(project_dir_, node);
        if (!file)
            return;  // a node without a dictionary is no finding
        // Copied into the entry because `file` ends with this call, while the findings of later
        // rows still cite the name.
        entry.file = file->name;
        dictionary::DictionaryRead read = dictionary::read_node_dictionary(*file);
        if (read.ok()) {
            entry.dictionary = std::move(read.dictionary);
            return;
        }
        // A failed read may carry no error, and then the file's name takes the place of the
        // reason.
        const std::string why = read.error ? dictionary::error_text(*read.error) : file->name;
        // The place is the dictionary file as a whole, with row 0 and no field, not the table row
        // that named the node.
        out_.push_back(
            Finding{Severity::Warning, FindingKind::Dictionary, Place{file->name, 0, 0, {}},
                    sentence(texts_, Sentence::DictionaryUnreadable, {std::to_string(node), why})});
    }

    const std::filesystem::path& project_dir_;
    const language::LangTable& texts_;
    std::vector<Finding>& out_;
    std::map<std::uint8_t, Entry> read_;
};

// Pads the index to at least four hex digits and leaves the sub-index decimal: 4120 and 1 become
// "0x1018" and "1".
std::string object_name(const language::LangTable& texts, std::int32_t index, std::int32_t sub) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(index));
    return sentence(texts, Sentence::ObjectName, {hex, std::to_string(sub)});
}

// An object missing from the dictionary ends the row's checks, as there is nothing to compare
// with. The size, write and read checks are independent of each other, so one row can give several
// warnings.
void sdo_client_rows(const LoadedConfiguration& configuration, const language::LangTable& texts,
                     NodeDictionaries& dictionaries, std::vector<Finding>& out) {
    using namespace editors::sdo_client;
    namespace stored = documents::sdo_client;
    const LoadedTable& table = configuration.sdo_client;
    const editors::TableGrid& grid = table.grid;
    const std::string document(table.document().file);
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const auto node = node_of(grid.cell(row, DeviceID));
        const auto index = parse_int_text(grid.cell(row, Index));
        const auto sub = parse_int_text(grid.cell(row, SubIndex));
        // These bounds keep the casts in the lookup below lossless. Without them an index of
        // 0x11018 would be looked up as 0x1018 and could match the wrong object.
        if (!node || !index || !sub || *index < 0 || *index > 0xFFFF || *sub < 0 || *sub > 0xFF)
            continue;  // the editor's checks report these
        const auto found = dictionaries.of(*node);
        if (!found)
            continue;
        const auto warn = [&](documents::FieldRef field, std::string text) {
            out.push_back(Finding{Severity::Warning, FindingKind::Dictionary,
                                  Place{document, row, 0, std::string(field.name())},
                                  std::move(text)});
        };
        const std::string name = object_name(texts, *index, *sub);
        const std::string node_text = std::to_string(*node);
        const dictionary::SubObject* object = found->dictionary->find(
            static_cast<std::uint16_t>(*index), static_cast<std::uint8_t>(*sub));
        if (!object) {
            warn(stored::IndexB,
                 sentence(texts, Sentence::NotInDictionary, {name, node_text, *found->file}));
            continue;
        }
        const auto size = parse_int_text(grid.cell(row, NByte));
        const auto type = dictionary::standard_data_type(object->data_type);
        // Sizes are compared only if the cell holds a number and the object's type is a standard
        // one of fixed size. A four-byte type against a cell of 2 warns with 4 as the dictionary's
        // size and 2 as the row's.
        if (size && type && type->size && *type->size != *size) {
            warn(stored::nbyteB, sentence(texts, Sentence::SizeDiffers,
                                          {name, node_text, type->name, std::to_string(*type->size),
                                           std::to_string(*size)}));
        }
        // Letter case is ignored. Any other text in the cell counts as not writing, so the write
        // check is skipped.
        const bool read_write = editors::ascii_upper(grid.cell(row, RW)) == "READWRITE";
        if (read_write && !object->writable()) {
            warn(stored::conf,
                 sentence(texts, Sentence::WriteToReadOnly, {name, node_text, object->access}));
        }
        // Does not depend on `read_write`: an object that cannot be read is reported whichever
        // access the row asks for.
        if (!object->readable())
            warn(stored::conf, sentence(texts, Sentence::ReadFromWriteOnly, {name, node_text}));
    }
}

// Guarded nodes that have no node guarding objects.
void guarded_nodes(const LoadedConfiguration& configuration, const language::LangTable& texts,
                   NodeDictionaries& dictionaries, std::vector<Finding>& out) {
    const LoadedTable& table = configuration.node_guard;
    const editors::TableGrid& grid = table.grid;
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const auto node = node_of(grid.cell(row, editors::node_guard::DeviceID));
        const auto found = node ? dictionaries.of(*node) : std::nullopt;
        // In CANopen 0x100C is the guard time and 0x100D the life time factor. Either one is
        // enough to pass; the warning needs both to be absent.
        if (!found || found->dictionary->find(0x100C) || found->dictionary->find(0x100D))
            continue;
        out.push_back(Finding{
            Severity::Warning, FindingKind::Dictionary,
            Place{std::string(table.document().file), row, 0,
                  std::string(documents::node_guard::NodeID.name())},
            sentence(texts, Sentence::CannotBeGuarded, {std::to_string(*node), *found->file})});
    }
}

// Emergency rows of nodes that have no emergency object.
void emergency_rows(const LoadedConfiguration& configuration, const language::LangTable& texts,
                    NodeDictionaries& dictionaries, std::vector<Finding>& out) {
    const LoadedTable& table = configuration.emcy_access;
    const editors::TableGrid& grid = table.grid;
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const auto node = node_of(grid.cell(row, editors::emcy_access::DeviceID));
        const auto found = node ? dictionaries.of(*node) : std::nullopt;
        // 0x1014 holds the COB-ID of a node's emergency message. The test runs per row, so a node
        // named in two rows is reported twice.
        if (!found || found->dictionary->find(0x1014))
            continue;
        out.push_back(Finding{
            Severity::Warning, FindingKind::Dictionary,
            Place{std::string(table.document().file), row, 0,
                  std::string(documents::emcy_def::ID_EMCY.name())},
            sentence(texts, Sentence::SendsNoEmergency, {std::to_string(*node), *found->file})});
    }
}

}  // namespace

void add_dictionary_findings(const LoadedConfiguration& configuration,
                             const language::LangTable& texts, std::vector<Finding>& out) {
    // One reader serves all three passes, so a node named in each table still costs one file read
    // and at most one warning about it.
    NodeDictionaries dictionaries(configuration.project_dir, texts, out);
    sdo_client_rows(configuration, texts, dictionaries, out);
    guarded_nodes(configuration, texts, dictionaries, out);
    emergency_rows(configuration, texts, dictionaries, out);
}

}  // namespace plexor::check
