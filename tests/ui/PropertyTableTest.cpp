// The attribute display table and the set-effect texts made from it: whole
// keys only ("MP" inside "MPS" stays, "ADDHP" inside "ADDHP_P" too), one
// pass (a name that holds a key is not replaced again), separators read as
// a blank and a plus, and nothing left that would start a row, a segment or
// a field of the markup the text goes into.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/propertyTable.h"

namespace {

using gameui::PropertyLabel;
using gameui::setEffectText;

const std::vector<PropertyLabel>& smallTable() {
  static const std::vector<PropertyLabel> table = {{"HP", "生命", false},       {"MP", "士气", false},
                                                   {"MPS", "初始士气", false},  {"ATK", "ATK DEF", false},
                                                   {"DEF", "防御", false},      {"ADDHP", "生命回复", false},
                                                   {"ADDHP_P", "回复率", true}, {"", "空", false}};
  return table;
}

TEST(PropertyTableTest, SetEffectsReplaceWholeKeysOnly) {
  struct Case {
    const char* effect;
    const char* text;
  };
  const Case cases[] = {
      {"HP:100", "生命+100"},
      {"MPS:5", "初始士气+5"},
      {"MP:3|MPS:5", "士气+3 初始士气+5"},
      {"MPS:5|MP:3", "初始士气+5 士气+3"},
      {"ADDHP_P:2|ADDHP:9", "回复率+2 生命回复+9"},
      {"ATK:10", "ATK DEF+10"},  // a name is not replaced again
      {"HPX:1|XHP:1|HP_1:1", "HPX+1 XHP+1 HP_1+1"},
      {"hp:1", "hp+1"},  // keys are matched as written
      {"全HP加成", "全生命加成"},
      {"", ""},
      {"|:", " +"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setEffectText(c.effect, smallTable()), c.text) << c.effect;
  }
}

TEST(PropertyTableTest, SetEffectsAreEscapedForTheMarkup) {
  // Markup in the effect text and in a name is dropped, so the text stays one
  // field of one segment of one row wherever it is put.
  const std::vector<PropertyLabel> table = {{"HP", "生*命#", false}};
  EXPECT_EQ(setEffectText("HP:1*^9#ff0000#30#0|", table), "生命+19ff0000300 ");
}

TEST(PropertyTableTest, TheBundleTableKeepsMPInsideMPS) {
  const std::vector<PropertyLabel> labels = gameui::propertyLabels(gameui::kEquipmentPropertyCount);
  ASSERT_EQ(labels.size(), gameui::kEquipmentPropertyCount);
  EXPECT_EQ(labels[5].key, "MP");
  EXPECT_EQ(labels[10].key, "MPS");
  EXPECT_FALSE(labels[0].percent);
  EXPECT_TRUE(labels[12].percent);
  EXPECT_EQ(gameui::propertyLabels(99).size(), gameui::kPropertyCount);
  EXPECT_EQ(setEffectText("MPS:5|MP:3"), labels[10].name + "+5 " + labels[5].name + "+3");
}

}  // namespace
