/*
 * Asks for the path of a file to save, once for EDS and once for DCF files. Both methods preset
 * folder, filter, suffix and name, run the dialog modally and return the first chosen path, or
 * nothing on cancel. No file is written here.
 */
#include "gui/gui_services.h"

#include <QFileDialog>

namespace plexor::gui {

std::optional<std::filesystem::path> SaveEdsDialog::choose(QWidget* parent,
                                                           const std::filesystem::path& proposed) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The proposal is split: "/work/unit.eds" gives the folder "/work" here and the name
    // "unit.eds" below.
    dialog.setDirectory(QString::fromStdString(proposed.parent_path().string()));
    dialog.setNameFilter(QString::fromUtf8("Electronic Data Sheet (*.eds)"));
    // Added when the typed name has no suffix: "unit" comes back as "unit.eds".
    dialog.setDefaultSuffix(QString::fromUtf8("eds"));
    dialog.selectFile(QString::fromStdString(proposed.filename().string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

std::optional<std::filesystem::path> SaveEdsDialog::choose_dcf(
    QWidget* parent, const std::filesystem::path& start_dir, const std::string& proposed_name) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QString::fromStdString(start_dir.string()));
    dialog.setNameFilter(QString::fromUtf8("Device Configuration File (*.dcf)"));
    dialog.setDefaultSuffix(QString::fromUtf8("dcf"));
    dialog.selectFile(QString::fromStdString(proposed_name));
    // The emptiness test guards constFirst(), which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

}  // namespace plexor::gui
