// The daily activities window on the pad and both retina phones, judged by
// the layout check's probe on the sample world's daily rows: the first tab of
// three rows with their statuses, and the free tab of seven rows, scrolling. Each screen leaves its picture
// under <build>/test-output/layout/<device>/daily-*.png.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/vxMissingImages.h"
#include "platform/image/PngCodec.h"
#include "tests/events/DailyFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tools/standin/SampleWorld.h"

namespace {

class DailyPanelLayoutTest : public eventstest::DailyFixture,
                             public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    DailyFixture::SetUp();
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    DailyFixture::TearDown();
  }

  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    advance(0.5);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("daily-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(roots, &pixels_, std::string_view(GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) ADD_FAILURE() << "missing picture " << picture;
    missing_.clear();
  }

  // On the pad, where a row is drawn at its own size, every shown row's name
  // stands on whole pixels: a label's picture placed half a pixel off is
  // drawn soft. (A phone draws its rows 1.1 times their size, so their
  // pictures are resampled wherever they stand.)
  void namesOnWholePixels(DailyPanel* panel, int type) {
    if (GetParam().idiom != platform::DeviceProfile::Idiom::Pad) return;
    const std::vector<DailyItem*> rows = panel->rows(type);
    EXPECT_FALSE(rows.empty());
    for (DailyItem* row : rows) {
      VxLabelTTF* name = row->nameLabel();
      ASSERT_NE(name, nullptr);
      const CGPoint corner = name->convertToWorldSpace(CGPoint{0, 0});
      const float x = corner.x * static_cast<float>(scale_);
      const float y = corner.y * static_cast<float>(scale_);
      EXPECT_NEAR(x, std::round(x), 0.01f) << name->string();
      EXPECT_NEAR(y, std::round(y), 0.01f) << name->string();
    }
  }

  // The sample world's daily groups, as the game's static data brings them:
  // each tab's rows by id, with their names, descriptions and tips.
  static void sampleDailyRows() {
    static const std::optional<standin::SampleWorld> world = standin::SampleWorld::load();
    ASSERT_TRUE(world);
    const boost::json::value* daily = world->table("daily");
    ASSERT_TRUE(daily && daily->is_object());
    for (const auto& [tab, rows] : daily->as_object()) {
      ASSERT_TRUE(rows.is_array()) << tab;
      platform::Dict group;
      for (const platform::Value& row : rows.as_array()) {
        group[platform::stringValue(platform::get(row, "id"))] = row;
      }
      ASSERT_TRUE(GameDB::shared()->writeDB(group, "daily_" + std::string(tab)));
    }
  }

  std::set<std::string> missing_;
};

TEST_P(DailyPanelLayoutTest, TheDailyWindowFitsTheDevice) {
  player(30, kAllFunctions, true);
  ASSERT_NO_FATAL_FAILURE(sampleDailyRows());
  DailyPanel* panel = openDaily(GetParam().idiom, GetParam().tall);
  ASSERT_NE(panel, nullptr);
  answer("actiInfo", fullInfo());
  check("challenges", {panel});
  namesOnWholePixels(panel, 1);
  tapNode(panel->tab(4));
  ASSERT_NE(panel->tabContent(4), nullptr);
  check("free", {panel});
  namesOnWholePixels(panel, 4);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, DailyPanelLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
