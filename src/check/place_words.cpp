/*
 * Turns a stored place (document, row, item, field) into the words the user sees on the screen,
 * taken from the language table. kEditors leads from a document to its button caption and, for a
 * grid editor, to its column description; kCaptions leads from an element of the parameter
 * document to its control's caption. place_words looks up the document, then words the row, then
 * finds the field, and leaves row or column empty when it has nothing to say. place_sentence joins
 * the parts that are there.
 */
#include "check/place_words.h"

#include <array>
#include <string_view>

#include "check/finding_texts.h"
#include "documents/document_specs.h"
#include "editors/model/emcy_access_table.h"
#include "editors/model/node_guard_table.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"

namespace plexor::check {
namespace {

namespace docs = documents;
using editors::TableDescription;

// The editor that shows a document: the slot of its button's caption in the
// main window, and its table when it is one.
struct DocumentEditor {
    // place_words compares this pointer with the address of kParGen, so an entry must point at the
    // spec itself and not at a copy.
    const docs::DocumentSpec* document;
    int name_slot;
    // Null when there is no column description; place_words then finds a column just for kParGen,
    // through kCaptions.
    const TableDescription& (*table)();
};

// The array takes its length from the list, so a new editor needs no count changed. If a document
// stood here twice, the later entry would win in place_words.
constexpr std::array kEditors{
    DocumentEditor{&docs::kParGen, 20, nullptr},
    DocumentEditor{&docs::kSdo, 22, editors::sdo_client_table},
    DocumentEditor{&docs::kSdoServer, 23, editors::sdo_server_table},
    DocumentEditor{&docs::kEmcyDef, 24, editors::emcy_access_table},
    DocumentEditor{&docs::kEmcyWord, 25, nullptr},
    DocumentEditor{&docs::kRpdoDef, 26, editors::pdo_receive_table},
    DocumentEditor{&docs::kSdoPdo, 1801, nullptr},
    DocumentEditor{&docs::kTransmitPdo, 28, editors::pdo_transmit_table},
    DocumentEditor{&docs::kTransmitPdoDefine, 1802, nullptr},
    DocumentEditor{&docs::kNodeGuard, 30, editors::node_guard_table},
};

// The caption of the Set Communication control that edits each element.
struct ElementCaption {
    std::string_view element;
    int slot;
};

// Elements may share a slot, as the four ETH_IP elements do with 416; their places then read the
// same to the user.
constexpr std::array kCaptions{
    ElementCaption{"Device_Type", 404},
    ElementCaption{"CAN_ID", 408},
    ElementCaption{"CAN_BR", 409},
    ElementCaption{"CAN_OaS", 410},
    ElementCaption{"CAN_NetS", 411},
    ElementCaption{"CAN_Delay", 411},
    ElementCaption{"CAN_TO_SDO", 412},
    ElementCaption{"CAN_MB_Start", 413},
    ElementCaption{"CAN_ADD_MB", 413},
    ElementCaption{"CAN_Enable_NG", 414},
    ElementCaption{"CAN_NG_W1", 1810},
    ElementCaption{"CAN_NG_W2", 1811},
    ElementCaption{"CAN_Enable_SYNC", 450},
    ElementCaption{"CAN_SYNC_Time", 450},
    ElementCaption{"CAN_Heartbeat_Time", 452},
    ElementCaption{"CAN_Ethernet_Conf_Enable", 454},
    ElementCaption{"CAN_Ethernet_Conf_SDO_Index", 454},
    ElementCaption{"ETH_IP_1", 416},
    ElementCaption{"ETH_IP_2", 416},
    ElementCaption{"ETH_IP_3", 416},
    ElementCaption{"ETH_IP_4", 416},
    ElementCaption{"ETH_SM_1", 417},
    ElementCaption{"ETH_SM_2", 417},
    ElementCaption{"ETH_SM_3", 417},
    ElementCaption{"ETH_SM_4", 417},
    ElementCaption{"ETH_GAT_1", 418},
    ElementCaption{"ETH_GAT_2", 418},
    ElementCaption{"ETH_GAT_3", 418},
    ElementCaption{"ETH_GAT_4", 418},
    ElementCaption{"ETH_EN_GAT", 418},
    ElementCaption{"ETH_Port", 419},
};

// A caption without the blanks that frame it on the form, and without the
// gaps that line a label up with its field ("Enable SYNC.     Time (ms)").
std::string tidy(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ') {
            // A gap is only remembered here and written when another character follows, so
            // trailing blanks vanish; while out is empty it is not even remembered, so leading
            // ones do too. "  Node   ID " gives "Node ID". Tabs and line breaks are kept as they
            // are.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Finds the header of the column that shows `field`. When no column does, the headers of the
// columns without a field are joined instead, so that two of them headed A and B give "A/B".
std::string table_column(const TableDescription& table, std::string_view field,
                         const language::LangTable& texts) {
    const docs::DocumentSpec& document = *table.document;
    // Columns refer to a field by its position in document.fields, so the name is turned into an
    // index first; -1 means the document has no such field.
    int index = -1;
    for (std::size_t f = 0; f < document.fields.size(); ++f) {
        if (document.fields[f].name == field)
            index = static_cast<int>(f);
    }
    // Without this return, -1 would be used as a subscript after the loop.
    if (index < 0)
        return {};
    std::string packed;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const editors::TableColumn& column = table.columns[c];
        const std::string header = tidy(texts.text(table.header_slot(static_cast<int>(c))));
        // A direct match ends the search, whatever has been gathered in packed by then.
        if (column.field == index)
            return header;
        // A field no column fills is packed from the columns without one.
        if (column.field == editors::kNoField && column.editor != editors::CellEditor::RowNumber)
            packed += (packed.empty() ? "" : "/") + header;
    }
    // The joined headers are the answer only for a field whose `written` is empty; another field
    // that no column shows gets no column words.
    const bool written = !document.fields[static_cast<std::size_t>(index)].written.empty();
    return written ? std::string() : packed;
}

}  // namespace

PlaceWords place_words(const Place& place, const language::LangTable& texts) {
    PlaceWords words;
    const DocumentEditor* editor = nullptr;
    for (const DocumentEditor& e : kEditors) {
        if (e.document->file == place.document)
            editor = &e;
    }
    words.editor = editor ? tidy(texts.text(editor->name_slot)) : place.document;
    // Rows and items count from 1, and 0 means there is none. Row 2 with item 1 takes the frame
    // and register wording, row 5 with item 0 the plain row wording.
    if (place.row > 0) {
        const std::string row = std::to_string(place.row);
        const std::string item = std::to_string(place.item);
        words.row = place.item > 0 ? sentence(texts, Sentence::FrameRegisterWords, {row, item})
                                   : sentence(texts, Sentence::RowWords, {row});
    }
    // Past this point editor is not null. A document without an editor has its name and row by
    // now, but gets no column.
    if (!editor || place.field.empty())
        return words;
    if (editor->table) {
        words.column = table_column(editor->table(), place.field, texts);
    } else if (editor->document == &docs::kParGen) {
        // An element that is not in kCaptions leaves the column empty.
        for (const ElementCaption& caption : kCaptions) {
            if (caption.element == place.field)
                words.column = tidy(texts.text(caption.slot));
        }
    }
    return words;
}

// An empty row or column drops its comma too, so a place for a whole document is the editor's name
// alone.
std::string place_sentence(const Place& place, const language::LangTable& texts) {
    const PlaceWords words = place_words(place, texts);
    std::string text = words.editor;
    if (!words.row.empty())
        text += ", " + words.row;
    if (!words.column.empty())
        text += ", " + words.column;
    return text;
}

}  // namespace plexor::check
