#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process_launcher.h"
#include "platform/start_program.h"

namespace plexor::gui {

// The progress window's text after `elapsed_ms` of at most `limit_ms`.
using WaitText = std::function<QString(std::int64_t elapsed_ms, std::int64_t limit_ms)>;

// Start_Program for the update dialogs: while the updater runs, a modal
// progress window over `parent` shows `wait_text` (by default the seconds
// waited) and a busy bar; the windows stay painted, and clicks and keys made
// meanwhile are dropped, not delivered after the updater has ended. No
// window is shown when the updater cannot be started.
platform::ProgramRun run_updater(platform::ProcessLauncher& launcher, platform::Clock& clock,
                                 const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments,
                                 platform::ProgramWindow window, QWidget* parent,
                                 std::int64_t limit_ms = platform::kStartProgramLimitMs,
                                 const WaitText& wait_text = {});

}  // namespace plexor::gui
