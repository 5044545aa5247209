// The trends page against fake replies: one "allyLog" at creation; rows in
// log order with their event texts (formats never read a missing argument)
// and tags (contributions apart); the time texts by age; the filters hide
// and re-lay the rows from the top (phone: 8 personnel rows make 276
// points); a failed log leaves the filter line alone; leaving drops the
// request.

#include "guild/UnionTrends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "guild/unionDuty.h"
#include "tests/guild/GuildListFixture.h"
#include "tests/support/LayoutSettled.h"
#include "ui/localizedFormat.h"

namespace {

using guildlisttest::Dict;
using guildlisttest::List;
using guildlisttest::Value;

// The server time every test runs at. Log times are counted back from it, so an age gives the same
// text on any day the tests run.
constexpr std::int64_t kTrendsNow = 1'800'000'000;

// Opens the page in a scene with a fixed server time and leaves its "allyLog" request waiting.
// Each test then hands in its own reply and reads the rows through the page's accessors.
class UnionTrendsTest : public guildlisttest::GuildListFixture {
 protected:
  // The pointer returned is borrowed: page_ keeps the page alive, and a later call replaces it.
  UnionTrends* openPage(Idiom idiom = Idiom::Pad) {
    start(idiom);
    enter("青龙会");
    // Set before any reply is answered, because a row's age is this time less the entry's "ct".
    GameConnection::share().setServer_time(kTrendsNow);
    page_ = UnionTrends::pageWithUnionId(0);
    scene_->addChild(page_, 10);
    advance(0.1);
    return page_.get();
  }

  // An entry of the given age in seconds: age 60 gives a "ct" of 1,799,999,940, and a negative age
  // puts the entry after the server time. The second name is the same in each entry, so a test
  // that needs another one overwrites "n2".
  static Value logEntry(int type, std::int64_t age, const std::string& name = "张三", Value v1 = Value(0)) {
    return Value(Dict{{"ct", kTrendsNow - age}, {"t", type}, {"n1", name}, {"n2", "李四"}, {"v1", v1}});
  }

  // The names of the shown rows, top first.
  std::vector<std::string> shownNames() const {
    // A higher row has the larger y, so y is negated for an ascending sort to put the top row
    // first: 241.5 and 207 become -241.5 and -207. Hidden rows are left out, since their positions
    // say nothing about the layout.
    std::vector<std::pair<float, std::string>> shown;
    for (const Ref<UnionTrendsItem>& row : page_->trendsArray()) {
      if (row->visible()) shown.emplace_back(-row->position().y, row->nameLabel()->string());
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> out;
    for (const auto& [y, name] : shown) out.push_back(name);
    return out;
  }

  // Holds the page after it has left the scene too, so its state can still be read.
  Ref<UnionTrends> page_;
};

TEST_F(UnionTrendsTest, EventTextsAndTagsByType) {
  struct Case {
    int type;
    Value v1;
    std::string text;
    int tag;
  };
  // Comes before the table, whose initialisers already look up the localized texts.
  start(Idiom::Pad);
  // Only type 3 carries the contribution tag. Duty 7 has no name and leaves that argument empty,
  // while type 4 has no text at all yet still counts as personnel.
  const Case cases[] = {
      {1, Value(0), gameui::localizedFormat("union_tab_enter_union", {}), UnionTrends::kPersonnelTag},
      {2, Value(0), gameui::localizedFormat("union_tab_exit_union", {}), UnionTrends::kPersonnelTag},
      {3, Value(500), gameui::localizedFormat("union_tab_proffer_value", {500LL}), UnionTrends::kContribTag},
      {6, Value(2), gameui::localizedFormat("union_tab_duty", {"李四", unionDutyName(2)}),
       UnionTrends::kPersonnelTag},
      {6, Value(7), gameui::localizedFormat("union_tab_duty", {"李四", ""}), UnionTrends::kPersonnelTag},
      {7, Value(0), gameui::localizedFormat("union_tab_kick", {"李四"}), UnionTrends::kPersonnelTag},
      {4, Value(0), "", UnionTrends::kPersonnelTag},
  };
  for (const Case& c : cases) {
    const UnionTrends::EventText event = UnionTrends::eventText(logEntry(c.type, 0, "张三", c.v1));
    EXPECT_EQ(event.text, c.text) << c.type;
    EXPECT_EQ(event.tag, c.tag) << c.type;
  }
  // The table compares two results of the same formatter, so this looks for the number itself in
  // the text.
  EXPECT_NE(UnionTrends::eventText(logEntry(3, 0, "张三", Value(500))).text.find("500"), std::string::npos);
  // A format given no argument shows a placeholder where its conversion
  // stands, never what is not there.
  EXPECT_EQ(gameui::formatText("%d 加入了公会", {}), std::string(gameui::kFormatPlaceholder) + " 加入了公会");
}

TEST_F(UnionTrendsTest, RowsFollowTheLogWithTheirAges) {
  openPage();
  ASSERT_EQ(sent("allyLog").size(), 1u);
  // Page id 0 sends no parameters; a missing "d" and an empty one are both accepted.
  EXPECT_TRUE(platform::get(sent("allyLog")[0], "d").is_null() ||
              platform::dictValue(platform::get(sent("allyLog")[0], "d")).empty());
  struct Age {
    std::int64_t seconds;
    std::string text;
  };
  // The ages sit at the edges of the steps: 59 s is still under a minute and 60 s is 1 minute;
  // 86,399 s is one second short of a day, so 23 whole hours; 2,592,001 s is one second past 30
  // days. An entry 30 s in the future reads like a fresh one.
  const Age ages[] = {
      {59, gameui::localizedText("union_config_one_minute")},
      {60, gameui::localizedFormat("union_config_minute", {1LL})},
      {86'399, gameui::localizedFormat("union_config_hour", {23LL})},
      {2'592'001, gameui::localizedText("union_config_one_month")},
      {-30, gameui::localizedText("union_config_one_minute")},
  };
  List log;
  for (const Age& age : ages) log.push_back(logEntry(1, age.seconds, "p" + std::to_string(age.seconds)));
  ASSERT_TRUE(answer("allyLog", success(Value(log))));
  ASSERT_EQ(page_->trendsArray().size(), 5u);
  // Compared index by index, so this also proves that the rows keep the log's order.
  for (std::size_t n = 0; n < 5; ++n) {
    EXPECT_EQ(page_->trendsArray()[n]->timeLabel()->string(), ages[n].text) << ages[n].seconds;
  }
  EXPECT_TRUE(page_->isSelectedPersonnel());
  EXPECT_TRUE(page_->isSelectedContrib());
  EXPECT_TRUE(page_->personnelSelectedDone()->visible());
}

// On every device, in a page drawn at 0.85 (the smaller phone's window),
// whose labels raise their letters: a row's name, event and time stay apart
// and inside the row, whatever the names' length, and each filter's caption
// starts past its box.
TEST_F(UnionTrendsTest, ARowsCellsAndTheFilterCaptionsStayApartInAShrunkPage) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    enter("青龙会");
    GameConnection::share().setServer_time(kTrendsNow);
    page_ = UnionTrends::pageWithUnionId(0);
    // Scaled before it joins the scene, so that the labels already enter at 0.85.
    page_->setScale(0.85f);
    scene_->addChild(page_, 10);
    advance(0.1);
    // A node's left and right edges in its parent's coordinates, so only siblings can be compared.
    // A width of 100 at scale 0.85 is 85; centred on x 200 it spans 157.5 to 242.5.
    const auto span = [](const VxNode& node) {
      const float width = node.contentSize().width * std::fabs(node.scaleX());
      const float left = node.position().x - node.anchorPoint().x * width;
      return std::pair{left, left + width};
    };
    for (const auto& [box, key] : {std::pair{page_->personnelBox(), "union_tab_personnel"},
                                   std::pair{page_->contribBox(), "union_tab_proffer"}}) {
      ASSERT_NE(box, nullptr);
      const VxLabelTTF* caption = nullptr;
      // The caption is found by its localized text among the page's direct children.
      for (std::uint32_t i = 0; i < page_->children()->count(); ++i) {
        auto* label = dynamic_cast<VxLabelTTF*>(page_->children()->objectAtIndex(i));
        if (label && label->string() == gameui::localizedText(key)) caption = label;
      }
      ASSERT_NE(caption, nullptr) << key;
      EXPECT_GE(span(*caption).first, span(*box).second) << key;
    }
    const std::string wide(15, 'W');
    List log{logEntry(6, 7200, "张三", Value(2)), logEntry(7, 40'000, wide),
             logEntry(3, 60, wide, Value(1200000))};
    // The duty event's text includes the second name, so a longer one widens the event cell. It
    // must be changed before the list is wrapped into the reply.
    log[0].as_object()["n2"] = "司马仲达达";
    ASSERT_TRUE(answer("allyLog", success(Value(log))));
    // No frame drawn: the labels raise their letters as the rows enter the
    // page, and the rows fit their cells to them then.
    for (const Ref<UnionTrendsItem>& row : page_->trendsArray()) {
      SCOPED_TRACE(row->trendsLabel()->string());
      const auto name = span(*row->nameLabel());
      const auto event = span(*row->trendsLabel());
      const auto time = span(*row->timeLabel());
      EXPECT_LT(name.second, event.first);
      EXPECT_LT(event.second, time.first);
      EXPECT_LE(time.second, row->contentSize().width);
    }
    // Drawing changes none of it.
    const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(page_.get());
    director_->drawScene();
    director_->drawScene();
    EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
    page_->removeFromParentAndCleanup(true);
  }
}

TEST_F(UnionTrendsTest, FiltersHideRowsAndLayTheOthersOutFromTheTop) {
  openPage(Idiom::Phone);
  List log;
  for (int n = 0; n < 8; ++n) log.push_back(logEntry(1, 100, "人" + std::to_string(n)));
  // One contribution goes between the second and third personnel rows and the other at the end, so
  // hiding them has to close a gap in the middle as well.
  log.insert(log.begin() + 2, logEntry(3, 100, "捐A", Value(5)));
  log.push_back(logEntry(3, 100, "捐B", Value(9)));
  ASSERT_TRUE(answer("allyLog", success(Value(log))));
  EXPECT_EQ(page_->personnelCount(), 8);
  EXPECT_EQ(page_->contribCount(), 2);
  EXPECT_FLOAT_EQ(page_->listLayer()->contentSize().height, 10 * 34.5f);

  // selectType flips the filter whose box it is given; both start on.
  page_->selectType(page_->contribBox());
  EXPECT_FALSE(page_->isSelectedContrib());
  EXPECT_FALSE(page_->contribSelectedDone()->visible());
  EXPECT_FLOAT_EQ(page_->listLayer()->contentSize().height, 276) << "8 x 34.5";
  std::vector<std::string> personnel;
  for (int n = 0; n < 8; ++n) personnel.push_back("人" + std::to_string(n));
  EXPECT_EQ(shownNames(), personnel);
  // A row's position is its bottom edge, so the top row of a 276 point list lies at 241.5.
  EXPECT_FLOAT_EQ(page_->trendsArray()[0]->position().y, 276 - 34.5f);

  // With both filters off no row is left, and the list keeps the view's height instead of
  // shrinking to nothing.
  page_->selectType(page_->personnelBox());
  EXPECT_TRUE(shownNames().empty());
  EXPECT_FLOAT_EQ(page_->listLayer()->contentSize().height, UnionTrends::viewSize().height);

  // Two rows take only 69 points, less than the view, so its height still holds.
  page_->selectType(page_->contribBox());
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"捐A", "捐B"}));
  EXPECT_FLOAT_EQ(page_->listLayer()->contentSize().height, UnionTrends::viewSize().height);
}

TEST_F(UnionTrendsTest, AFailedLogLeavesTheFilterLineAndLeavingDropsTheRequest) {
  openPage();
  ASSERT_TRUE(answer("allyLog", failure()));
  EXPECT_EQ(page_->trendsPanel(), nullptr);
  EXPECT_TRUE(page_->trendsArray().empty());
  EXPECT_FALSE(page_->personnelSelectedDone()->visible());
  // Must be harmless although the failed reply left neither panel nor rows.
  page_->selectType(page_->personnelBox());  // nothing to lay out

  Ref<UnionTrends> second = UnionTrends::pageWithUnionId(0);
  scene_->addChild(second, 10);
  advance(0.1);
  second->removeFromParentAndCleanup(true);
  // The local reference still holds the second page here, so a null target comes from leaving the
  // scene and not from the page's destruction.
  for (const auto& request : GameConnectionRequest::liveRequests()) EXPECT_EQ(request->target(), nullptr);
}

}  // namespace
