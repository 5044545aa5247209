// The stand-in's resource server: the sample resources are all served (not
// their README), and byte ranges are answered as a resumable download needs.

#include "tools/standin/WebResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/standin/Servers.h"
#include "tools/standin/WebEndpoint.h"

namespace standin {
namespace {

std::string headerOf(const WebAnswer& answer, const std::string& name) {
  for (const auto& [key, value] : answer.headers) {
    if (key == name) return value;
  }
  return "";
}

TEST(WebResources, RangesAreAnsweredAsResumingNeeds) {
  const std::string file = "0123456789";
  struct Case {
    const char* range;
    int status;
    const char* body;
    const char* contentRange;
  };
  const Case cases[] = {
      {"", 200, "0123456789", ""},
      {"bytes=4-", 206, "456789", "bytes 4-9/10"},
      {"bytes=0-", 206, "0123456789", "bytes 0-9/10"},
      {"bytes=2-4", 206, "234", "bytes 2-4/10"},
      {"bytes=8-99", 206, "89", "bytes 8-9/10"},
      {"bytes=10-", 416, "", "bytes */10"},
      {"bytes=5-3", 200, "0123456789", ""},   // malformed: the whole file
      {"items=1-", 200, "0123456789", ""},    // another unit: the whole file
      {"bytes=-3", 200, "0123456789", ""},    // suffix ranges are not read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const WebAnswer answer = WebResources::rangeAnswer(file, c.range);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body, c.body);
    EXPECT_EQ(headerOf(answer, "Content-Range"), c.contentRange);
  }
}

TEST(WebResources, TheSampleResourcesAreServedUnderTheResourceRoot) {
  WebEndpoint endpoint;
  WebResources resources(endpoint, "/game/res", Servers::defaultResourcesFolder());
  const auto paths = resources.paths();
  for (const char* expected :
       {"images/ui/item/item101.png", "images/ui/equipment/equip101.png", "images/ui/fate/soul37.png",
        "images/ui/jewel/jewel3.png", "images/fight/ani/r1.qy", "images/fight/ani/r2.qy",
        "images/inbetweening/cg1.png"}) {
    EXPECT_NE(std::find(paths.begin(), paths.end(), expected), paths.end()) << expected;
  }
  EXPECT_EQ(std::find(paths.begin(), paths.end(), "README.md"), paths.end());
  EXPECT_EQ(resources.url("images/ui/item/item101.png"),
            endpoint.url("/game/res/images/ui/item/item101.png"));
  // A PNG is a PNG and a pack a zip archive.
  EXPECT_EQ(resources.bytes("images/ui/item/item101.png")->substr(1, 3), "PNG");
  EXPECT_EQ(resources.bytes("images/fight/ani/r1.qy")->substr(0, 2), "PK");
}

}  // namespace
}  // namespace standin
