#include "platform/app/SystemBrowser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SystemBrowserTest, OnlyHttpAndHttpsAddressesReachTheLauncher) {
  std::vector<std::string> launched;
  ScopedBrowserLauncher launcher([&](const std::string& url) {
    launched.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"http://www.x", true},        {"https://a.example/path?q=1&r=2", true},
      {"HTTPS://A.EXAMPLE", true},   {"http://", false},
      {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"ftp://host/file", false},    {"www.x", false},
      {"http://a b", false},         {"http://a\nb", false},
      {"http://a;rm -rf", false},    {"", false},
  };
  for (const Case& c : cases) {
    launched.clear();
    EXPECT_EQ(SystemBrowser::openURL(c.url), c.opened) << c.url;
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
      ScopedBrowserLauncher inner([&](const std::string&) { return ++calls > 0; });
      EXPECT_TRUE(SystemBrowser::openURL("http://www.x"));
      EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(SystemBrowser::openURL("http://www.x"));
  }
}

}  // namespace
}  // namespace platform
