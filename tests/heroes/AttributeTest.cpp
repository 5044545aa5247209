// The attribute sheet: nineteen values under a title, whole numbers
// truncated toward zero, percentages with the sign, four values never shown,
// and a rebuild that replaces every row.

#include "heroes/Attribute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "tests/heroes/PhalanxFixture.h"
#include "tests/support/WorldBox.h"
#include "ui/localizedFormat.h"

namespace phalanxtest {
namespace {

class AttributeTest : public PhalanxFixture {
 protected:
  // The rows by their height.
  static std::map<float, VxLabelTTF*> rows(Attribute* sheet) {
    std::map<float, VxLabelTTF*> out;
    VxArray* children = sheet->children();
    if (!children) return out;
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      if (auto* label = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(i))) out[label->position().y] = label;
    }
    return out;
  }
  static std::size_t childCount(Attribute* sheet) { return sheet->children() ? sheet->children()->count() : 0; }
  static std::string whole(const char* key, long long value) { return gameui::localizedFormat(key, {value}); }
  static std::string percent(const char* key, double value) {
    return gameui::localizedFormat(key, {value, std::string("%")});
  }
};

TEST_F(AttributeTest, RowsShowWholeNumbersTruncatedAndPercentagesWithTheirSign) {
  start(Idiom::Pad);
  BaseAttribute values;
  values.STR = 12.9f;
  values.DEX = -0.5f;
  values.VIT = 3;
  values.INT = -7.8f;
  values.HP = 1500.99f;
  values.ATK = 88;
  values.STK = 95.5f;
  values.DEF = 40;
  values.SPD = 21;
  values.MP = 100;
  values.HIT = 2.5f;
  values.MIS = 1;
  values.BOK = 0.25f;
  values.COT = 3;
  values.CRI = 4;
  values.CPR = 150;
  values.COB = 6;
  values.PEN = 7;
  values.TUF = 8;
  Ref<Attribute> sheet = Attribute::create(values);
  ASSERT_NE(sheet, nullptr);
  EXPECT_GE(sheet->contentSize().width, 150) << "widened for its longest row";
  EXPECT_EQ(sheet->contentSize().height, 540);
  EXPECT_FALSE(sheet->isOpen());

  const std::map<float, std::string> expected = {
      {510, gameui::localizedText("characters_property")},
      {470, whole("characters_str", 12)},
      {450, whole("characters_dex", 0)},
      {430, whole("characters_vit", 3)},
      {410, whole("characters_int", -7)},
      {350, whole("characters_hp", 1500)},
      {330, whole("characters_atk", 88)},
      {310, whole("characters_stk", 95)},
      {290, whole("characters_def", 40)},
      {270, whole("characters_spd", 21)},
      {250, whole("characters_mp", 100)},
      {190, percent("characters_hit", 2.5)},
      {170, percent("characters_mis", 1)},
      {150, percent("characters_bok", 0.25)},
      {130, percent("characters_cot", 3)},
      {110, percent("characters_cri", 4)},
      {90, percent("characters_cpr", 150)},
      {70, percent("characters_cob", 6)},
      {50, percent("characters_pen", 7)},
      {30, percent("characters_tuf", 8)},
  };
  const std::map<float, VxLabelTTF*> shown = rows(sheet.get());
  ASSERT_EQ(shown.size(), expected.size());
  for (const auto& [y, text] : expected) {
    SCOPED_TRACE(y);
    ASSERT_EQ(shown.count(y), 1u);
    VxLabelTTF* row = shown.at(y);
    EXPECT_EQ(row->string(), text);
    EXPECT_EQ(row->position().x, 20);
    EXPECT_EQ(row->anchorPoint().x, 0);
    EXPECT_EQ(row->anchorPoint().y, 0.5f);
    const bool title = y == 510;
    EXPECT_EQ(row->fontSize(), title ? 22 : 16);
    EXPECT_EQ(row->color().r, 204);
    EXPECT_EQ(row->color().g, title ? 125 : 204);
    EXPECT_EQ(row->color().b, title ? 14 : 204);
  }
  // The percentage texts keep the fraction: 2.5 is not shown as 2 or 3.
  EXPECT_NE(shown.at(190)->string().find("2.5%"), std::string::npos);
  EXPECT_NE(shown.at(470)->string().find("12"), std::string::npos);
  EXPECT_EQ(shown.at(470)->string().find("13"), std::string::npos);
}

TEST_F(AttributeTest, ASecondShowReplacesEveryRowAndFourValuesNeverShow) {
  start(Idiom::Pad);
  BaseAttribute values;
  values.MPS = 7771;
  values.MPT = 7772;
  values.CBE = 7773;
  values.FAE = 7774;
  Ref<Attribute> sheet = Attribute::create(values);
  ASSERT_NE(sheet, nullptr);
  values.STR = 5;
  sheet->showAttribute(values);
  EXPECT_EQ(childCount(sheet.get()), static_cast<std::size_t>(Attribute::kRowCount));
  std::vector<std::string> texts;
  for (const auto& [y, row] : rows(sheet.get())) texts.push_back(row->string());
  EXPECT_EQ(texts.size(), 20u);
  for (const std::string& text : texts) {
    for (const char* hidden : {"7771", "7772", "7773", "7774"}) EXPECT_EQ(text.find(hidden), std::string::npos) << text;
  }
  EXPECT_EQ(rows(sheet.get()).at(470)->string(), whole("characters_str", 5));
}

TEST_F(AttributeTest, DrawsAnOpaqueDarkFillInsideAnOrangeOutline) {
  start(Idiom::Pad);
  Ref<Attribute> sheet = Attribute::create(BaseAttribute{});
  ASSERT_NE(sheet, nullptr);
  sheet->removeAllChildrenWithCleanup(true);  // the fill and outline alone
  sheet->setPosition(CGPoint{100, 100});
  scene_->addChild(sheet);
  clearScreen(1, 1, 1, 1);
  scene_->visit();
  readScreen();
  // Black, with nothing of the white under it showing through.
  const vxtest::Rgba inside = at(175, 300);
  EXPECT_LE(inside.r, 2);
  EXPECT_EQ(inside.r, inside.g);
  EXPECT_EQ(inside.g, inside.b);
  // The left edge: orange (204, 125, 14 at alpha 168) somewhere on the line.
  bool orange = false;
  for (int x = 98; x <= 102; ++x) {
    const vxtest::Rgba edge = at(x, 300);
    if (edge.r > edge.g + 40 && edge.g > edge.b + 40) orange = true;
  }
  EXPECT_TRUE(orange);
  sheet->removeFromParentAndCleanup(true);
}

// The phone shows the panel at half its points: there the sheet has letters
// as large as the panel's other texts (the phone's floor is 22 of its
// points), in two columns, every row inside the sheet and clear of the
// others, with long values too.
TEST_F(AttributeTest, ThePhoneSheetHasTwoColumnsOfLegibleRowsClearOfEachOther) {
  start(Idiom::Phone);
  BaseAttribute values;
  values.STR = 12345;
  values.HP = 1234567;
  values.ATK = 99999;
  values.HIT = 100;
  values.CPR = 150.5f;
  values.COB = 100;
  Ref<Attribute> sheet = Attribute::create(values);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->contentSize().width, Attribute::kPhoneWidth);
  EXPECT_EQ(sheet->contentSize().height, Attribute::kPhoneHeight);
  EXPECT_GT(sheet->opacity(), 200) << "a darker fill: it opens over the hero's pictures";

  std::vector<VxLabelTTF*> labels;
  for (const auto& [y, row] : rows(sheet.get())) labels.push_back(row);
  VxArray* children = sheet->children();
  ASSERT_NE(children, nullptr);
  ASSERT_EQ(children->count(), static_cast<std::uint32_t>(Attribute::kRowCount));
  std::map<float, int> columns;
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    auto* row = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(i));
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(row->string());
    const bool title = row->string() == gameui::localizedText("characters_property");
    EXPECT_EQ(row->fontSize(), title ? Attribute::kPhoneTitleSize : Attribute::kPhoneValueSize);
    EXPECT_GE(row->fontSize() * row->scaleY(), 22);
    ++columns[row->position().x];
    const CGRect box = row->boundingBox();
    EXPECT_GE(box.origin.x, 0);
    EXPECT_GE(box.origin.y, 0);
    EXPECT_LE(box.origin.x + box.size.width, Attribute::kPhoneWidth);
    EXPECT_LE(box.origin.y + box.size.height, Attribute::kPhoneHeight);
    for (std::uint32_t j = i + 1; j < children->count(); ++j) {
      auto* other = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(j));
      ASSERT_NE(other, nullptr);
      const CGRect o = other->boundingBox();
      const float wide = std::min(box.origin.x + box.size.width, o.origin.x + o.size.width) -
                         std::max(box.origin.x, o.origin.x);
      const float high = std::min(box.origin.y + box.size.height, o.origin.y + o.size.height) -
                         std::max(box.origin.y, o.origin.y);
      EXPECT_FALSE(wide > 0 && high > 0) << "over " << other->string();
    }
  }
  // The title and ten whole numbers, nine percentages beside them.
  EXPECT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns.begin()->second, 11);
  EXPECT_EQ(columns.rbegin()->second, 9);
}

// The pad's column holds its longest rows: a sheet widens for them (the
// panel keeps it flush with its right edge) and takes its own width back.
TEST_F(AttributeTest, ThePadSheetHoldsItsLongestRowsInside) {
  start(Idiom::Pad);
  BaseAttribute longest;
  longest.HP = 1234567;
  longest.CPR = 150.5f;
  longest.COB = 100;
  Ref<Attribute> sheet = Attribute::create(longest);
  ASSERT_NE(sheet, nullptr);
  for (const BaseAttribute& values : {longest, BaseAttribute{}}) {
    sheet->showAttribute(values);
    EXPECT_GE(sheet->contentSize().width, Attribute::kWidth);
    EXPECT_EQ(sheet->contentSize().height, Attribute::kHeight);
    for (const auto& [y, row] : rows(sheet.get())) {
      SCOPED_TRACE(row->string());
      const CGRect box = row->boundingBox();
      EXPECT_GE(box.origin.x, 0);
      EXPECT_LE(box.origin.x + box.size.width, sheet->contentSize().width);
    }
  }
  EXPECT_EQ(sheet->contentSize().width, Attribute::kWidth) << "short rows";
}

// Beside the bag a phone draws the panel smaller still (the sheet at about
// 0.29 of the phone's points). At every scale, as drawn: the letters are
// readable, every row lies inside the sheet and clear of the others, long
// values too; shown again at half the phone's points, the sheet has its own
// measures again.
TEST_F(AttributeTest, ThePhoneSheetHoldsItsRowsAsDrawnAtEveryScale) {
  start(Idiom::Phone);
  BaseAttribute values;
  values.HP = 1234567;
  values.ATK = 99999;
  values.STK = 1155;
  values.HIT = 100;
  values.CPR = 150.5f;
  values.COB = 100;
  Ref<VxNode> holder = VxNode::node();
  holder->setPosition(CGPoint{4, 4});
  scene_->addChild(holder);
  // Made, then shown where it is drawn, as the panel opens it.
  Ref<Attribute> sheet = Attribute::create(values);
  ASSERT_NE(sheet, nullptr);
  holder->addChild(sheet);
  for (const float scale : {0.25f, 0.29f, 0.4f, 0.5f}) {
    SCOPED_TRACE(scale);
    holder->setScale(scale);
    sheet->showAttribute(values);
    scene_->visit();
    advance(0.1);
    scene_->visit();
    const CGRect outer = vxtest::worldBox(sheet.get());
    VxArray* children = sheet->children();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->count(), static_cast<std::uint32_t>(Attribute::kRowCount));
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      auto* row = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(i));
      ASSERT_NE(row, nullptr);
      SCOPED_TRACE(row->string());
      const CGRect box = vxtest::worldBox(row);
      EXPECT_GE(box.size.height / row->contentSize().height * row->fontSize(),
                VxLabelTTF::kMinPhoneFontPoints - 0.01f);
      EXPECT_GE(box.origin.x, outer.origin.x);
      EXPECT_GE(box.origin.y, outer.origin.y);
      EXPECT_LE(box.origin.x + box.size.width, outer.origin.x + outer.size.width);
      EXPECT_LE(box.origin.y + box.size.height, outer.origin.y + outer.size.height);
      for (std::uint32_t j = i + 1; j < children->count(); ++j) {
        auto* other = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(j));
        ASSERT_NE(other, nullptr);
        const CGRect o = vxtest::worldBox(other);
        const float wide = std::min(box.origin.x + box.size.width, o.origin.x + o.size.width) -
                           std::max(box.origin.x, o.origin.x);
        const float high = std::min(box.origin.y + box.size.height, o.origin.y + o.size.height) -
                           std::max(box.origin.y, o.origin.y);
        EXPECT_FALSE(wide > 0 && high > 0) << "over " << other->string();
      }
    }
  }
  EXPECT_EQ(sheet->contentSize().width, Attribute::kPhoneWidth);
  EXPECT_EQ(sheet->contentSize().height, Attribute::kPhoneHeight);
  holder->removeFromParentAndCleanup(true);
}

}  // namespace
}  // namespace phalanxtest
