/*
 * Runs the editors' own validation on the loaded configuration and reports what they refuse as
 * errors. The outer loop goes through the list of documents and, for each, picks the parameter
 * record, tables and definitions that belong to it, so the findings come out in document order.
 * Helpers translate an editor's position, a grid column or a frame and register, into the stored
 * field, row and item that a finding names.
 */
#include <algorithm>

#include "check/check_passes.h"
#include "editors/model/frame_define.h"
#include "editors/model/par_gen_check.h"
#include "editors/model/table_validation.h"

namespace plexor::check {
namespace {

using editors::kNoField;

// The field a column is stored in. A column without one of its own travels
// packed in the field that the editor computes: the one no column fills and
// no constant stands for (the SDO client's `conf`).
std::string column_field(const editors::TableDescription& description, int column) {
    const documents::DocumentSpec& document = *description.document;
    const int field = description.columns[static_cast<std::size_t>(column)].field;
    if (field != kNoField)
        return std::string(document.fields[static_cast<std::size_t>(field)].name);
    // Takes the first field that no column refers to and that has no constant text in `written`.
    // With five fields, columns on 0, 1, 2 and 4 and no constant for 3, the result is the name of
    // field 3. If there is no such field the name is empty.
    for (std::size_t f = 0; f < document.fields.size(); ++f) {
        const bool filled = std::any_of(
            description.columns.begin(), description.columns.end(),
            [f](const editors::TableColumn& c) { return c.field == static_cast<int>(f); });
        if (!filled && document.fields[f].written.empty())
            return std::string(document.fields[f].name);
    }
    return {};
}

void table_findings(const LoadedTable& table, const language::LangTable& texts,
                    std::vector<Finding>& out) {
    const std::string document(table.document().file);
    // The failures are taken by non-const reference so that their message texts can be moved into
    // the findings.
    for (editors::RowFailure& failure : editors::failing_rows(table.grid, texts)) {
        out.push_back(Finding{
            Severity::Error, FindingKind::Editor,
            Place{document, failure.row, 0, column_field(table.description(), failure.column)},
            std::move(failure.message.text)});
    }
}

void definition_findings(const LoadedDefinition& definition, const language::LangTable& texts,
                         std::vector<Finding>& out) {
    const std::string document(definition.spec->definition->file);
    const std::string field(definition.spec->index.name());
    for (editors::RegisterRefusal& refused :
         editors::refused_registers(*definition.spec, definition.frames.frames, texts)) {
        // The refusal counts frames and registers as loaded; `places` maps that pair back to the
        // stored row and item. Both must therefore come from the same load.
        const editors::StoredPlace stored = definition.frames.places[refused.frame][refused.reg];
        out.push_back(Finding{Severity::Error, FindingKind::Editor,
                              Place{document, stored.row, stored.item, field},
                              std::move(refused.message.text)});
    }
}

}  // namespace

void add_editor_findings(const LoadedConfiguration& configuration, const language::LangTable& texts,
                         std::vector<Finding>& out) {
    for (const documents::DocumentSpec* document : documents::kAllDocuments) {
        if (document == &documents::kParGen) {
            // Yields one refusal at most, so the parameter document adds no more than one error
            // however many of its values are wrong.
            if (auto refused = editors::first_refusal(configuration.par_gen.record, texts)) {
                out.push_back(
                    Finding{Severity::Error, FindingKind::Editor,
                            Place{std::string(document->file), 0, 0, std::string(refused->element)},
                            std::move(refused->message.text)});
            }
        }
        for (const LoadedTable* table : configuration.tables()) {
            // Documents are matched by address. A table must point at the very object listed in
            // `kAllDocuments`; an equal copy would be left out without a message.
            if (&table->document() == document)
                table_findings(*table, texts, out);
        }
        for (const LoadedDefinition* definition : configuration.definitions()) {
            if (definition->spec->definition == document)
                definition_findings(*definition, texts, out);
        }
    }
}

}  // namespace plexor::check
