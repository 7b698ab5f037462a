// The connection page's enabling rules and what OK stores.
#include <gtest/gtest.h>

#include "options/soft_options.h"

namespace plexor::options {
namespace {

// The update box depends on the internet tick alone. The button needs both ticks and no check
// under way.
TEST(UpdateCheckBox, Ticks_EnableTheUpdateBoxAndTheCheckButton) {
    const struct {
        bool internet;
        bool update;
        bool running;
        bool update_enabled;
        bool button_enabled;
    } cases[] = {
        {false, false, false, false, false},
        {false, true, false, false, false},  // the disabled box keeps its tick
        {true, false, false, true, false},
        {true, true, false, true, true},
        {true, true, true, true, false},  // no second check while one runs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.internet << c.update << c.running);
        // The ticks are only read: an update tick without internet stays set but has no effect on
        // the button.
        OptionChecks checks;
        checks.CB_En_Con = c.internet;
        checks.CB_Update = c.update;

        const ConnectionEnabling enabling = Update_CheckBox(checks, c.running);

        EXPECT_EQ(enabling.CB_Update, c.update_enabled);
        EXPECT_EQ(enabling.Btn_Check_Update, c.button_enabled);
    }
}

TEST(StoreOptions, Ok_LanguageAndFourTicksBecomeTheSettings) {
    workspace::SoftwareSettings settings;
    // The address is not part of what OK stores, so it must come through unchanged.
    settings.ipaddress = "10.0.0.7";
    settings.enable_internet = true;
    const OptionChecks checks{false, true, true, false};

    store_options(settings, "Deutsch", checks);

    EXPECT_EQ(settings.language, "Deutsch");
    // Reading the ticks back from the settings must give the same four, which would show a pair
    // mixed up in only one of the two directions.
    EXPECT_EQ(checks_from(settings), checks);
    EXPECT_FALSE(settings.update_timer_enabled());
    EXPECT_EQ(settings.ipaddress, "10.0.0.7");
}

}  // namespace
}  // namespace plexor::options
