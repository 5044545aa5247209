// The mounts window, opened through the window host over the map with the
// own player's sprite: the strip of mounts (found by id, so ids with gaps
// work), the button table, the price text of the buy confirmation, the
// phone's larger description sizes, the item 24 and 25 counts, riding,
// getting off and buying against the link (replies fed back by tag), the
// action buttons locked while a request waits, failures changing nothing,
// and replies that come after the window closed still applied to the record
// and the map sprite.

#include "tests/support/FinishedPicture.h"
#include "world/Car.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/GameConnectionHelper.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/world/RolesFixture.h"
#include "tests/world/SampleFigures.h"
#include "ui/AlertManager.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/AnimationHelper.h"
#include "world/AnimationViewer.h"
#include "world/installWorldUiHooks.h"

namespace {

using platform::Dict;
using platform::Value;

// Mounts 1, 2, 5 and 7: no row stands at position id - 1 past the second.
// 1 and 7 cost silver; 2 ingots and two of item 24; 5 cannot be bought.
Dict carRow(int id, int isExchange, int coin1, int coin2, int useId, int count, const char* info) {
  return Dict{{"id", id},          {"name", "坐骑" + std::to_string(id)},
              {"quality", id % 6}, {"info", info},
              {"speed", 1.2},      {"offset", 10},
              {"isshadow", 1},     {"high", id == 2 ? 30 : 0},
              {"isDir", 0},        {"isExchange", isExchange},
              {"coin1", coin1},    {"coin2", coin2},
              {"coin3", 0},        {"useId", useId},
              {"count", count}};
}

class CarTest : public worldtest::RolesFixture {
 protected:
  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"1", carRow(1, 1, 2000, 0, 0, 0, "快马#ffffff#16#")},
                                {"2", carRow(2, 1, 0, 300, 24, 2, "白鹤#ffd700#16#|千里#ffffff#16#")},
                                {"5", carRow(5, 0, 0, 0, 0, 0, "不可兑换")},
                                {"7", carRow(7, 1, 100, 0, 0, 0, "")}},
                           "car"));
    ASSERT_TRUE(db.writeDB(Dict{{"24", Dict{{"id", 24}, {"name", "马草"}, {"type", 1}}},
                                {"25", Dict{{"id", 25}, {"name", "缰绳"}, {"type", 1}}},
                                {"101", Dict{{"id", 101}, {"name", "金疮药"}, {"type", 1}}}},
                           "item"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"id", 1}, {"offset", 12}}}}, "role"));
    hooks_->staticRow = [](const std::string& table, int id) {
      return platform::dictValue(GameDB::shared()->getInfo(table, id));
    };
    hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
  }
  void TearDown() override {
    GameConnectionHelper::setAppliedHook({});
    GameConnectionHelper::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    RolesFixture::TearDown();
  }

  // The record: player 7 riding `ridden`, owning mounts 1 (entry 31) and 2
  // (entry 32), holding 2 + 3 of item 24 and 1 of item 25.
  void ownMounts(int ridden) {
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("rid", 1)
        .player("name", "云中君")
        .player(playerrecord::player::kMapId, kMapId)
        .player("pos", "{3, 3}")
        .player("car", ridden)
        .player("coin2", 1000)
        .mount(31, 1)
        .mount(32, 2)
        .item(41, 24, 2)
        .item(42, 24, 3)
        .item(43, 25, 1)
        .item(44, 101, 9);
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The map and the own sprite on the device, then window 24 through the host.
  Car* open(Idiom idiom, int ridden = 0) {
    ownMounts(ridden);
    RolePlayer* player = showPlayer(idiom);
    if (player && ridden > 0) player->updateCar(ridden);
    gameui::Window::setPanelMakers(worldWindowMakers());
    EXPECT_EQ(gameui::Window::shared()->showWindow(Car::kWindowType, true), 1);
    advance(0.5);
    return shown();
  }
  Car* shown() const {
    Car* found = nullptr;
    std::function<void(VxNode*)> walk = [&](VxNode* node) {
      if (auto* car = dynamic_cast<Car*>(node)) found = car;
      for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
        walk(static_cast<VxNode*>(node->children()->objectAtIndex(i)));
    };
    walk(scene_.get());
    return found;
  }

  // The requests of an action sent so far, their parameters.
  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Answers the newest live request whatever its target (one the window let
  // go of has none).
  void answerNewest(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty());
    link().socket(&socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()), reply),
                  0);
  }

  // Which button shows and whether it takes taps: "ride", "buy", "dismount",
  // then "+" (enabled) or "-".
  static std::string buttons(Car* car) {
    std::string out;
    auto one = [&](VxSimpleButton* button, const char* name) {
      if (!button || !button->visible()) return;
      out += std::string(out.empty() ? "" : " ") + name + (button->isEnabled() ? "+" : "-");
    };
    one(car->btn_ByCar(), "ride");
    one(car->btn_BuyCar(), "buy");
    one(car->btn_OutCar(), "dismount");
    return out;
  }
  static void select(Car* car, int id) {
    VxSimpleButton* button = car->listButton(id);
    ASSERT_NE(button, nullptr) << "mount " << id;
    car->selectCarCallBack(button);
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
};

TEST_F(CarTest, TheStripListsEveryMountByIdAndSelectsTheRiddenOne) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    Car* car = open(idiom, 2);
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->carlist().size(), 4u);
    std::vector<int> ids;
    for (const Dict& row : car->carlist()) ids.push_back(platform::intValue(platform::get(row, "id")));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 7}));
    // The ridden mount is selected and shown at once, the player on it.
    EXPECT_EQ(car->selectedCarId(), 2);
    ASSERT_NE(car->cvc(), nullptr);
    EXPECT_EQ(car->cvc()->zOrder(), Car::kCarZ);
    const bool pad = idiom == Idiom::Pad;
    const float width = car->contentSize().width;
    EXPECT_FLOAT_EQ(car->cvc()->position().x, width / 2);
    EXPECT_FLOAT_EQ(car->cvc()->position().y, pad ? 330 - 30 : 165 - 15);
    ASSERT_NE(car->player(), nullptr);
    EXPECT_EQ(car->playerStand()->zOrder(), Car::kPlayerZ);
    EXPECT_FLOAT_EQ(car->playerStand()->position().x, width / 2);
    EXPECT_FLOAT_EQ(car->playerStand()->position().y, pad ? 330 - 12 : 165 - 6)
        << "on the mount, less the offset";
    EXPECT_EQ(car->player()->roleId(), 1);

    // Mount 5 stands third: its row is found by its id.
    select(car, 5);
    EXPECT_EQ(car->selectedCarId(), 5);
    ASSERT_NE(car->carTitleName(), nullptr);
    EXPECT_EQ(buttons(car), "buy-") << "not owned, not to be bought";
    // Mount 7 stands beyond the view of three: its button is not taken.
    EXPECT_FALSE(car->checkIsInLayer(car->listButton(7)));
    select(car, 7);
    EXPECT_EQ(car->selectedCarId(), 5);
    EXPECT_TRUE(car->checkIsInLayer(car->listButton(1)));
    // Button ids that the table does not have select nothing.
    car->selectCarCallBack(nullptr);
    EXPECT_EQ(car->selectedCarId(), 5);
    gameui::Window::stopAll();
  }
}

TEST_F(CarTest, OneButtonAtATimeFitsWhatThePlayerOwnsAndRides) {
  struct Case {
    const char* name;
    int ridden;
    int selected;  // 0: nothing selected
    const char* buttons;
    bool sold = false;  // the player's mount 2 (entry 32) is gone
  };
  const Case cases[] = {
      {"owned, not ridden", 2, 1, "ride+"},        {"owned and ridden", 2, 2, "dismount+"},
      {"not owned, for sale", 0, 2, "buy+", true}, {"not owned, \"isExchange\" 0", 0, 5, "buy-"},
      {"nothing selected", 0, 0, "buy-"},
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(idiom == Idiom::Pad ? "pad, " : "phone, ") + c.name);
      Car* car = open(idiom, c.ridden);
      ASSERT_NE(car, nullptr);
      if (c.sold) GameConfigure::shared().updatePackage(platform::parseJson(R"({"delCids": [32]})").value());
      if (c.selected != 0) select(car, c.selected);
      EXPECT_EQ(buttons(car), c.buttons);
      const bool pad = idiom == Idiom::Pad;
      for (VxSimpleButton* button : {car->btn_ByCar(), car->btn_BuyCar(), car->btn_OutCar()}) {
        EXPECT_FLOAT_EQ(button->position().x, car->contentSize().width / 2);
        EXPECT_FLOAT_EQ(button->position().y, pad ? 120 : 60);
        EXPECT_FLOAT_EQ(button->scale(), pad ? 1.0f : 1.3f);
      }
      gameui::Window::stopAll();
    }
  }
}

TEST_F(CarTest, ThePriceListsCoinsOfOneOrMoreAndTheItemWithItsCount) {
  struct Case {
    const char* name;
    Dict row;
    std::string expected;
  };
  const Case cases[] = {
      {"silver only", Dict{{"coin1", 2000}, {"coin2", 0}, {"coin3", 0}, {"count", 0}},
       gameui::localizedFormat("car_spend_coin1", {2000LL})},
      {"ingots and an item", Dict{{"coin1", 0}, {"coin2", 300}, {"useId", 24}, {"count", 2}},
       gameui::localizedFormat("car_spend_coin2", {300LL}) +
           gameui::localizedFormat("car_spend", {std::string("马草"), 2LL})},
      {"all three coins", Dict{{"coin1", 1}, {"coin2", 2}, {"coin3", 3}},
       gameui::localizedFormat("car_spend_coin1", {1LL}) + gameui::localizedFormat("car_spend_coin2", {2LL}) +
           gameui::localizedFormat("car_spend_coin3", {3LL})},
      {"an item whose count is 0 is free", Dict{{"useId", 24}, {"count", 0}}, ""},
      {"nothing", Dict{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Car::priceText(Value(c.row)), c.expected);
  }
  EXPECT_NE(gameui::localizedText("car_spend_coin2"), "car_spend_coin2") << "the strings file has the key";

  // Buying mount 2 asks with the price and the name, and only a confirmation
  // sends "carExchange" with the mount's id.
  ownMounts(0);
  GameConfigure::shared().updatePackage(platform::parseJson(R"({"delCids": [32]})").value());
  showPlayer(Idiom::Pad);
  gameui::Window::setPanelMakers(worldWindowMakers());
  gameui::Window::shared()->showWindow(Car::kWindowType, true);
  advance(0.5);
  Car* car = shown();
  ASSERT_NE(car, nullptr);
  select(car, 2);
  ASSERT_EQ(buttons(car), "buy+");
  car->byAndBuyCarCallBack(car->btn_BuyCar());
  auto* alert = dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), gameui::localizedFormat("car_change", {Car::priceText(Value(car->carlist()[1])),
                                                                     std::string("坐骑2")}));
  EXPECT_TRUE(sentOf("carExchange").empty());
  alert->selectOK(nullptr);
  const std::vector<Value> buys = sentOf("carExchange");
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(buys[0], "cid")), 2);
  EXPECT_EQ(buttons(car), "buy-") << "locked while the reply is awaited";

  // The reply's package is merged: the mount is owned, two of item 24 are
  // paid, the counts and buttons follow.
  EXPECT_EQ(car->count24(), 5);
  answer(R"({"s": 1, "f": "carExchange", "d": {"coin2": 700, "item": [{"id": 41, "iid": 24, "count": 0}],
            "delIids": [41], "car": [{"id": 33, "cid": 2}]}})");
  EXPECT_FALSE(car->isRequesting());
  EXPECT_EQ(Car::getMyCarPackageId(2), 33);
  EXPECT_EQ(GameConfigure::shared().getPlayerCoin2(), 700);
  EXPECT_EQ(car->count24(), 3);
  EXPECT_EQ(buttons(car), "ride+");
}

TEST_F(CarTest, APhoneDescriptionUsesTheLargerSizes) {
  struct Case {
    std::string info;
    bool pad;
    std::string shown;
  };
  const Case cases[] = {
      {"#16#白鹤#16#", false, "#20#白鹤#20#"},
      {"#16#白鹤#16#", true, "#16#白鹤#16#"},
      {"白鹤#ffd700#16#|千里#ffffff#16#", false, "白鹤#ffd700#20#|千里#ffffff#20#"},
      {"#16#16#", false, "#20#16#"},
      {"#16", false, "#16"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info + (c.pad ? " on a pad" : " on a phone"));
    EXPECT_EQ(Car::descriptionFor(c.info, c.pad), c.shown);
  }
  Car* car = open(Idiom::Phone);
  ASSERT_NE(car, nullptr);
  select(car, 2);
  ASSERT_NE(car->carInfoLabel(), nullptr);
  EXPECT_EQ(car->carInfoLabel()->contentStr().value_or(""), "白鹤#ffd700#20#|千里#ffffff#20#");
  EXPECT_EQ(car->carInfoLabel()->parent(), car->carTitleName());
}

TEST_F(CarTest, TheCountsOfItems24And25AddUpTheirStacks) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    Car* car = open(idiom);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->count24(), 5);
    EXPECT_EQ(car->count25(), 1);
    ASSERT_NE(car->label24(), nullptr);
    ASSERT_NE(car->label25(), nullptr);
    EXPECT_EQ(car->label24()->contentStr().value_or(""), "x 5");
    EXPECT_EQ(car->label25()->contentStr().value_or(""), "x 1");
    const bool pad = idiom == Idiom::Pad;
    EXPECT_FLOAT_EQ(car->label25()->position().x, pad ? 140 : 77.5f);
    // Counted again, the old labels go.
    VxNode* backdrop = car->label24()->parent();
    const std::size_t children = backdrop->children()->count();
    car->countItem2425();
    EXPECT_EQ(backdrop->children()->count(), children);
    gameui::Window::stopAll();
  }
}

TEST_F(CarTest, RidingAndGettingOffLockTheButtonsUntilTheReplyAndMoveTheMapSprite) {
  Car* car = open(Idiom::Pad);
  ASSERT_NE(car, nullptr);
  RolePlayer* sprite = RoleManager::shared()->player();
  ASSERT_NE(sprite, nullptr);
  select(car, 2);
  ASSERT_EQ(buttons(car), "ride+");
  // A real tap on the ride button: "carDo" with the owned entry's id.
  tap(centreOf(car->btn_ByCar()));
  std::vector<Value> rides = sentOf("carDo");
  ASSERT_EQ(rides.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(rides[0], "cid")), 32);
  EXPECT_EQ(car->pcid(), 2);
  EXPECT_TRUE(car->isRequesting());
  EXPECT_EQ(buttons(car), "ride-");
  // Taps and calls meanwhile send nothing more, past the button's own delay.
  advance(1.0);
  tap(centreOf(car->btn_ByCar()));
  car->byAndBuyCarCallBack(car->btn_ByCar());
  car->byAndBuyCarCallBack(car->btn_OutCar());
  EXPECT_EQ(sentOf("carDo").size(), 1u);

  answer(R"({"s": 1, "f": "carDo", "d": {"car": 2}})");
  EXPECT_EQ(Car::getMyPackageCarId(), 2);
  EXPECT_EQ(sprite->car_id(), 2);
  EXPECT_NE(sprite->cvc(), nullptr);
  EXPECT_EQ(buttons(car), "dismount+");

  // Getting off: "cid::0"; the selection goes, so the buy button shows
  // disabled.
  tap(centreOf(car->btn_OutCar()));
  rides = sentOf("carDo");
  ASSERT_EQ(rides.size(), 2u);
  EXPECT_EQ(platform::intValue(platform::get(rides[1], "cid")), 0);
  EXPECT_EQ(buttons(car), "dismount-");
  answer(R"({"s": 1, "f": "carDo", "d": {"car": 0}})");
  EXPECT_EQ(Car::getMyPackageCarId(), -1);
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "car")), 0);
  EXPECT_EQ(sprite->car_id(), -1);
  EXPECT_EQ(sprite->cvc(), nullptr);
  EXPECT_FALSE(car->currenSelectCar().has_value());
  EXPECT_EQ(car->cvc(), nullptr);
  EXPECT_EQ(buttons(car), "buy-");
  car->byAndBuyCarCallBack(car->btn_BuyCar());
  EXPECT_EQ(gameui::AlertManager::shared()->runningAlert(), nullptr) << "no selection, nothing to buy";
  advance(0.5);
  EXPECT_FLOAT_EQ(car->playerStand()->position().y, 300 - 12) << "back on the floor";
}

TEST_F(CarTest, ARefusedRequestChangesNothingAndFreesTheButtons) {
  Car* car = open(Idiom::Pad, 1);
  ASSERT_NE(car, nullptr);
  RolePlayer* sprite = RoleManager::shared()->player();
  select(car, 2);
  car->byAndBuyCarCallBack(car->btn_ByCar());
  ASSERT_TRUE(car->isRequesting());
  const std::size_t toasts = toastCount();
  answer(R"({"s": 0, "f": "carDo", "m": 10})");
  EXPECT_FALSE(car->isRequesting());
  EXPECT_EQ(Car::getMyPackageCarId(), 1);
  EXPECT_EQ(sprite->car_id(), 1);
  EXPECT_EQ(car->selectedCarId(), 2);
  EXPECT_EQ(buttons(car), "ride+");
  EXPECT_GT(toastCount(), toasts) << "the error shows as a toast";
}

TEST_F(CarTest, RepliesThatComeAfterTheWindowClosedAreStillApplied) {
  GameConnectionHelper::shared().start();
  Car::installOrphanedReplyHook();
  Car* car = open(Idiom::Pad);
  ASSERT_NE(car, nullptr);
  RolePlayer* sprite = RoleManager::shared()->player();
  select(car, 1);
  car->byAndBuyCarCallBack(car->btn_ByCar());
  ASSERT_EQ(sentOf("carDo").size(), 1u);
  gameui::Window::shared()->removeWindow(Car::kWindowType);
  advance(1.0);
  EXPECT_EQ(shown(), nullptr);

  // The ride arrives with no window: the record and the map sprite ride.
  answerNewest(R"({"s": 1, "f": "carDo", "d": {"car": 1}})");
  EXPECT_EQ(Car::getMyPackageCarId(), 1);
  EXPECT_EQ(sprite->car_id(), 1);

  // So does getting off, and a refused one changes nothing.
  car = open(Idiom::Pad, 1);
  ASSERT_NE(car, nullptr);
  sprite = RoleManager::shared()->player();
  ASSERT_EQ(car->selectedCarId(), 1);
  car->byAndBuyCarCallBack(car->btn_OutCar());
  gameui::Window::shared()->removeWindow(Car::kWindowType);
  advance(1.0);
  answerNewest(R"({"s": 0, "f": "carDo", "m": 10, "d": {}})");
  EXPECT_EQ(Car::getMyPackageCarId(), 1);
  EXPECT_EQ(sprite->car_id(), 1);

  car = open(Idiom::Pad, 1);
  ASSERT_NE(car, nullptr);
  sprite = RoleManager::shared()->player();
  car->byAndBuyCarCallBack(car->btn_OutCar());
  gameui::Window::shared()->removeWindow(Car::kWindowType);
  advance(1.0);
  answerNewest(R"({"s": 1, "f": "carDo", "d": {"car": 0}})");
  EXPECT_EQ(Car::getMyPackageCarId(), -1);
  EXPECT_EQ(sprite->car_id(), -1);
}

}  // namespace

// Pictures of the window on both devices, drawn with the application's own
// images, for a person to look at: riding mount 2, whose stand, buttons and
// item counts must not cover one another. The window stands over the sample
// town; the figures, the mounts' icons and the items' icons are what the
// stand-in serves, all arrived before the picture is taken.
class CarShotTest : public CarTest {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    CarTest::SetUp();
  }
  void TearDown() override {
    GameResourceLoader::purgeShared();
    CarTest::TearDown();
  }

  // Whether a picture under `node` still waits for its download: a figure's
  // placeholder, or a loader's turning indicator or placeholder.
  static bool waiting(VxNode* node) {
    if (dynamic_cast<AnimationViewer*>(node) && node->getChildByTag(AnimationViewer::kPlaceholderTag))
      return true;
    if (dynamic_cast<gameui::BaseLoaderViewerContent*>(node) &&
        (node->getChildByTag(gameui::BaseLoaderViewerContent::kLoaderTag) ||
         node->getChildByTag(gameui::BaseLoaderViewerContent::kPlaceholderTag))) {
      return true;
    }
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      if (waiting(static_cast<VxNode*>(node->children()->objectAtIndex(i)))) return true;
    }
    return false;
  }

  // The window over the sample town, the own player at its start riding
  // `ridden`; returns once every picture of the scene has arrived.
  Car* openInTown(Idiom idiom, int ridden, bool tall = false) {
    // The world layer made anew: nothing of the other device's map stays.
    GameLayer::stopAll();
    ownMounts(ridden);
    start(idiom, tall);
    EXPECT_TRUE(worldtest::useSampleFigures(*hooks_, {{"images/animations/role", {"r1"}},
                                                      {"images/npcs", {}},
                                                      {"images/animations/car", {}},
                                                      {"images/ui/carIcons", {}},
                                                      {"images/ui/item", {"item24", "item25"}}}));
    EXPECT_TRUE(worldtest::useSampleTables({"car"}));
    RolePlayer* player = showSampleMap("town01", kMapId, 1);
    if (player && ridden > 0) player->updateCar(ridden);
    gameui::Window::setPanelMakers(worldWindowMakers());
    EXPECT_EQ(gameui::Window::shared()->showWindow(Car::kWindowType, true), 1);
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [this] {
          step();
          return AnimationHelper::liveLoads().empty() && !waiting(scene_.get());
        },
        20.0))
        << "a picture did not arrive";
    advance(0.5);
    return shown();
  }
};

TEST_F(CarShotTest, HeadlessScreenshotsOnEveryDevice) {
  const auto folder = vxtest::testOutputDir() / "mounts";
  std::filesystem::create_directories(folder);
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    Car* car = openInTown(device.idiom, 2, device.tall);
    ASSERT_NE(car, nullptr);
    clearScreen(0.1f, 0.1f, 0.1f, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(width_) * scale_;
    const int h = static_cast<int>(height_) * scale_;
    const std::filesystem::path shot = folder / ("mounts-" + std::string(device.picture) + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, static_cast<std::size_t>(w) * 4));
    // The shown button stands clear of the stand and of the count plate.
    VxSimpleButton* out = car->btn_OutCar();
    ASSERT_TRUE(out->visible());
    const CGRect button = out->boundingBox();
    const CGRect plate = car->label24()->parent()->boundingBox();
    EXPECT_GT(button.origin.x, plate.origin.x + plate.size.width) << "the button is right of the count plate";
    // The button's middle shows its picture, not the yard behind it.
    const CGPoint middle = centreOf(out);
    const vxtest::Rgba pixel = atPoint(middle.x, middle.y);
    EXPECT_GT(pixel.b, pixel.r) << "the dismount button is blue";
    // The mounts' list stands in the middle of the strip laid across the
    // window (on the pad its view stood 80 points left of the middle, the
    // strip's right third empty).
    VxPanel* list = car->listPanel();
    ASSERT_NE(list, nullptr);
    const CGRect view = list->boundingBox();
    EXPECT_NEAR(view.origin.x + view.size.width / 2, car->contentSize().width / 2, 12)
        << "the list's view " << view.origin.x << " to " << view.origin.x + view.size.width << " in a window "
        << car->contentSize().width << " wide";
    gameui::Window::stopAll();
  }
}
