// The software options dialog, and the main window's check for a newer version.
#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/new_project_form.h"
#include "app/soft_options_form.h"
#include "common/atomic_file.h"
#include "form_test_support.h"
#include "options/maker_web.h"
#include "options/version_check.h"
#include "platform/http_client.h"
#include "support/files.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"

namespace plexor::app::testing {
namespace {

using platform::HttpRequest;
using platform::HttpResult;

// Answers every request at once with the body it is given, from whatever
// thread asks.
class FixedHttp final : public platform::HttpClient {
  public:
    // With `ok` false the client plays a failed request: get() then gives status 0, an empty body
    // and the error "refused", whatever body was passed.
    explicit FixedHttp(std::string body, bool ok = true) : body_(std::move(body)), ok_(ok) {}
    // May run on another thread than the test's, so the body and the list of URLs are touched only
    // under the mutex.
    HttpResult get(const HttpRequest& request, std::stop_token) override {
        const std::lock_guard lock(mutex_);
        urls_.push_back(request.url);
        return HttpResult{ok_, ok_ ? 200 : 0, ok_ ? body_ : "", ok_ ? "" : "refused"};
    }
    // Changes the body for later requests, so that one running window can be told first of a newer
    // version and then of an older one.
    void answer(std::string body) {
        const std::lock_guard lock(mutex_);
        body_ = std::move(body);
    }
    // Returns a copy, since a reference would outlive the lock while get() may still append.
    std::vector<std::string> urls() const {
        const std::lock_guard lock(mutex_);
        return urls_;
    }

  private:
    // Mutable so that the const urls() can lock it.
    mutable std::mutex mutex_;
    std::string body_;
    bool ok_;
    std::vector<std::string> urls_;
};

// Holds every request until the test opens the gate (or the caller stops).
class GatedHttp final : public platform::HttpClient {
  public:
    HttpResult get(const HttpRequest&, std::stop_token stop) override {
        // Counted before the wait, so a test can see that the request has arrived while it is
        // still held.
        ++calls;
        std::unique_lock lock(mutex_);
        // Ends when the gate is open or when a stop is requested; without the stop token, a caller
        // that gives up would hang here.
        gate_.wait(lock, stop, [this] { return open_; });
        return HttpResult{true, 200, "VER. 2.301", ""};
    }
    void open() {
        {
            // The flag is set under the mutex, so it cannot change between the waiter's look at it
            // and its going to sleep, which would lose the wake-up.
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        gate_.notify_all();
    }
    // Atomic because the test reads it while a request thread may be counting.
    std::atomic<int> calls = 0;

  private:
    std::mutex mutex_;
    // The wait that takes a stop token exists only in condition_variable_any, not in
    // condition_variable.
    std::condition_variable_any gate_;
    bool open_ = false;
};

// The real client, sent to the test's loopback server instead of the maker's.
class LoopbackHttp final : public platform::HttpClient {
  public:
    explicit LoopbackHttp(std::string origin) : origin_(std::move(origin)), client_(limits()) {}
    // Swaps the origin and keeps the rest: maker_origin() + "/home/x" becomes origin_ + "/home/x".
    // The path and query that reach the loopback server are those the program asked for.
    HttpResult get(const HttpRequest& request, std::stop_token stop) override {
        const std::string maker = options::maker_origin();
        // The added "/" keeps out a host whose name merely begins like the maker's. Any other URL
        // fails here and is not sent.
        if (!request.url.starts_with(maker + "/"))
            return HttpResult{false, 0, "", "not for the maker's server: " + request.url};
        HttpRequest local = request;
        local.url = origin_ + request.url.substr(maker.size());
        return client_.get(local, stop);
    }

  private:
    // Static because the constructor calls it to build client_, before the object is complete.
    static platform::HttpLimits limits() {
        platform::HttpLimits limits;
        // A proxy set in the environment could otherwise take the requests meant for the loopback
        // server.
        limits.environment_proxy = false;
        return limits;
    }
    std::string origin_;
    platform::CurlHttpClient client_;
};

// The colour does not matter, as the tests compare only sizes. ASSERT leaves this function alone,
// not the calling test.
void write_bmp(const fs::path& file, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP")) << file;
}

// Holds one main window together with the folder, the workspace and the fake services it is built
// on. A test writes its files and sets `http` first, calls start(), and then plays the user
// through open_options().
class SoftOptionsTest : public ::testing::Test, protected FakeGuiServices {
  protected:
    // Destroys the window while the services, workspace and folder it was given still exist.
    void TearDown() override { window.reset(); }

    // A further call plays a restart of the program: the files in the folder stay, everything in
    // memory is new.
    TFPlexoreFirmWare& start() {
        // The old window goes first because it works on `ws`, which the next line replaces.
        window.reset();
        ws = workspace::Workspace{};
        // Picks up the client as it is now, so `http` has to be set before start().
        services.http = http;
        window = std::make_unique<TFPlexoreFirmWare>(ws, folder.path(), services);
        window->show();
        QApplication::processEvents();
        return *window;
    }

    void write_settings(bool internet, bool update, const char* language = "English") {
        write_text(folder / "Plexor.xml",
                   std::string("<Conf_Settings><lastlang><language>") + language +
                       "</language></lastlang><lastinternet><enable_internet>" +
                       (internet ? "1" : "0") + "</enable_internet><enable_update>" +
                       (update ? "1" : "0") + "</enable_update></lastinternet></Conf_Settings>\n");
    }
    // An empty file is enough to put a language on the list; texts it does not give stay in the
    // built-in English.
    void write_language(const char* name, const std::string& lines = "") {
        write_text(folder / "LANGUAGE" / (std::string(name) + ".lng"), lines);
    }

    // Opens the options from the main window; `script` plays the user.
    int open_options(const std::function<void(TFSoftOptions&)>& script) {
        // -1 stands for no dialog at all, distinct from Rejected (0) and Accepted (1).
        int result = -1;
        // The cast relies on the options dialog being the only one opened while this script is
        // set.
        dialogs.script = [&](QDialog& dialog) { script(static_cast<TFSoftOptions&>(dialog)); };
        // The click returns when the dialog has ended, with `script` already run, so the result
        // can be read on the next line.
        window->findChild<QAbstractButton*>(q("Btn_Opz"))->click();
        result = dialogs.shown.empty() ? -1 : dialogs.shown.back()->result();
        // The stored function refers to the parameter `script`, which ends with this call.
        dialogs.script = {};
        return result;
    }

    template <class Widget>
    static Widget& child(QWidget& parent, const char* name) {
        auto* found = parent.findChild<Widget*>(q(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static QString label_text(QWidget& parent, const char* name) {
        return child<QLabel>(parent, name).text();
    }
    // Asks for the widget's own flag. isVisible() would also be false for a widget on a tab that
    // is not in front.
    static bool shown(QWidget& parent, const char* name) {
        return !child<QWidget>(parent, name).isHidden();
    }

    test_support::TempFolder folder;
    workspace::Workspace ws;
    // Not owned. The client has to live as long as a request of the window can use it.
    platform::HttpClient* http = nullptr;
    // Declared last, so it is destroyed before the workspace and the folder.
    std::unique_ptr<TFPlexoreFirmWare> window;
};

// The folder has neither settings nor languages, so this is the dialog with its defaults.
TEST_F(SoftOptionsTest, Showing_SizeTabsAndFirstPage) {
    start();
    open_options([&](TFSoftOptions& form) {
        EXPECT_EQ(form.size(), QSize(509, 373));
        // Equal limits mean that the user cannot resize the dialog.
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        auto& tabs = child<QTabWidget>(form, "PC_Options");
        // Ends the script if the count differs, as the checks below use the tab numbers.
        ASSERT_EQ(tabs.count(), 3);
        EXPECT_EQ(tabs.currentWidget()->objectName(), q("TS_Language"));
        EXPECT_EQ(tabs.tabText(0), q("Language"));
        EXPECT_EQ(tabs.tabText(1), q("Connection Options"));
        EXPECT_EQ(tabs.tabText(2), q("Software Settings"));
        EXPECT_EQ(form.windowTitle(), q("Software Options"));
        EXPECT_EQ(label_text(form, "L_Sel_Lang"), q("Selected Language : English"));
        // No language file: one empty page and no paging.
        EXPECT_EQ(label_text(form, "L_Page_Lang"), q("Page 1 / 1"));
        EXPECT_FALSE(shown(form, "Btn_Prev"));
        EXPECT_FALSE(shown(form, "Btn_Next"));
        EXPECT_FALSE(shown(form, "L_L1"));
        EXPECT_FALSE(shown(form, "LL_Check_Update"));
    });
}

// A page has six places, so seven languages make two pages: six names on the first and one on the
// second.
TEST_F(SoftOptionsTest, SevenLanguages_PreviousAndNextPageThroughThem) {
    // Written out of order on purpose, as the list is expected in alphabetical order.
    for (const char* name :
         {"Nederlands", "Dansk", "English", "Espanol", "Francais", "Italiano", "Deutsch"}) {
        write_language(name);
    }
    start();

    open_options([&](TFSoftOptions& form) {
        EXPECT_EQ(label_text(form, "L_Page_Lang"), q("Page 1 / 2"));
        EXPECT_FALSE(shown(form, "Btn_Prev"));
        EXPECT_TRUE(shown(form, "Btn_Next"));
        const char* first_page[] = {"Dansk",   "Deutsch",  "English",
                                    "Espanol", "Francais", "Italiano"};
        for (int k = 0; k < 6; ++k) {
            // The labels are numbered from 1: k = 0 is L_L1 and k = 5 is L_L6.
            const std::string name = "L_L" + std::to_string(k + 1);
            EXPECT_TRUE(shown(form, name.c_str())) << name;
            EXPECT_EQ(label_text(form, name.c_str()), q(first_page[k])) << name;
        }

        child<QPushButton>(form, "Btn_Next").click();

        EXPECT_EQ(label_text(form, "L_Page_Lang"), q("Page 2 / 2"));
        EXPECT_TRUE(shown(form, "L_L1"));
        EXPECT_EQ(label_text(form, "L_L1"), q("Nederlands"));
        // Page 2 fills only place 1; the first and last of the unused places stand for the rest,
        // name and flag alike.
        for (const char* hidden : {"L_L2", "L_L6", "I_L2", "I_L6"})
            EXPECT_FALSE(shown(form, hidden)) << hidden;
        EXPECT_TRUE(shown(form, "Btn_Prev"));
        EXPECT_FALSE(shown(form, "Btn_Next"));

        child<QPushButton>(form, "Btn_Prev").click();

        EXPECT_EQ(label_text(form, "L_Page_Lang"), q("Page 1 / 2"));
        EXPECT_TRUE(shown(form, "L_L6"));
    });
}

// In alphabetical order Dansk has place 1, Deutsch place 2 and English place 3, which gives the
// numbers of the labels below.
TEST_F(SoftOptionsTest, Flags_OwnPictureElseDefaultElseNoneLabelStays) {
    for (const char* name : {"Dansk", "Deutsch", "English"})
        write_language(name);
    write_bmp(folder / "LANGUAGE" / "Dansk.bmp", 40, 30);
    write_bmp(folder / "LANGUAGE" / "DefaultFlag.bmp", 20, 10);
    write_bmp(folder / "LANGUAGE" / "English.bmp", 96, 64);  // larger than its place
    // This file exists but cannot be decoded. That hides the flag: the default picture stands in
    // for a missing file, not for a broken one.
    write_text(folder / "LANGUAGE" / "Deutsch.bmp", "not a picture");
    start();

    open_options([&](TFSoftOptions& form) {
        EXPECT_EQ(child<QLabel>(form, "I_L1").pixmap().size(), QSize(40, 30));
        EXPECT_FALSE(shown(form, "I_L2"));  // a picture that cannot be read
        EXPECT_TRUE(shown(form, "L_L2"));
        // 96 x 64 is halved to 48 x 32, keeping its proportions, while the 40 x 30 picture above
        // fits and keeps its size.
        EXPECT_EQ(child<QLabel>(form, "I_L3").pixmap().size(), QSize(48, 32));
    });
    // With its own file gone, Deutsch gets the default flag at the next opening, without a
    // restart.
    fs::remove(folder / "LANGUAGE" / "Deutsch.bmp");
    open_options([&](TFSoftOptions& form) {
        EXPECT_EQ(child<QLabel>(form, "I_L2").pixmap().size(), QSize(20, 10));
    });
    fs::remove(folder / "LANGUAGE" / "DefaultFlag.bmp");
    // Answering No lets the click below raise its question without switching the language.
    messages.answer = false;
    open_options([&](TFSoftOptions& form) {
        EXPECT_FALSE(shown(form, "I_L2"));
        EXPECT_TRUE(shown(form, "L_L2"));
        EXPECT_TRUE(shown(form, "I_L1"));
        QTest::mouseClick(&child<QLabel>(form, "I_L1"), Qt::LeftButton);  // the flag answers too
    });
    // A single question shows that the flag is clickable as well as the name beside it.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Do you want to change the Language from English to Dansk?");
}

// A German file for the switch: a few texts of the main window, of the
// options and of another form.
constexpr const char* kGerman =
    "\xEF\xBB\xBF[Deutsch]\r\n"
    "STR0001 = Schritt 1\r\n"
    "STR0100 = Neue Konfiguration anlegen\r\n"
    "STR0302 = Sprache\r\n"
    "STR0304 = Gew\xC3\xA4hlte Sprache : \xC2\xB6\r\n"
    "STR0305 = Seite \xC2\xB6\r\n"
    "STR0313 = Abbrechen\r\n"
    "STR0316 = M\xC3\xB6"
    "chten Sie die Sprache von \xC2\xB6\r\n"
    "STR0317 = \xC2\xB6 auf \xC2\xB6\r\n"
    "STR0318 = \xC2\xB6 umstellen?\r\n";

// A switch takes effect in every form at once, while the dialog is still open, but the stored
// setting waits for OK. The two are checked separately.
TEST_F(SoftOptionsTest, LanguageClicked_QuestionThenEveryFormSwitchesSettingKept) {
    write_language("Deutsch", kGerman);
    write_language("English");
    TFPlexoreFirmWare& main = start();

    open_options([&](TFSoftOptions& form) {
        // Deutsch sorts before English, so L_L1 is Deutsch and L_L2 is English.
        QTest::mouseClick(&child<QLabel>(form, "L_L1"), Qt::LeftButton);

        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].kind, MessageKind::Question);
        EXPECT_EQ(messages.messages[0].text,
                  "Do you want to change the Language from English to Deutsch?");
        EXPECT_EQ(main.findChild<QLabel*>(q("L_Step_1"))->text(), q("Schritt 1"));
        EXPECT_EQ(main.form<TFNew_Project>()->windowTitle(), q("Neue Konfiguration anlegen"));
        EXPECT_EQ(child<QTabWidget>(form, "PC_Options").tabText(0), q("Sprache"));
        EXPECT_EQ(label_text(form, "L_Sel_Lang"), QString::fromUtf8("Gewählte Sprache : Deutsch"));
        EXPECT_EQ(label_text(form, "L_Page_Lang"), q("Seite 1 / 1"));
        // Still the old value: the texts have changed, but the choice has not been confirmed.
        EXPECT_EQ(ws.Software_Settings.language, "English");
        // The toolkit's own buttons follow, where the system has its German.
        const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
        // Qt's German catalogue is not installed on every system, so its text is checked only
        // where the file is found.
        if (fs::exists(fs::path(QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()) /
                       "qtbase_de.qm")) {
            EXPECT_EQ(yes, q("&Ja"));
        }

        // Asked again, now in German, from the language in use.
        QTest::mouseClick(&child<QLabel>(form, "L_L2"), Qt::LeftButton);
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[1].text,
                  "M\xC3\xB6"
                  "chten Sie die Sprache von Deutsch auf English umstellen?");
        EXPECT_EQ(main.findChild<QLabel*>(q("L_Step_1"))->text(), q("Step 1"));
        // Back in English the German catalogue must be out of use again; translate() then returns
        // its source text.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), q("&Yes"));

        // Back to German, so that OK has a change to store.
        QTest::mouseClick(&child<QLabel>(form, "L_L1"), Qt::LeftButton);
        child<QPushButton>(form, "Btn_OK").click();
    });

    EXPECT_EQ(ws.Software_Settings.language, "Deutsch");
    // The choice has to reach the settings file too, not just the workspace in memory.
    EXPECT_NE(test_support::read_file(folder / "Plexor.xml").find("<language>Deutsch</language>"),
              std::string::npos);
}

// The mouse, Enter and Space each raise the question once and each gets No, which makes three
// questions and no switch.
TEST_F(SoftOptionsTest, LanguageQuestionAnsweredNo_NothingChanges) {
    write_language("Deutsch", kGerman);
    TFPlexoreFirmWare& main = start();
    messages.answer = false;

    open_options([&](TFSoftOptions& form) {
        QTest::mouseClick(&child<QLabel>(form, "L_L1"), Qt::LeftButton);
        EXPECT_EQ(messages.messages.size(), 1u);
        // The keyboard chooses a language as the mouse does: Tab reaches the
        // name, Enter or Space chooses it.
        auto& name = child<QLabel>(form, "L_L1");
        EXPECT_EQ(name.focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(&name, Qt::Key_Return);
        QTest::keyClick(&name, Qt::Key_Space);

        EXPECT_EQ(messages.messages.size(), 3u);
        EXPECT_EQ(main.findChild<QLabel*>(q("L_Step_1"))->text(), q("Step 1"));
        EXPECT_EQ(label_text(form, "L_Sel_Lang"), q("Selected Language : English"));
        // OK after a refused switch stores the language still in use.
        child<QPushButton>(form, "Btn_OK").click();
    });

    EXPECT_EQ(ws.Software_Settings.language, "English");
}

// Cancel discards the setting but does not turn the texts back, so until the restart the window
// shows German while the setting says English.
TEST_F(SoftOptionsTest, LanguageSwitchedThenCancel_TextsStayNextStartUsesOldLanguage) {
    write_language("Deutsch", kGerman);
    TFPlexoreFirmWare& main = start();

    const int result = open_options([&](TFSoftOptions& form) {
        QTest::mouseClick(&child<QLabel>(form, "L_L1"), Qt::LeftButton);
        child<QPushButton>(form, "Btn_Cancel").click();
    });

    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(main.findChild<QLabel*>(q("L_Step_1"))->text(), q("Schritt 1"));
    EXPECT_EQ(ws.Software_Settings.language, "English");
    open_options([&](TFSoftOptions& form) {
        // The sentence is in the language shown, German, but the name in it is the stored setting.
        EXPECT_EQ(label_text(form, "L_Sel_Lang"), QString::fromUtf8("Gewählte Sprache : English"));
        child<QPushButton>(form, "Btn_Cancel").click();
    });
    // Closing the window writes the settings file, which has to name the old language.
    main.close();
    EXPECT_NE(test_support::read_file(folder / "Plexor.xml").find("<language>English</language>"),
              std::string::npos);
    start();
    // Goes through `window` because start() has destroyed the window that `main` refers to.
    EXPECT_EQ(window->findChild<QLabel*>(q("L_Step_1"))->text(), q("Step 1"));
}

TEST_F(SoftOptionsTest, Ok_StoresTheFourTicksAndTheTimerFollowsBothInternetTicks) {
    const struct {
        bool internet;
        bool update;
        bool jump;
        bool auto_size;
    } cases[] = {
        {false, false, true, false},
        {true, false, false, true},
        {false, true, true, true},  // the update tick is kept while its box is disabled
        {true, true, false, false},
    };
    // One window serves all four rounds, so each round has to overwrite what the one before it
    // stored.
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.internet << c.update << c.jump << c.auto_size);

        const int result = open_options([&](TFSoftOptions& form) {
            // The update box first: it takes a tick only while enabled.
            child<QCheckBox>(form, "CB_En_Con").setChecked(true);
            child<QCheckBox>(form, "CB_Update").setChecked(c.update);
            child<QCheckBox>(form, "CB_En_Con").setChecked(c.internet);
            child<QCheckBox>(form, "CB_Soft_Set_Jump_Table").setChecked(c.jump);
            child<QCheckBox>(form, "CB_DoubleClick_Auto_Size").setChecked(c.auto_size);
            EXPECT_EQ(child<QCheckBox>(form, "CB_Update").isEnabled(), c.internet);
            EXPECT_EQ(child<QCheckBox>(form, "CB_Update").isChecked(), c.update);
            // The button needs both ticks. In the third row the update tick is set, but its box
            // and this button are disabled.
            EXPECT_EQ(child<QPushButton>(form, "Btn_Check_Update").isEnabled(),
                      c.internet && c.update);
            child<QPushButton>(form, "Btn_OK").click();
        });

        EXPECT_EQ(result, QDialog::Accepted);
        const workspace::SoftwareSettings& s = ws.Software_Settings;
        EXPECT_EQ(s.enable_internet, c.internet);
        EXPECT_EQ(s.enable_update, c.update);
        EXPECT_EQ(s.enable_jump_field_tables, c.jump);
        EXPECT_EQ(s.Double_Click_Auto_Size, c.auto_size);
        // Reads the file back and compares the whole structure, so a setting lost in writing is
        // noticed too.
        EXPECT_EQ(workspace::read_settings(folder / "Plexor.xml").settings, s);
        EXPECT_EQ(window->update_timer().isActive(), c.internet && c.update);
    }
}

// A stored update tick is shown even while its box is disabled; otherwise opening the dialog and
// pressing OK would lose it.
TEST_F(SoftOptionsTest, Showing_TicksFromTheSettingsCancelKeepsThem) {
    write_settings(false, true);
    start();

    open_options([&](TFSoftOptions& form) {
        EXPECT_FALSE(child<QCheckBox>(form, "CB_En_Con").isChecked());
        EXPECT_TRUE(child<QCheckBox>(form, "CB_Update").isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "CB_Update").isEnabled());
        EXPECT_FALSE(child<QPushButton>(form, "Btn_Check_Update").isEnabled());
        // A change for Cancel to discard; had it been stored, both flags would be set and the
        // timer below would run.
        child<QCheckBox>(form, "CB_En_Con").setChecked(true);
        child<QPushButton>(form, "Btn_Cancel").click();
    });

    EXPECT_FALSE(ws.Software_Settings.enable_internet);
    EXPECT_FALSE(window->update_timer().isActive());
}

// The timer runs only with both flags set, but its period of 60000 ms, one minute, is there in all
// four cases.
TEST_F(SoftOptionsTest, Timer_AtStartUpEnabledExactlyWithBothFlagsOkAgainKeepsItsPeriod) {
    const bool flags[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& [internet, update] : flags) {
        SCOPED_TRACE(::testing::Message() << internet << update);
        write_settings(internet, update);

        start();

        EXPECT_EQ(window->update_timer().isActive(), internet && update);
        EXPECT_EQ(window->update_timer().interval(), 60000);
    }

    // The last row had both flags set, so the timer is running here. Starting it again would give
    // it a new id; the same id shows that OK did not begin the minute anew.
    const int running = window->update_timer().timerId();
    open_options([&](TFSoftOptions& form) { child<QPushButton>(form, "Btn_OK").click(); });
    EXPECT_EQ(window->update_timer().timerId(), running);
}

// 2.301 counts as newer and 2.205 does not. The failed request carries the highest number, 9.999,
// to show that its body is not used.
TEST_F(SoftOptionsTest, CheckButton_ServerAnswers_LinkOrNoUpdate) {
    const struct {
        const char* answer;
        bool ok;
        bool link;
    } cases[] = {
        {"VER. 2.301", true, true},
        {"VER. 2.205", true, false},
        {"VER. 0.000", true, false},
        {"VER. 9.999", false, false},  // a failed request
    };
    write_settings(true, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        FixedHttp client(c.answer, c.ok);
        http = &client;
        start();

        open_options([&](TFSoftOptions& form) {
            auto& check = child<QPushButton>(form, "Btn_Check_Update");
            QLabel& result = child<QLabel>(form, "LL_Check_Update");
            check.click();
            // Checked straight after the click, before any event is handled: the button stays
            // disabled until the answer is in, so a second check cannot be started with it.
            EXPECT_FALSE(check.isEnabled());
            EXPECT_EQ(result.text(), q("Checking for Update..."));

            // Runs the event loop until the answer has come back to the dialog.
            QTRY_VERIFY(check.isEnabled());

            EXPECT_FALSE(result.isHidden());
            if (c.link) {
                EXPECT_EQ(
                    result.text().toStdString(),
                    options::link_anchor(options::download_page_url(),
                                         "New Version Available. Click Here for more Details"));
                // Plays the click on the link; the fake browser only records the address.
                emit result.linkActivated(QString::fromStdString(options::download_page_url()));
            } else {
                EXPECT_EQ(result.text(), q("No Update Available"));
            }
            child<QPushButton>(form, "Btn_Cancel").click();
        });

        // One click makes exactly one request.
        EXPECT_EQ(client.urls(), std::vector<std::string>{options::version_request().url});
        EXPECT_EQ(browser.opened, c.link ? std::vector<std::string>{options::download_page_url()}
                                         : std::vector<std::string>{});
        // The fake browser outlives the restart in the next round, so its record has to be emptied
        // here.
        browser.opened.clear();
        // `client` ends with this round, so the window that uses it must go first.
        window.reset();
    }
}

// Uses the real HTTP client against a local server, so the request travels over a socket and the
// wait is a real one.
TEST_F(SoftOptionsTest, CheckButton_SlowServer_WindowsKeepWorkingWhileItAnswers) {
    test_support::LoopbackHttpServer server;
    server.answer(test_support::LoopbackHttpServer::response(200, "VER. 2.301"));
    // Set before the click, so the answer cannot slip out before the checks made during the wait.
    server.hold();
    LoopbackHttp client(server.origin());
    http = &client;
    write_settings(true, true);
    start();

    open_options([&](TFSoftOptions& form) {
        auto& check = child<QPushButton>(form, "Btn_Check_Update");
        check.click();
        QTRY_VERIFY(server.waiting());

        // The server has the request and holds its answer: events still flow.
        bool ticked = false;
        // This timer can fire only if the window's thread is back in its event loop; a request
        // made on that thread would block it.
        QTimer::singleShot(0, &form, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        EXPECT_FALSE(check.isEnabled());
        EXPECT_EQ(label_text(form, "LL_Check_Update"), q("Checking for Update..."));

        server.release();
        QTRY_VERIFY(check.isEnabled());
        EXPECT_TRUE(label_text(form, "LL_Check_Update").contains(q("New Version Available")));
        child<QPushButton>(form, "Btn_Cancel").click();
    });

    // Looks at the request as the server received it, down to the query and the protocol version.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].starts_with(
        "GET /home/download/GetversionSW.asp?nomesw=DA48213 HTTP/1.0\r\n"));
}

TEST_F(SoftOptionsTest, PeriodicCheck_NewerThenNot_LinkShownThenHiddenEveryTwoHours) {
    FixedHttp client("VER. 2.301");
    http = &client;
    write_settings(true, true);
    TFPlexoreFirmWare& main = start();
    QLabel& link = child<QLabel>(main, "LL_Update");

    // Called directly, so the test need not wait a minute for the timer.
    main.Timer_UpdateTimer();

    EXPECT_FALSE(main.update_timer().isActive());  // stopped while the server is asked
    QTRY_VERIFY(!link.isHidden());
    EXPECT_EQ(link.text().toStdString(),
              options::link_anchor(options::download_page_url(),
                                   "New Version Available. Click Here for more Details"));
    EXPECT_TRUE(main.update_timer().isActive());
    // After a check the period grows from one minute to 2 x 60 x 60 x 1000 = 7200000 ms, two
    // hours.
    EXPECT_EQ(main.update_timer().interval(), 7200000);
    emit link.linkActivated(QString::fromStdString(options::download_page_url()));
    EXPECT_EQ(browser.opened, std::vector<std::string>{options::download_page_url()});

    // An older version on the next check has to take back the link that the first one showed.
    client.answer("VER. 2.205");
    main.Timer_UpdateTimer();

    QTRY_VERIFY(link.isHidden());
    // Waits for the timer to run again, which shows that the second check has finished too.
    QTRY_VERIFY(main.update_timer().isActive());
    EXPECT_EQ(client.urls().size(), 2u);
}

// The gate holds the first check open while a second is attempted and the flags are cleared, so
// both happen in the middle of a request.
TEST_F(SoftOptionsTest, PeriodicCheck_RunningOne_NoSecondAndFlagsClearedMeanwhileKeepItOff) {
    GatedHttp client;
    http = &client;
    write_settings(true, true);
    TFPlexoreFirmWare& main = start();

    main.Timer_UpdateTimer();
    // The first request is still held, so this call must not start another.
    main.Timer_UpdateTimer();
    open_options([&](TFSoftOptions& form) {
        child<QCheckBox>(form, "CB_En_Con").setChecked(false);
        child<QPushButton>(form, "Btn_OK").click();
    });
    client.open();

    // The answer is still shown although the internet was switched off while it was under way.
    QTRY_VERIFY(!child<QLabel>(main, "LL_Update").isHidden());
    EXPECT_EQ(client.calls.load(), 1);
    // The flags count as they are when the check ends, not as they were when it began, so the
    // timer stays off.
    EXPECT_FALSE(main.update_timer().isActive());
}

TEST_F(SoftOptionsTest, WindowClosedWhileChecking_EndsWithoutWaitingForTheServer) {
    GatedHttp client;  // never opened: only the stop ends the request
    http = &client;
    write_settings(true, true);
    start();
    window->Timer_UpdateTimer();
    // Waits until the request is really held; otherwise the window could close with nothing to
    // stop.
    QTRY_COMPARE(client.calls.load(), 1);

    // Has to stop the request and then return. Waiting for an answer here would hang the test, as
    // the gate stays shut.
    window.reset();

    EXPECT_EQ(client.calls.load(), 1);
}

}  // namespace
}  // namespace plexor::app::testing
