// A field names its document in its type: reading a row of one document with
// a field of another does not compile. These assertions are the test; the
// runtime case checks that a field reads its own attribute.
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/document_fields.h"
#include "compiler/strict_reader.h"
#include "documents/document_specs.h"
#include "editors/model/table_description.h"

namespace plexor::compiler {
namespace {

namespace sdo_client = documents::sdo_client;
namespace sdo_server = documents::sdo_server;
using SdoClient = sdo_client::Document;

template <class Row, class Field>
concept row_reads = requires(const Row& row, Field field) { row[field]; };

template <class Field>
concept strictly_reads = requires(StrictRow<SdoClient>& row, Field field) { row.require(field); };

template <class Field>
concept names_a_column = requires(Field field) { editors::field_of<SdoClient>(field); };

static_assert(row_reads<RowFields<SdoClient>, decltype(sdo_client::IndexA)>);
static_assert(!row_reads<RowFields<SdoClient>, decltype(sdo_server::Index)>);
static_assert(!row_reads<RowFields<SdoClient>, std::size_t>);
static_assert(strictly_reads<decltype(sdo_client::IndexA)>);
static_assert(!strictly_reads<decltype(sdo_server::Index)>);
static_assert(names_a_column<decltype(sdo_client::IndexA)>);
static_assert(!names_a_column<decltype(sdo_server::Index)>);
static_assert(!std::is_convertible_v<decltype(sdo_server::Index), std::size_t>);

// Each field sits at its own position and says its document.
static_assert(sdo_client::kFields[sdo_client::IndexA.index].name == "IndexA");
static_assert(documents::FieldRef(sdo_server::nByte).document == &documents::kSdoServer);

TEST(DocumentFields_Read, FieldReadsItsOwnAttribute) {
    std::vector<std::optional<std::string_view>> cells(documents::kSdo.fields.size());
    cells[sdo_client::IndexA.index] = "0x10";
    cells[sdo_client::mnemonico.index] = "Pump";

    DocumentFields<SdoClient> fields;
    fields.row(true, cells);

    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0][sdo_client::IndexA].number, 16);
    EXPECT_EQ(*fields[0][sdo_client::mnemonico].text, "Pump");
    EXPECT_FALSE(fields[0][sdo_client::devIDB].present());
}

}  // namespace
}  // namespace plexor::compiler
