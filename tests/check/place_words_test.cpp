// A place in the words the user sees in the editors, in each shipped language.
#include <gtest/gtest.h>

#include <string>

#include "check/place_words.h"
#include "language/lang_table.h"

namespace plexor::check {
namespace {

language::LangTable table_of(std::string language) {
    language::LangTable table;
    language::Load_Language(table, PLEXOR_SHIPPED_LANGUAGE_DIR, language);
    return table;
}

TEST(PlaceWords, EachEditorRowAndColumnInEachLanguage) {
    const language::LangTable english = table_of("English");
    const language::LangTable german = table_of("Deutsch");
    const language::LangTable italian = table_of("Italiano");
    const struct {
        Place place;
        const language::LangTable& texts;
        std::string words;
    } cases[] = {
        {{"sdo.xml", 5, 0, "IndexA"}, english, "Set Client SDO, row 5, Address"},
        {{"sdo.xml", 5, 0, "IndexA"}, german, "Client-SDO, Zeile 5, Adresse"},
        {{"sdo.xml", 5, 0, "IndexA"}, italian, "SDO client, riga 5, Indirizzo"},
        // The field packed from three columns names all three.
        {{"sdo.xml", 2, 0, "conf"}, english, "Set Client SDO, row 2, Hi Byte/Lo Byte/R/W"},
        {{"emcyword.xml", 2, 1, "Dati_Word"}, english, "Define Emergency, frame 2, register 1"},
        {{"emcyword.xml", 2, 1, "Dati_Word"}, german, "Emergency definieren, Frame 2, Register 1"},
        {{"Transmit_PDO_Define.xml", 3, 0, "Index"}, german, "Sende-PDO definieren, Zeile 3"},
        {{"sdopdo.xml", 4, 0, "index"}, english, "Define Receive PDO, row 4"},
        {{"NodeGuard.xml", 3, 0, "NodeID"}, italian, "Node Guarding, riga 3, ID dispositivo"},
        // Set Communication by its controls' captions, the gaps that line a
        // label up with its field closed.
        {{"ParGen.xml", 0, 0, "CAN_NG_W1"},
         english,
         "Set Communication, NodeGuard: Modbus register 1"},
        {{"ParGen.xml", 0, 0, "CAN_SYNC_Time"},
         english,
         "Set Communication, Enable SYNC. Time (ms)"},
        {{"ParGen.xml", 0, 0, "ETH_IP_3"}, english, "Set Communication, IP ADDRESS"},
        // A whole document, a file no editor shows, a field the table lacks.
        {{"emcydef.xml", 0, 0, ""}, english, "Set Emergency"},
        {{"node20.eds", 0, 0, ""}, german, "node20.eds"},
        {{"sdo_server.xml", 7, 0, "nonesuch"}, english, "Set Server SDO, row 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(place_sentence(c.place, c.texts), c.words) << place_text(c.place);
}

}  // namespace
}  // namespace plexor::check
