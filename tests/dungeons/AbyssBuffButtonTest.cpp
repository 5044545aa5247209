// The abyss tower's buff marker: made on the floor's map with the count of
// layers the attack buff makes, the spark after a won battle's good report,
// its touches and the description of the buffs.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "dungeons/AbyssBuffButton.h"
#include "engine/nodes/VxLabelFX.h"
#include "tests/dungeons/AbyssFixture.h"
#include "ui/InfoAlert.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"

namespace dungeonstest {
namespace {

using platform::Dict;
using platform::Value;

// Marker and label are looked up by tag at each call and never kept, because entering and leaving
// the abyss adds and removes these nodes. A typical test shows the floor map, writes the marker's
// image, enters with a record, reports a fight, feeds the reply and lets time pass.
class AbyssBuffButtonTest : public AbyssFixture {
 protected:
  // Has to run before enterWith: the marker is made on entering, and without its image none is
  // made.
  void writeBuffImage() { writeSolid(AbyssBuffButton::kImage, 60, 60, vxtest::Rgba{250, 200, 60, 255}); }

  static VxNode* content() { return GameLayer::shared()->content(); }
  // Null when no node has the tag and also when the node with the tag is of another class.
  static AbyssBuffButton* marker() {
    return dynamic_cast<AbyssBuffButton*>(content()->getChildByTag(AbyssManager::kBuffMarkerTag));
  }
  // A missing label reads "(none)", so it cannot be mistaken for a count of "0".
  static std::string countShown() {
    auto* label = dynamic_cast<VxLabelFX*>(content()->getChildByTag(AbyssManager::kBuffLabelTag));
    return label ? label->string() : std::string("(none)");
  }
  // A toast may still be queued or already be on screen, so both are added up.
  static int toasts() {
    return static_cast<int>(gameui::ShowItem::queuedCount()) + gameui::ShowItem::tipsOnScreen();
  }
  // A won battle against the first guard, reported.
  void winAgainstFirstGuard(AbyssManager* manager) {
    // The guard and the result must be set before endFightNpc, which reports the fight. The report
    // stays open until the test answers "deepFight".
    manager->setChooseNpcId(1001);
    FightManager::shared()->setIsWin(true);
    manager->endFightNpc();
  }
};

TEST_F(AbyssBuffButtonTest, TheMarkerShowsTheLayersOfTheAttackBuffAtItsPointOnEachDevice) {
  struct Case {
    const char* what;
    Idiom idiom;
    CGPoint point;
  };
  // The phone's point is the pad's halved: 750 and 625 become 375 and 312.5.
  const Case cases[] = {{"pad", Idiom::Pad, CGPoint{750, 625}},
                        {"phone", Idiom::Phone, CGPoint{375, 312.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showFloorMap(c.idiom);
    writeBuffImage();
    // ATK 150 over "ATK:50|HP:100": 3 layers.
    enterWith(floorRecord(3, {"gd1", "gd2"}));
    ASSERT_NE(marker(), nullptr);
    EXPECT_FALSE(marker()->visible()) << "the marker only takes touches";
    EXPECT_EQ(marker()->position(), c.point);
    EXPECT_EQ(marker()->abyssLayer(), 3);
    EXPECT_EQ(countShown(), "3");
    EXPECT_NE(content()->getChildByTag(AbyssManager::kBuffGlowTag), nullptr);
    // Leaving takes marker and glow off the map.
    AbyssManager::stopAll();
    // Only the abyss has been stopped; the map's content is still there to be searched.
    EXPECT_EQ(content()->getChildByTag(AbyssManager::kBuffMarkerTag), nullptr);
    EXPECT_EQ(content()->getChildByTag(AbyssManager::kBuffGlowTag), nullptr);
  }
}

TEST_F(AbyssBuffButtonTest, AGoodReportJumpsASparkToTheMarkerAndCountsUpWithAToast) {
  showFloorMap();
  writeBuffImage();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  winAgainstFirstGuard(manager);
  // Toasts made so far are cleared, so the one counted below comes from the reply.
  gameui::ShowItem::stopAll();
  // ATK 200 at 50 a layer makes 4 layers. The label shows 3 until the spark lands and 4
  // afterwards.
  answerAction("deepFight", okReply(Dict{{"buff", Dict{{"ATK", 200}}}}));
  EXPECT_EQ(countShown(), "3") << "one less until the spark lands";
  ASSERT_NE(content()->getChildByTag(AbyssManager::kBuffSparkTag), nullptr);
  advance(1.1);
  EXPECT_EQ(content()->getChildByTag(AbyssManager::kBuffSparkTag), nullptr);
  EXPECT_EQ(countShown(), "4");
  EXPECT_EQ(toasts(), 1);

  // A refused report: no spark, no toast, the count as it was.
  gameui::ShowItem::stopAll();
  manager->setChooseNpcId(1002);
  manager->endFightNpc();
  answerAction("deepFight", errorReply(2));
  EXPECT_EQ(content()->getChildByTag(AbyssManager::kBuffSparkTag), nullptr);
  // The same wait as for the good report, so a spark or toast that came late would be noticed too.
  advance(1.1);
  EXPECT_EQ(toasts(), 0);
  EXPECT_EQ(countShown(), "4");
}

TEST_F(AbyssBuffButtonTest, TheCountNeverGoesBelowZeroBeforeTheSparkLands) {
  showFloorMap();
  writeBuffImage();
  Dict record = floorRecord(3, {"gd1", "gd2"});
  // Without a buff there are no attack layers, so the count starts at 0.
  record.erase("buff");
  AbyssManager* manager = enterWith(record);
  EXPECT_EQ(countShown(), "0");
  winAgainstFirstGuard(manager);
  // The reply brings HP but no ATK, so the attack still makes 0 layers. One less would be -1; the
  // label stays at 0 and goes to 1 when the spark lands.
  answerAction("deepFight", okReply(Dict{{"buff", Dict{{"HP", 10}}}}));
  EXPECT_EQ(countShown(), "0");
  advance(1.1);
  EXPECT_EQ(countShown(), "1");
}

TEST_F(AbyssBuffButtonTest, NoImageMakesNoMarkerAndAnEmptySettingTableCountsAPointALayer) {
  showFloorMap();
  enterWith(floorRecord(3, {"gd1", "gd2"}));
  EXPECT_EQ(marker(), nullptr);
  AbyssManager::stopAll();

  writeBuffImage();
  // With the table emptied there is no "ATK:50" to divide by and each point is a layer, so ATK 150
  // gives 150. If the write failed, the old setting would still give 3.
  ASSERT_TRUE(GameDB::shared()->writeDB(Dict{}, "setting"));
  enterWith(floorRecord(3, {"gd1", "gd2"}));
  ASSERT_NE(marker(), nullptr);
  EXPECT_EQ(marker()->abyssLayer(), 150);
}

TEST_F(AbyssBuffButtonTest, ATapOnTheMarkerOpensTheDescriptionAndADragOffItDoesNot) {
  showFloorMap();
  writeBuffImage();
  enterWith(floorRecord(3, {"gd1", "gd2"}));
  AbyssBuffButton* button = marker();
  ASSERT_NE(button, nullptr);
  const CGSize size = button->contentSize();
  const CGPoint middle = button->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  // 40 past the right edge at half height, in the button's own coordinates, then converted to the
  // world coordinates that touches use.
  const CGPoint outside = button->convertToWorldSpace(CGPoint{size.width + 40, size.height / 2});

  send(platform::TouchPhase::Began, middle);
  EXPECT_TRUE(button->isTouch());
  EXPECT_FLOAT_EQ(button->scale(), AbyssBuffButton::kPressedScale);
  // Leaving the button cancels the press at once: the scale goes back before the finger is lifted,
  // and the later end of the touch opens nothing.
  send(platform::TouchPhase::Moved, outside);
  EXPECT_FALSE(button->isTouch());
  EXPECT_FLOAT_EQ(button->scale(), 1.0f);
  send(platform::TouchPhase::Ended, outside);
  EXPECT_TRUE(onScene<gameui::InfoAlert>().empty());

  tap(middle);
  EXPECT_FLOAT_EQ(button->scale(), 1.0f);
  // Exactly one pop-up, so the cancelled drag before left none behind and the tap did not open
  // two.
  EXPECT_EQ(onScene<gameui::InfoAlert>().size(), 1u);
}

TEST_F(AbyssBuffButtonTest, TheDescriptionListsEachKnownBuffInGreenAndTheCount) {
  // Keys ending in _P show their value with a percent sign, the others as a plain number. SPD
  // stands for a key the description does not know, placed between known ones to show that those
  // after it are still listed.
  const std::string markup = AbyssBuffButton::describeBuffs(
      Value(Dict{{"ATK", 150}, {"HP_P", 5}, {"SPD", 9}, {"ATK_P", 3}, {"HP", 40}}), 3);
  for (const char* part : {"+150#00ff00#18#0|", "+5%#00ff00#18#0|", "+3%#00ff00#18#0|", "+40#00ff00#18#0|",
                           "3#00ff00#20#0|", "^1*", "^2*", "^8*"}) {
    EXPECT_NE(markup.find(part), std::string::npos) << part;
  }
  // A comma before each entry but the first, the unknown one included (the
  // texts around the list may hold commas of their own).
  const auto commas = [](const std::string& text) {
    std::size_t n = 0;
    // The comma takes several bytes in UTF-8, but no match can begin inside it, so stepping on by
    // one byte counts each comma once.
    for (std::size_t at = text.find("，"); at != std::string::npos; at = text.find("，", at + 1)) ++n;
    return n;
  };
  const std::string one = AbyssBuffButton::describeBuffs(Value(Dict{{"ATK", 150}}), 3);
  // Five entries need four commas and a single entry needs none. Subtracting cancels the commas in
  // the surrounding text, which both descriptions share.
  EXPECT_EQ(commas(markup) - commas(one), 4u);
  // No other number in this description ends in 9, so a match could only be the SPD value.
  EXPECT_EQ(markup.find("9#00ff00"), std::string::npos) << "an unknown buff shows no value";

  // No buff: attack and health at 0 percent.
  const std::string none = AbyssBuffButton::describeBuffs(Value(), 0);
  EXPECT_NE(none.find("+0%#00ff00#18#0|"), std::string::npos);
  EXPECT_NE(none.find("0#00ff00#20#0|"), std::string::npos);
}

// The description as the pop-up draws it: its lines, top to bottom, each the
// glyphs of one pen height joined. No markup code shows ("^1", "#00ff00",
// "|"): the title stands alone, the buffs follow their caption, the count and
// the rule have lines of their own.
TEST_F(AbyssBuffButtonTest, TheDescriptionDrawsItsRowsWithoutMarkupCodes) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    showFloorMap(idiom);
    writeBuffImage();
    Dict record = floorRecord(3, {"gd1", "gd2"});
    record["buff"] = Dict{{"ATK", 150}, {"HP_P", 5}};
    enterWith(record);
    AbyssBuffButton* button = marker();
    ASSERT_NE(button, nullptr);
    button->showMessageBox();
    gameui::StringSprite* text = nullptr;
    // A std::function, because the lambda has to call itself. The flag is passed by value, so it
    // holds only below an InfoAlert, and StringSprites elsewhere on the scene are ignored. If the
    // alert held several, the last one visited would be taken.
    const std::function<void(VxNode*, bool)> find = [&](VxNode* at, bool inAlert) {
      if (!at) return;
      inAlert = inAlert || dynamic_cast<gameui::InfoAlert*>(at);
      if (auto* found = dynamic_cast<gameui::StringSprite*>(at); found && inAlert) text = found;
      for (std::uint32_t i = 0; at->children() && i < at->children()->count(); ++i)
        find(dynamic_cast<VxNode*>(at->children()->objectAtIndex(i)), inAlert);
    };
    find(scene_.get(), false);
    ASSERT_NE(text, nullptr) << "the description";
    // Sorted from the greatest height down, which puts the top line first. Glyphs share a line
    // only if their heights are exactly equal, and they are joined in layout order.
    std::map<float, std::string, std::greater<>> byHeight;
    for (const gameui::GlyphPlacement& glyph : text->layout().glyphs)
      byHeight[glyph.position.y] += glyph.glyph;
    std::vector<std::string> lines;
    for (const auto& [y, line] : byHeight) lines.push_back(line);
    // Asserted, not merely expected, because the lines are read by index below.
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find_first_of("^#|*"), std::string::npos) << line;
    }
    EXPECT_EQ(lines[0], "深渊之力");
    // rfind from position 0 can match only at the start, so this tests how the line begins.
    EXPECT_EQ(lines[1].rfind("当前加成", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("攻击+150"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("已叠加"), std::string::npos) << lines[1];
    const auto count = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.rfind("已叠加", 0) == 0; });
    ASSERT_NE(count, lines.end()) << "the count on a line of its own";
    EXPECT_EQ(*count, "已叠加 3 层");
    // The line after the count is read next, so the count must not be the last one.
    ASSERT_NE(count + 1, lines.end());
    EXPECT_EQ((count + 1)->rfind("每战胜", 0), 0u) << *(count + 1);
    // Leaves the abyss so that the second device starts with a new map and marker.
    AbyssManager::stopAll();
  }
  // No buff yet: both at nought, one comma between them and none before.
  const std::string none = AbyssBuffButton::describeBuffs(Value(), 0);
  EXPECT_NE(none.find("+0%#00ff00#18#0|，"), std::string::npos) << none;
  // A comma directly before the attack text would mean that the first entry had been given one.
  EXPECT_EQ(none.find("|，" + gameui::localizedText("abyss_buff_des_attack")), std::string::npos) << none;
}

TEST_F(AbyssBuffButtonTest, TheDescriptionReadsTheBuffKeysWithoutCase) {
  struct Case {
    const char* key;
    const char* asWritten;
  };
  for (const Case& c : {Case{"atk", "ATK"}, Case{"Atk_p", "ATK_P"}, Case{"hp", "HP"}, Case{"hP_P", "HP_P"},
                        Case{"ATK", "ATK"}}) {
    SCOPED_TRACE(c.key);
    const std::string markup = AbyssBuffButton::describeBuffs(Value(Dict{{c.key, 40}, {"spd", 9}}), 2);
    // The unknown key changes case as well, so the whole texts can be compared.
    EXPECT_EQ(markup, AbyssBuffButton::describeBuffs(Value(Dict{{c.asWritten, 40}, {"SPD", 9}}), 2));
    // Two descriptions that both left the buff out would also be equal, so its value must be seen.
    EXPECT_NE(markup.find("40"), std::string::npos) << markup;
  }
}

}  // namespace
}  // namespace dungeonstest
