#include <array>
#include <memory>

#include "check/check_passes.h"
#include "check/finding_texts.h"
#include "compiler/compile_project.h"
#include "compiler/config_loader.h"
#include "compiler/project_compiler.h"
#include "compiler/project_documents.h"
#include "eds/eds_writer.h"

namespace plexor::check {
namespace {

// The plain messages of a compilation say only that an optional document is
// missing, which a check has no need to repeat.
class IgnoringSink final : public MessageSink {
  public:
    void show(const Message&) override {}
    bool ask(const Message&) override { return false; }
};

std::vector<TableCapacity> capacity_of(const compiler::CompileTables& tables) {
    const auto counts = tables.counts();
    std::vector<TableCapacity> out;
    for (std::size_t k = 0; k < compiler::kDeviceTables.size(); ++k) {
        const compiler::DeviceTable& table = compiler::kDeviceTables[k];
        out.push_back({table.name, table.document->file, counts[k], table.capacity});
    }
    return out;
}

// After a failed compilation the tables are filled reader by reader, each on
// its own, so that one table too full or one bad value does not hide how
// full the others are. A document that cannot be read leaves nothing to count.
std::vector<TableCapacity> capacity_after_failure(const compiler::Configuration& configuration) {
    if (!configuration.readable())
        return {};
    const compiler::ProjectDocuments& docs = configuration.values;
    const auto model = std::make_unique<compiler::CompileModel>();
    compiler::Reset_Parameters(model->Device_Parameters);
    compiler::Clear_Tables(model->Tables);
    compiler::Read_General_Parameters(model->Device_Parameters, *docs.ParGen);
    for (auto reader : {compiler::Read_SDO_Client, compiler::Read_SDO_Server, compiler::Read_RPDO,
                        compiler::Read_TPDO, compiler::Read_NodeGuard, compiler::Read_EMCY})
        reader(*model, docs);
    return capacity_of(model->Tables);
}

Finding build_error(const DocumentError& error, const language::LangTable& texts, Sentence what) {
    return Finding{Severity::Error, FindingKind::Build,
                   error.place(), sentence(texts, what, {error.message})};
}

}  // namespace

void add_build_findings(const LoadedConfiguration& configuration, const language::LangTable& texts,
                        std::vector<Finding>& out, std::vector<TableCapacity>& capacity) {
    // The images stay in memory: Write_Bank_Files is never called.
    const auto compiler = std::make_unique<compiler::ProjectCompiler>();
    IgnoringSink sink;
    const compiler::CompileResult compiled =
        compiler::Compile_Project(*compiler, *configuration.source, sink);
    if (compiled.ok()) {
        capacity = capacity_of(compiler->model.Tables);
    } else {
        out.push_back(build_error(*compiled.error, texts, Sentence::ImagesNotBuilt));
        capacity = capacity_after_failure(*configuration.source);
    }

    const eds::EdsBuild eds =
        eds::Build_EDS_File(*configuration.source, configuration.device_type, eds::LocalTime{});
    if (!eds.ok())
        out.push_back(build_error(*eds.error, texts, Sentence::EdsNotWritten));
}

}  // namespace plexor::check
