/*
 * Runs an updater through platform::Start_Program while the windows stay painted but locked
 * against the user. run_updater prepares a progress window, puts an InputBlocker on the whole
 * application and passes a callback that shows the window, refreshes its text and processes
 * events. The lock ends when run_updater returns, however it returns, because the blocker removes
 * itself in its destructor.
 */
#include "gui/external_program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>

namespace plexor::gui {

namespace {

// Lists the events to drop. Everything else, such as painting and timers, passes, otherwise the
// windows would freeze during the wait.
bool is_user_input(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// While it lives, the user's clicks and keys are dropped for every window.
// Merely deferring them would replay them once the updater has ended, so a
// second press of the update button would start the updater again.
class InputBlocker final : public QObject {
  public:
    // A filter on the application object sees the events of the main thread's objects before they
    // do, so one filter covers all windows. The guarded window must outlive the blocker, which
    // keeps a reference to it.
    explicit InputBlocker(QObject& closable_guard) : guard_(closable_guard) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The progress window stays until the wait is over.
        if (watched == &guard_ && event->type() == QEvent::Close) {
            // A close event starts out accepted, so consuming it without ignore() would still let
            // the window close.
            event->ignore();
            return true;
        }
        return is_user_input(event->type());
    }

  private:
    QObject& guard_;
};

}  // namespace

platform::ProgramRun run_updater(platform::ProcessLauncher& launcher, platform::Clock& clock,
                                 const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments,
                                 platform::ProgramWindow window, QWidget* parent,
                                 std::int64_t limit_ms, const WaitText& wait_text) {
    const auto text = [&](std::int64_t elapsed_ms) {
        // An empty std::function throws when called, hence the test. The default text drops
        // fractions: 2999 ms shows as 2.
        return wait_text ? wait_text(elapsed_ms, limit_ms) : QString::number(elapsed_ms / 1000);
    };
    QProgressDialog progress(parent);
    progress.setObjectName(QString::fromUtf8("P_Updater_Running"));
    progress.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    progress.setWindowTitle(program.filename().empty()
                                ? QString()
                                : QString::fromStdString(program.filename().string()));
    progress.setCancelButton(nullptr);
    progress.setRange(0, 0);  // busy: the updater's own progress is not known
    // By default a QProgressDialog waits some seconds before it appears.
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setLabelText(text(0));

    // Declared after the progress window and so destroyed before it, which keeps the blocker's
    // reference valid.
    const InputBlocker blocker(progress);
    bool shown = false;
    return platform::Start_Program(launcher, clock, program, arguments, window, limit_ms,
                                   [&](std::int64_t elapsed_ms) {
                                       // Shown on the first callback rather than before the start,
                                       // so a start that never reaches the callback leaves no
                                       // window flashing up.
                                       if (!shown) {
                                           progress.show();
                                           shown = true;
                                       }
                                       progress.setLabelText(text(elapsed_ms));
                                       progress.setValue(0);
                                       // Paint; the blocker drops clicks and keys.
                                       QCoreApplication::processEvents();
                                   });
}

}  // namespace plexor::gui
