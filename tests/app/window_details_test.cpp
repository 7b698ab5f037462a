// The main window over a workspace root that is missing or cannot be used,
// and the About box's links.
#include <QLabel>
#include <QTest>

#include "app/about_form.h"
#include "main_window_fixture.h"
#include "options/maker_web.h"

namespace plexor::app::testing {
namespace {

// Lets each test choose the workspace root and prepare the disk around it first, since the window
// meets the root while it is being built and shown.
class WorkspaceRootWindowTest : public MainWindowTest {
  protected:
    TFPlexoreFirmWare& start_in(const fs::path& root) {
        // The fixture's own member owns the window, so the returned reference stays good until
        // `window` is replaced or the fixture is destroyed.
        window = std::make_unique<TFPlexoreFirmWare>(ws, root, services);
        window->show();
        QApplication::processEvents();
        return *window;
    }
};

TEST_F(WorkspaceRootWindowTest, RootMissing_CreatedSilently) {
    const fs::path root = exe_dir / "home" / ".local" / "share" / "plexor";

    TFPlexoreFirmWare& main = start_in(root);
    main.close();

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(fs::is_directory(root / "PROJECTS"));
    EXPECT_TRUE(fs::exists(root / "Plexor.xml"));
}

TEST_F(WorkspaceRootWindowTest, RootUnusable_ToldOnceAndClosesCleanly) {
    // A plain file stands where a folder is needed, so creating anything below it fails with the
    // system's "Not a directory", which the message must pass on.
    write_text(exe_dir / "file", "a file where the root's parent belongs");
    const fs::path root = exe_dir / "file" / "plexor";

    TFPlexoreFirmWare& main = start_in(root);
    ASSERT_EQ(messages.messages.size(), 1u);
    // Taken as a copy, because clearing the list below would leave a reference dangling.
    const Message told = messages.messages[0];
    // New Configuration fails as it must, without a second account of why.
    messages.messages.clear();
    button("Btn_Close").click();

    EXPECT_EQ(told.kind, MessageKind::Error);
    EXPECT_EQ(told.slot, 34);
    EXPECT_NE(told.text.find(root.string()), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("Not a directory"), std::string::npos) << told.text;
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindowTest, About_LogoAndAddressOpenTheHomePage) {
    TFPlexoreFirmWare& main = start();
    QDialog& about = *main.form<TFAbout>();
    about.show();
    QApplication::processEvents();

    QTest::mouseClick(about.findChild<QLabel*>(q("Image2")), Qt::LeftButton);
    QTest::mouseClick(about.findChild<QLabel*>(q("Label4")), Qt::LeftButton);
    QTest::keyClick(about.findChild<QLabel*>(q("Label4")), Qt::Key_Space);

    const std::string home = options::home_page_url();
    // Two mouse clicks and one Space key give three entries, so the address label must answer the
    // keyboard as well as the mouse.
    EXPECT_EQ(browser.opened, (std::vector<std::string>{home, home, home}));
    EXPECT_TRUE(about.isVisible());
    about.hide();
}

}  // namespace
}  // namespace plexor::app::testing
