/*
 * Builds an EDS file in memory from a configuration and writes it to a target in one atomic step.
 * Writing goes through write_lines, which refuses a target that is a configuration document, runs
 * the build, and touches the target only after the build has succeeded. Each stage hands back its
 * error at once, so the first problem found is the one reported. The overloads taking a folder
 * read the configuration and pass it on.
 */
#include "eds/eds_writer.h"

#include <functional>

#include "common/atomic_file.h"
#include "documents/document_specs.h"
#include "eds/eds_build.h"
#include "eds/eds_header.h"
#include "eds/eds_loaders.h"
#include "eds/eds_rows.h"
#include "eds/eds_text.h"

namespace plexor::eds {

namespace fs = std::filesystem;

EdsResult unwritable(std::string_view kind, const fs::path& target, std::string reason) {
    DocumentError error;
    error.document = target.string();
    error.text = std::move(reason);
    // Uses error.text, as `reason` was moved from just above.
    error.message = "The " + std::string(kind) + " file \"" + target.string() +
                    "\" cannot be written: " + error.text;
    return EdsResult{std::move(error), {}};
}

EdsResult write_lines(const fs::path& project_dir, const fs::path& target, std::string_view kind,
                      const std::function<EdsBuild()>& build) {
    // Checked before building, so that nothing is read for a refused target.
    if (const auto document = documents::replaced_document(project_dir, target)) {
        return unwritable(kind, target,
                          "it is " + std::string(*document) + ", a document of the configuration");
    }
    // The builder runs at most once and before anything is written, so a failed build leaves an
    // existing target as it was.
    const EdsBuild built = build();
    if (!built.ok())
        return EdsResult{built.error, {}};
    const WriteResult written = write_file_atomically(target, file_text(built.lines));
    if (!written.ok)
        return unwritable(kind, target, written.reason);
    EdsResult result;
    // Still a success: the file is in place and ok() holds, with the reason passed on as a
    // warning.
    if (written.unconfirmed)
        result.unconfirmed = written.reason;
    return result;
}

EdsBuild Build_EDS_File(const compiler::Configuration& configuration, std::int32_t device_type,
                        const LocalTime& now) {
    // The device type comes from ParGen.xml: a file for the other device
    // would look as good as the right one.
    if (auto error = unreadable_document(configuration, documents::kParGen))
        return EdsBuild{std::move(error), {}};
    // Has to come before the SDO rows: the PDO tables decide which object indexes are taken, and
    // Load_App_Vars is given that list.
    const PdoTablesResult pdos = Load_PDO_Tables(configuration);
    if (pdos.error)
        return EdsBuild{pdos.error, {}};
    const AppVarsResult app_vars =
        Load_App_Vars(configuration, standard_object_indexes(pdos.tables, device_type));
    if (app_vars.error)
        return EdsBuild{app_vars.error, {}};
    // The sub-entries are sorted before the lines are built from them.
    return EdsBuild{std::nullopt, Build_EDS_Lines(pdos.tables, Sort_App_Var_Subs(app_vars.app_vars),
                                                  device_type, now)};
}

EdsBuild Build_EDS_File(const std::filesystem::path& project_dir, std::int32_t device_type,
                        const LocalTime& now) {
    // The configuration read here lives until the whole call has returned, long enough for the
    // build that refers to it.
    return Build_EDS_File(*compiler::Read_Configuration(project_dir), device_type, now);
}

EdsResult Write_EDS_File(const compiler::Configuration& configuration,
                         const std::filesystem::path& target, std::int32_t device_type,
                         const LocalTime& now) {
    // Capturing by reference is fine because write_lines calls the builder before it returns and
    // doesn't keep it.
    return write_lines(configuration.project_dir, target, "EDS",
                       [&] { return Build_EDS_File(configuration, device_type, now); });
}

EdsResult Write_EDS_File(const std::filesystem::path& project_dir,
                         const std::filesystem::path& target, std::int32_t device_type,
                         const LocalTime& now) {
    return Write_EDS_File(*compiler::Read_Configuration(project_dir), target, device_type, now);
}

}  // namespace plexor::eds
