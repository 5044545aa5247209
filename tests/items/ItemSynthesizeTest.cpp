// The synthesis window, opened through the window host over a running scene
// with the application's pictures, its "mergeItem" answered by the stand-in's
// own action over the same record the client holds: the families and their
// levels, the recipe found by family name and product quality, the one
// currency shown and checked, the counts of "synthesise" and "synthesise all"
// (a recipe without a cost limited by its material alone), the confirmation
// and the choice not to be asked again, one request at a time, levels without
// a recipe sending nothing, refusals, and a reply that comes after the window
// closed still merged into the record. Screenshots on every device.

#include "items/ItemSynthesize.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "items/installItemsUiHooks.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/image/PngCodec.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/SampleWorld.h"
#include "ui/AlertManager.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// Every record that enter() builds belongs to this one player, so the stored "do not ask again"
// choice is written and reset under a single player.
constexpr std::int32_t kFusionPlayer = 7;

// Items: the three currencies, fish 301 (quality 1) -> 302 (2) -> 303 (3),
// ore 311 (1) -> 312 (2) -> 313 (3) -> 314 (4) -> 315 (5).
List synthesisItemRows() {
  List rows{Dict{{"id", 1}, {"name", "银两"}, {"type", 0}, {"quality", 1}},
            Dict{{"id", 2}, {"name", "元宝"}, {"type", 0}, {"quality", 4}},
            Dict{{"id", 3}, {"name", "礼金"}, {"type", 0}, {"quality", 3}}};
  const std::pair<int, const char*> fish[] = {{301, "小鱼"}, {302, "鲤鱼"}, {303, "金鱼"}};
  const std::pair<int, const char*> ore[] = {
      {311, "碎石"}, {312, "铁石"}, {313, "银石"}, {314, "金石"}, {315, "玉石"}};
  int quality = 1;
  // Quality follows the position in the array and not the id, so the order of the entries must
  // stay ascending: 301 gets 1, 302 gets 2, 303 gets 3.
  for (const auto& [id, name] : fish)
    rows.push_back(Dict{{"id", id}, {"name", name}, {"type", 1}, {"quality", quality++}});
  // Without this reset the ore would start at quality 4, after the three fish, and no level of the
  // ore family would find its product.
  quality = 1;
  for (const auto& [id, name] : ore)
    rows.push_back(Dict{{"id", id}, {"name", name}, {"type", 1}, {"quality", quality++}});
  return rows;
}

// Recipes: fish 2 costs silver, fish 3 both ingot kinds, ore 2 "coin3", ore 3
// nothing, ore 4 a material count of 0; ore 5 has none.
List synthesisFusionRows() {
  // The product comes before the material in the argument list, then the number of materials for
  // one product, then the three prices. "count" is therefore what is consumed, not what is made.
  auto recipe = [](int id, const char* type, int desId, int srcId, int count, int coin1, int coin2,
                   int coin3) {
    return Dict{{"id", id},       {"type", type},   {"desId", desId}, {"srcId", srcId},
                {"count", count}, {"coin1", coin1}, {"coin2", coin2}, {"coin3", coin3}};
  };
  // The odd rows are deliberate edge cases: recipe 2 names two prices so the tests can tell which
  // one is charged, recipe 4 has no price to divide by, and recipe 5 has a material count of 0.
  return List{recipe(1, "鱼类", 302, 301, 3, 10, 0, 0), recipe(2, "鱼类", 303, 302, 3, 0, 2, 5),
              recipe(3, "矿石", 312, 311, 4, 0, 0, 1), recipe(4, "矿石", 313, 312, 2, 0, 0, 0),
              recipe(5, "矿石", 314, 313, 0, 5, 0, 0)};
}

// Turns a list of rows into the form writeDB() is given here, keyed by the id as text: the row
// with id 302 goes under "302". When two rows share an id, the later one replaces the earlier.
Dict synthesisRowsById(const List& rows) {
  Dict out;
  for (const Value& row : rows) out[std::to_string(platform::intValue(platform::get(row, "id")))] = row;
  return out;
}

// The sample world with the fixture's item and fusion tables in place of its own.
const standin::SampleWorld& synthesisWorld() {
  static const standin::SampleWorld world = [] {
    // The process id in the folder's name keeps test processes that run at the same time from
    // writing into, or deleting, each other's copy.
    const auto folder =
        std::filesystem::temp_directory_path() / ("fusion-world-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The sample tables are copied first and the two replacements written afterwards. In the other
    // order the copy, which overwrites existing files, would put the sample's item and fusion
    // tables back.
    for (const auto& file : std::filesystem::directory_iterator(standin::SampleWorld::defaultFolder())) {
      if (file.path().extension() == ".json")
        std::filesystem::copy_file(file.path(), folder / file.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete on disk before load() opens them.
    std::ofstream(folder / "item.json") << platform::toJson(synthesisItemRows());
    std::ofstream(folder / "fusion.json") << platform::toJson(synthesisFusionRows());
    std::string error;
    std::optional<standin::SampleWorld> loaded = standin::SampleWorld::load(folder.string(), &error);
    // The folder goes as soon as loading has returned, whether it worked or not, so the loaded
    // world cannot go back to these files later.
    std::filesystem::remove_all(folder);
    // ADD_FAILURE is used because the ASSERT macros need a function returning void. The static is
    // initialised once, so a failed load is reported only in the test that asked first, and later
    // tests get the empty world without this message.
    if (!loaded) ADD_FAILURE() << error;
    return loaded ? std::move(*loaded) : standin::SampleWorld();
  }();
  return world;
}

class ItemSynthesizeTest : public vxtest::OverlayFixture {
 protected:
  // Set in the constructor because GoogleTest runs it before SetUp(), so the flag is already in
  // place when the base fixture starts.
  ItemSynthesizeTest() { bundleResources_ = true; }

  // The connection, the request list, the tables and the panel makers are shared by the whole
  // process, so each test first drops leftovers and then installs its own.
  void SetUp() override {
    OverlayFixture::SetUp();
    // A failed ASSERT in the base SetUp() only leaves that function. Without this check the lines
    // below would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    // From here on what the client sends lands in socket_.writes. The link keeps a pointer to a
    // member of this fixture, which is why TearDown() has to take it back.
    link().setLinkSocket(&socket_);
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(synthesisRowsById(synthesisItemRows()), "item"));
    ASSERT_TRUE(db.writeDB(synthesisRowsById(synthesisFusionRows()), "fusion"));
    hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
    // This hook and the next one tie the window's remembered choice to GameConfigure, the same
    // store that enter() writes and the confirmation test reads back.
    hooks_->playerSetting = [](const std::string& key) {
      return GameConfigure::shared().getPlayerRecord(key);
    };
    hooks_->recordPlayerSetting = [](const std::string& key, const Value& value) {
      GameConfigure::shared().recordPlayerSetting(key, value);
    };
    // showWindow() needs a maker for the window's type, so this has to happen before open().
    // TearDown() clears the makers again.
    gameui::Window::setPanelMakers(itemsWindowMakers());
  }

  // The order matters: the remembered choice is reset while GameConfigure still exists, and the
  // shared objects are stopped before the base fixture goes. A test that never called enter() has
  // an empty record_ and no player whose choice could be reset.
  void TearDown() override {
    // The choice is stored per player and outlives the record.
    if (!record_.empty()) store().recordPlayerSetting(ItemSynthesize::kRemindKey, Value(false));
    // A sample store the pictures' test made belongs to this test's home.
    GameResourceLoader::purgeShared();
    GameConnectionHelper::stopAll();
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    // socket_ is destroyed with the fixture, so the shared link must let go of it here or it would
    // keep a dangling pointer into the next test.
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    // Gives the main loop one turn, so that work still queued runs while the base fixture's
    // objects exist.
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }
  static GameConfigure& store() { return GameConfigure::shared(); }

  // Player 7 with these currencies and item stacks ({iid, count}), the
  // stand-in holding the same record.
  void enter(int coin1, int coin2, int coin3, const std::vector<std::pair<int, int>>& stacks,
             bool remembered = false) {
    datatest::PlayerRecordBuilder record(kFusionPlayer);
    record.player("coin1", coin1).player("coin2", coin2).player("coin3", coin3);
    // Stack ids count up from 1 in the order given, so the same item may appear twice as separate
    // stacks: {301, 60} and {301, 50} become stacks 1 and 2.
    int id = 1;
    for (const auto& [iid, count] : stacks) record.item(id++, iid, count);
    record_ = record.build();
    store().initPlayerData(record_);
    // Written after the player's data is loaded, since the choice belongs to a player, and written
    // for false as well, so a choice left by an earlier enter() in the same test does not carry
    // over.
    store().recordPlayerSetting(ItemSynthesize::kRemindKey, Value(remembered));
  }

  // Returns null when the window did not appear or is of another type, so callers assert on the
  // result. The half second lets the opening finish before anything is pressed or measured.
  ItemSynthesize* open(Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    EXPECT_EQ(gameui::Window::shared()->showWindow(ItemSynthesize::kWindowType, true), 1);
    advance(0.5);
    return dynamic_cast<ItemSynthesize*>(
        gameui::Window::shared()->getChildByTag(ItemSynthesize::kWindowType));
  }

  // The tag is what ties a written request to the live request object; answer() uses it to pick
  // the right one.
  struct Sent {
    std::string action;
    Value data;
    std::int64_t tag;
  };
  // Decodes everything written since the socket was last cleared, so the sizes and counts checked
  // by the tests add up over a whole test, not per press.
  std::vector<Sent> sent() const {
    std::vector<Sent> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      const Value request = gamelinktest::writtenRequest(bytes);
      out.push_back({platform::stringValue(platform::get(request, "f")), platform::get(request, "d"), tag});
    }
    return out;
  }
  // The "count" of every "mergeItem" sent.
  std::vector<std::int64_t> mergeCounts() const {
    std::vector<std::int64_t> out;
    for (const Sent& s : sent()) {
      if (s.action == "mergeItem") out.push_back(platform::intValue(platform::get(s.data, "count")));
    }
    return out;
  }
  // Delivers a hand-written reply to the newest live request, through the link's own receiving
  // entry point. The frame carries that request's tag, which is how the reply finds its request. A
  // failed ASSERT here ends only this helper, not the calling test.
  void reply(const Value& json) {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty()) << "no request waits for a reply";
    link().socket(
        &socket_,
        gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()), platform::toJson(json)), 0);
  }
  // The stand-in answers the newest live request from its record.
  void answer() {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty()) << "no request waits for a reply";
    std::optional<Sent> request;
    for (const Sent& s : sent()) {
      if (s.tag == live.back()->tag()) request = s;
    }
    ASSERT_TRUE(request);
    // A request whose "d" is not an object is passed on as empty data, because get_object() may
    // only be used on an object.
    const Dict data = request->data.is_object() ? request->data.get_object() : Dict();
    std::optional<standin::Reply> answered =
        standin::answerActionOnRecord(request->action, data, record_, &synthesisWorld());
    ASSERT_TRUE(answered) << request->action;
    Dict json{{"s", answered->status}, {"f", request->action}, {"d", answered->data}};
    if (answered->message) json["m"] = *answered->message;
    reply(json);
  }

  // Calls the window's callback with the button as sender, past the menu's touch handling. It
  // therefore tests what the window decides, not whether the button can be hit; tap() covers that
  // elsewhere.
  static void press(ItemSynthesize* window, int tag) {
    VxNode* button = window->menu()->getChildByTag(tag);
    ASSERT_NE(button, nullptr) << tag;
    window->menuCallbackBack(button);
  }
  // A level toggle of the shown family, as its menu sends it (after the
  // toggle stepped to its next look).
  static void chooseLevel(ItemSynthesize* window, int level) {
    // Level tags start at 0 in each family, so the toggle has to be looked up in the menu of the
    // family now shown; tag 1 exists in both menus.
    VxMenu* menu = window->levelMenu(window->currentItemTag());
    ASSERT_NE(menu, nullptr);
    auto* toggle = dynamic_cast<VxMenuItemToggle*>(menu->getChildByTag(level));
    ASSERT_NE(toggle, nullptr) << level;
    toggle->activate();
  }
  static void chooseFamily(ItemSynthesize* window, int tag) {
    auto* toggle = dynamic_cast<VxMenuItemToggle*>(window->menu()->getChildByTag(tag));
    ASSERT_NE(toggle, nullptr) << tag;
    toggle->activate();
  }
  // Returns a list so that a broken selection shows itself: two levels lit together give two
  // entries and none lit gives an empty list. A family whose menu is not built yet also gives an
  // empty list.
  static std::vector<int> selectedLevels(ItemSynthesize* window) {
    std::vector<int> out;
    VxMenu* menu = window->levelMenu(window->currentItemTag());
    if (!menu || !menu->children()) return out;
    for (std::uint32_t i = 0; i < menu->children()->count(); ++i) {
      auto* toggle = dynamic_cast<VxMenuItemToggle*>(menu->children()->objectAtIndex(i));
      if (toggle && toggle->selectedIndex() == 1) out.push_back(toggle->tag());
    }
    return out;
  }
  // Null both when no alert is running and when the running one is not a MessageAlert, so
  // comparing it with null shows only that no such question is open.
  static gameui::MessageAlert* confirmation() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  static std::int32_t owned(int iid) { return store().getPlayerItemCountByIid(iid); }

  gamelinktest::FakeSocket socket_;
  Dict record_;
};

TEST_F(ItemSynthesizeTest, FamiliesShowTheirLevelsAndEachFamilyChangeStartsAtTheFirstLevel) {
  // The player owns no material at all, so this also checks that the window opens and lists its
  // levels with nothing to work on.
  enter(100, 0, 0, {});
  ItemSynthesize* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->currentItemTag(), ItemSynthesize::kFishTag);
  EXPECT_EQ(window->currentLevelTag(), 0);
  ASSERT_NE(window->levelMenu(ItemSynthesize::kFishTag), nullptr);
  ASSERT_NE(window->levelMenu(ItemSynthesize::kFishTag)->children(), nullptr);
  // One level for each product above quality 1: fish 302 and 303 make two, and ore 312 to 315 will
  // make four, although 315 has no recipe.
  EXPECT_EQ(window->levelMenu(ItemSynthesize::kFishTag)->children()->count(), 2u);
  ASSERT_NE(window->menu(), nullptr);
  ASSERT_NE(window->menu()->getChildByTag(ItemSynthesize::kOreTag), nullptr);
  ASSERT_NE(window->getChildByTag(ItemSynthesize::kMarkerTag), nullptr);
  // A family's level menu is built only when that family is first chosen.
  EXPECT_EQ(window->levelMenu(ItemSynthesize::kOreTag), nullptr);
  EXPECT_EQ(selectedLevels(window), (std::vector<int>{0}));

  chooseFamily(window, ItemSynthesize::kOreTag);
  VxMenu* ore = window->levelMenu(ItemSynthesize::kOreTag);
  ASSERT_NE(ore, nullptr);
  EXPECT_EQ(ore->children()->count(), 4u);
  // The other family's menu is hidden and kept, which is why coming back below finds the same
  // pointer.
  EXPECT_FALSE(window->levelMenu(ItemSynthesize::kFishTag)->visible());
  // The marker follows the chosen toggle.
  EXPECT_FLOAT_EQ(window->getChildByTag(ItemSynthesize::kMarkerTag)->position().y,
                  window->menu()->getChildByTag(ItemSynthesize::kOreTag)->position().y);

  // Moves off the first level before leaving, since otherwise the return to level 0 checked below
  // would prove nothing.
  chooseLevel(window, 3);
  EXPECT_EQ(window->currentLevelTag(), 3);
  EXPECT_EQ(selectedLevels(window), (std::vector<int>{3}));
  chooseFamily(window, ItemSynthesize::kFishTag);
  chooseFamily(window, ItemSynthesize::kOreTag);
  // The menu was built once and shows its first level again.
  EXPECT_EQ(window->levelMenu(ItemSynthesize::kOreTag), ore);
  // Two menus after three family changes: coming back to a family must not add another one.
  EXPECT_EQ(window->levelMenus().size(), 2u);
  EXPECT_EQ(window->currentLevelTag(), 0);
  EXPECT_EQ(selectedLevels(window), (std::vector<int>{0}));
  EXPECT_EQ(window->label(ItemSynthesize::kProductLabelTag)->string(),
            gameui::localizedText("item_synthesize_mining_middle"));
  // Only one family toggle is selected.
  auto* fish = dynamic_cast<VxMenuItemToggle*>(window->menu()->getChildByTag(ItemSynthesize::kFishTag));
  auto* oreToggle = dynamic_cast<VxMenuItemToggle*>(window->menu()->getChildByTag(ItemSynthesize::kOreTag));
  EXPECT_EQ(fish->selectedIndex(), 0u);
  EXPECT_EQ(oreToggle->selectedIndex(), 1u);
}

TEST_F(ItemSynthesizeTest, TheRecipeAreaShowsProductMaterialAndTheOneCurrencyCharged) {
  struct Case {
    const char* what;
    int family, level;
    int desId, srcId, needValue;
    const char* moneyKey;
    int currencyIcon, needMoney, moneyAll;
  };
  const Case cases[] = {
      {"fish 2 in silver", ItemSynthesize::kFishTag, 0, 302, 301, 3, "coin1", 1, 10, 100},
      {"fish 3 costs both ingot kinds: shown and charged in coin2", ItemSynthesize::kFishTag, 1, 303, 302, 3,
       "coin2", 2, 2, 20},
      {"ore 2 in coin3", ItemSynthesize::kOreTag, 0, 312, 311, 4, "coin3", 3, 1, 30},
      {"ore 3 costs nothing: silver at 0", ItemSynthesize::kOreTag, 1, 313, 312, 2, "coin1", 1, 0, 100},
  };
  // Each currency has a different amount, so moneyAllValue() shows which purse the window read.
  // Item 301 lies in two stacks, 60 and 50, for the sum checked at the end.
  enter(100, 20, 30, {{301, 60}, {301, 50}, {302, 7}, {311, 4}});
  ItemSynthesize* window = open();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (window->currentItemTag() != c.family) chooseFamily(window, c.family);
    // The first case chooses level 0 while it is already shown, so choosing the current level
    // again has to leave the recipe in place.
    chooseLevel(window, c.level);
    EXPECT_EQ(window->desId(), c.desId);
    EXPECT_EQ(window->needId(), c.srcId);
    EXPECT_EQ(window->needValue(), c.needValue);
    EXPECT_EQ(window->moneyKey(), c.moneyKey);
    EXPECT_EQ(window->needMoney(), c.needMoney);
    EXPECT_EQ(window->moneyAllValue(), c.moneyAll);
    EXPECT_EQ(window->label(ItemSynthesize::kCostLabelTag)->string(), std::to_string(c.needMoney));
    // The currencies are items too, with ids 1 to 3, so the currency card is checked by item id
    // like the product and the material.
    EXPECT_EQ(window->card(ItemSynthesize::kCurrencyCardTag)->cardFid(), c.currencyIcon);
    EXPECT_EQ(window->card(ItemSynthesize::kProductCardTag)->cardFid(), c.desId);
    EXPECT_EQ(window->card(ItemSynthesize::kMaterialCardTag)->cardFid(), c.srcId);
    // Level 0 makes a product of quality 2, hence the offset: fish level 1 is item 303 with
    // quality 3.
    EXPECT_EQ(window->card(ItemSynthesize::kProductCardTag)->itemQuality(), c.level + 2);
  }
  // Stacks of one material add up; 110 shows as "99+".
  chooseFamily(window, ItemSynthesize::kFishTag);
  // Going back to the fish family also goes back to level 0, whose material is 301: 60 + 50 = 110.
  EXPECT_EQ(window->needAllValue(), 110);
  EXPECT_EQ(window->card(ItemSynthesize::kMaterialCardTag)->countText(), "99+");
  EXPECT_EQ(window->label(ItemSynthesize::kMaterialLabelTag)->string(),
            gameui::localizedText("item_synthesize_fish_elementary") + " x3");
  chooseLevel(window, 1);
  EXPECT_EQ(window->card(ItemSynthesize::kMaterialCardTag)->countText(), "7");
}

// The product's and the material's names, in their qualities' colours, read
// on the dark result panel as the screen shows it there (the green and the
// deep blue stood on it at 3 to 4:1 and their thin strokes read fainter).
TEST_F(ItemSynthesizeTest, TheNamesInQualityColoursReadOnTheResultPanelAsDrawn) {
  struct Case {
    const char* what;
    int family, level;
  };
  const Case cases[] = {
      {"fish 2 (blue) from fish 1 (green)", ItemSynthesize::kFishTag, 0},
      {"fish 3 (purple) from fish 2 (blue)", ItemSynthesize::kFishTag, 1},
      {"ore 2 from ore 1", ItemSynthesize::kOreTag, 0},
      {"ore 3 from ore 2", ItemSynthesize::kOreTag, 1},
  };
  // Each pass loads the record and opens a new window for its device; the previous window is
  // stopped at the end of the pass.
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    enter(100, 20, 30, {{301, 60}, {302, 7}, {311, 4}});
    ItemSynthesize* window = open(idiom);
    ASSERT_NE(window, nullptr);
    VxNode* column = window->getChildByTag(ItemSynthesize::kResultColumnTag);
    ASSERT_NE(column, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (window->currentItemTag() != c.family) chooseFamily(window, c.family);
      chooseLevel(window, c.level);
      advance(0.1);
      // The background is read from real pixels, so the scene has to be drawn and read back after
      // each change of level, before pixelAt() is used.
      clearScreen(0, 0, 0, 1);
      scene_->visit();
      readScreen();
      // The panel where nothing stands on it: just inside its lower-left
      // corner, past its border.
      const CGRect box = column->boundingBox();
      const CGPoint clear = window->convertToWorldSpace(
          CGPoint{box.origin.x + box.size.width * 0.03f, box.origin.y + box.size.height * 0.03f});
      // Positions are in points with y going up, while the picture is in pixels counted from the
      // top row, so y is flipped against the view's height and both are multiplied by scale_.
      const vxtest::Rgba panel =
          vxtest::pixelAt(pixels_, static_cast<int>(viewWidth_ * scale_), static_cast<int>(clear.x * scale_),
                          static_cast<int>((viewHeight_ - clear.y) * scale_));
      for (const int tag : {ItemSynthesize::kProductLabelTag, ItemSynthesize::kMaterialLabelTag}) {
        VxLabelTTF* name = window->label(tag);
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(name->string());
        // Compares the label's own colour with the sampled panel, so smoothed edge pixels of the
        // thin strokes do not blur the measurement.
        EXPECT_GE(vxtest::contrast(name->color(), panel), 4.5) << "on " << panel;
      }
    }
    gameui::Window::stopAll();
    advance(0.1);
  }
}

TEST_F(ItemSynthesizeTest, SynthesiseAllMakesWhatMaterialAndCurrencyPayForAndTheStandInMergesIt) {
  // 7 materials, 3 a product, silver for 5 products: 2.
  enter(50, 0, 0, {{301, 7}}, true);
  ItemSynthesize* window = open();
  ASSERT_NE(window, nullptr);
  // 7 / 3 gives 2 by material and 50 / 10 gives 5 by silver; the smaller number is sent.
  press(window, ItemSynthesize::kSynthesizeAllTag);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].action, "mergeItem");
  EXPECT_EQ(sent()[0].data, (Value(Dict{{"desId", 302}, {"count", 2}, {"srcId", 301}})));
  EXPECT_EQ(confirmation(), nullptr);
  answer();
  // Two products use 6 of the 7 materials, so 1 is left, which is too few for the single product
  // tried below.
  EXPECT_EQ(owned(301), 1);
  EXPECT_EQ(owned(302), 2);
  // The area follows the new record; the toast says it worked.
  EXPECT_EQ(window->needAllValue(), 1);
  EXPECT_EQ(window->card(ItemSynthesize::kMaterialCardTag)->countText(), "1");
  EXPECT_GE(toastCount(), 1u);
  EXPECT_FALSE(window->isRequestPending());

  // Now too little material: a toast, nothing sent.
  const std::size_t before = toastCount();
  press(window, ItemSynthesize::kSynthesizeOneTag);
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(toastCount(), before + 1);
}

TEST_F(ItemSynthesizeTest, ARecipeInBothIngotKindsIsCheckedAndMergedInCoin2) {
  // Fish 3: 3 materials and 2 "coin2" (and 5 "coin3") a product; 9
  // materials and 4 "coin2" pay for 2.
  enter(0, 4, 10, {{302, 9}}, true);
  ItemSynthesize* window = open();
  ASSERT_NE(window, nullptr);
  chooseLevel(window, 1);
  ASSERT_EQ(window->moneyKey(), "coin2");
  // 9 / 3 would allow 3 products, but 4 / 2 in "coin2" allows only 2, so the currency is the limit
  // here.
  press(window, ItemSynthesize::kSynthesizeAllTag);
  ASSERT_EQ(mergeCounts(), (std::vector<std::int64_t>{2}));
  answer();
  EXPECT_EQ(owned(302), 3);
  EXPECT_EQ(owned(303), 2);
  // Only the currency shown is charged.
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerInfo(), "coin2")), 0);
  // The recipe also names 5 "coin3" for each product, yet all 10 are still there.
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerInfo(), "coin3")), 10);
  EXPECT_EQ(window->moneyAllValue(), 0);
  // Now short of "coin2": a toast, nothing sent.
  press(window, ItemSynthesize::kSynthesizeOneTag);
  // The 3 materials left are just enough for one more product, so only the empty "coin2" purse can
  // have stopped this press.
  EXPECT_EQ(mergeCounts().size(), 1u);
}

TEST_F(ItemSynthesizeTest, CountsOfOneAndAllIncludingARecipeWithoutCost) {
  struct Case {
    const char* what;
    int family, level, button;
    int coin1, coin2, coin3;
    std::vector<std::pair<int, int>> stacks;
    std::vector<std::int64_t> counts;
  };
  // How the counts come about: 30 materials allow 10, but 20 silver at 10 each allow 2; 9
  // materials allow 3, but 4 "coin2" at 2 each allow 2, with no "coin3" owned; without a cost 9 /
  // 2 gives 4, and the price of 0 must not be divided by. The last three send nothing: 9 silver is
  // below one price, ore 5 has no recipe however much is owned, and a material count of 0 is
  // treated as nothing to make.
  const Case cases[] = {
      {"one", ItemSynthesize::kFishTag, 0, ItemSynthesize::kSynthesizeOneTag, 50, 0, 0, {{301, 7}}, {1}},
      {"all, limited by silver",
       ItemSynthesize::kFishTag,
       0,
       ItemSynthesize::kSynthesizeAllTag,
       20,
       0,
       0,
       {{301, 30}},
       {2}},
      {"all, coin2 checked, coin3 not",
       ItemSynthesize::kFishTag,
       1,
       ItemSynthesize::kSynthesizeAllTag,
       0,
       4,
       0,
       {{302, 9}},
       {2}},
      {"all, no cost: material alone",
       ItemSynthesize::kOreTag,
       1,
       ItemSynthesize::kSynthesizeAllTag,
       0,
       0,
       0,
       {{312, 9}},
       {4}},
      {"too little currency",
       ItemSynthesize::kFishTag,
       0,
       ItemSynthesize::kSynthesizeAllTag,
       9,
       0,
       0,
       {{301, 9}},
       {}},
      {"no recipe at ore 5",
       ItemSynthesize::kOreTag,
       3,
       ItemSynthesize::kSynthesizeAllTag,
       99,
       99,
       99,
       {{314, 99}},
       {}},
      {"a material count of 0",
       ItemSynthesize::kOreTag,
       2,
       ItemSynthesize::kSynthesizeOneTag,
       99,
       0,
       0,
       {{313, 9}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // mergeCounts() reads every write, and an unanswered request from the previous case would
    // still be live, so both are cleared before the next window opens.
    socket_.writes.clear();
    GameConnectionRequest::removeAll();
    enter(c.coin1, c.coin2, c.coin3, c.stacks, true);
    ItemSynthesize* window = open();
    ASSERT_NE(window, nullptr);
    // A new window opens on the fish family, so only the ore cases have to switch.
    if (c.family != ItemSynthesize::kFishTag) chooseFamily(window, c.family);
    chooseLevel(window, c.level);
    press(window, c.button);
    EXPECT_EQ(mergeCounts(), c.counts);
    gameui::Window::stopAll();
    advance(0.1);
  }
}

TEST_F(ItemSynthesizeTest, TheConfirmationNamesTheTotalsAndItsChoiceStopsLaterQuestions) {
  enter(100, 0, 0, {{301, 7}});
  ItemSynthesize* window = open();
  ASSERT_NE(window, nullptr);
  press(window, ItemSynthesize::kSynthesizeAllTag);
  EXPECT_TRUE(sent().empty());
  gameui::MessageAlert* alert = confirmation();
  ASSERT_NE(alert, nullptr);
  // The message names totals, not the price of one: 2 products take 6 materials and 20 silver. The
  // two item names come with their colours, one for each quality.
  EXPECT_EQ(alert->message(), gameui::localizedFormat("item_synthesize_no_spend",
                                                      {6LL, std::string("小鱼"), std::string("#31B652"), 20LL,
                                                       2LL, std::string("鲤鱼"), std::string("#0694D8")}));
  // A second tap while it waits changes nothing.
  press(window, ItemSynthesize::kSynthesizeOneTag);
  EXPECT_EQ(confirmation(), alert);
  // The second tap asked for one product, but the waiting count must stay at 2; otherwise
  // confirming would send something other than what the message says.
  EXPECT_EQ(window->fusionValue(), 2);

  // Ticked and confirmed: the confirmed count goes out, the choice is kept.
  ASSERT_NE(alert->toggle(), nullptr);
  alert->toggle()->activate();
  // The tick has to be set before OK, because the choice is stored as part of confirming.
  alert->selectOK(nullptr);
  EXPECT_EQ(mergeCounts(), (std::vector<std::int64_t>{2}));
  EXPECT_TRUE(platform::boolValue(store().getPlayerRecord(ItemSynthesize::kRemindKey)));
  answer();
  EXPECT_EQ(owned(301), 1);

  // Later requests go out at once.
  store().updatePackage(Dict{{"item", List{Dict{{"id", 1}, {"iid", 301}, {"count", 4}, {"isTrade", 1}}}}});
  chooseLevel(window, 0);
  press(window, ItemSynthesize::kSynthesizeOneTag);
  // The wait gives a question or an extra request that came late the time to show up before the
  // checks.
  advance(1.5);
  EXPECT_EQ(mergeCounts(), (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(confirmation(), nullptr);
}

TEST_F(ItemSynthesizeTest, OneRequestAtATimeAndRefusalsShowTheirErrorText) {
  enter(100, 0, 0, {{301, 30}}, true);
  ItemSynthesize* window = open();
  ASSERT_NE(window, nullptr);
  // A double tap sends one request.
  press(window, ItemSynthesize::kSynthesizeOneTag);
  press(window, ItemSynthesize::kSynthesizeOneTag);
  // Calls the sending step directly as well, past the button. With 30 materials and 100 silver
  // there is plenty left, so only the pending request can hold it back.
  window->gameConnection();
  EXPECT_EQ(mergeCounts(), (std::vector<std::int64_t>{1}));
  EXPECT_TRUE(window->isRequestPending());

  // A refusal shows its error and frees the window for the next request.
  const std::size_t before = toastCount();
  // "s" 0 marks the refusal and "m" carries the error code, which the errorText hook from SetUp()
  // turns into the toast's text.
  reply(Dict{{"s", 0}, {"f", "mergeItem"}, {"m", 14}});
  EXPECT_EQ(toastCount(), before + 1);
  EXPECT_FALSE(window->isRequestPending());
  EXPECT_EQ(owned(301), 30);
  press(window, ItemSynthesize::kSynthesizeOneTag);
  // The list adds up over the test: the first 1 is the refused request, the second shows that the
  // window can send again.
  EXPECT_EQ(mergeCounts(), (std::vector<std::int64_t>{1, 1}));

  // "s" 1 without "d" changes nothing but ends the wait.
  reply(Dict{{"s", 1}, {"f", "mergeItem"}});
  EXPECT_FALSE(window->isRequestPending());
  EXPECT_EQ(owned(301), 30);
}

TEST_F(ItemSynthesizeTest, AReplyAfterTheWindowClosedIsStillMergedIntoTheRecord) {
  enter(100, 0, 0, {{301, 7}}, true);
  // Started only in this test: with the window gone, something else has to receive the reply and
  // merge it into the record.
  GameConnectionHelper::shared().start();
  ItemSynthesize* window = open();
  ASSERT_NE(window, nullptr);
  press(window, ItemSynthesize::kSynthesizeAllTag);
  ASSERT_EQ(mergeCounts(), (std::vector<std::int64_t>{2}));
  // The window closes while its request is still out. answer() below fails if closing took the
  // request out of the live list.
  gameui::Window::stopAll();
  advance(0.1);
  answer();
  // 7 - 2 x 3 = 1, read from the client's record with no window open to have merged it.
  EXPECT_EQ(owned(301), 1);
  EXPECT_EQ(owned(302), 2);
}

TEST_F(ItemSynthesizeTest, RecipesAreLookedUpInTableOrderByFamilyNameAndProductQuality) {
  // A missing type leaves the key out of the row altogether, which is the case that ends the
  // search; an empty text would be a different case.
  auto row = [](int id, std::optional<const char*> type, int desId) {
    Dict made{{"id", id}, {"desId", desId}, {"srcId", 301}, {"count", 2}, {"coin1", 1}};
    if (type) made["type"] = *type;
    return Value(made);
  };
  struct Case {
    const char* what;
    List rows;
    const char* family;
    int quality;
    int found;  // the recipe's "id", 0 for none
  };
  // Two kinds of unfit row behave differently. A row of another family, of another quality or with
  // an unknown product is passed over, so a later row can still match. A row without a family, or
  // with a product id below 1, stops the search, so the fitting row 2 behind it is not found.
  const Case cases[] = {
      {"the product's quality decides", List{row(1, "鱼类", 303), row(2, "鱼类", 302)}, "鱼类", 2, 2},
      {"another family's rows are passed", List{row(1, "矿石", 312), row(2, "鱼类", 302)}, "矿石", 2, 1},
      {"a product without a row is passed", List{row(1, "鱼类", 999), row(2, "鱼类", 302)}, "鱼类", 2, 2},
      {"a row without a family ends the search", List{row(1, std::nullopt, 302), row(2, "鱼类", 302)}, "鱼类",
       2, 0},
      {"a product id below 1 ends the search", List{row(1, "鱼类", 0), row(2, "鱼类", 302)}, "鱼类", 2, 0},
      {"no row of the quality", List{row(1, "鱼类", 302)}, "鱼类", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the whole fusion table for the case, so the fixture's own recipes cannot match by
    // accident. The next test gets them back from SetUp().
    ASSERT_TRUE(GameDB::shared()->writeDB(synthesisRowsById(c.rows), "fusion"));
    const Value recipe = ItemSynthesize::getSynthesizeDictWithName(c.family, c.quality);
    EXPECT_EQ(platform::intValue(platform::get(recipe, "id")), c.found);
    // Not found has to be a null value, not an empty row; reading the "id" of null gives the 0
    // that the cases use for none.
    EXPECT_EQ(recipe.is_null(), c.found == 0);
  }

  // Owned counts add a material's stacks; an entry without a positive item
  // id reads as none owned.
  enter(0, 0, 0, {{301, 5}, {302, 4}, {301, 2}});
  // Stacks 1 and 3 both hold item 301, so 5 + 2 = 7, even with another item between them.
  EXPECT_EQ(ItemSynthesize::getItemCountWithID(301), 7);
  EXPECT_EQ(ItemSynthesize::getItemCountWithID(303), 0);
  enter(0, 0, 0, {{301, 5}, {0, 1}, {301, 2}});
  // The bad entry stands between two good stacks and the result is 0, not 5 or 7: it voids the
  // whole count instead of being skipped.
  EXPECT_EQ(ItemSynthesize::getItemCountWithID(301), 0);
}

TEST_F(ItemSynthesizeTest, TapsChooseFamilyAndLevelAndTheWindowBuildsOnceAfterEnteringAgain) {
  enter(100, 0, 0, {{311, 9}});
  ItemSynthesize* window = open();
  ASSERT_NE(window, nullptr);
  // Gives the middle of a node in world coordinates, so that tap() goes through the real touch
  // handling, where overlapping menus compete for the same point.
  auto centreOf = [](VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  };
  tap(centreOf(window->menu()->getChildByTag(ItemSynthesize::kOreTag)));
  ASSERT_EQ(window->currentItemTag(), ItemSynthesize::kOreTag);
  // The fish menu, hidden under the ore one, takes no tap.
  tap(centreOf(window->levelMenu(ItemSynthesize::kOreTag)->getChildByTag(1)));
  EXPECT_EQ(window->currentItemTag(), ItemSynthesize::kOreTag);
  EXPECT_EQ(window->currentLevelTag(), 1);
  EXPECT_EQ(selectedLevels(window), (std::vector<int>{1}));

  // Out of the scene and back: one set of parts, at the fish family.
  Ref<VxNode> kept(window);
  VxNode* host = window->parent();
  // kept holds a reference, so the window outlives its removal; false asks for no cleanup, as when
  // a node is only moved out for a while.
  host->removeChild(kept, false);
  host->addChild(kept, 10, ItemSynthesize::kWindowType);
  // Entering again builds the parts again, so the children are counted to show that the old set
  // did not stay underneath.
  int levelMenus = 0, resultColumns = 0;
  for (std::uint32_t i = 0; i < window->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(window->children()->objectAtIndex(i));
    if (child->tag() == ItemSynthesize::kFishTag || child->tag() == ItemSynthesize::kOreTag) ++levelMenus;
    if (child->tag() == ItemSynthesize::kResultColumnTag) ++resultColumns;
  }
  // The ore menu built before the removal is gone too; only the fish menu of the fresh start
  // remains.
  EXPECT_EQ(levelMenus, 1);
  EXPECT_EQ(resultColumns, 1);
  EXPECT_EQ(window->currentItemTag(), ItemSynthesize::kFishTag);
  EXPECT_EQ(window->menuItems().size(), 2u);
}

TEST_F(ItemSynthesizeTest, CardShowsQualityIconAndCount) {
  start(Idiom::Pad);
  // The reference keeps the card valid until the end of the test, also after it has been taken out
  // of the scene.
  Ref<ISCard> card = ISCard::node();
  scene_->addChild(card);
  EXPECT_FALSE(card->isOwnItem());
  EXPECT_GT(card->contentSize().width, 0);
  // Id 0 counts as no item, so the card stays empty.
  card->changeItemWithFid(0);
  EXPECT_FALSE(card->isOwnItem());
  card->changeItemWithFid(2);
  EXPECT_TRUE(card->isOwnItem());
  // Item 2 has quality 4 in the item table; the card looks the quality up from the id alone.
  EXPECT_EQ(card->itemQuality(), 4);
  EXPECT_NE(card->getChildByTag(ISCard::kIconTag), nullptr);
  // No row: quality 0.
  card->changeItemWithFid(999);
  EXPECT_EQ(card->itemQuality(), 0);
  // Tests both sides of the limit: 99 is still written out and 100 is the first count shown as
  // "99+".
  for (const auto& [count, text] : {std::pair{0, "0"}, std::pair{99, "99"}, std::pair{100, "99+"}}) {
    card->setItemCount(count);
    EXPECT_EQ(card->countText(), text);
  }
  card->setItemCount(-5);
  // A negative count is held at 0 in the stored value, not only in the text.
  EXPECT_EQ(card->itemCount(), 0);
  card->removeItem();
  // An emptied card has id -1, distinct from the id 0 passed in above, and loses both its icon and
  // its frame.
  EXPECT_EQ(card->cardFid(), -1);
  EXPECT_EQ(card->getChildByTag(ISCard::kIconTag), nullptr);
  EXPECT_EQ(card->getChildByTag(ISCard::kFrameTag), nullptr);
  card->removeFromParentAndCleanup(true);
}

// The three columns stand inside the frame on every device: under the
// caption plate (on the tall phone its lower tip lay 3 points over their top
// border) and 3 points clear of the gold rule along the frame's bottom (on
// the tall phone their bottom border lay on it).
TEST_F(ItemSynthesizeTest, TheColumnsStandClearOfTheCaptionAndOfTheFramesBottomRule) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    enter(100, 20, 30, {{301, 160}, {311, 9}});
    ItemSynthesize* window = open(device.idiom, device.tall);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->caption(), nullptr);
    // Caption and columns hang in different places of the node tree, so both boxes are taken in
    // world coordinates before they are compared.
    const CGRect caption = vxtest::worldBox(window->caption());
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    // One screen pixel expressed in points, so the walk below a column does not step over a thin
    // line on a sharper screen.
    const float step = 1.0f / static_cast<float>(scale_);
    for (const int tag :
         {ItemSynthesize::kFamilyColumnTag, ItemSynthesize::kLevelColumnTag, ItemSynthesize::kResultColumnTag}) {
      SCOPED_TRACE(tag);
      VxNode* column = window->getChildByTag(tag);
      ASSERT_NE(column, nullptr);
      const CGRect box = vxtest::worldBox(column);
      const float top = box.origin.y + box.size.height;
      // A column is clear of the caption if it lies wholly to its right, wholly to its left, or
      // with its top no higher than the caption's foot.
      const bool under = box.origin.x >= caption.origin.x + caption.size.width ||
                         box.origin.x + box.size.width <= caption.origin.x || top <= caption.origin.y;
      EXPECT_TRUE(under) << "the column's top " << top << ", the caption's foot " << caption.origin.y;
      // Down from the column's bottom, along its middle: the frame's gold
      // rule, 3 points below at least.
      const float x = box.origin.x + box.size.width / 2;
      // Starts one pixel below the column, so its own border is not taken for the rule, and goes
      // down until 3 points are covered.
      for (float y = box.origin.y - step; y > box.origin.y - 3; y -= step) {
        const vxtest::Rgba p = atPoint(x, y);
        // Gold is recognised as strong red and green with weaker blue, so white text or pale grey
        // does not count as the rule.
        EXPECT_FALSE(p.r > 190 && p.g > 150 && p.b < 160)
            << "the frame's gold rule " << box.origin.y - y << " points under the column";
      }
    }
    gameui::Window::stopAll();
    advance(0.1);
  }
}

TEST_F(ItemSynthesizeTest, HeadlessScreenshotsOnEveryDevice) {
  const auto folder = vxtest::testOutputDir() / "items";
  std::filesystem::create_directories(folder);
  // The sample world's items and recipes, with the items' pictures as it
  // serves them.
  ASSERT_NO_FATAL_FAILURE(vxtest::storeSampleTables({"item", "fusion"}));
  // Points the picture hooks at the sample store. TearDown() purges the shared resource loader, so
  // later tests do not keep using it.
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/item", {}}}));
  // Waits for the pictures first and draws afterwards, so the saved file shows the finished
  // screen. The name goes into the failures, because one test takes two pictures on each device.
  auto shoot = [&](const std::string& name) {
    // Every result and material shows its picture, not an empty frame.
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); })) << name;
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "") << name;
    const auto pictures = vxtest::nodesOf<gameui::BaseLoaderViewerContent>(scene_.get());
    // An empty list would let the loop below pass without checking a single picture.
    EXPECT_FALSE(pictures.empty()) << name;
    for (gameui::BaseLoaderViewerContent* picture : pictures) {
      EXPECT_TRUE(vxtest::showsPicture(picture)) << name << ": an empty frame";
    }
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    vxtest::expectFinishedScreen(scene_.get(), folder / name);
    // The row length is w * 4 because each pixel takes four bytes.
    EXPECT_TRUE(platform::writePng(folder / name, pixels_.data(), w, h, w * 4));
  };
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    const std::string device = each.picture;
    SCOPED_TRACE(each.name);
    // 小黄鱼 and 铜矿石, the first of the world's fish and ore.
    enter(2000, 20, 30, {{211, 160}, {221, 9}});
    // enter() was called without the remembered choice, so "synthesise all" further down brings up
    // the confirmation to be photographed.
    ItemSynthesize* window = open(each.idiom, each.tall);
    ASSERT_NE(window, nullptr);
    chooseFamily(window, ItemSynthesize::kOreTag);
    advance(0.5);
    shoot("synthesis-" + device + ".png");
    // The columns and buttons lie inside the window's frame.
    const CGRect frame{CGPoint{0, 0}, window->contentSize()};
    for (VxNode* part : {window->getChildByTag(ItemSynthesize::kResultColumnTag),
                         window->menu()->getChildByTag(ItemSynthesize::kSynthesizeAllTag)}) {
      ASSERT_NE(part, nullptr);
      const CGRect box = part->boundingBox();
      EXPECT_GE(box.origin.x, 0);
      EXPECT_LE(box.origin.x + box.size.width, frame.size.width);
      EXPECT_GE(box.origin.y, 0);
      EXPECT_LE(box.origin.y + box.size.height, frame.size.height);
    }
    chooseFamily(window, ItemSynthesize::kFishTag);
    press(window, ItemSynthesize::kSynthesizeAllTag);
    advance(0.5);
    // Stops here if no question came up; otherwise the second picture would be the plain window
    // under the confirmation's name.
    ASSERT_NE(confirmation(), nullptr);
    shoot("synthesis-confirm-" + device + ".png");
    gameui::Window::stopAll();
    // The confirmation was never answered, so it has to be stopped as well as the window, or it
    // would still stand over the next device's picture.
    gameui::AlertManager::stopAll();
    advance(0.1);
  }
}

}  // namespace
