// The hero panels' small widgets: the power plates and their digits (zero,
// a seven-digit number from the plate's x, a negative number), the weapon and
// fate buttons, the attribute sheet's lines and groups, and its slide when
// taps come quicker than the slide.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/PlayerDataHelper.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/FunctionButton.h"
#include "heroes/PowerSprite.h"
#include "heroes/RoleDescribetion.h"
#include "net/GameConnection.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/LayoutSettled.h"
#include "tests/ui/OverlayFixture.h"

namespace {

using platform::Dict;

// Shared ground for the widget tests. They start the stage for a device, drive a widget on scene_,
// and read the result back from its nodes, so a number is judged by the sprites on show and not by
// a stored value.
class HeroWidgetsTest : public vxtest::OverlayFixture {
 protected:
  // Set in the constructor because gtest runs it before SetUp, so the flag already holds when the
  // base fixture sets itself up.
  HeroWidgetsTest() { bundleResources_ = true; }

  void startOn(const vxtest::DeviceCase& device) { start(device.idiom, device.tall); }

  // The digit sprites of a plate's number, left to right, as the digits
  // their cells hold, and the left edge of the first one in plate space.
  struct ShownNumber {
    // Stays empty when the plate has no number, or when its holder has anything but one child; a
    // comparison with the expected digits then fails instead of crashing.
    std::string digits;
    float left = 0;
  };
  // Goes from the plate's holder to its single child, the row, and collects the row's sprites.
  // Each digit is worked out from the part of the strip its sprite shows.
  static ShownNumber shownNumber(PowerPlate& plate) {
    ShownNumber shown;
    VxSprite* holder = plate.digits();
    if (!holder || !holder->children() || holder->children()->count() != 1) return shown;
    auto* row = dynamic_cast<VxNode*>(holder->children()->objectAtIndex(0));
    std::vector<VxSprite*> glyphs;
    for (std::uint32_t i = 0; row && row->children() && i < row->children()->count(); ++i) {
      if (auto* glyph = dynamic_cast<VxSprite*>(row->children()->objectAtIndex(i))) glyphs.push_back(glyph);
    }
    // The order of the children need not be the reading order, so the sprites are sorted by x
    // before the digits are joined.
    std::sort(glyphs.begin(), glyphs.end(),
              [](VxSprite* a, VxSprite* b) { return a->position().x < b->position().x; });
    for (VxSprite* glyph : glyphs) {
      const CGRect rect = glyph->textureRect();
      // Takes the strip as equal cells running from 0 upward, so the cell's index is the digit.
      // The added 0.5 rounds before the cast cuts off the fraction: in cells 15 wide, an x of 105
      // gives 7.5, cut to 7.
      shown.digits += static_cast<char>('0' + static_cast<int>(rect.origin.x / rect.size.width + 0.5f));
    }
    if (!glyphs.empty()) {
      // The sprite's origin goes out to world space and back into the plate's, so the offsets of
      // the holder and the row between them are counted and the result compares directly with the
      // expected x.
      const CGPoint world = glyphs.front()->convertToWorldSpace(CGPoint{0, 0});
      shown.left = plate.convertToNodeSpace(world).x;
    }
    return shown;
  }
};

// A fixture of its own for the cases run once per device; the plain tests on HeroWidgetsTest pick
// their devices themselves.
class HeroWidgetsDeviceTest : public HeroWidgetsTest,
                              public ::testing::WithParamInterface<vxtest::DeviceCase> {};

TEST_P(HeroWidgetsDeviceTest, PowerPlateShowsTheNumberFromItsXWithNegativesAsZero) {
  startOn(GetParam());
  const bool pad = GetParam().idiom == Idiom::Pad;
  const float cell = pad ? 15.0f : 7.5f, height = pad ? 25.0f : 12.5f, from = pad ? 185.0f : 92.5f;
  Ref<Cbe> plate = Cbe::node();
  scene_->addChild(plate);
  // Seven digits must end inside the frame: on the pad 185 + 7 * 15 = 290, on the phone 92.5 + 7 *
  // 7.5 = 145.
  ASSERT_GT(plate->contentSize().width, from + 7 * cell) << "the frame holds seven digits";
  EXPECT_EQ(plate->digits(), nullptr) << "nothing before the first number";
  struct Case {
    std::int32_t value;
    const char* digits;
  };
  // One plate takes all the values in turn, growing from one digit to seven and shrinking again,
  // so glyphs left over from a longer number would show up in a later case.
  for (const Case& c : {Case{0, "0"}, Case{1234567, "1234567"}, Case{-5, "0"}, Case{90, "90"}}) {
    SCOPED_TRACE(c.value);
    plate->updatePower(c.value);
    VxSprite* holder = plate->digits();
    ASSERT_NE(holder, nullptr);
    // Counted from the expected text, not from the value: -5 is shown as "0" and takes one cell,
    // while 1234567 takes seven, 105 points on the pad.
    const auto count = static_cast<float>(std::string(c.digits).size());
    EXPECT_FLOAT_EQ(holder->contentSize().width, cell * count);
    EXPECT_FLOAT_EQ(holder->contentSize().height, height);
    EXPECT_FLOAT_EQ(holder->position().x, from);
    EXPECT_FLOAT_EQ(holder->position().y, plate->contentSize().height / 3);
    const ShownNumber shown = shownNumber(*plate);
    EXPECT_EQ(shown.digits, c.digits);
    EXPECT_NEAR(shown.left, from, 0.01f) << "the first digit starts at the plate's x";
    int numbers = 0;
    for (std::uint32_t i = 0; i < plate->children()->count(); ++i) {
      if (static_cast<VxNode*>(plate->children()->objectAtIndex(i))->tag() == PowerPlate::kDigitsTag)
        ++numbers;
    }
    EXPECT_EQ(numbers, 1) << "each number replaces the last";
  }
  plate->removeFromParentAndCleanup(true);
}

// Two digits in cells 20 high come to 30 x 20 on the pad, so each cell is 15 wide; on the phone
// both measures are halved.
TEST_P(HeroWidgetsDeviceTest, DigitsOfAStripTakeTheCellHeightHalvedOnThePhone) {
  startOn(GetParam());
  const bool pad = GetParam().idiom == Idiom::Pad;
  Ref<VxSprite> level = makePowerDigits("images/ui/num/num-1.png", 12, 20);
  EXPECT_FLOAT_EQ(level->contentSize().width, pad ? 30.0f : 15.0f);
  EXPECT_FLOAT_EQ(level->contentSize().height, pad ? 20.0f : 10.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, HeroWidgetsDeviceTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName{});

TEST_F(HeroWidgetsTest, PowerSpriteFollowsThePowerNotificationOnlyOnStage) {
  start(Idiom::Pad);
  // The 0 expected after the notification rests on there being no player helper, so that is made
  // certain first.
  ASSERT_EQ(PlayerDataHelper::shared(), nullptr);
  Ref<PowerSprite> plate = PowerSprite::node();
  plate->updatePower(77);
  scene_->addChild(plate);
  EXPECT_EQ(shownNumber(*plate).digits, "77");
  GameConnection::post(kPlayerDataHelper_Event_Update_Power);
  EXPECT_EQ(shownNumber(*plate).digits, "0") << "the total power, 0 without a player";
  // A number other than 0 is set before the plate leaves the stage. If it still listened, the next
  // post would turn 55 into 0. The Ref keeps the plate alive after its removal.
  plate->updatePower(55);
  plate->removeFromParentAndCleanup(true);
  GameConnection::post(kPlayerDataHelper_Event_Update_Power);
  EXPECT_EQ(shownNumber(*plate).digits, "55") << "off the stage it follows nothing";
}

TEST_F(HeroWidgetsTest, FunctionButtonsCarryTheirIconAndKeepTheirTextOnAnAbsentOne) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    struct Case {
      Ref<FunctionButton> button;
      std::int32_t func;
      bool icon;
    };
    // A button whose func has no icon: it must still have the plate's size and take a text like
    // the others.
    Ref<FunctionButton> other = FunctionButton::node();
    other->setFunc(3);
    for (Case& c : std::array<Case, 3>{Case{FunctionButton::makeWeapon(), 1, true},
                                       Case{FunctionButton::makeFate(), 2, true}, Case{other, 3, false}}) {
      FunctionButton& button = *c.button;
      EXPECT_EQ(button.func(), c.func);
      EXPECT_EQ(button.priority(), FunctionButton::kTouchPriority);
      EXPECT_FLOAT_EQ(button.touchScale(), 1.1f);
      // The plate gives the size: 190 x 36 points on the pad, half on the phone.
      EXPECT_FLOAT_EQ(button.contentSize().width, pad ? 190.0f : 95.0f);
      EXPECT_FLOAT_EQ(button.contentSize().height, pad ? 36.0f : 18.0f);
      // Entering, leaving and entering again runs the button's entry twice, which the count of
      // icons below depends on.
      scene_->addChild(c.button);
      scene_->removeChild(c.button, true);
      scene_->addChild(c.button);
      auto* icon = dynamic_cast<VxSprite*>(button.getChildByTag(FunctionButton::kIconTag));
      ASSERT_EQ(icon != nullptr, c.icon) << c.func;
      if (icon) {
        EXPECT_FLOAT_EQ(icon->position().x, icon->boundingBox().size.width / 2) << "against the left edge";
        EXPECT_LE(icon->boundingBox().size.height, button.contentSize().height);
        int icons = 0;
        for (std::uint32_t i = 0; i < button.children()->count(); ++i) {
          if (static_cast<VxNode*>(button.children()->objectAtIndex(i))->tag() == FunctionButton::kIconTag)
            ++icons;
        }
        EXPECT_EQ(icons, 1) << "entering again adds no second icon";
      }
      EXPECT_EQ(button.infoLabel(), nullptr);
      // Three inputs are kept apart here. An absent text makes no label, and leaves an existing
      // label and its string as they were; an empty text does replace the string.
      button.setInfo(std::nullopt);
      EXPECT_EQ(button.infoLabel(), nullptr);
      button.setInfo("青锋剑 5级");
      button.setInfo(std::nullopt);
      ASSERT_NE(button.infoLabel(), nullptr);
      EXPECT_EQ(button.infoLabel()->string(), "青锋剑 5级");
      EXPECT_FLOAT_EQ(button.infoLabel()->position().x, pad ? 61.0f : 30.5f);
      EXPECT_FLOAT_EQ(button.infoLabel()->position().y, button.contentSize().height / 2);
      EXPECT_FLOAT_EQ(button.infoLabel()->scale(), pad ? 1.0f : 0.5f);
      button.setInfo("");
      EXPECT_EQ(button.infoLabel()->string(), "");
      c.button->removeFromParentAndCleanup(true);
    }
  }
}

// On a phone, a button whose panel shrinks once its line was set (raising
// the line's letters) narrows the line to the plate's room then, not at its
// first frame: drawing moves nothing.
TEST_F(HeroWidgetsTest, AFunctionButtonsLineFitsItsPlateBeforeItIsDrawn) {
  start(Idiom::Phone);
  auto panel = VxNode::node();
  scene_->addChild(panel);
  Ref<FunctionButton> button = FunctionButton::makeWeapon();
  panel->addChild(button);
  button->setInfo("青锋剑 15级");
  VxLabelTTF* line = button->infoLabel();
  ASSERT_NE(line, nullptr);
  // Read before the panel shrinks, so the check after setScale proves that the letters really were
  // raised and the width check is not passed for want of a change.
  const float letters = line->fontSize();
  panel->setScale(0.5f);
  ASSERT_GT(line->fontSize(), letters) << "the letters were not raised";
  const CGSize size = button->contentSize();
  // The room runs from the line's x to a third of the plate's height short of its right edge. With
  // a plate of 95 x 18 and the line at 30.5, that is 95 - 30.5 - 6 = 58.5 points.
  const float room = size.width - line->position().x - size.height / 3;
  EXPECT_LE(line->contentSize().width * line->scaleX(), room + 0.01f) << "past the plate's round end";
  // The layout is recorded after the shrink and compared after one visit; a fit put off until
  // drawing would appear as a change.
  const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(button.get());
  scene_->visit();
  EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
  panel->removeFromParentAndCleanup(true);
}

// The sheet's labels, bottom up.
std::vector<VxLabelTTF*> sheetLines(RoleDescribetion& sheet) {
  std::vector<VxLabelTTF*> lines;
  for (std::uint32_t i = 0; sheet.children() && i < sheet.children()->count(); ++i) {
    if (auto* label = dynamic_cast<VxLabelTTF*>(sheet.children()->objectAtIndex(i))) lines.push_back(label);
  }
  // The tests index this list by height: the lowest line is 0 and the title, being highest, is
  // last. The pointers belong to the current fill, so the list is taken anew after each
  // showAttribute.
  std::sort(lines.begin(), lines.end(),
            [](VxLabelTTF* a, VxLabelTTF* b) { return a->position().y < b->position().y; });
  return lines;
}

TEST_F(HeroWidgetsTest, AttributeSheetShowsThreeGroupsWithIntegerPercentages) {
  start(Idiom::Pad);
  Ref<RoleDescribetion> sheet = RoleDescribetion::showDescribetion();
  EXPECT_FLOAT_EQ(sheet->contentSize().width, 180);
  EXPECT_FLOAT_EQ(sheet->contentSize().height, 540);
  scene_->addChild(sheet);
  // The values mix integers, a fraction and a string on purpose: 12.7 is shown as 12.0% and "4" as
  // 4.0%. Attributes left out, such as the one behind lines[16], are shown as 0.
  const Dict attributes{{"STR", 10}, {"MP", 3}, {"MPS", 5}, {"HIT", 12}, {"CRI", 12.7}, {"COB", "4"}};
  sheet->showAttribute(attributes);
  std::vector<VxLabelTTF*> lines = sheetLines(*sheet);
  ASSERT_EQ(lines.size(), 22u) << "21 lines and the title";
  // Bottom up: entries 20 to 12, a gap, 11 to 6, a gap, 5 to 0, the title.
  EXPECT_EQ(lines[0]->string(), "连击  4.0%");
  // The first line is at 30 and the steps are 20. Nine lines reach 190, a skipped step puts the
  // next group at 230 to 330, another puts the last at 370 to 470, and the title skips 490 to
  // stand at 510.
  EXPECT_FLOAT_EQ(lines[0]->position().y, 30);
  EXPECT_EQ(lines[4]->string(), "暴击  12.0%") << "a percentage is read as an integer";
  EXPECT_EQ(lines[8]->string(), "命中  12.0%");
  EXPECT_FLOAT_EQ(lines[8]->position().y, 190);
  EXPECT_EQ(lines[9]->string(), "士气回复  0");
  EXPECT_FLOAT_EQ(lines[9]->position().y, 230);
  EXPECT_EQ(lines[10]->string(), "初始士气  5");
  EXPECT_FLOAT_EQ(lines[14]->position().y, 330);
  EXPECT_EQ(lines[15]->string(), "士气  3");
  EXPECT_FLOAT_EQ(lines[15]->position().y, 370);
  EXPECT_EQ(lines[16]->string(), "生命  0");
  EXPECT_EQ(lines[20]->string(), "力量  10");
  EXPECT_FLOAT_EQ(lines[20]->position().y, 470);
  EXPECT_EQ(lines[21]->string(), "属性");
  EXPECT_FLOAT_EQ(lines[21]->position().y, 510) << "a step over where the next line would go";
  for (VxLabelTTF* line : lines) EXPECT_FLOAT_EQ(line->position().x, 20);
  // A second fill replaces the lines.
  sheet->showAttribute(platform::Value{});
  EXPECT_EQ(sheetLines(*sheet).size(), 22u);
  EXPECT_EQ(sheetLines(*sheet)[20]->string(), "力量  0");
  sheet->removeFromParentAndCleanup(true);
}

TEST_F(HeroWidgetsTest, AttributeTextsWithoutASeparatorAddNoLineButKeepTheGroupGaps) {
  start(Idiom::Phone);
  Ref<RoleDescribetion> sheet = RoleDescribetion::showDescribetion();
  EXPECT_FLOAT_EQ(sheet->contentSize().width, 80);
  EXPECT_FLOAT_EQ(sheet->contentSize().height, 277.5f);
  std::array<std::string, 21> texts;
  // Each text is an attribute's key and its label, with an optional third part "%" for a
  // percentage. The index in the label tells which entries were left out.
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = "STR|第" + std::to_string(i);
  texts[12] = "STR";       // no separator: no line, the gap stays
  texts[6] = "";           // none either
  texts[3] = "STR|a|%|x";  // four parts: no line
  texts[0] = "STR|甲|%";
  sheet->showAttributeLines(Dict{{"STR", 7}}, texts);
  std::vector<VxLabelTTF*> lines = sheetLines(*sheet);
  // Three of the 21 texts make no line, which leaves 18 and the title. An entry without a line
  // takes no step either: with entry 3 gone, entry 2 stands 10 above entry 4.
  ASSERT_EQ(lines.size(), 19u);
  // Phone: from y 20 in steps of 10. Entries 20-13 at 20-90, the gap after
  // 12 (no line) at 100, entries 11-7 at 110-150, the gap after 6 (no line)
  // at 160, entries 5, 4, 2, 1, 0 at 170-210, the title at 230.
  EXPECT_EQ(lines[7]->string(), "第13  7");
  EXPECT_FLOAT_EQ(lines[7]->position().y, 90);
  EXPECT_EQ(lines[8]->string(), "第11  7");
  EXPECT_FLOAT_EQ(lines[8]->position().y, 110);
  EXPECT_EQ(lines[12]->string(), "第7  7");
  EXPECT_EQ(lines[13]->string(), "第5  7");
  EXPECT_FLOAT_EQ(lines[13]->position().y, 170);
  EXPECT_EQ(lines[17]->string(), "甲  7.0%");
  EXPECT_FLOAT_EQ(lines[17]->position().y, 210);
  EXPECT_FLOAT_EQ(lines[18]->position().y, 230);
  for (VxLabelTTF* line : lines) EXPECT_FLOAT_EQ(line->position().x, 5);
}

TEST_F(HeroWidgetsTest, SlidesEndInPlaceWhateverTheTapsCutShort) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    Ref<VxNode> host = VxNode::node();
    host->setContentSize(CGSize{600, 300});
    scene_->addChild(host);
    Ref<RoleDescribetion> sheet = RoleDescribetion::showDescribetion();
    const float width = sheet->contentSize().width;
    // Out is the host's right edge. In is 600 - 180 = 420 on the pad; on the phone the sheet stops
    // half its width and 4.5 points further left, at 600 - 80 - 40 - 4.5 = 475.5.
    const float out = 600, in = pad ? out - width : out - width - width / 2 - 4.5f;
    // Neither resting place is at x 300, so the first exit has to bring the sheet to the edge by
    // itself. The y of 10 must outlast every slide.
    sheet->setPosition(CGPoint{300, 10});
    host->addChild(sheet);
    // As the panel does: out at once after it is added.
    sheet->doExit();
    advance(0.2);
    EXPECT_FLOAT_EQ(sheet->position().x, out);
    EXPECT_FALSE(sheet->visible());
    struct Case {
      const char* name;
      std::vector<double> gaps;  // time after each tap, enter first
      float x;
      bool visible;
    };
    // The last gap of 0.2 lets the final slide end, while the shorter ones cut a slide off. Taps
    // alternate from an entry, so an odd number of them must end in and visible, an even number
    // out and hidden.
    const Case cases[] = {
        {"enter", {0.2}, in, true},
        {"enter, exit", {0.2, 0.2}, out, false},
        {"enter, exit soon", {0.05, 0.2}, out, false},
        {"enter, exit soon, enter soon", {0.05, 0.03, 0.2}, in, true},
        {"four quick taps", {0.03, 0.03, 0.03, 0.2}, out, false},
        {"five quick taps", {0.02, 0.02, 0.02, 0.02, 0.2}, in, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (std::size_t tap = 0; tap < c.gaps.size(); ++tap) {
        if (tap % 2 == 0) {
          sheet->doEnter();
          EXPECT_TRUE(sheet->visible()) << "an entry shows the sheet at once";
        } else {
          sheet->doExit();
        }
        advance(c.gaps[tap]);
      }
      EXPECT_FLOAT_EQ(sheet->position().x, c.x);
      EXPECT_FLOAT_EQ(sheet->position().y, 10);
      // The end of a slide flips the visibility, so one end too many or too few would leave the
      // sheet in the right place but wrongly shown or hidden.
      EXPECT_EQ(sheet->visible(), c.visible);
      // Each case begins with the sheet out and hidden, so one that ended in view is sent out
      // again. The asserts after it stop the test, as later cases would mean nothing from another
      // start.
      if (c.visible) {
        sheet->doExit();
        advance(0.2);
      }
      ASSERT_FLOAT_EQ(sheet->position().x, out);
      ASSERT_FALSE(sheet->visible());
    }
    // Called directly with no slide under way: the sheet was hidden, so a single flip must show
    // it.
    sheet->actEnd();
    EXPECT_TRUE(sheet->visible()) << "the end of a slide toggles";
    host->removeFromParentAndCleanup(true);
  }
}

}  // namespace
