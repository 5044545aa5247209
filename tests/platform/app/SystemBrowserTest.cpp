/*
 * Checks the path of a web address from a link's text to the program that opens it.
 * addressForLink() tidies the text, openURL() filters the address and hands it to the current
 * launcher, and the default launcher starts xdg-open. Most tests swap in a launcher of their own,
 * so no browser starts; the last one runs the real launcher against a stub script on PATH. Failure
 * shows in two ways: a false answer when the start fails, or a later callback when the opener
 * itself ends badly.
 */
#include "platform/app/SystemBrowser.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

TEST(SystemBrowserTest, OnlyHttpHttpsAndMailtoAddressesReachTheLauncher) {
  std::vector<std::string> launched;
  ScopedBrowserLauncher launcher([&](const std::string& url) {
    launched.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opened;
  };
  // Schemes match in either letter case and need something after them. Spaces, line breaks and ";"
  // make an address refused.
  const Case cases[] = {
      {"http://www.x", true},        {"https://a.example/path?q=1&r=2", true},
      {"HTTPS://A.EXAMPLE", true},   {"http://", false},
      {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"ftp://host/file", false},    {"www.x", false},
      {"http://a b", false},         {"http://a\nb", false},
      {"http://a;rm -rf", false},    {"", false},
      {"mailto:help@a.example", true}, {"MAILTO:x", true},
      {"mailto:", false},            {"mailto:a b", false},
  };
  for (const Case& c : cases) {
    launched.clear();
    EXPECT_EQ(SystemBrowser::openURL(c.url), c.opened) << c.url;
    // The answer alone is not enough: a refused address must not have reached the launcher either.
    EXPECT_EQ(launched.size(), c.opened ? 1u : 0u) << c.url;
    if (c.opened && !launched.empty()) {
      EXPECT_EQ(launched[0], c.url);
    }
  }
}

TEST(SystemBrowserTest, TheLauncherIsPutBackAndAFailingOneReportsIt) {
  {
    ScopedBrowserLauncher failing([](const std::string&) { return false; });
    EXPECT_FALSE(SystemBrowser::openURL("http://www.x"));
    {
      int calls = 0;
      // Counts the call and answers true, since the count is then at least 1.
      ScopedBrowserLauncher inner([&](const std::string&) { return ++calls > 0; });
      EXPECT_TRUE(SystemBrowser::openURL("http://www.x"));
      EXPECT_EQ(calls, 1);
    }
    // Launchers nest: the end of the inner one brings back the failing one, not the default.
    EXPECT_FALSE(SystemBrowser::openURL("http://www.x"));
  }
}

TEST(SystemBrowserTest, ALinkTextLosesControlCharactersAndGetsHttpOnlyWithoutAScheme) {
  struct Case {
    const char* text;
    std::optional<std::string> address;
  };
  const Case cases[] = {
      {"www.a.example/page", "http://www.a.example/page"},
      {"http://a.example", "http://a.example"},
      {"https://a.example/x?y=1", "https://a.example/x?y=1"},
      {"HTTPS://A.EXAMPLE", "HTTPS://A.EXAMPLE"},
      {"mailto:help@a.example", "mailto:help@a.example"},
      {"localhost:8080/x", "http://localhost:8080/x"},
      {"a.example:81", "http://a.example:81"},
      {"ht\ttp\r\n://a.\x7f" "example\n", "http://a.example"},
      {"\x01www.a.example", "http://www.a.example"},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"ftp://host/file", std::nullopt},
      {"about:blank", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"java\tscript:alert(1)", std::nullopt},
      {"", std::nullopt},
      {"\r\n\t", std::nullopt},
      {"http:", std::nullopt},
      {"http:/a", std::nullopt},
      {"a b.example", std::nullopt},
  };
  // Control characters go before the scheme is judged. "java\tscript:alert(1)" thus becomes
  // "javascript:alert(1)" and is refused; judged first, the tab would hide the scheme.
  for (const Case& c : cases) {
    EXPECT_EQ(SystemBrowser::addressForLink(c.text), c.address) << c.text;
  }
}

TEST(SystemBrowserTest, TheOpenerGetsTheAddressAsOneArgumentUnchanged) {
  // Full of characters a shell would act on. The address must stay one element of the argument
  // list, with nothing quoted, split or expanded.
  const std::string address = "http://a.example/?q=$(id)&r=`id`;x|y'\"";
  EXPECT_EQ(SystemBrowser::openerArguments(address), (std::vector<std::string>{"xdg-open", address}));
  // The default launcher itself refuses what is not openable, so that no
  // text starting with "-" becomes an option of the opener.
  EXPECT_FALSE(SystemBrowser::defaultLauncher("--help"));
  EXPECT_FALSE(SystemBrowser::defaultLauncher("file:///etc/passwd"));
}

// The default opener is found on PATH: a folder whose "xdg-open" exits with
// `status` stands first on it for the test's life.
class OpenerOnPath {
 public:
  explicit OpenerOnPath(int status) {
    const auto opener = dir_.path() / "xdg-open";
    // The temporary stream closes at the end of this statement, so the script is complete, and no
    // longer open for writing, before it can be run.
    std::ofstream(opener) << "#!/bin/sh\nexit " << status << "\n";
    ::chmod(opener.c_str(), 0755);
    const char* path = std::getenv("PATH");
    // Copied, because the setenv() below may invalidate the pointer from getenv().
    saved_ = path ? path : "";
    ::setenv("PATH", (dir_.path().string() + ":" + saved_).c_str(), 1);
  }
  ~OpenerOnPath() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
  vxtest::TempDir dir_;
  std::string saved_;
};

// An opener that finds no browser (xdg-open's exit 3) is reported after it
// has started; one that opened the page is not. Without any opener the
// start itself fails.
TEST(SystemBrowserTest, AnOpenerThatEndsInFailureIsReportedAfterItsStart) {
  for (const int status : {3, 0}) {
    OpenerOnPath opener(status);
    // Shared with the callback, which runs at some later time and so must keep the promise alive
    // itself.
    auto failed = std::make_shared<std::promise<void>>();
    std::future<void> reported = failed->get_future();
    ASSERT_TRUE(SystemBrowser::openURL("http://127.0.0.1:1/sdk/paypage?order=1", [failed] {
      failed->set_value();
    })) << status;
    // For a failure, 30 seconds is only an upper limit, as the wait ends with the report. For exit
    // 0 the full 2 seconds pass, since the test has to see that no report comes.
    const bool report =
        reported.wait_for(std::chrono::seconds(status == 0 ? 2 : 30)) == std::future_status::ready;
    EXPECT_EQ(report, status != 0) << "the opener's exit " << status;
  }
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  // With an empty folder as the whole PATH no xdg-open can be found, so the start itself fails.
  vxtest::TempDir empty;
  ::setenv("PATH", empty.path().c_str(), 1);
  bool called = false;
  EXPECT_FALSE(SystemBrowser::openURL("http://127.0.0.1:1/", [&called] { called = true; }));
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(called) << "a failed start answers false and reports nothing else";
}

}  // namespace
}  // namespace platform
