// Another player's panel: the distinct values its rows are read by, the
// reply's lookups, the tooltip's exact markup (a piece at level 0 and 3, of
// a set worn once and four times, a name holding markup), and the panel on
// the window host on every device: tabs, captions, slots, the power plate
// (rid 10 shows it, 11 hides it), the tooltip beside the slot tapped, a
// reply without a hero of the team, and a second panel replacing the first;
// its picture on the sample world's rows.

#include "heroes/OtherPlayerPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxMissingImages.h"
#include "heroes/OtherEquipmentTray.h"
#include "heroes/otherPlayerInfo.h"
#include "tests/heroes/PhalanxFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleResources.h"
#include "tests/support/WorldBox.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/Window.h"

namespace phalanxtest {
namespace {

// Role 3 (the player's own hero) wears pieces 11 to 14 of set 2 on parts 1
// to 4, nothing on part 5 and piece 16 (no set) on part 6, and fates 4 and 5;
// role 12 wears piece 7 of set 2 alone; role 13 is out of the team.
Dict otherPlayerReply() {
  auto hero = [](int rid, int status, std::vector<int> eqs, std::vector<int> fates, int armLevel) {
    Dict role{{"rid", rid}, {"status", status}, {"armLevel", armLevel}};
    for (int slot = 1; slot <= 6; ++slot) {
      role["eq" + std::to_string(slot)] = eqs[static_cast<std::size_t>(slot - 1)];
      role["fate" + std::to_string(slot)] = fates[static_cast<std::size_t>(slot - 1)];
    }
    return role;
  };
  auto piece = [](int id, int eid, int level, int isTrade) {
    return Dict{{"id", id}, {"eid", eid}, {"level", level}, {"isTrade", isTrade}};
  };
  return Dict{{"player", Dict{{"name", "阿乙*#|^"}, {"level", 12}}},
              {"roles", List{hero(12, 1, {0, 7, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2),
                             hero(3, 1, {11, 12, 13, 14, 0, 16}, {4, 5, 0, 0, 0, 0}, 3),
                             hero(13, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 1)}},
              {"ilist", Dict{{"equip", List{piece(7, 2, 0, 1), piece(11, 1, 0, 0), piece(12, 2, 3, 0),
                                            piece(13, 3, 0, 0), piece(14, 4, 0, 0), piece(16, 9, 1, 0)}},
                             {"fate", List{Dict{{"id", 4}, {"fid", 1}, {"exp", 60}},
                                           Dict{{"id", 5}, {"fid", 2}, {"exp", 7}}}}}},
              {"CBE", Dict{{"CBE", 1234}, {"CBES", Dict{{"3", 1000}, {"12", 234}}}}}};
}

class OtherPlayerPanelTest : public PhalanxFixture {
 protected:
  void SetUp() override {
    PhalanxFixture::SetUp();
    if (HasFatalFailure()) return;
    GameDB& db = *GameDB::shared();
    auto role = [](int id, const char* name, int armId, int sk2, const char* job, const char* office) {
      return Dict{{"id", id},   {"name", name}, {"armId", armId},
                  {"sk2", sk2}, {"job", job},   {"office", office}};
    };
    ASSERT_TRUE(db.writeDB(Dict{{"3", role(3, "剑侠", 1, 100, "近战", "剑客")},
                                {"10", role(10, "十号", 1, 100, "近战", "剑客")},
                                {"11", role(11, "十一号", 0, 100, "远程", "射手")},
                                {"12", role(12, "关平", 2, 101, "近战", "将军")}},
                           "role"));
    ASSERT_TRUE(db.writeDB(
        Dict{{"1", Dict{{"id", 1}, {"name", "青锋剑"}}}, {"2", Dict{{"id", 2}, {"name", "偃月刀"}}}}, "arm"));
    ASSERT_TRUE(db.writeDB(
        Dict{{"100", Dict{{"id", 100}, {"name", "固守"}}}, {"101", Dict{{"id", 101}, {"name", "拖刀"}}}},
        "skill"));
    auto equip = [](int id, const char* name, int sid, int part, Dict extra) {
      Dict row{{"id", id}, {"name", name}, {"sid", sid}, {"part", part}, {"limit", 5}, {"price", 40}};
      for (const auto& entry : extra) row[entry.key()] = entry.value();
      return row;
    };
    ASSERT_TRUE(db.writeDB(
        Dict{{"1", equip(1, "布帽", 2, 1, Dict{{"DEF", 3}})},
             {"2", equip(2, "铁甲*#|^", 2, 2, Dict{{"HP", 30}, {"MPS", 4}, {"HIT", 2.5}, {"MP", 0}})},
             {"3", equip(3, "布靴", 2, 3, Dict{{"SPD", 2}})},
             {"4", equip(4, "玉佩", 2, 4, Dict{{"INT", 2}})},
             {"9", equip(9, "铜戒", 0, 6, Dict{{"ATK", 1}})}},
        "equip"));
    ASSERT_TRUE(db.writeDB(Dict{{"2", Dict{{"id", 2},
                                           {"name", "青云套"},
                                           {"quality", 3},
                                           {"effect2", "HP:100"},
                                           {"effect4", "MPS:5|MP:3"},
                                           {"effect6", "ATK:30"}}}},
                           "eq_set"));
    ASSERT_TRUE(db.writeDB(Dict{{"3", Dict{{"level", 3}, {"HP", 12}, {"HIT", 1.5}}}}, "eq_level_2"));
    ASSERT_TRUE(db.writeDB(
        Dict{{"1", Dict{{"id", 1}, {"name", "天枢"}}}, {"2", Dict{{"id", 2}, {"name", "天璇"}}}}, "fate"));
    ASSERT_TRUE(db.writeDB(Dict{{"qcolors", "0:ffffff|1:00ee00|2:0099ff|3:cc00ff"}}, "setting"));
  }

  void TearDown() override {
    gameui::Window::stopAll();
    PhalanxFixture::TearDown();
  }

  // The panel of `reply` on the window host, on the device.
  OtherPlayerPanel* openOn(const vxtest::DeviceCase& device, const Dict& reply = otherPlayerReply()) {
    start(device.idiom, device.tall);
    store().initPlayerData(record().build());
    OtherPlayerPanel* panel = OtherPlayerPanel::show(Value(reply));
    advance(0.1);
    return panel;
  }

  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
};

TEST(OtherPlayerDistinctValuesTest, ArraysAndDictionariesOfObjectsOnly) {
  struct Case {
    const char* what;
    Value container;
    List values;
  };
  const Case cases[] = {
      {"an array of objects", Value(List{Dict{{"k", 1}}, Dict{{"k", 2}}, Dict{{"k", 1}}, Dict{{"j", 3}}}),
       List{1, 2}},
      {"text and numbers differ", Value(List{Dict{{"k", 1}}, Dict{{"k", "1"}}}), List{1, "1"}},
      {"a dictionary of objects",
       Value(Dict{{"a", Dict{{"k", 5}}}, {"b", Dict{{"k", 5}}}, {"c", Dict{{"k", 6}}}}), List{5, 6}},
      {"entries that are no objects", Value(List{1, "k", List{Value(Dict{{"k", 9}})}, Dict{{"k", 4}}}),
       List{4}},
      {"a dictionary of scalars", Value(Dict{{"k", 1}, {"a", 2}}), List{}},
      {"a null key value", Value(List{Value(Dict{{"k", nullptr}})}), List{}},
      {"a number", Value(7), List{}},
      {"text", Value("k"), List{}},
      {"null", Value(), List{}},
  };
  for (const Case& c : cases) EXPECT_EQ(collectDistinctValues(c.container, "k"), c.values) << c.what;
}

TEST_F(OtherPlayerPanelTest, LookupsReadTheReplyAndTheRowsItNames) {
  start(Idiom::Pad);
  const OtherPlayerInfo info{Value(otherPlayerReply())};
  EXPECT_EQ(info.roleInfos().size(), 2u) << "roles 3 and 12; 13 has no row";
  EXPECT_EQ(info.equipSetInfos().size(), 1u);
  EXPECT_EQ(info.armInfos().size(), 2u);
  EXPECT_EQ(info.skillInfos().size(), 2u);
  EXPECT_EQ(info.fateInfos().size(), 2u);
  EXPECT_EQ(info.getRoleWithStatus(1), (std::vector<std::int32_t>{3, 12}));
  EXPECT_EQ(info.getRoleWithStatus(0), (std::vector<std::int32_t>{13}));
  EXPECT_EQ(OtherPlayerInfo::getPart(0), "eq1");
  EXPECT_EQ(platform::intValue(platform::get(info.getEquipForRole(3, 1), "id")), 12);
  EXPECT_TRUE(info.getEquipForRole(3, 4).is_null()) << "nothing worn";
  EXPECT_TRUE(info.getEquipForRole(3, 6).is_null()) << "no seventh part";
  EXPECT_TRUE(info.getEquipForRole(3, -1).is_null());
  EXPECT_EQ(info.getFateExperience(3), 13) << "(60 + 7) / 5";
  EXPECT_EQ(info.getWeaponName(3), "青锋剑");
  EXPECT_EQ(info.getWeaponName(11), std::nullopt) << "armId 0";
  EXPECT_EQ(info.getWeaponLevel(3), 3);
  EXPECT_EQ(info.getEquipmentQuality(2), 3);
  EXPECT_EQ(info.getEquipmentQuality(9), 0);
  EXPECT_EQ(info.getRoleSuit(3), (Dict{{"2", 4}, {"0", 2}})) << "the empty slot and the piece of no set";
  EXPECT_EQ(info.getRoleSuit(12), (Dict{{"0", 5}, {"2", 1}}));
  EXPECT_EQ(info.getRoleCaption(3),
            (std::vector<std::string>{"阿乙*#|^", "12", "固守", "1000", "近战", "剑客"}))
      << "below rid 10 the player's own name, as it is (labels are no markup)";
  EXPECT_EQ(info.getRoleCaption(12), (std::vector<std::string>{"关平", "12", "拖刀", "234", "近战", "将军"}));
  EXPECT_EQ(info.totalPower(), 1234);
}

TEST_F(OtherPlayerPanelTest, TooltipMarkupIsExactAndEscaped) {
  start(Idiom::Pad);
  const OtherPlayerInfo info{Value(otherPlayerReply())};
  const std::string head = "铁甲#cc00ff#20#0*^8*";
  const std::string attributes =
      "需要等级: 5#eeeeee#16#0*^8*装备部位: 身体#eeeeee#16#0*"
      "生命 #eeeeee#16#0|+30#00ee00#16#0*"
      "初始士气 #eeeeee#16#0|+4#00ee00#16#0*"
      "命中 #eeeeee#16#0|+2.5%#00ee00#16#0*";
  const std::string sale = "^5*出售价格: 40 银币#eeeeee#16#0*";
  struct Case {
    const char* what;
    std::int32_t ueid;
    std::int32_t rid;
    std::string markup;
  };
  const Case cases[] = {
      {"level 0, one piece of the set worn", 7, 12,
       head + "可交易#00ee00#16#0*" + attributes +
           "^10*套装效果 (已装备1件)#888888#16#0*"
           "2件: 生命+100#888888#14#0*4件: 初始士气+5 士气+3#888888#14#0*6件: 攻击+30#888888#14#0*" +
           sale},
      {"level 3, four pieces of the set worn", 12, 3,
       head + "不可交易#ff5555#16#0*" + attributes +
           "强化+3 生命 #eeeeee#16#0|+12.0#00ee00#16#0*"
           "强化+3 命中 #eeeeee#16#0|+1.5#00ee00#16#0*"
           "^10*套装效果 (已装备4件)#ffcc00#16#0*"
           "2件: 生命+100#ffffff#14#0*4件: 初始士气+5 士气+3#ffffff#14#0*6件: 攻击+30#888888#14#0*" +
           sale},
      {"no hero: no set block", 7, 0, head + "可交易#00ee00#16#0*" + attributes + sale},
  };
  for (const Case& c : cases) EXPECT_EQ(info.getEquipDescribe(c.ueid, c.rid), c.markup) << c.what;
  EXPECT_EQ(info.getEquipDescribe(99, 3), std::nullopt) << "no such piece";
  EXPECT_EQ(
      OtherPlayerInfo(Value(Dict{{"ilist", Dict{{"equip", List{Value(Dict{{"id", 1}, {"eid", 77}})}}}}}))
          .getEquipDescribe(1, 0),
      std::nullopt)
      << "a kind without a row";
}

// The phone's tooltip markup: sizes missing or under the least raised, and
// each row of text stepping by its tallest size plus the leading; blank
// and empty rows as they were.
TEST(OtherPlayerReadableMarkupTest, RaisesSizesAndStepsRowsOfText) {
  struct Case {
    const char* what;
    std::string markup;
    std::string readable;
    int rows;
  };
  const Case cases[] = {
      {"a title above the least, then a blank row", "铁甲#cc00ff#20#0*^8*", "铁甲#cc00ff#20#0|^26*^8*", 1},
      {"two segments under the least", "强化+3 生命 #eeeeee#16#0|+12.0#00ee00#14#0*",
       "强化+3 生命 #eeeeee#18#0|+12.0#00ee00#18#0|^24*", 1},
      {"no size, no colour", "出售价格", "出售价格##18|^24", 1},
      {"a size that is no number", "甲#fff#x#1", "甲#fff#18#1|^24", 1},
      {"a row's own step is kept before the new one", "甲#fff#16|^40", "甲#fff#18|^40|^24", 1},
      {"empty rows and segments stay", "**甲||乙#fff#22**", "**甲##18||乙#fff#22|^28**", 1},
      {"nothing but blank rows", "^5*^10*", "^5*^10*", 0},
      {"nothing", "", "", 0},
  };
  for (const Case& c : cases) {
    const ReadableMarkup readable = readableMarkup(c.markup, 18, 6);
    EXPECT_EQ(readable.markup, c.readable) << c.what;
    EXPECT_EQ(readable.steppedRows, c.rows) << c.what;
  }
}

class OtherPlayerPanelDeviceTest : public OtherPlayerPanelTest,
                                   public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  OtherPlayerPanelDeviceTest() { bundleResources_ = true; }

  void SetUp() override {
    OtherPlayerPanelTest::SetUp();
    if (HasFatalFailure()) return;
    // The pictures a player has: the heroes' tab heads and figures from the
    // application's bundle, the worn pieces' icons from the sample world's
    // (copied where the file utilities read them). The fixture's kinds 3, 4
    // and 9 show the sample's pieces of their parts: boots, necklace, ring.
    const auto to = vxtest::copySampleResources("images/ui/equipment", "sample-equipment");
    hooks_->resourcePath = [to](int type, const std::string& name) -> std::string {
      if (type != 31) return GameResourceLoader::getFilePathByType(type, name);
      static const std::map<std::string, std::string> kinds{
          {"equip3.png", "equip103.png"}, {"equip4.png", "equip104.png"}, {"equip9.png", "equip106.png"}};
      const auto kind = kinds.find(name);
      return (to / (kind == kinds.end() ? name : kind->second)).string();
    };
  }

  // The on-demand pictures under `root` that show none (still waiting, or
  // given up: a figure's shadow alone), by their kind.
  static void collectBlankPictures(VxNode* root, std::vector<std::string>& blank) {
    if (auto* loader = dynamic_cast<gameui::BaseLoaderViewerContent*>(root)) {
      bool shown = false;
      for (std::uint32_t i = 0; loader->children() && i < loader->children()->count(); ++i) {
        auto* child = static_cast<VxNode*>(loader->children()->objectAtIndex(i));
        if (child->tag() != gameui::BaseLoaderViewerContent::kLoaderTag &&
            child->tag() != gameui::BaseLoaderViewerContent::kPlaceholderTag)
          shown = true;
      }
      if (!shown) blank.push_back(typeid(*loader).name());
    }
    for (std::uint32_t i = 0; root->children() && i < root->children()->count(); ++i)
      collectBlankPictures(static_cast<VxNode*>(root->children()->objectAtIndex(i)), blank);
  }
};

TEST_P(OtherPlayerPanelDeviceTest, ShowsTheTeamAndATooltipBesideTheSlotTapped) {
  const bool pad = GetParam().idiom == Idiom::Pad;
  std::set<std::string> missing;
  vxSetMissingImageObserver([&missing](const std::string& path) {
    if (path.starts_with("images/ui/")) missing.insert(path);
  });
  OtherPlayerPanel* panel = openOn(GetParam());
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(OtherPlayerPanel::shown(), panel);
  EXPECT_EQ(gameui::Window::existing()->getChildByTag(OtherPlayerPanel::kTag), panel);
  // The frame within the screen: centred on a pad. On a phone the role
  // head's name and amounts (from x 66) lie under it; it ends where the
  // upper-right menu's place name lies under it on the shorter phone, and
  // where the top bar's last button does on the longer one.
  const CGSize window = gameui::windowSize();
  EXPECT_FLOAT_EQ(panel->contentSize().width, pad ? 760.0f : 380.0f);
  const CGPoint low = panel->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint high =
      panel->convertToWorldSpace(CGPoint{panel->contentSize().width, panel->contentSize().height});
  if (pad) {
    EXPECT_FLOAT_EQ(centreOf(panel).x, window.width / 2);
  } else {
    EXPECT_LE(low.x, 66);
    EXPECT_NEAR(high.x, GetParam().tall ? 457.5f : 435, 0.25f);
  }
  EXPECT_GE(low.x, 0);
  EXPECT_GE(low.y, 0);
  EXPECT_LE(high.x, window.width);
  EXPECT_LE(high.y, window.height);
  EXPECT_EQ(panel->tabRoleIds(), (std::vector<std::int32_t>{3, 12}));
  EXPECT_EQ(panel->roleId(), 3) << "the first tab is picked";
  const std::vector<std::string> captions{"阿乙*#|^", "12", "固守", "1000", "近战", "剑客"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(panel->captionLabel(i)->string(), captions[static_cast<std::size_t>(i)]);
  EXPECT_EQ(panel->weaponLabel()->string(), "青锋剑 3级");
  EXPECT_EQ(panel->fateLabel()->string(), "星力:13");
  EXPECT_NE(panel->getChildByTag(OtherPlayerPanel::kPictureTag), nullptr);
  ASSERT_NE(panel->powerPlate(), nullptr);
  EXPECT_TRUE(panel->powerPlate()->visible());
  // The tab heads, the figure and the worn pieces' icons all show their
  // pictures.
  std::vector<std::string> blank;
  collectBlankPictures(panel, blank);
  EXPECT_TRUE(blank.empty()) << "a " << blank.front() << " shows no picture";
  // Slots: a piece of quality 3 with no level; an empty one with frame 0.
  OtherEquipmentTray* head = panel->slot(1);
  EXPECT_EQ(head->ueid(), 11);
  EXPECT_EQ(head->eid(), 1);
  EXPECT_EQ(head->quality(), 3);
  EXPECT_EQ(head->getChildByTag(OtherEquipmentTray::kLevelTag), nullptr);
  EXPECT_NE(panel->slot(2)->getChildByTag(OtherEquipmentTray::kLevelTag), nullptr) << "level 3";
  OtherEquipmentTray* sash = panel->slot(5);
  EXPECT_EQ(sash->ueid(), 0);
  EXPECT_EQ(sash->quality(), 0);
  EXPECT_NE(sash->getChildByTag(OtherEquipmentTray::kQualityTag), nullptr);
  EXPECT_EQ(sash->getChildByTag(OtherEquipmentTray::kIconTag), nullptr);
  gameui::MessageBox* tip = panel->tooltip();
  ASSERT_NE(tip, nullptr);
  // It stands over the panel's own texts: none may show through it.
  EXPECT_EQ(tip->displayedOpacity(), 255);
  tap(centreOf(sash));
  EXPECT_FALSE(tip->visible()) << "an empty slot shows nothing";

  // The captions: two rows on the figure's frame, one over the other.
  const float frameBottom = panel->getChildByTag(OtherPlayerPanel::kFrameTag)->boundingBox().origin.y;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const CGRect caption = panel->captionLabel(i)->boundingBox();
    EXPECT_GE(caption.origin.y, frameBottom) << "on the frame, not the parchment below it";
    if (i < 3) {
      EXPECT_GE(caption.origin.y, panel->captionLabel(i + 3)->boundingBox().origin.y +
                                      panel->captionLabel(i + 3)->boundingBox().size.height)
          << "above the caption under it";
    }
    // Under the lowest slots, not over their frames.
    for (const std::int32_t part : {3, 6}) {
      const CGRect slot = panel->slot(part)->boundingBox();
      EXPECT_FALSE(vxtest::overlap(slot, caption))
          << "slot " << part << " reaches " << caption.origin.y + caption.size.height - slot.origin.y
          << " pt into caption \"" << panel->captionLabel(i)->string() << "\"";
    }
  }

  // A left slot's tooltip to its right, a right slot's to its left; each
  // within the screen, its texts whole in their cells, inside the box, and
  // on a phone (drawn at half size) no smaller than a phone's least.
  for (const std::int32_t part : {2, 4}) {
    SCOPED_TRACE(part);
    OtherEquipmentTray* tray = panel->slot(part);
    tap(centreOf(tray));
    advance(1.0);  // settled: a phone raises a label too small at the scale it rests at
    ASSERT_TRUE(tip->visible());
    // The bottom of the row above and of the row being read (a row's first
    // segment starts at the box's left margin).
    float above = tip->contentSize().height;
    float current = above;
    for (std::uint32_t i = 0; tip->children() && i < tip->children()->count(); ++i) {
      auto* label = dynamic_cast<VxLabelTTF*>(tip->children()->objectAtIndex(i));
      if (!label) continue;
      SCOPED_TRACE(label->string());
      EXPECT_LE(label->fontSize(), label->dimensions().height) << "the text is cut by its cell";
      float drawn = label->fontSize();
      for (VxNode* node = tip; node; node = node->parent()) drawn *= node->scaleY();
      EXPECT_GE(drawn, pad ? 14.0f : VxLabelTTF::kMinPhoneFontPoints);
      const CGRect cell = label->boundingBox();
      if (cell.origin.x == tip->offset().x) {
        above = current;
        current = cell.origin.y;
      }
      EXPECT_GE(cell.origin.y, 0);
      EXPECT_LE(cell.origin.y + cell.size.height, above + 0.5f) << "over the row above, or the box's top";
    }
    const CGRect box = tip->boundingBox();
    const CGPoint lower = panel->convertToWorldSpace(box.origin);
    const CGPoint upper =
        panel->convertToWorldSpace(CGPoint{box.origin.x + box.size.width, box.origin.y + box.size.height});
    const float e = pad ? 50.0f : 25.0f;
    if (part <= 3) {
      EXPECT_NEAR(box.origin.x, tray->position().x + e, 0.5f);
    } else {
      EXPECT_NEAR(box.origin.x + box.size.width, tray->position().x - e, 0.5f);
    }
    EXPECT_GE(lower.x, 0);
    EXPECT_GE(lower.y, 0);
    EXPECT_LE(upper.x, window.width);
    EXPECT_LE(upper.y, window.height);
  }
  tap(panel->convertToWorldSpace(CGPoint{panel->contentSize().width / 2, 4}));
  EXPECT_FALSE(tip->visible()) << "a tap on the panel hides it";

  // The second hero: no power plate above rid 10.
  panel->selectRole(12);
  EXPECT_EQ(panel->captionLabel(0)->string(), "关平");
  EXPECT_FALSE(panel->powerPlate()->visible());
  EXPECT_EQ(panel->slot(1)->ueid(), 0);
  EXPECT_EQ(panel->slot(2)->ueid(), 7);
  blank.clear();
  collectBlankPictures(panel, blank);
  EXPECT_TRUE(blank.empty()) << "a " << blank.front() << " shows no picture";
  vxSetMissingImageObserver(nullptr);
  EXPECT_TRUE(missing.empty()) << "missing: " << *missing.begin();

  // The close button.
  panel->doExit(nullptr);
  advance(0.5);
  EXPECT_EQ(OtherPlayerPanel::shown(), nullptr);
}

// The picture, on the sample world's rows: a character of it (role 1) in
// its 青云 set, four pieces of it worn, two stars in its fate slots, and
// recruit 12 in a 玄铁甲, as the panel opens on the first hero.
TEST_P(OtherPlayerPanelDeviceTest, PictureOfAPlayerOfTheWorld) {
  ASSERT_NO_FATAL_FAILURE(
      vxtest::storeSampleTables({"role", "arm", "skill", "equip", "eq_set", "eq_level", "fate", "setting"}));
  auto hero = [](int rid, std::vector<int> eqs, std::vector<int> fates, int armLevel) {
    Dict role{{"rid", rid}, {"status", 1}, {"armLevel", armLevel}};
    for (int slot = 1; slot <= 6; ++slot) {
      role["eq" + std::to_string(slot)] = eqs[static_cast<std::size_t>(slot - 1)];
      role["fate" + std::to_string(slot)] = fates[static_cast<std::size_t>(slot - 1)];
    }
    return role;
  };
  auto piece = [](int id, int eid, int level) {
    return Dict{{"id", id}, {"eid", eid}, {"level", level}, {"isTrade", 0}};
  };
  const Dict reply{
      {"player", Dict{{"name", "萧云飞"}, {"level", 20}}},
      {"roles", List{hero(1, {11, 12, 13, 14, 0, 0}, {4, 5, 0, 0, 0, 0}, 3), hero(12, {0, 7, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2)}},
      {"ilist", Dict{{"equip", List{piece(7, 1032, 2), piece(11, 101, 0), piece(12, 102, 3), piece(13, 103, 1),
                                    piece(14, 104, 0)}},
                     {"fate", List{Dict{{"id", 4}, {"fid", 1}, {"exp", 60}}, Dict{{"id", 5}, {"fid", 2}, {"exp", 7}}}}}},
      {"CBE", Dict{{"CBE", 1234}, {"CBES", Dict{{"1", 1000}, {"12", 234}}}}}};
  OtherPlayerPanel* panel = openOn(GetParam(), reply);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->tabRoleIds(), (std::vector<std::int32_t>{1, 12}));
  std::vector<std::string> blank;
  collectBlankPictures(panel, blank);
  EXPECT_TRUE(blank.empty()) << "a " << blank.front() << " shows no picture";
  shoot(std::string("other-player-panel-") + GetParam().picture + ".png");
}

TEST_P(OtherPlayerPanelDeviceTest, ASecondPanelReplacesTheFirstAndNothingOpensWithoutData) {
  OtherPlayerPanel* first = openOn(GetParam());
  ASSERT_NE(first, nullptr);
  Ref<OtherPlayerPanel> held(first);
  EXPECT_EQ(OtherPlayerPanel::show(Value()), nullptr);
  EXPECT_EQ(OtherPlayerPanel::show(Value(List{})), nullptr);
  EXPECT_EQ(OtherPlayerPanel::shown(), first) << "no data leaves the open panel";
  // A reply without a hero of the team: the frame with no tab, no figure
  // and empty labels.
  Dict reply = otherPlayerReply();
  for (Value& role : reply["roles"].as_array()) role.as_object()["status"] = 0;
  OtherPlayerPanel* second = OtherPlayerPanel::show(Value(reply));
  advance(0.1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(OtherPlayerPanel::shown(), second);
  EXPECT_EQ(held->parent(), nullptr) << "the first one has gone";
  int panels = 0;
  for (std::uint32_t i = 0; i < gameui::Window::existing()->children()->count(); ++i) {
    if (dynamic_cast<OtherPlayerPanel*>(gameui::Window::existing()->children()->objectAtIndex(i))) ++panels;
  }
  EXPECT_EQ(panels, 1);
  EXPECT_TRUE(second->tabRoleIds().empty());
  EXPECT_EQ(second->roleId(), 0);
  EXPECT_EQ(second->getChildByTag(OtherPlayerPanel::kPictureTag), nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(second->captionLabel(i)->string(), "");
  EXPECT_FALSE(second->powerPlate()->visible());
  EXPECT_FALSE(second->tooltip()->visible());

  // Rid 10 shows the power plate; 11 hides it.
  const Dict tenAndEleven{{"player", Dict{{"name", "丙"}, {"level", 3}}},
                          {"roles", List{Dict{{"rid", 10}, {"status", 1}}, Dict{{"rid", 11}, {"status", 1}}}},
                          {"CBE", Dict{{"CBE", 77}, {"CBES", Dict{{"10", 40}, {"11", 37}}}}}};
  OtherPlayerPanel* third = OtherPlayerPanel::show(Value(tenAndEleven));
  advance(0.1);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->roleId(), 10);
  EXPECT_TRUE(third->powerPlate()->visible());
  EXPECT_EQ(third->captionLabel(0)->string(), "十号") << "from rid 10 the hero's own name";
  EXPECT_EQ(third->captionLabel(3)->string(), "40");
  third->selectRole(11);
  EXPECT_FALSE(third->powerPlate()->visible());
  EXPECT_EQ(third->weaponLabel()->string(), " 0级") << "no weapon row, no level";
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, OtherPlayerPanelDeviceTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName{});

}  // namespace
}  // namespace phalanxtest
