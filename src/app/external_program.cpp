/*
 * Shows a busy window counting seconds while another program runs. Start_Program does the running
 * and calls back with the elapsed time; the callback shows the window, updates it and lets it
 * paint. The window is a local object, so it goes away when Start_Program returns.
 */
#include "app/external_program.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace plexor::app {

void run_updater(platform::ProcessLauncher& launcher, platform::Clock& clock,
                 const std::filesystem::path& NomeSW, const std::vector<std::string>& Parameter,
                 bool tipo, QWidget* parent, std::int64_t limit_ms) {
    QProgressDialog progress(parent);
    progress.setObjectName(QString::fromUtf8("P_Updater_Running"));
    progress.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    progress.setWindowTitle(
        NomeSW.filename().empty() ? QString() : QString::fromStdString(NomeSW.filename().string()));
    // With neither this button nor a close button in the flags above, the window offers no way to
    // stop the program.
    progress.setCancelButton(nullptr);
    progress.setRange(0, 0);  // busy: the updater's own progress is not known
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setLabelText(QString::number(0));

    // The window appears at the first callback, so a run that ends without one shows nothing.
    bool shown = false;
    platform::Start_Program(launcher, clock, NomeSW, Parameter, tipo, limit_ms,
                            [&](std::int64_t elapsed_ms) {
                                if (!shown) {
                                    progress.show();
                                    shown = true;
                                }
                                // Whole seconds, rounded down: 2999 ms shows 2.
                                progress.setLabelText(QString::number(elapsed_ms / 1000));
                                progress.setValue(0);
                                // Paint, but let no click or key reach a window.
                                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                            });
}

}  // namespace plexor::app
