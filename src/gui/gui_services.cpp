#include "gui/gui_services.h"

#include <QFileDialog>

namespace plexor::gui {

std::optional<std::filesystem::path> SaveEdsDialog::choose(QWidget* parent,
                                                           const std::filesystem::path& proposed) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDirectory(QString::fromStdString(proposed.parent_path().string()));
    dialog.setNameFilter(QString::fromUtf8("Electronic Data Sheet (*.eds)"));
    dialog.setDefaultSuffix(QString::fromUtf8("eds"));
    dialog.selectFile(QString::fromStdString(proposed.filename().string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

}  // namespace plexor::gui
