// What the update dialogs tell about the updater's run, and the firmware
// images they want before starting it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "language/lang_table.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "update/update_messages.h"
#include "update/updater_files.h"

namespace plexor::update {
namespace {

namespace fs = std::filesystem;
using platform::ProgramEnd;
using platform::ProgramRun;

// GoogleTest builds a new fixture object for each test, so the table filled here is never shared
// between tests.
class UpdaterMessages : public ::testing::Test {
  protected:
    void SetUp() override { language::Load_Default_Language(texts); }
    language::LangTable texts;
};

TEST_F(UpdaterMessages, WaitText_SaysWhatAndHowLongInWholeSeconds) {
    // Both times go in as milliseconds and are cut, not rounded, to seconds: 12999 shows as 12,
    // and 150000 as 150.
    EXPECT_EQ(updater_wait_text(texts, kTcpUpdaterSlots, "/ws/Ethernet_Update", 12999, 150000),
              "Waiting for the updater to end: /ws/Ethernet_Update\nSeconds waited: 12 / 150");
}

TEST_F(UpdaterMessages, RunReport_FinishedForZeroTheCodeOtherwise) {
    using Kind = ProgramEnd::Kind;
    using Outcome = ProgramRun::Outcome;
    // The outcome and kind decide the message before the code does. Exited with 0 reports a
    // finished run, while Unknown also carries 0 and yet gives no message, just like a run that
    // never started.
    const struct {
        ProgramRun run;
        std::optional<Message> expected;
    } cases[] = {
        {{Outcome::Ended, {Kind::Exited, 0}},
         Message{MessageKind::Plain, 1520, "The updater has finished: /ws/Ser_48213_Update"}},
        {{Outcome::Ended, {Kind::Exited, 3}},
         error_message(1521, "Error!! The updater ended with exit code: 3")},
        {{Outcome::Ended, {Kind::Signalled, SIGKILL}},
         error_message(1522, "Error!! The updater was stopped by signal: 9")},
        {{Outcome::StillRunning, {}},
         warning_message(1523,
                         "Warning! The updater is still running and is no longer waited "
                         "for: /ws/Ser_48213_Update (150 s)")},
        {{Outcome::Ended, {Kind::Unknown, 0}}, std::nullopt},
        {{Outcome::NotStarted, {}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected ? c.expected->text : "nothing");
        // The limit of 150000 ms shows only in the StillRunning text, as 150 s.
        EXPECT_EQ(
            updater_run_report(texts, kSerUpdaterSlots, "/ws/Ser_48213_Update", c.run, 150000),
            c.expected);
    }
}

TEST_F(UpdaterMessages, FirmwareMissing_NamesTheFirstMissingImageWhenFirmwareTicked) {
    const test_support::TempFolder master;
    const auto images = ethernet_firmware_images(master.path());
    test_support::write_file(images[0], "image");
    fs::create_directory(images[1]);  // a folder is no image

    // Default flags ask for the check. The first image is a real file, so the message has to name
    // the second, where only a folder stands.
    EXPECT_EQ(firmware_missing(texts, kTcpUpdaterSlots, Update_Flags{}, images),
              error_message(
                  1425, "Error!! The firmware image to write is missing: " + images[1].string()));
    // The folder is still in the way here, so the empty answer comes from the first flag being
    // false and not from the images.
    EXPECT_EQ(
        firmware_missing(texts, kTcpUpdaterSlots, Update_Flags{false, true, true, true}, images),
        std::nullopt);
    // The folder has to go first, since a file cannot be written at a path a directory holds.
    fs::remove(images[1]);
    test_support::write_file(images[1], "image");
    EXPECT_EQ(firmware_missing(texts, kTcpUpdaterSlots, Update_Flags{}, images), std::nullopt);
}

}  // namespace
}  // namespace plexor::update
