#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process_launcher.h"
#include "platform/start_program.h"

namespace plexor::gui {

// Start_Program for the update dialogs: while the updater runs, a modal
// progress window over `parent` shows the seconds waited and a busy bar; the
// windows stay painted, and clicks and keys made meanwhile are dropped, not
// delivered after the updater has ended. False when the updater could not be
// started (no window is shown then).
bool run_updater(platform::ProcessLauncher& launcher, platform::Clock& clock,
                 const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 platform::ProgramWindow window, QWidget* parent,
                 std::int64_t limit_ms = platform::kStartProgramLimitMs);

}  // namespace plexor::gui
