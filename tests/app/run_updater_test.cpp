// Waiting for an updater: the progress window, the dropped input and the limit.
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <chrono>

#include "gui/external_program.h"
#include "platform/clock.h"
#include "platform/process_launcher.h"

namespace plexor::gui {
namespace {

// Runs real child processes through run_updater, which blocks until the child ends or a limit
// passes, and checks what holds once it returns: the progress dialog is gone, input queued
// beforehand has been discarded, and a child that runs too long is no longer waited for. The
// launcher and the clock are the real ones, so the tests need /bin/true and /bin/sleep and take
// real time.
TEST(RunUpdater, ShortChild_ReturnsAndDialogCloses) {
    platform::PosixLauncher launcher;
    platform::SteadyClock clock;
    QWidget parent;

    run_updater(launcher, clock, "/bin/true", {}, platform::ProgramWindow::Shown, &parent);

    EXPECT_EQ(parent.findChild<QProgressDialog*>(), nullptr);
}

// The events are posted, not sent, so they are still in the queue when run_updater starts.
TEST(RunUpdater, InputWhileWaiting_Dropped) {
    platform::PosixLauncher launcher;
    platform::SteadyClock clock;
    QWidget parent;
    auto* update = new QPushButton(QString::fromUtf8("Execute update firmware"), &parent);
    update->resize(200, 30);
    parent.show();
    // Lets the window finish showing, so that the button has its place on the screen before the
    // mouse events are built from it.
    QApplication::processEvents();
    int clicks = 0;
    QObject::connect(update, &QPushButton::clicked, [&] { ++clicks; });
    // A click and a key press waiting to be handled when the updater starts.
    const QPointF centre = QRectF(update->rect()).center();
    // A click needs both the press and the release on the button.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            update, new QMouseEvent(type, centre, update->mapToGlobal(centre), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
    }
    // Space clicks a focused button too, so with nothing dropped the count would be 2.
    update->setFocus();
    QCoreApplication::postEvent(update, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}));
    QCoreApplication::postEvent(update, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, {}));

    run_updater(launcher, clock, "/bin/true", {}, platform::ProgramWindow::Shown, &parent);
    // Delivers whatever is still queued. A count of 0 after this shows that the input was removed
    // and not merely postponed.
    QApplication::processEvents();

    EXPECT_EQ(clicks, 0);
}

// The child sleeps for 3 s against a limit of 300 ms, and the call is made without a parent
// window.
TEST(RunUpdater, ChildOutlivesLimit_ReturnsAtLimit) {
    platform::PosixLauncher launcher;
    platform::SteadyClock clock;
    const auto start = std::chrono::steady_clock::now();

    run_updater(launcher, clock, "/bin/sleep", {"3"}, platform::ProgramWindow::Shown, nullptr, 300);

    const auto waited = std::chrono::steady_clock::now() - start;
    // Counted in whole milliseconds from a truncated start: up to 1 ms short.
    EXPECT_GE(waited, std::chrono::milliseconds(299));
    // Well below the child's 3 s, so only the limit can have ended the wait, yet with room for a
    // slow machine.
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
}

}  // namespace
}  // namespace plexor::gui
