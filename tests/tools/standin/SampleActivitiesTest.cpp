// The sample activities the server list announces: each names a banner the
// stand-in's resources hold and a command the client knows.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <boost/json/serialize.hpp>

#include "tools/standin/SampleActivities.h"
#include "tools/standin/Servers.h"

namespace {

// Walks once over the activities built for a fixed site address, checking each entry alone while
// gathering ids, types and command kinds; the kinds and types are judged as whole sets after the
// loop.
TEST(StandinSampleActivities, EachHasItsBannerAndAKnownCommandAndTheKindsAreAllThere) {
  const std::string site = "http://127.0.0.1:8080/";
  const boost::json::array activities = standin::sampleActivities(site);
  const std::filesystem::path banners =
      std::filesystem::path(standin::Servers::defaultResourcesFolder()) / "activity";
  std::set<std::int64_t> ids;
  std::set<std::string> kinds;
  std::set<std::int64_t> types;
  for (const boost::json::value& entry : activities) {
    const boost::json::object& activity = entry.as_object();
    SCOPED_TRACE(boost::json::serialize(activity));
    EXPECT_TRUE(ids.insert(activity.at("id").as_int64()).second) << "ids are unique";
    types.insert(activity.at("type").as_int64());
    const std::string bg(activity.at("bg").as_string());
    // Only a bare file name keeps the path joined below directly inside the banner folder.
    EXPECT_EQ(bg.find('/'), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(banners / bg)) << bg;
    const std::string command(activity.at("cmd").as_string());
    // "win::20" gives "win"; without "::" find returns npos and the whole command is the kind, so
    // an empty command counts as "".
    const std::string kind = command.substr(0, command.find("::"));
    kinds.insert(kind);
    if (kind == "url") {
      EXPECT_EQ(command, "url::" + site);
    }
    if (kind == "win") {
      EXPECT_EQ(command, "win::20") << "the merchant, a known window";
    }
  }
  // Equality works both ways: a kind that no activity uses any more fails, and so does a new one
  // not listed here.
  EXPECT_EQ(kinds, (std::set<std::string>{"", "input", "url", "win"}));
  EXPECT_TRUE(types.count(2) && (types.count(3) || types.count(4))) << "tabs and an offer";
}

}  // namespace
