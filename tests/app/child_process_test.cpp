// A program Plexor starts for itself ends when Plexor is killed.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "gui/child_process.h"

namespace plexor::gui {
namespace {

constexpr const char* kMiddle = "PLEXOR_CHILD_PROCESS_MIDDLE";

// Ended: no such process, or one that only waits to be reaped by whoever
// took it over.
bool ended(qint64 pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto state = line.rfind(')');
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] == 'Z';
}

// Run again by the test below as the program that starts a child: it starts
// `sleep 30`, says the child's process number and waits to be killed.
TEST(EndWithThisProgram, Middle) {
    if (qEnvironmentVariableIsEmpty(kMiddle))
        GTEST_SKIP() << "run by EndWithThisProgram.ChildEndsWhenThisProgramIsKilled";
    QProcess sleeper;
    end_with_this_program(sleeper);
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    std::printf("child %lld\n", static_cast<long long>(sleeper.processId()));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(30));
}

TEST(EndWithThisProgram, ChildEndsWhenThisProgramIsKilled) {
    QProcess middle;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromUtf8(kMiddle), QStringLiteral("1"));
    middle.setProcessEnvironment(environment);
    middle.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EndWithThisProgram.Middle")});
    ASSERT_TRUE(middle.waitForStarted(5000));
    qint64 child = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (child == 0 && std::chrono::steady_clock::now() < deadline) {
        middle.waitForReadyRead(200);
        while (middle.canReadLine()) {
            const QString line = QString::fromUtf8(middle.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("child ")))
                child = line.mid(6).toLongLong();
        }
    }
    ASSERT_GT(child, 0) << middle.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(child), 0), 0);

    ::kill(static_cast<pid_t>(middle.processId()), SIGKILL);
    ASSERT_TRUE(middle.waitForFinished(5000));

    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = ended(child);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << "child " << child << " outlived the program that started it";
    if (!gone)
        ::kill(static_cast<pid_t>(child), SIGKILL);
}

}  // namespace
}  // namespace plexor::gui
