// The version texts, the decision on the server's answer and the request.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/product.h"
#include "options/maker_web.h"
#include "options/version_check.h"

namespace plexor::options {
namespace {

// The cases together fix the order of the steps: cut at the first blank, trim, keep five
// characters, drop the second of them, read the rest as an integer. "VER. 2.301" becomes "2.301",
// then "2301", and gives 2301. "VER. 10.000" is cut to "10.00", becomes "1.00" and gives -1, so a
// major number of two digits does not convert.
TEST(ConvVersion, Texts_ToNumbers) {
    const struct {
        std::string_view text;
        // -1 means that the text holds no version. 0 is a real result, from "VER. 0.000", and must
        // stay distinct from it.
        std::int32_t expected;
    } cases[] = {
        {"VER. 2.301", 2301},
        {"2.205", 2205},
        {"VER. 2.2059", 2205},     // only five characters after the blank count
        {"VER.   2.301  ", 2301},  // trimmed after the blank
        {"VER. 0.000", 0},
        {"ver. 3.999", 3999},
        {"A B 2.301", -1},    // the text after the first blank is "B 2.301"
        {"VER. 10.000", -1},  // "1.00" is no number
        {"VER. 3.1", -1},     // fewer than five characters
        {"", -1},
        {"VER.", -1},  // no blank: the whole text, too short
        {"VER. abcde", -1},
        {"VER. 2,301", 2301},   // the second character is dropped, whatever it is
        {"VER. x.1A0", 0x1A0},  // integer text takes a hexadecimal prefix
        {"VER. 2.30 ", -1},     // trailing blank trimmed: four characters left
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Conv_Version(c.text), c.expected) << '"' << c.text << '"';
    }
}

// The one-argument form compares with the built-in version, which the cases place at 2205: 2206 is
// newer, 2205 and 2204 are not. White space around the answer has to go before the conversion. In
// "  VER. 3.000" the first blank would otherwise be the leading one, and the five characters kept
// would be "VER. " instead of the number.
TEST(IsNewerVersion, Answers_AgainstTheBuiltInVersion) {
    const struct {
        std::string_view answer;
        bool newer;
    } cases[] = {
        {"VER. 2.301", true},
        {"VER. 2.206", true},
        {"  VER. 3.000\r\n", true},
        {"VER. 2.205", false},  // equal
        {"VER. 2.204", false},  // older
        {"VER. 1.999", false},
        {"VER. 0.000", false},
        {"ver. 0.000", false},
        {" Ver. 0.000 \n", false},
        {"", false},
        {" \r\n\t", false},
        {"<html>garbage</html>", false},
        {"VER. 10.000", false},  // -1
        {"VER. 3.1", false},     // -1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_newer_version(c.answer), c.newer) << '"' << c.answer << '"';
    }
}

// The second argument takes the place of the built-in version. "2.x" is too short and converts to
// -1, so a bare comparison of 9999 with -1 would report an update; the unreadable side has to be
// ruled out first.
TEST(IsNewerVersion, BuiltInVersionThatIsNoNumber_NeverNewer) {
    EXPECT_FALSE(is_newer_version("VER. 9.999", "2.x"));
}

TEST(VersionRequest, UrlAndHeaders) {
    const platform::HttpRequest request = version_request();

    EXPECT_EQ(request.url, "https://" + std::string(Maker_Web_Host) +
                               "/home/download/GetversionSW.asp?nomesw=DA48213");
    // An ASSERT, because the lines below index the headers and would read past the end of a
    // shorter list.
    ASSERT_EQ(request.headers.size(), 2u);
    EXPECT_EQ(request.headers[0].name, "Accept");
    EXPECT_EQ(request.headers[0].value,
              "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(request.headers[1].name, "User-Agent");
    EXPECT_EQ(request.headers[1].value, "Mozilla/3.0 (compatible; Indy Library)");
}

// Answers every request with one fixed result and keeps the requests.
class FixedClient final : public platform::HttpClient {
  public:
    explicit FixedClient(platform::HttpResult result) : result_(std::move(result)) {}
    // The stop token is ignored, since the fixed result is returned at once. The lock guards urls
    // against calls from several threads.
    platform::HttpResult get(const platform::HttpRequest& request, std::stop_token) override {
        const std::lock_guard lock(mutex_);
        urls.push_back(request.url);
        return result_;
    }
    // Read directly by the test, without the lock, so look at it only after the check has
    // returned.
    std::vector<std::string> urls;

  private:
    std::mutex mutex_;
    platform::HttpResult result_;
};

// The case "failed with a body" carries a text that would count as newer, 2301 against 2205. It
// must still give false, which shows that the ok flag decides before the body is looked at.
TEST(CheckVersion, ClientResults_FailureCountsAsEmptyAnswer) {
    const struct {
        const char* name;
        platform::HttpResult result;
        bool newer;
    } cases[] = {
        {"newer", {true, 200, "VER. 2.301", ""}, true},
        {"same", {true, 200, "VER. 2.205", ""}, false},
        {"failed with a body", {false, 500, "VER. 2.301", "status 500"}, false},
        {"no connection", {false, 0, "", "could not connect"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedClient client(c.result);

        EXPECT_EQ(Check_Version(client), c.newer);
        // Comparing the whole list also shows that a failed request is not tried a second time.
        EXPECT_EQ(client.urls, std::vector<std::string>{version_request().url});
    }
}

TEST(MakerWeb, Addresses_FromTheOneHostOverHttps) {
    const std::string origin = "https://" + std::string(Maker_Web_Host);

    EXPECT_EQ(maker_origin(), origin);
    EXPECT_EQ(home_page_url(), origin + "/HOME/default.asp?frompg=DA48213");
    EXPECT_EQ(download_page_url(), origin + "/Home/download/download.asp#ZA48213");
}

// Target and text are both escaped: a bare quote in the target would end the href attribute early,
// and a bare < in the text would open a tag.
TEST(MakerWeb, LinkAnchor_TargetQuotedTextEscaped) {
    EXPECT_EQ(link_anchor("https://h/p#Z", "Click Here"),
              "<a href=\"https://h/p#Z\">Click Here</a>");
    EXPECT_EQ(
        link_anchor("https://h/?a=1&b=\"2\"", "<b>New & better</b>"),
        "<a href=\"https://h/?a=1&amp;b=&quot;2&quot;\">&lt;b&gt;New &amp; better&lt;/b&gt;</a>");
}

}  // namespace
}  // namespace plexor::options
