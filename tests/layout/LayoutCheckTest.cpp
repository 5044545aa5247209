// The layout check: every screen of the client, on the pad and both retina
// phones, against the stand-in's sample world (a new character with the
// showcase bag and the hero company), judged by LayoutProbe after its opening
// animations: nodes inside the screen or their clip, text inside its box and
// readable, no labels over each other and no picture over a label (but the
// allowed pairs of allowed-pairs.txt), no missing picture, no see-through
// panel. The windows are every type the window host has a maker for, so a new
// window is checked without being listed here. Some screens open from
// others: the hero panel's bag with its ticks of a batch sale, its filter
// list and an item's pop-up; another player's panel (the stand-in's
// "lookPlayer" answer for the character itself) with an equipment tooltip;
// the quest alerts; the quest tracker with its pointer; the chat window's
// friends list and a private chat opened from it; the friends window's row
// menu, tapped on a friend the stand-in holds.
//
// Each device leaves its report, contact sheet and pictures under
// <build>/test-output/layout/. A finding fails the test unless
// open-findings.txt lists it (the faults not mended yet, each to leave that
// list when mended); a listed finding that no longer shows fails it too, so
// that the list only shrinks.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "app/GameStart.h"
#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "dungeons/TimeBox.h"
#include "dungeons/WorldBossManager.h"
#include "dungeons/WorldBossTips.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxMissingImages.h"
#include "events/ActivityPanel.h"
#include "events/Businessman.h"
#include "events/DailyPanel.h"
#include "guild/UnionActivity.h"
#include "guild/UnionCat.h"
#include "guild/UnionCreate.h"
#include "guild/UnionCreateWin.h"
#include "guild/UnionEngrave.h"
#include "guild/UnionInfo.h"
#include "guild/UnionManager.h"
#include "guild/UnionPanel.h"
#include "guild/UnionPractice.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "guild/UnionPracticeCreatJoin.h"
#include "guild/UnionSetting.h"
#include "guild/UnionTab.h"
#include "guild/UnionTrends.h"
#include "guild/UnionViewer.h"
#include "heroes/GuanXingRoom.h"
#include "heroes/OtherEquipmentTray.h"
#include "heroes/OtherPlayerPanel.h"
#include "heroes/PlayerPanel.h"
#include "hud/GameUI.h"
#include "items/ItemManager.h"
#include "items/ItemSizer.h"
#include "items/JewelBuy.h"
#include "main/olderScreens.h"
#include "minigames/CashCowManager.h"
#include "minigames/FishingManager.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Random.h"
#include "quest/MessageNPCAlert.h"
#include "quest/TaskAlert.h"
#include "quest/TaskManager.h"
#include "quest/TaskPanel.h"
#include "quest/TaskPattern.h"
#include "quest/TaskTalk.h"
#include "quest/UnlockAlert.h"
#include "social/AlertTuba.h"
#include "social/ChatPanel.h"
#include "social/GameMail.h"
#include "social/MailViewer.h"
#include "social/RankPanel.h"
#include "social/RewardPanel.h"
#include "social/RoleOption.h"
#include "social/SocialHelper.h"
#include "social/SocialityManager.h"
#include "social/SocialityPanel.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/layout/BannerRule.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/layout/LayoutReport.h"
#include "tests/layout/ScreenJudge.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SocialActions.h"
#include "tools/standin/World.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/NPCManager.h"
#include "world/PlayerSit.h"
#include "world/PlayerSitManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldMap.h"

namespace {

const std::filesystem::path kLayoutDir = vxtest::sourceDir() / "tests" / "layout";

// Keeps the reply of a request sent through the client's link.
class LayoutReplyCatcher : public platform::Object {
 public:
  void got(const platform::Value& reply, const platform::Value& /*arg*/) { reply_ = reply; }
  const std::optional<platform::Value>& reply() const { return reply_; }

 private:
  std::optional<platform::Value> reply_;
};

// What a screen expects beyond the general rules.
struct Expect {
  bool namesWindow = false;
  std::function<std::string()> wrongState;
};

class LayoutCheckTest : public vxtest::ClientRoadFixture,
                        public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  LayoutCheckTest() {
    device_ = GetParam().idiom;
    tallPhone_ = GetParam().tall;
  }

  void SetUp() override {
    ClientRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    allowances_ = vxlayout::readAllowances(kLayoutDir / "allowed-pairs.txt");
    open_ = vxlayout::readFindingKeys(kLayoutDir / "open-findings.txt");
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }

  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    vxlayout::writeDeviceReport(vxtest::testOutputDir() / "layout", device(), results_);
    if (!signature_.empty()) {
      std::ofstream out(vxtest::testOutputDir() / "layout" / (device() + "-signature.txt"));
      for (const std::string& line : signature_) out << line << "\n";
    }
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    WorldMap::stopAll();
    TaskTalk::stopAll();
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
  }

  std::string device() const { return GetParam().profile; }
  int pixelWidth() const { return viewWidth_ * scale_; }
  int pixelHeight() const { return viewHeight_ * scale_; }

  // The scene's children now: a screen's roots are what it added.
  std::set<VxNode*> sceneChildren() const {
    std::set<VxNode*> out;
    VxNode* scene = director_->runningScene();
    for (std::uint32_t i = 0; scene && scene->children() && i < scene->children()->count(); ++i) {
      out.insert(dynamic_cast<VxNode*>(scene->children()->objectAtIndex(i)));
    }
    return out;
  }
  std::vector<VxNode*> addedSince(const std::set<VxNode*>& before) const {
    std::vector<VxNode*> added;
    for (VxNode* node : sceneChildren()) {
      if (!before.count(node)) added.push_back(node);
    }
    return added;
  }

  // The panels of the roots meant to be opaque: window frames, alert frames,
  // toasts' bands.
  static void opaquePanels(VxNode* node, std::vector<VxNode*>& out) {
    if (!node || !node->visible()) return;
    if (isToastBand(node)) {
      out.push_back(node);
    } else if (auto* window = dynamic_cast<gameui::WindowComponent*>(node)) {
      if (window->background()) out.push_back(window->background());
    } else if (auto* alert = dynamic_cast<gameui::MessageAlert*>(node)) {
      if (alert->frame()) out.push_back(alert->frame());
    } else if (auto* npc = dynamic_cast<MessageNPCAlert*>(node)) {
      if (npc->background()) out.push_back(npc->background());
    } else if (auto* task = dynamic_cast<TaskAlert*>(node)) {
      if (task->background()) out.push_back(task->background());
    }
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      opaquePanels(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)), out);
    }
  }

  // A colour a toast draws its text on.
  static bool isToastBand(VxNode* node) {
    auto* band = dynamic_cast<VxLayerColor*>(node);
    if (!band || band->displayedOpacity() == 0) return false;
    for (VxNode* n = node->parent(); n; n = n->parent()) {
      if (n->zOrder() == gameui::ShowItem::kZ && dynamic_cast<gameui::StringSprite*>(n)) return true;
    }
    return false;
  }

  std::vector<std::uint8_t> drawOver(float r, float g, float b, const std::vector<VxNode*>& keep) {
    VxNode* scene = director_->runningScene();
    // Only the screen's own nodes: what lies behind it is the clear colour.
    std::vector<VxNode*> hidden;
    for (VxNode* child : sceneChildren()) {
      const bool holds = std::any_of(keep.begin(), keep.end(), [&](VxNode* root) {
        for (VxNode* n = root; n; n = n->parent()) {
          if (n == child) return true;
        }
        return false;
      });
      if (!holds && child->visible()) {
        child->setVisible(false);
        hidden.push_back(child);
      }
    }
    clearScreen(r, g, b, 1);
    scene->visit();
    readScreen();
    for (VxNode* child : hidden) child->setVisible(true);
    return pixels_;
  }

  static std::size_t nodesUnder(VxNode* node) {
    std::size_t count = 1;
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) count += nodesUnder(child);
    }
    return count;
  }

  // Lets the window host's tree stop growing (lists built off the main
  // thread, rows added frame by frame).
  void settleWindows() {
    for (int round = 0; round < 10; ++round) {
      gameui::Window* host = gameui::Window::existing();
      const std::size_t before = host ? nodesUnder(host) : 0;
      settle(0.5);
      host = gameui::Window::existing();
      if ((host ? nodesUnder(host) : 0) == before) break;
    }
  }

  // The node whose touch handler the real dispatch gives a touch at `at`
  // meant for `target`: the touch begins, the target when it claims it
  // before any swallowing handler does (or that handler's node) is noted,
  // and the touch is cancelled.
  VxNode* hitAt(CGPoint at, VxNode* target) {
    send(platform::TouchPhase::Began, at);
    VxNode* hit = nullptr;
    for (const auto& handler : director_->touchDispatcher()->targetedHandlers()) {
      if (!handler->claimedTouches() || handler->claimedTouches()->count() == 0) continue;
      auto* claimant = dynamic_cast<VxNode*>(handler->delegate());
      // A handler that lets the touch go on (a scrolling list watching for a
      // drag) does not keep it from the target.
      if (claimant == target || handler->swallowsTouches()) {
        hit = claimant;
        break;
      }
    }
    send(platform::TouchPhase::Cancelled, at);
    return hit;
  }

  // Judges the screen shown now, whose nodes are under `roots`.
  void check(const std::string& screen, std::vector<VxNode*> roots, const Expect& expect = {}) {
    roots.erase(std::remove(roots.begin(), roots.end(), nullptr), roots.end());
    VxNode* scene = director_->runningScene();
    ASSERT_NE(scene, nullptr);
    vxlayout::LayoutProbe probe(CGSize{static_cast<float>(viewWidth_), static_cast<float>(viewHeight_)},
                                scale_);
    clearScreen(0, 0, 0, 1);
    probe.capture(scene);
    readScreen();
    const std::vector<std::uint8_t> shown = pixels_;
    const auto folder = vxtest::testOutputDir() / "layout" / device();
    std::filesystem::create_directories(folder);
    platform::writePng(folder / (screen + ".png"), shown.data(), pixelWidth(), pixelHeight(),
                       static_cast<std::size_t>(pixelWidth()) * 4);

    std::vector<vxlayout::Finding> findings = probe.judge(roots);
    for (auto& f : probe.judgeBlank(shown)) findings.push_back(std::move(f));
    std::vector<VxNode*> panels;
    for (VxNode* root : roots) opaquePanels(root, panels);
    const auto overA = drawOver(1, 0, 1, roots);
    if (!panels.empty()) {
      const auto overB = drawOver(0, 1, 0, roots);
      for (VxNode* panel : panels) {
        for (auto& f : probe.judgeOpaque(panel, overA, overB)) findings.push_back(std::move(f));
      }
    }
    vxlayout::ScreenInput input;
    input.probe = &probe;
    input.scene = scene;
    input.roots = roots;
    input.screen = CGSize{static_cast<float>(viewWidth_), static_cast<float>(viewHeight_)};
    input.scale = scale_;
    input.phone = GetParam().idiom != platform::DeviceProfile::Idiom::Pad;
    input.shown = &shown;
    input.alone = &overA;
    input.hitTest = [this](CGPoint at, VxNode* target) { return hitAt(at, target); };
    input.hud = GameUI::existing();
    input.map = GameLayer::isShowing() && GameLayer::shared()->parent() ? GameLayer::shared()->content() : nullptr;
    input.namesWindow = expect.namesWindow;
    input.wrongState = expect.wrongState;
    input.redraw = [this, scene] {
      clearScreen(0, 0, 0, 1);
      scene->visit();
      readScreen();
      return pixels_;
    };
    // The texts shown, read before the reach test's touches: a touch may
    // change the screen (one outside a text field ends its edit, and a
    // dialog may then take the field away).
    for (const std::string& line : vxlayout::screenSignature(probe, roots))
      signature_.push_back(screen + " | " + line);
    // The roots stay alive through the touches, whatever they take off.
    std::vector<Ref<VxNode>> keptRoots;
    for (VxNode* root : roots) keptRoots.push_back(Ref<VxNode>(root));
    // The touches of the reach test may leave a mark on the scene (the map's
    // tap cursor where no button took one): it goes with them.
    const auto beforeTouches = sceneChildren();
    for (auto& f : vxlayout::judgeScreen(input)) findings.push_back(std::move(f));
    for (auto& f : vxlayout::judgeBannerRows(probe, roots)) findings.push_back(std::move(f));
    for (VxNode* added : addedSince(beforeTouches)) {
      if (added->parent()) added->removeFromParentAndCleanup(true);
    }
    for (const std::string& picture : missing_) {
      if (!isSequenceEnd(picture)) findings.push_back({"missing picture", "\"" + picture + "\"", {}, {}});
    }
    missing_.clear();

    vxlayout::ScreenResult result;
    result.screen = screen;
    std::set<std::string> keys;
    for (const auto& f : findings) {
      if (vxlayout::isAllowed(f, allowances_)) continue;
      const std::string key = vxlayout::findingKey(device(), screen, f);
      if (!keys.insert(key).second) continue;
      result.findings.push_back(f);
      EXPECT_TRUE(open_.count(key)) << "new layout finding on " << device() << " " << screen << ": "
                                    << f.line();
    }
    checkedScreens_.insert(screen);
    vxlayout::makeThumbnail(shown, pixelWidth(), pixelHeight(), 320, 240, result);
    results_.push_back(std::move(result));
    foundKeys_.insert(keys.begin(), keys.end());
  }

  // The listed findings of the screens checked that no longer show: mended,
  // and to leave the list.
  void expectListedFindingsStillShow() {
    for (const std::string& key : open_) {
      if (key.rfind(device() + " | ", 0) != 0) continue;
      const std::string rest = key.substr(device().size() + 3);
      const std::string screen = rest.substr(0, rest.find(" | "));
      if (!checkedScreens_.count(screen)) continue;
      EXPECT_TRUE(foundKeys_.count(key)) << "mended, remove it from open-findings.txt: " << key;
    }
  }

  // Waits for the replies a screen asked for, then lets its opening
  // animations end. The screen is drawn before each wait, as the game draws
  // every frame: a node that makes its pictures when it is first drawn (a
  // bag card, a slot of the item trays) asks for their files then, and the
  // wait lets those downloads land before the screen is judged.
  void settle(double seconds = 1.5) {
    director_->drawScene();
    pumpUntil([] { return !realWorkOutstanding(); }, 20.0);
    advance(seconds);
    director_->drawScene();
    pumpUntil([] { return !realWorkOutstanding(); }, 20.0);
  }

  // A numbered frame after the last of its sequence ("walk/5.png" where
  // "walk/4.png" is there): the animation loaders ask for frames until one
  // is missing, which is how they count them.
  static bool isSequenceEnd(const std::string& picture) {
    static const std::regex numbered(R"(^(.*/)(\d+)\.png$)");
    std::smatch m;
    if (!std::regex_match(picture, m, numbered)) return false;
    const int n = std::stoi(m[2].str());
    if (n < 2) return false;
    return VxFileUtils::sharedFileUtils()
        ->fullPathForFilename(m[1].str() + std::to_string(n - 1) + ".png")
        .has_value();
  }

  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }

  using Roots = std::vector<VxNode*>;

  // Opens the window of `type` and lets it settle.
  void openWindow(int type) {
    gameui::Window::shared()->showWindow(type, true);
    settle(1.5);
    settleWindows();
  }

  static Roots withRunningAlert(Roots roots) {
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
      if (alerts->runningAlert()) roots.push_back(alerts->runningAlert());
    }
    return roots;
  }

  // What a group of screens brings on over the town. Their roots are what
  // the group has added to the scene since it began, with the window host.
  // Closing it (at the latest when it ends) takes away the windows, alerts
  // and toasts and all it added, and lets the town settle.
  class ScreenScope {
   public:
    explicit ScreenScope(LayoutCheckTest& test) : test_(test), before_(test.sceneChildren()) {}
    // The group of the window of `windowType`, opened.
    ScreenScope(LayoutCheckTest& test, int windowType) : ScreenScope(test) { test.openWindow(windowType); }
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;
    ~ScreenScope() { close(); }

    Roots added() const { return test_.addedSince(before_); }
    Roots roots() const {
      Roots out = added();
      out.push_back(gameui::Window::existing());
      return out;
    }
    void close() {
      if (std::exchange(closed_, true)) return;
      if (gameui::Window* host = gameui::Window::existing()) host->removeAllWindows();
      gameui::AlertManager::stopAll();
      gameui::ShowItem::removeAllTips();
      for (VxNode* node : added()) {
        if (node->parent()) node->removeFromParentAndCleanup(true);
      }
      test_.settle(0.5);
    }

   private:
    LayoutCheckTest& test_;
    std::set<VxNode*> before_;
    bool closed_ = false;
  };

  // One screen of a group: `setUp` brings it on and gives its roots
  // (nothing: it is not there, and the set-up says so where that is a
  // fault), it is judged, and `leave` takes it off again.
  using Shown = std::optional<Roots>;
  struct Screen {
    const char* screen;
    std::function<Shown()> setUp;
    std::function<void()> leave = {};
    Expect expect = {};
  };
  // The screens of a group in turn.
  void checkScreens(const std::vector<Screen>& screens) {
    for (const Screen& screen : screens) {
      const Shown roots = screen.setUp();
      if (!roots) continue;
      check(screen.screen, *roots, screen.expect);
      if (screen.leave) screen.leave();
    }
  }

  // A screen that pops up over the town and goes again: an alert, a toast,
  // an unlock banner. `show` opens it (false: it could not).
  struct PopUp {
    const char* screen;
    std::function<bool()> show;
  };
  static std::function<bool()> opens(std::function<void()> show) {
    return [show = std::move(show)] {
      show();
      return true;
    };
  }
  // Each pop-up in turn: opened, settled (a box's picture that comes by
  // download, such as an NPC's portrait, lands in real time), judged with
  // what it added and the running alert, then closed with all it added.
  void checkPopUps(const std::vector<PopUp>& popUps) {
    for (const PopUp& popUp : popUps) {
      ScreenScope shown(*this);
      if (!popUp.show()) {
        ADD_FAILURE() << "no " << popUp.screen << " on " << device();
        continue;
      }
      settle(1.0);
      Roots roots = withRunningAlert(shown.added());
      if (UnlockAlert* unlock = UnlockAlert::shared()) roots.push_back(unlock);
      check(popUp.screen, roots);
      UnlockAlert::removeAlert();
    }
  }

  void checkStartScreens();
  void checkWorldScreens();
  void checkSitting(std::vector<VxNode*> roots);
  void checkWindows();
  void checkChallengeWindow(const std::string& name);
  void setStory(const char* key, std::int64_t value);
  void checkSocialScreens();
  void checkBagScreens();
  void checkOtherPlayerPanel();
  void checkQuestAlerts();
  void checkAlertsAndToasts();
  void checkQuestDialogue();
  void checkWorldMap();
  void checkBattle();
  void checkHornBanner();
  void checkChatWindowFriends();
  void makeFriends();
  static VxNode* friendRow(SocialityPanel* panel, bool lowest);
  void checkMailScreens();
  void checkGuildMapScreens();
  void checkFishingLake();
  void checkToastsOverWindows();
  void checkPracticeScreens();
  void checkPracticeTeam();
  void checkGuildListScreens();
  void checkGuildScreens();
  void checkLeaderGuildScreens();
  bool askServer(const char* action, const platform::Dict& data);
  std::optional<platform::Value> askServerFor(const char* action, const platform::Dict& data);
  std::vector<std::uint64_t> practiceMembers(std::int64_t guild);

  std::vector<vxlayout::Allowance> allowances_;
  std::set<std::string> open_;
  std::set<std::string> missing_;
  std::set<std::string> checkedScreens_;
  std::set<std::string> foundKeys_;
  std::vector<vxlayout::ScreenResult> results_;
  std::vector<std::string> signature_;
};

void LayoutCheckTest::checkStartScreens() {
  startGame();
  // The loading screen while the channel signs in and the static data comes.
  if (pumpUntil([] { return GameLoading::isShowing() || GameStart::isOpen(); }) && GameLoading::isShowing()) {
    advance(0.5);
    check("start-loading", {GameLoading::existing()});
    // The same screen while a download reports how far it has come: the
    // percentage over the bar, clear of the title and the message.
    GameLoading::downloadPercent(0.421);
    advance(0.25);
    check("start-download", {GameLoading::existing()});
    GameLoading::downloadPercent(0);
  }
  ASSERT_TRUE(pumpUntil([] { return GameStart::isOpen() && SNSHelper::shared()->isLogined(); }));
  settle(1.0);
  check("start-title", {GameStart::current()});

  GameStart::list();
  settle(1.0);
  check("start-servers", {GameStart::current()});
  // A tap on the first server: the account's character slots.
  GameStart* screen = GameStart::current();
  ASSERT_NE(screen, nullptr);
  if (screen->scrollLayer() && !screen->scrollLayer()->pages().empty()) {
    VxNode* page = screen->scrollLayer()->pages().at(0)->getChildByTag(GameStart::kBackgroundTag);
    auto* button = page && page->children() && page->children()->count() > 2
                       ? dynamic_cast<VxNode*>(page->children()->objectAtIndex(2))
                       : nullptr;
    if (button) {
      tap(centreOf(button));
      pumpUntil([] { return GameStart::current() && GameStart::current()->listPlayer(); }, 20.0);
      settle(1.0);
      check("start-slots", {GameStart::current()});
    }
  }
}

void LayoutCheckTest::checkWorldScreens() {
  servers_.world().setShowcaseBag(true);
  servers_.world().setHeroCompany(true);
  GameConnection::post(kConnPost_passStart);
  ASSERT_TRUE(pumpUntil([] { return GameStart::current() && GameStart::current()->layerCreate(); }));
  settle(1.0);
  check("start-creation", {GameStart::current()});
  GameConnection::share().newPlayer("布局巡查", 1);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  settle(2.0);

  GameUI* hud = GameUI::existing();
  ASSERT_NE(hud, nullptr);
  std::vector<VxNode*> hudRoots{hud};
  if (TaskPattern* tracker = TaskPattern::shared()) hudRoots.push_back(tracker);
  check("hud-town", hudRoots);
  hud->unfoldMainMenu();
  advance(1.0);
  check("hud-bar-unfolded", hudRoots);
  hud->closeMainMenu();
  advance(1.0);
  // The strip with a world line and a private line, as another player's
  // pushes bring them.
  GameConnection::post(kConnPost_ChatPush,
                       platform::parseJson(R"([[1, "大家好，今晚一起打副本吗？", "阿青"],)"
                                           R"( [5, "{!07}组队吗？我在城门口等你", "小白"]])")
                           .value());
  hud->openLowerLeftChat();
  advance(1.0);
  check("hud-chat-open", hudRoots);
  hud->closeLowerLeftChat();
  advance(1.0);
  checkSitting(hudRoots);
}

// The hero seated in town at the sitting level, his panel under him; then
// with the world boss's start banner slid into its corner beside it. The
// character goes back to its level and sitting locks again, so that no
// later screen shows him seated.
void LayoutCheckTest::checkSitting(std::vector<VxNode*> roots) {
  const std::int64_t level =
      platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "level"));
  const GameRecord settings = GameDB::shared()->getGlobalConfig();
  ASSERT_TRUE(settings);
  const std::int64_t sitLevel = platform::int64Value(platform::get(*settings, "sitBeginLevel"));
  setStory("level", std::max(level, sitLevel));
  GameConnection::post(kConnPost_updatePlayerUpLevel);
  ASSERT_TRUE(PlayerSitManager::isUnlocked());
  PlayerSitManager::shared()->startSit();
  ASSERT_TRUE(pumpUntil([] { return PlayerSit::current() != nullptr && !linkBusy(); }));
  settle(1.0);
  roots.push_back(PlayerSit::current());
  check("hud-sitting", roots);

  const WorldBossState bossBefore = WorldBossManager::state();
  WorldBossManager::state().startCountdown = 125;
  WorldBossManager::state().bossState = WorldBossManager::kStateWaiting;
  WorldBossTips::resetThisTimeClose();
  WorldBossTips::show(false);
  EXPECT_NE(WorldBossTips::current(), nullptr) << "the world boss banner on " << device();
  advance(WorldBossTips::kSlideSeconds + 1.0);
  check("hud-sitting-boss-banner", roots);
  WorldBossTips::hide();
  WorldBossTips::resetThisTimeClose();
  WorldBossManager::state() = bossBefore;

  PlayerSitManager::shared()->stopSit();
  EXPECT_TRUE(pumpUntil([] { return !linkBusy(); }));
  setStory("level", level);
  PlayerSitManager::stopAll();
  PlayerSitManager::shared()->start();
  if (level < sitLevel) {
    EXPECT_FALSE(PlayerSitManager::isUnlocked()) << "locked again below the sitting level";
  }
  settle(1.0);
}

// The character's story chapter and level, on the stand-in and in the
// record the client holds.
void LayoutCheckTest::setStory(const char* key, std::int64_t value) {
  const std::int32_t self = GameConfigure::shared().playerId();
  EXPECT_TRUE(servers_.world().editRecord(
      self, [&](boost::json::object& r) { standin::jsonObject(r, "player")[key] = value; }));
  platform::Dict player = GameConfigure::shared().getPlayerInfo();
  player[key] = value;
  GameConfigure::shared().updatePlayerInfo(player);
}

// The chapter challenge is no window but a layer on its own map: the story
// reaches chapter 2, the player walks in through the challenge as a player
// does, the map with its enemies and the layer's menus are judged, and the
// player goes back to town and chapter 1.
void LayoutCheckTest::checkChallengeWindow(const std::string& name) {
  const std::int64_t chapter =
      platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "chapter"));
  setStory("chapter", TimeBox::kFirstChapter);
  TimeBox::enterTimeBox();
  const bool shown = pumpUntil([this] {
    return mapShown(TimeBox::kMapId) && TimeBox::existing() && !TimeBox::existing()->bossNpc().empty();
  });
  if (shown) {
    settle(1.5);
    // A map with the layer's menus, no window of its own: judged as the
    // other map screens are.
    check(name, {TimeBox::existing(), GameLayer::shared()});
  } else {
    ADD_FAILURE() << "the chapter challenge did not open on " << device();
  }
  TimeBox::quitTimeBox();
  EXPECT_TRUE(pumpUntil([this] { return mapShown(1) && TimeBox::existing() == nullptr; }));
  setStory("chapter", chapter);
  settle(1.0);
}

void LayoutCheckTest::checkWindows() {
  for (int type : gameui::Window::registeredTypes()) {
    if (type == TimeBox::kWindowType) {
      checkChallengeWindow("window-" + std::to_string(type) + "-TimeBox");
      continue;
    }
    // The cash cow opens from a level above the new character's: for its
    // window the character stands at that level, and goes back after.
    std::optional<std::int64_t> level;
    if (type == CashCowManager::kWindowType) {
      const Ref<GameDB> db = GameDB::shared();
      const GameRecord setting = db ? db->getGlobalConfig() : nullptr;
      const std::int64_t open = setting ? platform::int64Value(platform::get(*setting, "ctreeOpen")) : 0;
      if (open > GameConfigure::shared().getPlayerLevel()) {
        level = GameConfigure::shared().getPlayerLevel();
        setStory("level", open);
        settle(0.5);
      }
    }
    ScreenScope window(*this, type);
    // The guild's cat and engraving windows open for a member: shown as
    // their replies bring them there (collections left, the guild's level),
    // not as the refusal a player out of a guild gets.
    if (gameui::Window* host = gameui::Window::existing()) {
      if (auto* cat = dynamic_cast<UnionCat*>(host->getChildByTag(UnionCat::kWindowType))) {
        cat->didGetAllyEvent(platform::parseJson(R"({"s":1,"d":{"cat":3}})").value(), {});
        advance(0.5);
      }
      if (auto* engrave = dynamic_cast<UnionEngrave*>(host->getChildByTag(UnionEngrave::kWindowType))) {
        engrave->didEngraveBaseInfo(platform::parseJson(R"({"s":1,"d":{"ally":{"level":5}}})").value(), {});
        advance(0.5);
      }
    }
    std::string name = "window-" + std::to_string(type);
    const auto spec = gameui::Window::panelSpec(type);
    if (gameui::Window* host = gameui::Window::existing()) {
      if (VxNode* panel = host->getChildByTag(spec ? spec->tag : type)) {
        name += "-" + vxlayout::LayoutProbe::nameOf(panel);
      }
    }
    check(name.substr(0, name.find('#')), window.roots(), Expect{.namesWindow = true, .wrongState = {}});
    if (level) {
      window.close();
      setStory("level", *level);
      settle(0.5);
    }
  }
  // The older character panel and bag window, side by side.
  if (showOlderScreens()) {
    settle(1.5);
    settleWindows();
    check("older-screens", {gameui::Window::existing()});
  } else {
    ADD_FAILURE() << "the older screens did not open on " << device();
  }
  if (gameui::Window* host = gameui::Window::existing()) host->removeAllWindows();
  settle(0.5);
}

// Friends of the character: characters of other accounts, made on the
// stand-in as their players made them, and added by name through the
// friends client as the add-friend dialog adds them. Its toasts go with them.
void LayoutCheckTest::makeFriends() {
  ScreenScope toasts(*this);
  standin::World& world = servers_.world();
  const std::pair<const char*, int> friends[] = {{"阿青", 1}, {"小白", 2}, {"云中君", 3}, {"青衫客", 4},
                                                 {"孤鹜", 5}, {"听雨", 6}, {"长风", 1},   {"问天", 3},
                                                 {"子墨", 2}, {"若水", 4}};
  // Connection numbers of their sign-ins, clear of the game link's.
  std::uint64_t connection = 900000;
  for (const auto& [name, role] : friends) {
    const std::string sid = "layout-friend-" + std::to_string(++connection);
    const standin::Reply sns =
        world.loginSNS(boost::json::object{{"t", 8}, {"sid", sid}, {"session", "s"}}, "127.0.0.1", 9000);
    ASSERT_EQ(sns.status, 1) << sid;
    const boost::json::object& signedIn = sns.data.as_object();
    ASSERT_EQ(world.login1(connection, {{"user", signedIn.at("uid")}, {"key", signedIn.at("key")}}).status,
              1);
    ASSERT_EQ(world.create(connection, {{"name", name}, {"rid", role}}).status, 1) << name;
    world.logout(connection);
    SocialHelper::shared()->socialActionWithName(name, SocialHelper::kAddFriend);
    settle(0.2);
  }
}

// A row of the friends window's list shown now: the first, or the lowest
// whose bottom is inside the view.
VxNode* LayoutCheckTest::friendRow(SocialityPanel* panel, bool lowest) {
  SocialityManager* manager = panel->manager();
  SocialityCanvas* canvas = manager ? manager->currentCanvas() : nullptr;
  if (!canvas) return nullptr;
  const CGPoint viewOrigin = manager->convertToWorldSpace(CGPoint{0, 0});
  VxNode* found = nullptr;
  for (SocialityItem* row : canvas->rows()) {
    const CGPoint bottom = row->convertToWorldSpace(CGPoint{0, 0});
    if (bottom.y < viewOrigin.y) continue;
    if (!found || (lowest && bottom.y < found->convertToWorldSpace(CGPoint{0, 0}).y) ||
        (!lowest && bottom.y > found->convertToWorldSpace(CGPoint{0, 0}).y)) {
      found = row;
    }
  }
  return found;
}

// The friends window's add-friend dialog with the name field open, before
// the character has friends; then, with friends, the menu of a friend's row
// high in the list and of one low in it, each opened by a tap on the row as
// a player opens it; and the action ring around another player's figure
// next to the player.
void LayoutCheckTest::checkSocialScreens() {
  {
    ScreenScope window(*this, SocialityPanel::kWindowType);
    SocialityPanel* panel = SocialityPanel::shared();
    if (!panel) {
      ADD_FAILURE() << "the friends window did not open on " << device();
      return;
    }
    checkScreens({
        {"friends-dialog",
         [&]() -> Shown {
           panel->openAddFriendBox(nullptr);
           settle(1.0);
           panel->doShowInput();
           settle(0.5);
           return withRunningAlert(window.roots());
         },
         [&] { panel->removeInputField(); }},
    });
  }
  ASSERT_NO_FATAL_FAILURE(makeFriends());
  ScreenScope window(*this, SocialityPanel::kWindowType);
  SocialityPanel* panel = SocialityPanel::shared();
  if (!panel || !panel->manager()) {
    ADD_FAILURE() << "the friends window did not open on " << device();
    return;
  }
  // A tap on a friend's row, on its blank between the names and the levels,
  // where the menu opens: on the first row, and on the lowest shown. The
  // touch cursor the tap leaves on the scene goes with
  // it, as the reach test's marks do.
  const auto tapRow = [&](bool lowest) -> Shown {
    auto* row = dynamic_cast<SocialityItem*>(friendRow(panel, lowest));
    if (!row || !row->nameLabel()) {
      ADD_FAILURE() << "no friend's row in the friends window on " << device();
      return std::nullopt;
    }
    float namesEnd = 0;
    for (SocialityItem* other : panel->manager()->currentCanvas()->rows()) {
      if (VxLabelTTF* name = other->nameLabel()) {
        const CGSize box = name->contentSize();
        namesEnd = std::max(namesEnd, name->convertToWorldSpace(CGPoint{box.width, 0}).x);
      }
    }
    const CGPoint middle = row->convertToWorldSpace(CGPoint{0, row->contentSize().height / 2});
    const auto beforeTap = sceneChildren();
    tap(CGPoint{namesEnd + 2, middle.y});
    for (VxNode* added : addedSince(beforeTap)) {
      if (dynamic_cast<AnimationViewer*>(added)) added->removeFromParentAndCleanup(true);
    }
    settle(0.5);
    return withRunningAlert(window.roots());
  };
  checkScreens({
      {"friends-menu", [&]() -> Shown { return tapRow(false); }, [&] { panel->hideAction(); }},
      {"friends-menu-low", [&]() -> Shown { return tapRow(true); }, [&] { panel->hideAction(); }},
  });
  window.close();

  RolePlayer* own = RoleManager::shared()->player();
  if (!own || !GameLayer::isShowing()) {
    ADD_FAILURE() << "no player for the action ring on " << device();
    return;
  }
  Ref<RolePlayer> other = RolePlayer::node();
  other->setPlayer_id(990001);
  other->setName("侠客甲");
  // A hero the sample world has a figure of: without one the figure stands
  // as the grey statue.
  other->setRole_id(2);
  other->setIsShow(true);
  // Below the player, so that the ring stands clear of the HUD's buttons.
  other->setPosition(CGPoint{own->position().x + 40, own->position().y - 110});
  GameLayer::shared()->content()->addChild(Ref<VxNode>(other), 1);
  other->start();
  RoleOption* ring = RoleOption::shared();
  if (!ring) {
    ADD_FAILURE() << "no action ring on " << device();
    return;
  }
  ring->binding(other.get());
  settle(1.0);
  pumpUntilDownloaded(20.0);
  // The ring with the figure it rings.
  check("action-ring", {ring, other.get()});
  ring->binding(nullptr);
  other->removeFromParentAndCleanup(true);
  settle(0.5);
}

// The hero panel's bag: batch-sale ticks on the first row's slots, the
// filter's list, and the pop-up of a tapped slot.
void LayoutCheckTest::checkBagScreens() {
  ScreenScope window(*this, PlayerPanel::kWindowType);
  PlayerPanel* panel = PlayerPanel::shared();
  if (!panel || !panel->bag() || !panel->functionButton(PlayerPanel::kBatchSellTag) || !panel->sizer()) {
    ADD_FAILURE() << "the hero panel's bag did not open on " << device();
    return;
  }
  // The centre of the bag's slot in `column` of its top row.
  ItemManager* bag = panel->bag();
  const auto slotCentre = [bag](int column) {
    const CGSize size = bag->contentSize();
    const float cell = size.width / 3;
    return bag->convertToWorldSpace(CGPoint{cell * (column + 0.5f), size.height - cell / 2});
  };

  checkScreens({
      {"bag-batch-sale",
       [&]() -> Shown {
         tap(centreOf(panel->functionButton(PlayerPanel::kBatchSellTag)));
         advance(0.6);
         for (int column = 0; column < 3; ++column) {
           tap(slotCentre(column));
           advance(0.6);
         }
         settle(0.5);
         return window.roots();
       },
       [&] {
         if (VxSimpleButton* back = panel->functionButton(PlayerPanel::kReturnTag)) tap(centreOf(back));
         advance(0.6);
       }},
      {"bag-item-pop-up",
       [&]() -> Shown {
         tap(slotCentre(0));
         settle(0.5);
         return window.roots();
       },
       [&] {
         tap(CGPoint{2, 2});
         advance(0.6);
       }},
      {"bag-filter-list",
       [&]() -> Shown {
         panel->sizer()->showSelectArray();
         settle(0.5);
         return window.roots();
       },
       [&] {
         panel->sizer()->updateBySizer(1);
         advance(0.6);
       }},
  });
}

// Another player's panel, opened with the stand-in's "lookPlayer" answer for
// the character itself (the hero company: a team of seven, worn pieces), and
// the tooltip of a right-column slot that holds a piece.
void LayoutCheckTest::checkOtherPlayerPanel() {
  Ref<LayoutReplyCatcher> catcher = platform::make<LayoutReplyCatcher>();
  const std::int32_t self = GameConfigure::shared().playerId();
  GameConnection::request("lookPlayer", platform::Dict{{"pid", self}, {"name", "布局巡查"}}, catcher.get(),
                          VX_SEL(LayoutReplyCatcher::got));
  if (!pumpUntil([&] { return catcher->reply().has_value(); }, 20.0) ||
      platform::intValue(platform::get(*catcher->reply(), "s")) != 1) {
    ADD_FAILURE() << "no \"lookPlayer\" answer on " << device();
    return;
  }
  ScreenScope shown(*this);
  OtherPlayerPanel* panel = OtherPlayerPanel::show(platform::get(*catcher->reply(), "d"));
  if (!panel || panel->tabRoleIds().empty()) {
    ADD_FAILURE() << "another player's panel did not open on " << device();
    return;
  }
  checkScreens({
      {"other-player-panel",
       [&]() -> Shown {
         settle(1.5);
         return shown.roots();
       }},
      {"other-player-tooltip",
       [&]() -> Shown {
         for (std::int32_t part : {4, 5, 6, 1, 2, 3}) {
           OtherEquipmentTray* tray = panel->slot(part);
           if (!tray || tray->ueid() < 1) continue;
           tap(centreOf(tray));
           settle(0.5);
           if (panel->tooltip() && panel->tooltip()->visible()) return shown.roots();
         }
         return std::nullopt;
       }},
  });
}

// The quest status alert of the running quest, the unlock alerts of a
// function and of a joining hero, and the tracker with its pointer after
// the player has stood idle.
void LayoutCheckTest::checkQuestAlerts() {
  checkPopUps({
      {"quest-alert",
       [] {
         TaskManager* quests = TaskManager::shared();
         Task* task = quests ? quests->runingTask() : nullptr;
         if (!task && quests && !quests->taskList().empty()) task = quests->taskList().front().get();
         if (!task) return false;
         gameui::AlertManager::shared()->showTaskAlert(Ref<platform::Object>(task), nullptr, {}, false);
         return true;
       }},
      {"quest-unlock",
       [] {
         UnlockAlert::show(platform::Dict{{"unlockID", 1}, {"unlockInfo", "布阵开启"}}, nullptr, {});
         return true;
       }},
      {"quest-unlock-hero",
       [] {
         UnlockAlert::show(platform::Dict{{"unlockID", UnlockAlert::kHeroUnlock}, {"unlockInfo", "12"}},
                           nullptr, {});
         return true;
       }},
  });

  TaskPattern* tracker = TaskPattern::shared();
  if (!tracker || !tracker->parent()) {
    ADD_FAILURE() << "no quest tracker on " << device();
    return;
  }
  // Seven seconds idle in the first chapters: the pointer bounces beside it.
  advance(9.0);
  check("quest-tracker", {tracker});
}

void LayoutCheckTest::checkAlertsAndToasts() {
  checkPopUps({
      {"alert-timed", opens([] {
         gameui::AlertManager::shared()->showMessageDelay("正在整理行囊，请稍候片刻。", nullptr, {}, 5.0f);
       })},
      {"alert-confirm", opens([] {
         gameui::AlertManager::shared()->showMessageWithConfirm("确定要离开公会吗？离开后贡献将清零。",
                                                                nullptr, {});
       })},
      {"alert-cancel", opens([] {
         gameui::AlertManager::shared()->showMessageWithCanel("对方正在战斗中，暂时无法邀请。", nullptr, {});
       })},
      {"alert-confirm-cancel", opens([] {
         gameui::AlertManager::shared()->showMessage("是否花费50元宝刷新商店？", nullptr, {}, {});
       })},
      {"alert-remember", opens([] {
         gameui::AlertManager::shared()->showMessageWithSetting("是否花费20元宝立即完成？", nullptr, {},
                                                                "layoutCheckRemember");
       })},
      {"alert-error", opens([this] {
         gameui::AlertManager::shared()->showError("网络连接已断开，请重新登录。", nullptr, {},
                                                   director_->runningScene());
       })},
      {"alert-npc", opens([] {
         gameui::AlertManager::shared()->showNPCMessage("少侠，城外的山贼又来骚扰村民了，请你去看看吧。", 105,
                                                        nullptr, {}, {});
       })},
      {"alert-received-items", opens([] {
         gameui::AlertManager::shared()->showReceiveItemWithArray(platform::List{
             platform::Value(platform::Dict{{"name", "银两"}, {"count", 500}, {"quality", 1}}),
             platform::Value(platform::Dict{{"name", "强化石"}, {"count", 3}, {"quality", 2}})});
       })},
      {"toast-item", opens([] { gameui::ShowItem::showItemAct("获得 银两 x500"); })},
      {"toast-error", opens([] { gameui::ShowItem::showErrorAct(1); })},
  });
}

void LayoutCheckTest::checkQuestDialogue() {
  if (!pumpUntil(
          [] {
            TaskPattern* tracker = TaskPattern::shared();
            return tracker && tracker->parent() && tracker->visible();
          },
          20.0)) {
    ADD_FAILURE() << "no quest tracker on " << device();
    return;
  }
  advance(0.6);
  const auto before = sceneChildren();
  tap(centreOf(TaskPattern::shared()));
  if (!pumpUntil([] { return TaskTalk::isTalking(); }, 30.0)) {
    ADD_FAILURE() << "the tracker's tap started no dialogue on " << device();
    return;
  }
  settle(1.0);
  check("quest-dialogue", addedSince(before));
  for (int n = 0; n < 12 && TaskTalk::isTalking(); ++n) {
    advance(0.6);
    tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
    advance(0.1);
  }
  pumpUntil([] { return !TaskTalk::isTalking(); }, 10.0);
  TaskTalk::stopAll();
  settle(1.0);
}

void LayoutCheckTest::checkWorldMap() {
  const auto before = sceneChildren();
  WorldMap::show();
  settle(1.5);
  check("world-map", addedSince(before));
  WorldMap::stopAll();
  settle(0.5);
}

// The seed of the battle's draws.
constexpr std::uint32_t kBattleSeed = 20261216;

void LayoutCheckTest::checkBattle() {
  FightPlayer::setSpeedFactor(2.0f);
  GameNPC* bully = NPCManager::shared()->getNPCById(105);
  if (!bully) {
    ADD_FAILURE() << "no bully on the town on " << device();
    return;
  }
  VxNode* content = GameLayer::shared()->content();
  tap(CGPoint{bully->position().x + content->position().x, bully->position().y + content->position().y + 40});
  const auto npcMessage = [] {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    auto* alert = alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
    return alert && alert->parent() ? alert : nullptr;
  };
  if (!pumpUntil([&] { return npcMessage() != nullptr; }, 60.0)) {
    ADD_FAILURE() << "the bully's line did not show on " << device();
    return;
  }
  settle(0.5);  // its portrait may come by download, as the alerts' box's
  check("npc-prompt", {npcMessage()});
  const auto before = sceneChildren();
  // The battle is computed on the device from the shared generator's draws,
  // and the field's falling leaves draw from it too: a fixed seed plays the
  // same battle, with the same leaves, on every run.
  platform::Random::shared().seed(kBattleSeed);
  tap(centreOf(npcMessage()->okButton()));
  if (!pumpUntil([] { return FightManager::isFighting() != nullptr; }, 60.0)) {
    ADD_FAILURE() << "no battle on " << device();
    return;
  }
  // The battle's loading screen shows how far its loads have come.
  check("battle-loading", addedSince(before),
        Expect{.namesWindow = false, .wrongState = [] {
                 GameLoading* loading = GameLoading::existing();
                 VxNode* bar = loading ? loading->getChildByTag(GameLoading::kTagBarFill) : nullptr;
                 return bar && bar->visible() ? std::string() : std::string("the loading screen shows no progress");
               }});
  // Pictured as the loading screen leaves, before the first entry plays:
  // every figure stands at its place under its name, none moving, striking
  // or falling. The playback runs on the virtual clock, so this is the same
  // picture on every run.
  if (!pumpUntil(
          [] {
            FightPlayer* player = FightPlayer::shared();
            return player && player->group1() && !GameLoading::isShowing();
          },
          120.0)) {
    ADD_FAILURE() << "the battle did not play on " << device();
    return;
  }
  if (FightPlayer::shared()->parentAction() != 0) {
    ADD_FAILURE() << "the battle played before it showed on " << device();
  }
  check("battle-playing", {FightPlayer::shared()});
  const auto resultShown = [] {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  };
  if (!pumpUntil(resultShown, 240.0)) {
    ADD_FAILURE() << "no battle result on " << device();
    return;
  }
  settle(1.0);
  check("battle-result", {FightPlayer::shared()});
  FightPlayer::shared()->doBack();
  pumpUntil([this] { return FightManager::isFighting() == nullptr && mapShown(1); }, 60.0);
  settle(1.0);
}

// The horn banner with two texts scrolling through its strip.
void LayoutCheckTest::checkHornBanner() {
  AlertTuba* banner = AlertTuba::share();
  if (!banner) {
    ADD_FAILURE() << "no horn banner on " << device();
    return;
  }
  banner->addPost("布局巡查：今晚八点城门集合，一起去打山贼！");
  banner->addPost("Horn test: every text scrolls through the strip");
  if (!pumpUntil([banner] { return banner->tc() && banner->tc()->visible(); }, 20.0)) {
    ADD_FAILURE() << "the horn banner did not open on " << device();
    AlertTuba::stopAll();
    return;
  }
  advance(4.0);
  check("horn-banner", {banner});
  AlertTuba::stopAll();
  settle(0.5);

  // Horn texts while a window is open (the mail window with its caption,
  // the daily panel with its first row, the rankings with their tabs): the
  // banner lies over none of them, and shows the texts once it has closed.
  for (const int type : {MailViewer::kWindowType, DailyPanel::kWindowType, RankPanel::kWindowType}) {
    // The banner first: the window's scope takes off the scene what came
    // with it.
    AlertTuba* held = AlertTuba::share();
    ScreenScope window(*this, type);
    held->addPost("布局巡查：窗口开着，喇叭等它关上再说。");
    advance(AlertTuba::kCheckInterval + 1.0);
    if (held->isOpen()) ADD_FAILURE() << "the horn banner opened over window " << type << " on " << device();
    check("horn-banner-held-" + std::to_string(type), window.roots(),
          Expect{.namesWindow = true, .wrongState = {}});
    window.close();
    if (!pumpUntil([held] { return held->isOpen(); }, 2 * AlertTuba::kCheckInterval)) {
      ADD_FAILURE() << "the horn banner held for window " << type << " did not open after it on " << device();
    }
    AlertTuba::stopAll();
    settle(0.5);
  }
}

// The chat window with its friends list open.
void LayoutCheckTest::checkChatWindowFriends() {
  ScreenScope window(*this);
  gameui::Window::shared()->showWindow(ChatPanel::kWindowType, true);
  settle(1.0);
  ChatPanel* chat = ChatPanel::getChatPanel();
  if (!chat) {
    ADD_FAILURE() << "the chat window did not open on " << device();
    return;
  }
  checkScreens({
      {"chat-window-friends",
       [&]() -> Shown {
         chat->buttonCallOpenFriend(nullptr);
         settle(1.0);
         return window.roots();
       }},
      // Private chat from the list: the window's field holds the partner's
      // name, and the private tab is the one highlighted.
      {"chat-window-private",
       [&]() -> Shown {
         ChatPanelBase::sendPrivateChannle("阿青", 42);
         settle(0.5);
         if (ChatPanel::getChatPanel() != chat || !chat->textBox() || chat->textBox()->text() != "阿青:") {
           ADD_FAILURE() << "private chat did not fill the chat window's field on " << device();
         }
         return window.roots();
       },
       {},
       Expect{.namesWindow = false,
              .wrongState =
                  [chat] {
                    VxSimpleButton* tab = chat->tab(3);
                    return tab && !tab->selected() ? std::string("the private tab is not highlighted")
                                                   : std::string();
                  }}},
  });
}

// The mail: a message and two reward mails pushed, the HUD's mail buttons,
// the reader with the message and the reward window with both rewards.
void LayoutCheckTest::checkMailScreens() {
  // The mails a new character finds in play: the stand-in's welcome message
  // and its two reward mails, delivered and pushed as the stand-in does.
  const std::int32_t self = GameConfigure::shared().playerId();
  ASSERT_TRUE(servers_.social().sendMail(self, standin::SocialActions::welcomeMails()));
  const auto messageId = [] {
    GameMail* mails = GameMail::existing();
    return mails && mails->getCountByType(1) > 0
               ? platform::intValue(platform::get(mails->getMailByIndex(0, 1), "id"))
               : 0;
  };
  ASSERT_TRUE(pumpUntil([&] { return messageId() != 0; }, 20.0)) << "no welcome mail on " << device();
  settle(1.0);
  if (GameUI* hud = GameUI::existing()) check("hud-mail-buttons", {hud});

  ScreenScope shown(*this);
  checkScreens({
      {"mail-reader",
       [&]() -> Shown {
         MailViewer::show(messageId());
         settle(1.5);
         settleWindows();
         return shown.roots();
       },
       [&] {
         if (gameui::Window* host = gameui::Window::existing()) host->removeAllWindows();
         settle(0.5);
       }},
      {"mail-rewards",
       [&]() -> Shown {
         openWindow(RewardPanel::kWindowType);
         return shown.roots();
       }},
  });
}

// The guild map with its layer (back and help buttons) for a member of a
// guild, and there the engraving window with its tablets for a guild of
// level 5 and the cat window with collections left, as their replies bring
// them; then back to the town.
void LayoutCheckTest::checkGuildMapScreens() {
  GameConfigure::shared().setPlayerAlly(
      platform::Dict{{"id", 3}, {"name", "青云帮"}, {"duty", 1}, {"level", 5}});
  Game::shared()->trunToMap(UnionManager::kMapId);
  if (!pumpUntil([this] { return mapShown(UnionManager::kMapId); }, 30.0)) {
    ADD_FAILURE() << "the guild map did not show on " << device();
    return;
  }
  settle(1.5);
  if (!UnionManager::existing()) {
    ADD_FAILURE() << "no guild map layer on " << device();
    return;
  }
  GameUI* hud = GameUI::existing();
  if (hud) check("hud-guild-map", {hud});

  ScreenScope shown(*this);
  const auto closeWindows = [&] {
    gameui::Window::shared()->removeAllWindows();
    settle(0.5);
  };
  checkScreens({
      {"guild-engrave",
       [&]() -> Shown {
         openWindow(UnionEngrave::kWindowType);
         auto* engrave =
             dynamic_cast<UnionEngrave*>(gameui::Window::shared()->getChildByTag(UnionEngrave::kWindowType));
         if (!engrave) {
           ADD_FAILURE() << "the engraving window did not open on " << device();
           closeWindows();
           return std::nullopt;
         }
         engrave->didEngraveBaseInfo(platform::parseJson(R"({"s":1,"d":{"ally":{"level":5}}})").value(), {});
         advance(0.5);
         return shown.roots();
       },
       closeWindows},
      {"guild-cat",
       [&]() -> Shown {
         openWindow(UnionCat::kWindowType);
         auto* cat = dynamic_cast<UnionCat*>(gameui::Window::shared()->getChildByTag(UnionCat::kWindowType));
         if (!cat) {
           ADD_FAILURE() << "the cat window did not open on " << device();
           return std::nullopt;
         }
         cat->didGetAllyEvent(platform::parseJson(R"({"s":1,"d":{"cat":3}})").value(), {});
         advance(0.5);
         return shown.roots();
       }},
  });
  shown.close();

  UnionManager::quitUnion();
  GameConfigure::shared().removePlayerAlly();
  if (!pumpUntil([this] { return mapShown(1); }, 30.0)) {
    ADD_FAILURE() << "not back in the town on " << device();
  }
  settle(1.0);
}

// The guild's practice team list (a full team, a leader alone, a team of
// two) and box selection on three chapters, each given the answers of a
// guild the character is not in.
void LayoutCheckTest::checkPracticeScreens() {
  using platform::Dict;
  using platform::List;
  using platform::Value;
  ScreenScope shown(*this);
  const auto member = [](int rid, const char* name, int level) {
    return Value(Dict{{"rid", rid}, {"n", name}, {"lv", level}});
  };
  const List teams{
      Value(Dict{{"tid", 31},
                 {"tbid", 1},
                 {"mb", List{member(1, "云中君", 52), member(2, "青衫客", 48), member(3, "小石头", 45)}}}),
      Value(Dict{{"tid", 32}, {"tbid", 2}, {"mb", List{member(2, "落霞孤鹜", 60)}}}),
      Value(Dict{{"tid", 33}, {"tbid", 1}, {"mb", List{member(3, "布局巡查", 40), member(1, "长风", 39)}}})};
  UnionPracticeCreatJoin::statr();
  settle(1.0);
  UnionPracticeCreatJoin* list = UnionPracticeCreatJoin::shown();
  if (!list) {
    ADD_FAILURE() << "the practice team list did not open on " << device();
    return;
  }
  UnionPractice* boxes = nullptr;
  checkScreens({
      {"practice-team-list",
       [&]() -> Shown {
         list->didRequest(Value(Dict{{"s", 1}, {"f", "allyTTBoxList"}, {"d", teams}}), Value());
         settle(0.5);
         return shown.roots();
       }},
      {"practice-boxes",
       [&]() -> Shown {
         list->creatbtnCallBack(nullptr);
         settle(1.0);
         boxes = UnionPractice::shown();
         if (!boxes) {
           ADD_FAILURE() << "box selection did not open on " << device();
           return std::nullopt;
         }
         // The sample world's boxes by chapter, and four chapters more of
         // them so that the strip scrolls; the chosen chapter (the last) has
         // five boxes.
         Dict bids;
         List all;
         if (Ref<GameDB> db = GameDB::shared()) {
           if (GameRecord table = db->readDB("tbox")) {
             for (const auto& [key, row] : *table) {
               const std::string chapter = platform::stringValue(platform::get(row, "chapter"));
               if (!bids.contains(chapter)) bids[chapter] = List();
               bids[chapter].as_array().push_back(platform::get(row, "id"));
               all.push_back(platform::get(row, "id"));
             }
           }
         }
         for (int extra = 1; extra <= 4 && !all.empty(); ++extra) {
           List five;
           for (std::size_t i = 0; i < 5; ++i) five.push_back(all[i % all.size()]);
           bids[std::to_string(100 + extra)] = five;
         }
         boxes->creatCityNameListAndMosterList(bids);
         settle(0.5);
         return shown.roots();
       },
       [&] {
         boxes->closebtnCallBack(nullptr);
         settle(0.5);
       }},
  });
}

// Two members for the character's practice team: characters of other
// accounts, made and entered on the stand-in as their players made them (with
// the hero company), who apply to guild `guild` and are accepted by the
// character, the guild's leader, through the game's link. Their connection
// numbers, or none when the stand-in refused a step.
std::vector<std::uint64_t> LayoutCheckTest::practiceMembers(std::int64_t guild) {
  standin::World& world = servers_.world();
  std::vector<std::uint64_t> connections;
  // Connection numbers of their sign-ins, clear of the game link's and the
  // friends'.
  std::uint64_t connection = 910000;
  for (const auto& [name, role] : {std::pair<const char*, int>{"落霞孤鹜", 2}, {"小石头", 3}}) {
    const std::string sid = "layout-practice-" + std::to_string(++connection);
    const standin::Reply sns =
        world.loginSNS(boost::json::object{{"t", 8}, {"sid", sid}, {"session", "s"}}, "127.0.0.1", 9000);
    if (sns.status != 1) return {};
    const boost::json::object& signedIn = sns.data.as_object();
    if (world.login1(connection, {{"user", signedIn.at("uid")}, {"key", signedIn.at("key")}}).status != 1) {
      return {};
    }
    const standin::Reply made = world.create(connection, {{"name", name}, {"rid", role}});
    if (made.status != 1) return {};
    const std::int64_t id = made.data.as_object().at("id").to_number<std::int64_t>();
    if (world.enter(connection, {{"id", id}}).status != 1) return {};
    connections.push_back(connection);
    const std::optional<standin::Reply> applied =
        servers_.guilds().act(connection, "allyApply", {{"aid", guild}});
    if (!applied || applied->status != 1 ||
        !askServer("allyHDApply", platform::Dict{{"pid", id}, {"state", 1}})) {
      return {};
    }
  }
  return connections;
}

// The guild practice team screen on the HUD, as its leader on the sample
// world's first practice box: alone, then with a team of three members of two
// figures each and the monster's drop tip. The character founds a guild and
// opens the team on the stand-in, two members of his guild join it and place
// their figures, and he places a hero of his beside his own figure, each
// through the stand-in's own requests, whose pushes bring the screen the
// team as the stand-in holds it. The guild goes after, so that the screens
// checked later see a player out of a guild as before.
void LayoutCheckTest::checkPracticeTeam() {
  constexpr std::int32_t kBox = 1;
  const bool founded = askServer("allyCreate", platform::Dict{{"name", "青云剑宗"}});
  const std::optional<platform::Value> own = founded ? askServerFor("allyOwn", {}) : std::nullopt;
  const std::int64_t guild = own ? platform::int64Value(platform::get(platform::get(*own, "ally"), "id")) : 0;
  const std::optional<platform::Value> opened =
      guild > 0 ? askServerFor("allyTTBoxNew", platform::Dict{{"tbid", kBox}}) : std::nullopt;
  const std::int32_t team = opened ? platform::intValue(platform::get(*opened, "tid")) : 0;
  if (team < 1) {
    ADD_FAILURE() << "no practice team opened on the stand-in on " << device();
    if (founded) askServer("allyDismiss", platform::Dict{});
    return;
  }
  UnionPracticeConfigTeam::startLeaderWithMosterId(kBox, team);
  settle(1.5);
  UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
  if (!screen) {
    ADD_FAILURE() << "the practice team screen did not open on " << device();
    askServer("allyDismiss", platform::Dict{});
    return;
  }
  check("practice-team", {screen});

  const std::vector<std::uint64_t> members = practiceMembers(guild);
  // Each member in the first column free to him, his own figure first and a
  // hero of his company behind it.
  const std::pair<const char*, const char*> figures[] = {{"1", "4"}, {"0", "3"}};
  const std::int32_t heroes[] = {12, 15};
  const std::int32_t mains[] = {2, 3};
  bool placed = members.size() == 2;
  for (std::size_t i = 0; placed && i < members.size(); ++i) {
    const std::optional<standin::Reply> joined =
        servers_.practice().act(members[i], "allyTTBoxAdd", {{"tid", team}});
    const std::optional<standin::Reply> moved = servers_.practice().act(
        members[i], "allyTTBoxMove",
        {{"pos", boost::json::object{{figures[i].first, mains[i]}, {figures[i].second, heroes[i]}}}});
    placed = joined && joined->status == 1 && moved && moved->status == 1;
  }
  // The leader's hero behind his own figure, in his column.
  const std::int32_t main = GameConfigure::shared().getPlayerRole();
  placed =
      placed && askServer("allyTTBoxMove", platform::Dict{{"pos", platform::Dict{{"2", main}, {"5", 11}}}});
  if (!placed) ADD_FAILURE() << "the stand-in did not hold the practice team on " << device();
  screen->showReward();
  settle(1.5);
  check("practice-team-full", {screen});
  UnionPracticeConfigTeam::stopAll();
  gameui::ShowItem::removeAllTips();
  settle(0.5);
  for (std::uint64_t connection : members) servers_.world().logout(connection);
  if (!askServer("allyDismiss", platform::Dict{})) {
    ADD_FAILURE() << "the guild was not disbanded on " << device();
  }
  settle(0.5);
}

// The guild window's list face with a page of guilds of long names, its
// create dialog, the other guild viewer with a full member list, and the
// trends page where the tab bar puts it, with a full log.
void LayoutCheckTest::checkGuildListScreens() {
  ScreenScope shown(*this, UnionPanel::kWindowType);
  UnionPanel* window = UnionPanel::instance();
  if (!window) {
    ADD_FAILURE() << "the guild window did not open on " << device();
    return;
  }
  const CGSize size = window->contentSize();
  // The list face, unless the window shows it already.
  UnionCreate* list = nullptr;
  std::vector<VxNode*> pending{window};
  while (!pending.empty() && !list) {
    VxNode* node = pending.back();
    pending.pop_back();
    list = dynamic_cast<UnionCreate*>(node);
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      pending.push_back(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)));
    }
  }
  if (!list) {
    Ref<UnionCreate> made = UnionCreate::node();
    made->setPosition(CGPoint{size.width / 2, size.height / 2});
    window->addChild(made, 100);
    list = made.get();
  }
  settle(0.5);
  // Six guilds, each of its own name, leader, level and size: the list's
  // rows, and the entry the viewer gets from the row tapped.
  const auto guildRow = [](int n) {
    const char* guilds[] = {"青龙白虎会", "朱雀玄武堂", "天下第一帮", "逍遥山庄", "铁血盟", "听雨楼"};
    const char* leaders[] = {"诸葛孔明", "司马仲达", "周公瑾", "陆伯言", "赵子龙", "马孟起"};
    return platform::Dict{{"rank", 100 + n}, {"n", guilds[n - 1]}, {"pn", leaders[n - 1]}, {"lv", 11 - n},
                          {"c", 21 - 3 * n}, {"aid", 9000 + n},    {"pin", n % 2}};
  };
  // The dialogs stand over the list they open from, as in play.
  checkScreens({
      {"guild-list",
       [&]() -> Shown {
         platform::List rows;
         for (int n = 1; n <= 6; ++n) rows.push_back(guildRow(n));
         if (list->rows().empty()) list->showUnionList(platform::Value(rows));
         settle(0.5);
         return shown.roots();
       }},
      {"guild-create",
       [&]() -> Shown {
         list->doCreate(nullptr);
         settle(0.5);
         return shown.roots();
       },
       [&] {
         list->removeChildByTag(UnionCreate::kCreateDialogTag, true);
         settle(0.5);
       }},
      {"guild-viewer",
       [&]() -> Shown {
         platform::Dict entry = guildRow(1);
         entry["info"] = "同心协力，共创辉煌。每晚八点公会首领，准时参加！";
         UnionViewer* viewer = UnionViewer::show(platform::Value(entry));
         if (!viewer) return std::nullopt;
         // The guild's eighteen members, its leader first, each of his own name.
         const char* names[] = {"诸葛孔明", "司马仲达", "周公瑾", "陆伯言", "赵子龙", "马孟起",
                                "黄汉升",   "魏文长",   "姜伯约", "庞士元", "徐元直", "法孝直",
                                "孙仲谋",   "吕子明",   "甘兴霸", "太史慈", "鲁子敬", "张文远"};
         platform::List members;
         for (int n = 0; n < 18; ++n) {
           members.push_back(platform::Dict{
               {"n", names[n]}, {"lv", 78 - n}, {"duty", n == 0 ? 1 : 2 + (n - 1) % 5}, {"pvp", 1001 + n}});
         }
         settle(0.5);
         viewer->showMemberList(platform::Value(members));
         settle(0.5);
         return shown.roots();
       },
       [] { UnionViewer::hide(); }},
  });
}

// Asks the stand-in `action` with `data` through the client's link, as the
// game asks it; true when the answer's "s" is 1.
bool LayoutCheckTest::askServer(const char* action, const platform::Dict& data) {
  return askServerFor(action, data).has_value();
}

// The same, giving the answer's "d" when its "s" is 1. The answer to leaving
// or disbanding the guild is applied to the player's state as the game
// applies it, so that the screens checked later show a player out of a guild
// (his figure without the guild's name).
std::optional<platform::Value> LayoutCheckTest::askServerFor(const char* action, const platform::Dict& data) {
  Ref<LayoutReplyCatcher> catcher = platform::make<LayoutReplyCatcher>();
  GameConnection::request(action, data, catcher.get(), VX_SEL(LayoutReplyCatcher::got));
  if (!pumpUntil([&] { return catcher->reply().has_value(); }, 20.0) ||
      platform::intValue(platform::get(*catcher->reply(), "s")) != 1) {
    return std::nullopt;
  }
  if (std::string_view(action) == "allyDismiss" || std::string_view(action) == "allyQuit") {
    GameConnectionHelper::apply(GameConfigure::shared(), *catcher->reply(), platform::Value(data));
    settle(0.2);
  }
  return platform::get(*catcher->reply(), "d");
}

// The guild screens of a leader: the character founds a guild on the
// stand-in, whose own data then answers the window's requests (its
// activities page), and disbands it after, so that the screens checked
// later see a player out of a guild as before.
void LayoutCheckTest::checkGuildScreens() {
  const bool founded = askServer("allyCreate", platform::Dict{{"name", "青云剑宗"}});
  if (!founded) ADD_FAILURE() << "no guild founded on the stand-in on " << device();
  checkLeaderGuildScreens();
  if (founded && !askServer("allyDismiss", platform::Dict{})) {
    ADD_FAILURE() << "the guild was not disbanded on " << device();
  }
  settle(0.5);
}

// The guild window's information face for a leader (every duty button)
// with the guild's notice, its notice dialog over it, and its trends and
// activities pages where their tabs show them.
void LayoutCheckTest::checkLeaderGuildScreens() {
  ScreenScope shown(*this, UnionPanel::kWindowType);
  UnionPanel* panel = UnionPanel::instance();
  if (!panel) {
    ADD_FAILURE() << "the guild window did not open on " << device();
    return;
  }
  checkScreens({
      // The guild as the stand-in keeps it, its notice and introduction
      // among its own data, asked as the window asks it.
      {"guild-info",
       [&]() -> Shown {
         panel->getUnionInfo();
         settle(0.5);
         if (!panel->unionInfo() || !panel->unionInfo()->noticeLabel() ||
             panel->unionInfo()->noticeLabel()->string() != standin::firstGuildNotice("青云剑宗")) {
           ADD_FAILURE() << "the information face shows not the guild's notice on " << device();
         }
         return shown.roots();
       }},
      {"guild-notice",
       [&]() -> Shown {
         UnionSetting::show();
         settle(0.5);
         Roots dialogRoots = shown.roots();
         if (UnionSetting* dialog = UnionSetting::current()) {
           dialogRoots.push_back(dialog->postInput());
           dialogRoots.push_back(dialog->infoInput());
         } else {
           ADD_FAILURE() << "the notice dialog did not open on " << device();
         }
         return dialogRoots;
       },
       [] { UnionSetting::hide(); }},
      // The trends page as its tab shows it, under the tab bar.
      {"guild-trends",
       [&]() -> Shown {
         UnionTab* tabs = panel->unionTab();
         if (!tabs) {
           ADD_FAILURE() << "no tab bar on the guild window on " << device();
           return std::nullopt;
         }
         tabs->changeTab(UnionTab::kTrendsTab);
         settle(0.5);
         auto* trends = dynamic_cast<UnionTrends*>(tabs->page());
         if (!trends) {
           ADD_FAILURE() << "the trends tab showed no trends page on " << device();
           return std::nullopt;
         }
         const std::int64_t now = GameConnection::share().server_time();
         // The events a guild's log holds: joining, leaving, a contribution,
         // a new duty, a removal, each by one of the guild's members (the
         // leader names the duties and removals) about another.
         constexpr int kEvents[] = {1, 2, 3, 6, 7};
         const char* members[] = {"司马仲达", "周公瑾", "陆伯言", "赵子龙", "马孟起", "黄汉升", "姜伯约"};
         constexpr std::size_t kMembers = std::size(members);
         platform::List log;
         for (std::size_t n = 0; n < 14; ++n) {
           const int event = kEvents[n % 5];
           const bool byLeader = event == 6 || event == 7;
           log.push_back(platform::Dict{{"ct", now - 4000 * static_cast<std::int64_t>(n)},
                                        {"t", event},
                                        {"n1", byLeader ? "布局巡查" : members[n % kMembers]},
                                        {"n2", members[(n + 3) % kMembers]},
                                        {"v1", event == 3 ? 12000 : 2}});
         }
         trends->didAllyLog(platform::Value(platform::Dict{{"s", 1}, {"d", log}}), platform::Value());
         settle(0.5);
         return shown.roots();
       }},
      // The activities page where its tab shows it, with every row state:
      // the cat used up, engravings left, the boss not open yet.
      {"union-activities",
       [&]() -> Shown {
         UnionTab* tabs = panel->unionTab();
         if (!tabs) {
           ADD_FAILURE() << "no tab bar on the guild window on " << device();
           return std::nullopt;
         }
         tabs->changeTab(UnionTab::kActivityTab);
         auto* page = dynamic_cast<UnionActivity*>(tabs->page());
         if (!page) {
           ADD_FAILURE() << "the activity tab showed no activities page on " << device();
           return std::nullopt;
         }
         page->didGetAllyEvent(
             platform::Value(platform::Dict{
                 {"s", 1},
                 {"f", "actiInfo"},
                 {"d",
                  platform::Dict{{"cat", 0}, {"grave", 2}, {"allyBoss", 2}, {"allyBossTime", "3-20-30"}}}}),
             platform::Value());
         settle(0.5);
         return shown.roots();
       }},
  });
}

// A burst of "获得…" toasts that a reply brings while its window is open
// (a quest's reward, a draw or a sign-in, a purchase), risen and resting
// over the window: its caption, tabs and buttons stay in sight.
void LayoutCheckTest::checkToastsOverWindows() {
  const std::pair<int, const char*> windows[] = {
      {TaskPanel::kWindowType, "toasts-over-quests"},
      {ActivityPanel::kWindowType, "toasts-over-activities"},
      {Businessman::kWindowType, "toasts-over-merchant"},
      {JewelBuy::kWindowType, "toasts-over-jewel-shop"},
      {PlayerPanel::kWindowType, "toasts-over-heroes"},
      {RewardPanel::kWindowType, "toasts-over-rewards"},
      {GuanXingRoom::kWindowType, "toasts-over-star-gazing"},
  };
  for (const auto& [type, screen] : windows) {
    ScreenScope window(*this, type);
    // A new burst: the toasts of the screens before, taken off with their
    // scopes, no longer count.
    gameui::ShowItem::stopAll();
    platform::List rewards;
    for (const auto& [name, count] : {std::pair{"银两", 500}, std::pair{"强化石", 3}, std::pair{"经验丹", 2},
                                      std::pair{"元宝", 20}, std::pair{"体力", 10}}) {
      rewards.push_back(platform::Value(platform::Dict{{"name", name}, {"count", count}, {"quality", 2}}));
    }
    gameui::AlertManager::shared()->showReceiveItemWithArray(rewards);
    if (!pumpUntil([] { return gameui::ShowItem::tipsOnScreen() >= 5; }, 20.0)) {
      ADD_FAILURE() << gameui::ShowItem::tipsOnScreen() << " toasts over " << screen << " on " << device();
    }
    // Risen, and resting.
    advance(1.5);
    settle(0.5);
    check(screen, window.roots());
    // The toasts drift off and end before the window closes: taken off
    // with the scope's nodes, they would keep their places in the burst.
    advance(4.0);
    settle(0.5);
    EXPECT_EQ(gameui::ShowItem::tipsOnScreen(), 0) << "toasts left over " << screen << " on " << device();
  }
}

// The fishing lake, its buttons over the angler and the fishmonger: where
// the player comes in, and where the camera stands once he has walked to a
// spot at the water (the view follows him down to the lake).
void LayoutCheckTest::checkFishingLake() {
  const std::int32_t self = GameConfigure::shared().playerId();
  const std::uint32_t funcs = GameConfigure::withFunction(
      static_cast<std::uint32_t>(platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "funcs"))),
      FishingManager::kFunctionId);
  EXPECT_TRUE(servers_.world().editRecord(self, [funcs](boost::json::object& r) {
    standin::jsonObject(r, "player")["funcs"] = static_cast<std::int32_t>(funcs);
  }));
  GameConfigure::shared().updatePlayerFuncs(funcs);
  Game::shared()->trunToMap(FishingManager::kMapId);
  const auto lakeSetUp = [this] {
    return mapShown(FishingManager::kMapId) && FishingManager::existing() &&
           FishingManager::existing()->parent() &&
           GameLayer::shared()->content()->getChildByTag(FishingManager::kConvertButtonTag);
  };
  if (!pumpUntil(lakeSetUp, 30.0)) {
    ADD_FAILURE() << "the fishing lake was not set up on " << device();
    return;
  }
  settle(1.5);
  check("fishing-lake", {FishingManager::existing()});
  RolePlayer* player = RoleManager::existing() ? RoleManager::existing()->player() : nullptr;
  const CGPoint spot = FishingManager::existing()->getFishPoint();
  if (!player || (spot.x == 0 && spot.y == 0)) {
    ADD_FAILURE() << "no player or no spot on the fishing lake on " << device();
    return;
  }
  player->setPosition(spot);
  GameLayer::shared()->updatePlayerView();
  settle(1.0);
  check("fishing-lake-at-the-water", {FishingManager::existing()});
}

TEST_P(LayoutCheckTest, EveryScreenFitsTheDevice) {
  ASSERT_NO_FATAL_FAILURE(checkStartScreens());
  ASSERT_NO_FATAL_FAILURE(checkWorldScreens());
  checkQuestDialogue();
  checkAlertsAndToasts();
  checkHornBanner();
  checkWindows();
  checkToastsOverWindows();
  checkChatWindowFriends();
  checkSocialScreens();
  checkBagScreens();
  checkOtherPlayerPanel();
  checkMailScreens();
  checkGuildMapScreens();
  checkGuildListScreens();
  checkGuildScreens();
  checkPracticeScreens();
  checkQuestAlerts();
  checkWorldMap();
  checkPracticeTeam();
  checkBattle();
  checkFishingLake();
  expectListedFindingsStillShow();
}

INSTANTIATE_TEST_SUITE_P(Devices, LayoutCheckTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
