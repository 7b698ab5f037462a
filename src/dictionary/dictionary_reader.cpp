/*
 * Turns the text of an EDS or DCF file into a Dictionary, along with warnings and at most one
 * error. The INI layer first splits the text into sections and keys; classify then decides from
 * each section's name what it means, and Reader files the object-related sections in maps before
 * it builds any object, so sections may stand in any order in the file. Oddities are collected as
 * warnings and reading goes on. A refusal also lets reading go on, but it is remembered, and the
 * result then carries the error and no dictionary. Messages are gathered out of file order, so the
 * error with the lowest line is kept and the warnings are sorted by line at the end.
 */
#include "dictionary/dictionary_reader.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "common/atomic_file.h"
#include "dictionary/data_types.h"
#include "dictionary/ini_document.h"
#include "dictionary/numbers.h"

namespace plexor::dictionary {
namespace {

// The kind decides what sort_sections does with a section: file it for later, read it at once or
// drop it. CompactOther and Other are both dropped without a warning.
enum class SectionKind {
    Object,         // [1018]
    Sub,            // [1018sub2]
    CompactNames,   // [1003Name]: names of a compact object's sub-indexes
    CompactValues,  // [1003Value]: a DCF's values of a compact object
    CompactOther,   // [1003Denotation] and the like: nothing the dictionary holds
    DeviceInfo,
    DummyUsage,
    ObjectList,  // [MandatoryObjects], [OptionalObjects], [ManufacturerObjects]
    DynamicChannels,
    Commissioning,
    Other,  // [FileInfo], [Comments], a tool's own sections
};

// The index is set for kinds whose name starts with one, and sub for Sub alone; for the rest both
// stay 0 and mean nothing.
struct SectionName {
    SectionKind kind = SectionKind::Other;
    std::uint16_t index = 0;
    std::uint8_t sub = 0;
};

// An empty name means the section must be refused with the reason given. A section that is merely
// of no interest still has a name, of kind Other.
struct Classified {
    std::optional<SectionName> name;
    std::string reason;  // when the name does not parse
};

bool hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects digits that hex_digit has already accepted; anything else gives a meaningless number.
// Setting bit 0x20 turns an upper-case letter into its lower-case form, so "1A" and "1a" both give
// 1 * 16 + 10 = 26. Empty input gives 0.
std::uint32_t hex_value(std::string_view digits) {
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Fixed names are looked up first, then the name is tested for the shape of an object's. The
// comparison ignores case, while the reasons quote the name as the file has it.
Classified classify(std::string_view name) {
    const std::string key = ascii_lower(name);
    static const std::map<std::string, SectionKind, std::less<>> kNamed{
        {"deviceinfo", SectionKind::DeviceInfo},
        {"dummyusage", SectionKind::DummyUsage},
        {"mandatoryobjects", SectionKind::ObjectList},
        {"optionalobjects", SectionKind::ObjectList},
        {"manufacturerobjects", SectionKind::ObjectList},
        {"dynamicchannels", SectionKind::DynamicChannels},
        {"devicecomissioning", SectionKind::Commissioning},
        {"devicecommissioning", SectionKind::Commissioning},
    };
    if (const auto found = kNamed.find(key); found != kNamed.end())
        return {SectionName{found->second}, {}};

    // An object's name starts with its index: four hexadecimal digits. A
    // name that starts with a decimal digit, or with four hexadecimal digits
    // and nothing or "sub" after them, means an object and must parse.
    const bool four_hex = key.size() >= 4 && std::all_of(key.begin(), key.begin() + 4, hex_digit);
    // A view into key, so it is valid only as long as key is. When the name has no four leading
    // hexadecimal digits it is empty, and four_hex has to be checked before that emptiness is
    // taken for a bare index.
    const std::string_view rest = four_hex ? std::string_view(key).substr(4) : std::string_view{};
    // Words can begin with four hexadecimal letters by chance: [Feedback] starts with "feed", but
    // "back" follows, so it is left as Other. [2ndNotes] starts with a decimal digit, counts as an
    // object's name and is refused below because "2ndn" is no index.
    const bool object_like = (!key.empty() && key[0] >= '0' && key[0] <= '9') ||
                             (four_hex && (rest.empty() || rest.starts_with("sub")));
    if (!object_like)
        return {SectionName{SectionKind::Other}, {}};
    if (!four_hex)
        return {std::nullopt, "the section [" + std::string(name) +
                                  "] does not start with an index of four hexadecimal digits"};
    const auto index = static_cast<std::uint16_t>(hex_value(key.substr(0, 4)));
    if (rest.empty())
        return {SectionName{SectionKind::Object, index}, {}};
    if (rest == "name")
        return {SectionName{SectionKind::CompactNames, index}, {}};
    if (rest == "value")
        return {SectionName{SectionKind::CompactValues, index}, {}};
    if (rest == "denotation")
        return {SectionName{SectionKind::CompactOther, index}, {}};
    if (rest.starts_with("sub")) {
        // The digits after "sub" are hexadecimal: [1018sub10] is sub-index 16, not 10. A bare
        // [1018sub] is refused, since hex_value would silently make it sub-index 0.
        const std::string_view digits = rest.substr(3);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), hex_digit))
            return {std::nullopt, "the sub-index of the section [" + std::string(name) +
                                      "] is not a hexadecimal number"};
        // Two digits cannot exceed 0xFF, so only longer ones need the check. Leading zeros are
        // accepted: "001" is sub-index 1, while "100" is 256 and is refused.
        if (digits.size() > 2 && hex_value(digits) > 0xFF)
            return {std::nullopt,
                    "the sub-index of the section [" + std::string(name) + "] is larger than 0xFF"};
        return {SectionName{SectionKind::Sub, index, static_cast<std::uint8_t>(hex_value(digits))},
                {}};
    }
    // Reached by a name that starts with a decimal digit and has a full index but an unknown
    // ending, such as [1018foo].
    return {std::nullopt,
            "the section name [" + std::string(name) + "] does not parse as an object's"};
}

// All lower case, because callers lower-case the file's text before they compare it.
constexpr std::array<std::string_view, 6> kAccessTypes{"ro", "wo", "rw", "rwr", "rww", "const"};

// Takes the number at full width, before it is cast to ObjectCode, so that a value such as 0x107
// is not cut down to a valid 0x7.
bool known_object_code(std::uint64_t code) {
    return code == 0x0 || code == 0x2 || code == 0x5 || code == 0x6 || code == 0x7 || code == 0x8 ||
           code == 0x9;
}

// Decides which way read_object goes: these codes take their values from sub-sections or the
// compact form, the others hold a single value at sub-index 0 or, for Null, none.
bool has_subs(ObjectCode code) {
    return code == ObjectCode::Array || code == ObjectCode::Record || code == ObjectCode::DefStruct;
}

// Reads one document, once. It keeps a reference to the document and pointers to its sections, so
// the document must outlive the Reader and must not change meanwhile.
class Reader {
  public:
    Reader(const IniDocument& document, std::string file, std::uint8_t node_id)
        : document_(document), file_(std::move(file)) {
        dictionary_.node_id = node_id;
        // The INI layer's warnings go in first, so they also come first among warnings for the
        // same line after the stable sort in read.
        out_.warnings = document.warnings;
    }

    // Call it once only: it moves the results out of the members. The order of the steps matters,
    // since the maps must be filled before objects are read, and the lists must be checked before
    // unlisted objects can be told.
    DictionaryRead read() {
        sort_sections();
        for (const auto& [index, section] : objects_)
            read_object(index, *section);
        // Read_object looks only for sub-sections of objects that exist, so those of a missing
        // object would otherwise vanish without a word.
        for (const auto& [key, section] : subs_) {
            if (!objects_.contains(key.first)) {
                warn(section->line, "the sub-section [" + section->name +
                                        "] has no object section [" + hex_text(key.first, 4) +
                                        "] and is left out");
            }
        }
        // Fills listed_, which the next loop relies on; run the other way round, each object would
        // be reported as unlisted.
        for (const IniSection* list : lists_)
            check_list(*list);
        for (const auto& [index, section] : objects_) {
            if (!listed_.contains(index))
                warn(section->line, "the object [" + section->name +
                                        "] is in no object list; it is read all the same");
        }
        // Stable, so that several warnings on one line keep the order in which they were found.
        std::stable_sort(
            out_.warnings.begin(), out_.warnings.end(),
            [](const DictionaryWarning& a, const DictionaryWarning& b) { return a.line < b.line; });
        // Objects that failed were left out of dictionary_, so it may be incomplete here and is
        // not handed out. The warnings still go to the caller.
        if (error_)
            return DictionaryRead{std::nullopt, std::move(out_.warnings), std::move(error_)};
        std::sort(
            dictionary_.objects.begin(), dictionary_.objects.end(),
            [](const DictionaryObject& a, const DictionaryObject& b) { return a.index < b.index; });
        out_.dictionary = std::move(dictionary_);
        // The explicit move is needed because out_ is a member, which a plain return would copy.
        return std::move(out_);
    }

  private:
    void refuse(int line, std::string reason) {
        if (!error_ || error_->line > line)
            error_ = DictionaryError{file_, line, std::move(reason)};
    }
    void warn(int line, std::string text) {
        out_.warnings.push_back(DictionaryWarning{file_, line, std::move(text)});
    }

    using SubSections = std::map<std::pair<std::uint16_t, std::uint8_t>, const IniSection*>;

    // The sub-sections of object `index`, by sub-index.
    struct SubRange {
        // Together with begin and end, the two iterators let a range-based for loop walk part of
        // the map without copying it.
        SubSections::const_iterator first;
        SubSections::const_iterator last;
        SubSections::const_iterator begin() const { return first; }
        SubSections::const_iterator end() const { return last; }
    };
    // Works because pairs sort by index first and sub-index second. For 0x1018 the range runs from
    // (0x1018, 0) to just past (0x1018, 0xFF), in rising sub-index; it is empty when the object
    // has no sub-sections.
    SubRange subs_of(std::uint16_t index) const {
        return {subs_.lower_bound({index, 0}), subs_.upper_bound({index, 0xFF})};
    }

    // Sections that depend on no other are read on the spot. Object sections are only filed,
    // because their sub-sections, names and values may come later in the file.
    void sort_sections() {
        for (const IniSection& section : document_.sections) {
            const Classified classified = classify(section.name);
            if (!classified.name) {
                refuse(section.line, classified.reason);
                // Going on after a refusal lets a fault on an earlier line, found later, still
                // replace this one.
                continue;
            }
            const SectionName& name = *classified.name;
            switch (name.kind) {
                case SectionKind::Object:
                    objects_[name.index] = &section;
                    break;
                case SectionKind::Sub:
                    // Names that differ only in leading zeros, such as [1018sub1] and [1018sub01],
                    // share one key here, and the section met last is the one kept.
                    subs_[{name.index, name.sub}] = &section;
                    break;
                case SectionKind::CompactNames:
                    names_[name.index] = &section;
                    break;
                case SectionKind::CompactValues:
                    values_[name.index] = &section;
                    break;
                case SectionKind::DeviceInfo:
                    read_device_info(section);
                    break;
                case SectionKind::DummyUsage:
                    read_dummy_usage(section);
                    break;
                case SectionKind::ObjectList:
                    lists_.push_back(&section);
                    break;
                case SectionKind::DynamicChannels:
                    read_dynamic_channels(section);
                    break;
                case SectionKind::Commissioning:
                    // This node id is only recorded. The $NODEID values are resolved with the node
                    // id given to the constructor, whatever stands here.
                    if (const IniKey* id = section.find("nodeid")) {
                        if (const auto number = parse_number(id->value))
                            dictionary_.commissioned_node_id = static_cast<std::uint32_t>(*number);
                    }
                    break;
                case SectionKind::CompactOther:
                case SectionKind::Other:
                    break;
            }
        }
    }

    // The number a key holds, when it has one; a key that holds no number
    // is refused when `needed`, else warned about and left out.
    std::optional<std::uint64_t> number(const IniSection& section, const IniKey& key,
                                        std::string_view shown, bool needed) {
        // Callers need not report anything when the result is empty, since the message has already
        // been filed here. With `needed` set, an empty result also means that the whole read will
        // end in an error.
        if (const auto value = parse_number(key.value))
            return value;
        const std::string text =
            std::string(shown) + "=" + key.value + " in [" + section.name + "] is not a number";
        if (needed)
            refuse(key.line, text);
        else
            warn(key.line, text + "; it is left out");
        return std::nullopt;
    }

    // The result always holds a text: when the sum cannot be resolved, the key's own value is
    // passed on, so one bad default does not cost the object.
    std::optional<std::string> resolved(const IniKey& key, std::string_view shown) {
        auto value = resolve_node_id(key.value, dictionary_.node_id);
        if (!value) {
            warn(key.line, std::string(shown) + "=" + key.value +
                               " names $NODEID in a sum that does not parse; kept as written");
            return key.value;
        }
        return value;
    }

    // Only warns. The type number stays in the dictionary, so users of the dictionary can meet
    // types that standard_data_type does not know.
    void check_data_type(const IniSection& section, const IniKey& key, std::uint16_t type) {
        if (!standard_data_type(type)) {
            warn(key.line, "DataType=" + key.value + " in [" + section.name +
                               "] is no standard data type; kept as the number, its size unknown");
        }
    }

    // Compares the lower-cased text but quotes the file's own spelling. An unknown access text is
    // kept, so users of the dictionary must expect values outside the six.
    void check_access(const IniSection& section, const IniKey& key, const std::string& access) {
        if (std::find(kAccessTypes.begin(), kAccessTypes.end(), access) == kAccessTypes.end()) {
            warn(key.line, "AccessType=" + key.value + " in [" + section.name +
                               "] is none of ro, wo, rw, rwr, rww, const");
        }
    }

    // The keys of a single value: the object section of a VAR or the
    // sub-section of an array or record. Nothing when a needed key is missing.
    std::optional<SubObject> read_value(const IniSection& section, std::uint8_t sub,
                                        ObjectCode code) {
        SubObject out;
        out.sub = sub;
        out.line = section.line;
        // Key names are stored in lower case by the INI layer, so find must be given lower-case
        // names; "ParameterName" would match nothing.
        const IniKey* name = section.find("parametername");
        const IniKey* type = section.find("datatype");
        const IniKey* access = section.find("accesstype");
        // A domain may leave its type and access to the defaults.
        const bool domain = code == ObjectCode::Domain;
        // Collects the missing keys first, so that one message can name them together, for example
        // "lacks a key it needs: DataType AccessType".
        std::string missing;
        if (name == nullptr)
            missing += " ParameterName";
        if (type == nullptr && !domain)
            missing += " DataType";
        if (access == nullptr && !domain)
            missing += " AccessType";
        if (!missing.empty()) {
            refuse(section.line,
                   "the section [" + section.name + "] lacks a key it needs:" + missing);
            return std::nullopt;
        }
        out.name = name->value;
        // This default survives only for a domain without a DataType; any other object has been
        // refused above or gets its type overwritten below.
        out.data_type = 0x000F;
        if (type != nullptr) {
            const auto number_value = number(section, *type, "DataType", true);
            if (!number_value)
                return std::nullopt;
            out.data_type = static_cast<std::uint16_t>(*number_value);
            check_data_type(section, *type, out.data_type);
        }
        out.access = access != nullptr ? ascii_lower(access->value) : "rw";
        if (access != nullptr)
            check_access(section, *access, out.access);
        read_value_keys(section, out);
        return out;
    }

    // DefaultValue, ParameterValue, limits and PDOMapping, all optional.
    void read_value_keys(const IniSection& section, SubObject& out) {
        if (const IniKey* key = section.find("defaultvalue"))
            out.default_value = resolved(*key, "DefaultValue");
        if (const IniKey* key = section.find("parametervalue"))
            out.parameter_value = resolved(*key, "ParameterValue");
        if (const IniKey* key = section.find("lowlimit"))
            out.low_limit = key->value;
        if (const IniKey* key = section.find("highlimit"))
            out.high_limit = key->value;
        if (const IniKey* key = section.find("pdomapping")) {
            // A PDOMapping that is no number costs only a warning, and the member keeps its
            // initial value. Any number other than 0 counts as true.
            if (const auto mapping = number(section, *key, "PDOMapping", false))
                out.pdo_mapping = *mapping != 0;
        }
    }

    // Adds the object to the dictionary only once it is complete. Each early return follows a
    // refusal, so a dropped object goes together with an error and never with a dictionary that
    // silently lacks it.
    void read_object(std::uint16_t index, const IniSection& section) {
        DictionaryObject object;
        object.index = index;
        object.line = section.line;
        // An object section without ObjectType is read as a VAR, so it then needs DataType and
        // AccessType of its own.
        ObjectCode code = ObjectCode::Var;
        if (const IniKey* type = section.find("objecttype")) {
            const auto value = number(section, *type, "ObjectType", true);
            if (!value)
                return;
            if (!known_object_code(*value)) {
                refuse(type->line, "ObjectType=" + type->value + " in [" + section.name +
                                       "] is no object type");
                return;
            }
            code = static_cast<ObjectCode>(*value);
        }
        object.code = code;
        const IniKey* name = section.find("parametername");
        if (name == nullptr) {
            refuse(section.line,
                   "the section [" + section.name + "] lacks a key it needs: ParameterName");
            return;
        }
        object.name = name->value;

        if (!has_subs(code)) {
            // A Null object has no value to read; it enters the dictionary with its name and an
            // empty list of subs.
            if (code != ObjectCode::Null) {
                auto value = read_value(section, 0, code);
                if (!value)
                    return;
                object.subs.push_back(std::move(*value));
            }
            // Sub-sections do not turn the object into a record: ObjectType decides, and they are
            // reported and ignored.
            for (const auto& [key, sub] : subs_of(index)) {
                warn(sub->line, "the single-value object [" + section.name +
                                    "] has a sub-section [" + sub->name + "]; it is left out");
            }
            dictionary_.objects.push_back(std::move(object));
            return;
        }

        std::optional<std::uint64_t> compact;
        if (const IniKey* key = section.find("compactsubobj")) {
            compact = number(section, *key, "CompactSubObj", true);
            if (!compact)
                return;
            // With sub-index 0 holding the count, the entries run from 1 to at most 254. The check
            // also makes the later cast to eight bits lossless.
            if (*compact > 0xFE) {
                refuse(key->line, "CompactSubObj=" + key->value + " in [" + section.name +
                                      "] is more than 254 sub-indexes");
                return;
            }
        }
        // SubNumber is only compared with what is present; it never decides how many sub-indexes
        // are read. That is why a value that is no number gets a warning instead of a refusal.
        std::optional<std::uint64_t> sub_number;
        const IniKey* sub_number_key = section.find("subnumber");
        if (sub_number_key != nullptr)
            sub_number = number(section, *sub_number_key, "SubNumber", false);

        // CompactSubObj=0 counts as not compact, so such an object is read from its sub-sections.
        if (compact && *compact > 0) {
            if (!read_compact(section, object, static_cast<std::uint8_t>(*compact)))
                return;
        } else {
            for (const auto& [key, sub] : subs_of(index)) {
                // Passes Var whatever the sub-section's own ObjectType says, so DataType and
                // AccessType are required of each sub-section, a domain included.
                auto value = read_value(*sub, key.second, ObjectCode::Var);
                if (!value)
                    return;
                if (const IniKey* type = sub->find("objecttype")) {
                    const auto sub_code = parse_number(type->value);
                    // An empty optional is unequal to any number, so an ObjectType that does not
                    // parse is warned about as well.
                    if (sub_code != std::uint64_t{0x7})
                        warn(type->line, "the sub-section [" + sub->name + "] has ObjectType=" +
                                             type->value + "; it is read as a single value");
                }
                object.subs.push_back(std::move(*value));
            }
            if (sub_number_key == nullptr) {
                warn(section.line,
                     "the " + std::string(code == ObjectCode::Array ? "array" : "record") + " [" +
                         section.name + "] has neither SubNumber nor CompactSubObj; its " +
                         std::to_string(object.subs.size()) +
                         " sub-section(s) are read as written");
            } else if (sub_number && *sub_number != object.subs.size()) {
                // With SubNumber=5 and four sub-sections, the four are kept and the difference is
                // reported. Missing sub-indexes are not filled in.
                warn(sub_number_key->line, "SubNumber=" + sub_number_key->value + " in [" +
                                               section.name + "], but " +
                                               std::to_string(object.subs.size()) +
                                               " sub-section(s) are present; those are read");
            }
        }
        dictionary_.objects.push_back(std::move(object));
    }

    // An array or record written compactly: its sub-indexes 1..count share
    // the object section's type, access and default; sub-index 0 counts them.
    bool read_compact(const IniSection& section, DictionaryObject& object, std::uint8_t count) {
        const IniKey* type = section.find("datatype");
        const IniKey* access = section.find("accesstype");
        if (type == nullptr || access == nullptr) {
            refuse(section.line, "the compact object [" + section.name + "] lacks a key it needs:" +
                                     (type == nullptr ? " DataType" : "") +
                                     (access == nullptr ? " AccessType" : ""));
            return false;
        }
        const auto type_value = number(section, *type, "DataType", true);
        if (!type_value)
            return false;
        // A template that is checked and filled once, before the loop, so that a strange type or
        // default gives one warning and not one for each sub-index.
        SubObject shared;
        shared.data_type = static_cast<std::uint16_t>(*type_value);
        check_data_type(section, *type, shared.data_type);
        shared.access = ascii_lower(access->value);
        check_access(section, *access, shared.access);
        read_value_keys(section, shared);

        SubObject first;
        first.sub = 0;
        first.name = "NrOfObjects";
        first.data_type = 0x0005;
        first.access = "ro";
        first.default_value = std::to_string(count);
        object.subs.push_back(std::move(first));

        // Contains is asked first because operator[] would insert a null entry for an index that
        // has no such section.
        const IniSection* names = names_.contains(object.index) ? names_[object.index] : nullptr;
        const IniSection* values = values_.contains(object.index) ? values_[object.index] : nullptr;
        for (int i = 1; i <= count; ++i) {
            SubObject sub = shared;
            sub.sub = static_cast<std::uint8_t>(i);
            // The keys of the names and values sections are matched as plain decimal text: entry
            // 10 is the key "10" and belongs to sub-index 10, unlike the hexadecimal number in a
            // section name such as [1018sub10].
            const IniKey* own_name = names != nullptr ? names->find(std::to_string(i)) : nullptr;
            sub.name =
                own_name != nullptr ? own_name->value : object.name + " " + std::to_string(i);
            // Drops the ParameterValue copied from the object section, so that a sub-index has one
            // only if the values section lists it.
            sub.parameter_value.reset();
            if (const IniKey* value = values != nullptr ? values->find(std::to_string(i)) : nullptr)
                sub.parameter_value = resolved(*value, "ParameterValue");
            object.subs.push_back(std::move(sub));
        }
        for (const auto& [key, sub] : subs_of(object.index)) {
            warn(sub->line, "the compact object [" + section.name + "] has a sub-section [" +
                                sub->name + "]; it is left out");
        }
        return true;
    }

    // Lists serve as a cross-check only: they add no object and remove none. The one thing kept
    // from them is the set listed_.
    void check_list(const IniSection& list) {
        std::size_t entries = 0;
        for (const IniKey& key : list.keys) {
            if (key.name == "supportedobjects")
                continue;
            if (!parse_number(key.name)) {
                warn(key.line, "the key " + key.name + " in [" + list.name +
                                   "] is no entry number; it is left out");
                continue;
            }
            // Counted before the value is checked, so an entry with a bad index still counts
            // towards SupportedObjects and does not cause a second message about the total.
            ++entries;
            const auto index = parse_number(key.value);
            if (!index || *index > 0xFFFF) {
                refuse(key.line, "the entry " + key.name + "=" + key.value + " in [" + list.name +
                                     "] is not an object index");
                continue;
            }
            const auto object = static_cast<std::uint16_t>(*index);
            // Recorded even when the object has no section. Being a set, it takes an index listed
            // twice, or in two lists, without effect.
            listed_.insert(object);
            if (!objects_.contains(object))
                warn(key.line, "[" + list.name + "] lists 0x" + hex_text(object, 4) +
                                   ", which has no object section; it is left out");
        }
        const IniKey* supported = list.find("supportedobjects");
        if (supported == nullptr) {
            // A missing count, one that is no number and one that differs from the entries found
            // each lead to a warning only. SupportedObjects=3 above two entries is reported as
            // listing 2.
            warn(list.line, "[" + list.name + "] has no SupportedObjects");
        } else if (const auto count = parse_number(supported->value); !count || *count != entries) {
            warn(supported->line, "SupportedObjects=" + supported->value + " in [" + list.name +
                                      "], but it lists " + std::to_string(entries) + " object(s)");
        }
    }

    void read_device_info(const IniSection& section) {
        if (const IniKey* key = section.find("vendorname"))
            dictionary_.vendor_name = key->value;
        if (const IniKey* key = section.find("productname"))
            dictionary_.product_name = key->value;
        // A number that is absent or does not parse leaves its field empty without a warning; the
        // objects do not depend on these fields.
        const auto read_number = [&](std::string_view name, std::optional<std::uint32_t>& into) {
            if (const IniKey* key = section.find(name)) {
                if (const auto value = parse_number(key->value))
                    into = static_cast<std::uint32_t>(*value);
            }
        };
        read_number("vendornumber", dictionary_.vendor_number);
        read_number("productnumber", dictionary_.product_number);
        read_number("revisionnumber", dictionary_.revision_number);
    }

    // Accepts "dummy" plus exactly four hexadecimal digits, nine characters in all. Dummy0005=1
    // adds type 0x0005; a value of 0, or one that is no number, adds nothing.
    void read_dummy_usage(const IniSection& section) {
        for (const IniKey& key : section.keys) {
            const std::string_view name = key.name;
            if (!name.starts_with("dummy") || name.size() != 9 ||
                !std::all_of(name.begin() + 5, name.end(), hex_digit)) {
                warn(key.line,
                     "the key " + key.name + " in [" + section.name + "] names no dummy type");
                continue;
            }
            if (parse_number(key.value).value_or(0) != 0)
                dictionary_.dummy_types.push_back(
                    static_cast<std::uint16_t>(hex_value(name.substr(5))));
        }
    }

    // NrOfSeg says how many numbered groups of keys to look for: Type1, Dir1, Range1 and PPOffset1
    // make the first segment. Groups numbered above the count are not looked at.
    void read_dynamic_channels(const IniSection& section) {
        const IniKey* count_key = section.find("nrofseg");
        const auto count = count_key != nullptr ? parse_number(count_key->value) : std::nullopt;
        if (!count) {
            warn(section.line, "[" + section.name + "] has no NrOfSeg number; it is left out");
            return;
        }
        // The cap keeps a huge NrOfSeg from turning into an endless run of lookups and warnings.
        for (std::uint64_t i = 1; i <= std::min<std::uint64_t>(*count, 0xFF); ++i) {
            const std::string n = std::to_string(i);
            const IniKey* type = section.find("type" + n);
            const IniKey* dir = section.find("dir" + n);
            const IniKey* range = section.find("range" + n);
            const IniKey* offset = section.find("ppoffset" + n);
            DynamicChannel channel;
            const auto type_value = type != nullptr ? parse_number(type->value) : std::nullopt;
            // The value npos stands both for a missing Range key and for one without a dash, so
            // the checks below cover the two cases alike. "0xA000-0xA0FF" is split into "0xA000"
            // and "0xA0FF".
            const auto dash = range != nullptr ? range->value.find('-') : std::string::npos;
            const auto first = dash != std::string::npos
                                   ? parse_number(range->value.substr(0, dash))
                                   : std::nullopt;
            const auto last = dash != std::string::npos
                                  ? parse_number(range->value.substr(dash + 1))
                                  : std::nullopt;
            if (!type_value || dir == nullptr || !first || !last) {
                warn(section.line, "segment " + n + " of [" + section.name +
                                       "] lacks Type, Dir or Range (first-last); it is left out");
                // Skips this segment alone; the ones after it are still read.
                continue;
            }
            channel.data_type = static_cast<std::uint16_t>(*type_value);
            channel.direction = ascii_lower(dir->value);
            channel.first_index = static_cast<std::uint16_t>(*first);
            channel.last_index = static_cast<std::uint16_t>(*last);
            // The offset is optional. Without the key the member keeps its initial value, and a
            // text that is no number gives 0.
            if (offset != nullptr)
                channel.pdo_offset =
                    static_cast<std::int64_t>(parse_number(offset->value).value_or(0));
            dictionary_.dynamic_channels.push_back(std::move(channel));
        }
    }

    const IniDocument& document_;
    std::string file_;
    DictionaryRead out_;
    Dictionary dictionary_;
    // Once set, it can be replaced by an earlier line's refusal but is never cleared.
    std::optional<DictionaryError> error_;
    // This and the other section maps hold pointers into document_ and own nothing.
    std::map<std::uint16_t, const IniSection*> objects_;
    SubSections subs_;
    std::map<std::uint16_t, const IniSection*> names_;
    std::map<std::uint16_t, const IniSection*> values_;
    std::vector<const IniSection*> lists_;
    // Indexes named by the object lists, whether or not an object section exists for them.
    std::set<std::uint16_t> listed_;
};

}  // namespace

// If the INI layer refuses the text, its error is returned and no section is looked at. A syntax
// error is therefore reported even when a section further up has a fault of its own.
DictionaryRead read_dictionary(std::string_view text, const std::string& file,
                               std::uint8_t node_id) {
    IniRead ini = read_ini(text, file);
    if (!ini.document)
        return DictionaryRead{std::nullopt, {}, std::move(ini.error)};
    // The Reader is a temporary that refers to ini's document; ini lives until this function
    // returns, and the result is built before that.
    return Reader(*ini.document, file, node_id).read();
}

// Reads the whole file into memory first, then treats it like any other text.
DictionaryRead read_dictionary_file(const std::filesystem::path& path, std::uint8_t node_id,
                                    const std::string& shown_as) {
    const std::string name = shown_as.empty() ? path.string() : shown_as;
    const ReadResult file = read_whole_file(path);
    if (!file.ok) {
        return DictionaryRead{
            std::nullopt,
            {},
            DictionaryError{name, 0, file.missing ? "there is no such file" : file.reason}};
    }
    return read_dictionary(file.bytes, name, node_id);
}

}  // namespace plexor::dictionary
