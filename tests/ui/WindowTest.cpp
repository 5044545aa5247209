/*
 * Drives the window host through its open and close calls and checks what each leaves behind:
 * children on its layer, the map's touch state, the order of log entries and the notices to
 * listeners. SetUp registers test panels, then each test starts a phone or pad scene and takes the
 * host from Window::shared(). Two clocks matter: wait() moves the run loop's time, which the open
 * guard and the pad's delayed close follow, while frames() moves the director's scheduler, which
 * the fades follow. The guard outlasts a request, so a test that needs a second window waits,
 * closes or removes the first before asking again.
 */
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/ui/WindowFixture.h"
#include "ui/WindowComponent.h"

namespace {

using gameui::Window;

// The panel of a window type: a window component that remembers the ranking
// list it was asked to show first.
class TestPanel : public gameui::WindowComponent {
 public:
  static Ref<TestPanel> make() { return makeNode<TestPanel>(); }
  void setDefaultType(int type) { defaultType = type; }
  // Stays 0 unless a maker sets it, so reading 3 in the ranking test shows that the panel came
  // from the maker of type 28.
  int defaultType = 0;
};

// Makers for every type the host has a panel for, as the feature folders
// register them: component panels for the types given a window type, plain
// layers for the others; 28 configures its ranking panel; 13 adds its own
// panel, 9 only announces that its panel comes later.
class WindowTest : public vxtest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // A fatal assertion in the base SetUp ends just that function, so the failure must be asked
    // for here before anything more is registered.
    if (HasFatalFailure()) return;
    for (int type = Window::kFirstType; type <= Window::kLastType; ++type) {
      const std::optional<Window::PanelSpec> spec = Window::panelSpec(type);
      // A number without a spec gets no maker and so takes the host's refusal path; a type that
      // adds itself is served by an opener, as 13 and 9 are below.
      if (!spec || spec->addsItself) continue;
      const bool component = spec->windowType.has_value();
      // type and component are copied into the lambda because the loop moves on before it runs.
      // made_ is reached through this, which holds because the base TearDown clears the makers
      // while the fixture still exists.
      Window::setPanelMaker(type, [this, type, component]() -> Ref<VxNode> {
        // Counted on entry, so a test can tell a request that was refused before any panel was
        // built from one that was refused afterwards.
        ++made_[type];
        if (!component) return VxLayer::node();
        auto panel = TestPanel::make();
        if (type == 28) panel->setDefaultType(3);
        return panel;
      });
    }
    // An opener returns nothing to the host: it has to set the window type, z order and tag
    // itself. The 10 and 13 here are what the table test expects back for type 13.
    Window::setPanelOpener(13, [] {
      auto panel = TestPanel::make();
      panel->setWindowType(13);
      Window::shared()->addChild(panel, 10, 13);
    });
    // Adds no child, so a request for type 9 succeeds with an empty layer, and the log entry is
    // the one trace that the opener ran.
    Window::setPanelOpener(9, [this] { log_.push_back("star room loading"); });
  }

  // A phone host with no window open and the open guard clear.
  Window* phoneHost() {
    // A phone has no fade snapshots and removes a closed window at once, so tests on this host can
    // count children exactly and need no frames().
    start(Device::Phone);
    return Window::shared();
  }

  int childCount(const Window* host) const {
    // children() may be null when nothing has been added, which counts as zero. Every child is
    // counted, whether or not it is a window.
    return host->children() ? static_cast<int>(host->children()->count()) : 0;
  }

  // Keyed by the requested type, not by the panel's tag: a request for 28 counts under 28 though
  // its panel is tagged 21. clearRecords() leaves these counts alone, so they cover the whole
  // test.
  std::map<int, int> made_;
};

TEST_F(WindowTest, EachTypeOpensItsPanelWithTheZTagAndWindowTypeOfTheTable) {
  Window* host = phoneHost();
  ASSERT_NE(host, nullptr);
  constexpr int kNone = -1;
  struct Case {
    int type;
    int result;
    int tag;  // kNone: nothing on the layer
    int z;
    int windowType;  // kNone: a plain layer
  };
  // Result and tag are separate columns because one does not follow from the other: types 3 and 9
  // answer 1 with nothing on the layer, type 18 answers -1 with nothing. The row {28, 1, 21, 10,
  // 21} reads: 28 opens, and its panel has tag 21, z 10 and window type 21.
  const Case cases[] = {
      {2, 1, 2, 11, 2},          {3, 1, kNone, 0, kNone},   {4, 1, 4, 10, 4},
      {8, 1, 8, 10, 8},          {9, 1, kNone, 0, kNone},   {13, 1, 13, 10, 13},
      {14, 1, 14, 10, 14},       {15, 1, 15, 10, kNone},    {16, 1, 16, 32767, kNone},
      {18, -1, kNone, 0, kNone}, {21, 1, 21, 10, 21},       {25, 1, 25, 1, kNone},
      {28, 1, 21, 10, 21},       {29, -1, kNone, 0, kNone}, {31, 1, 31, 10, kNone},
      {33, 1, 33, 10, kNone},    {34, -1, kNone, 0, kNone}, {36, -1, kNone, 0, kNone},
      {37, -1, kNone, 0, kNone}, {40, -1, kNone, 0, kNone}, {41, 1, 41, 10, 41},
      {0, -1, kNone, 0, kNone},  {1, -1, kNone, 0, kNone},  {42, -1, kNone, 0, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    // Clears the open guard along with the previous panel; without it the next row would come
    // within a tenth of a second and be refused.
    host->removeAllWindows();
    EXPECT_EQ(host->showWindow(c.type, true), c.result);
    if (c.tag == kNone) {
      EXPECT_EQ(childCount(host), 0);
      continue;
    }
    ASSERT_EQ(childCount(host), 1);
    VxNode* panel = host->getChildByTag(c.tag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->zOrder(), c.z);
    EXPECT_TRUE(panel->isRunning());
    // The makers build a plain layer for a type without a window type, so a null cast tells the
    // two kinds apart. They never set the window type of a component themselves, so the number
    // compared below was given to it after the maker returned; type 13 is the exception, as its
    // opener sets it.
    auto* component = dynamic_cast<gameui::WindowComponent*>(panel);
    if (c.windowType == kNone) {
      EXPECT_EQ(component, nullptr);
    } else {
      ASSERT_NE(component, nullptr);
      EXPECT_EQ(component->windowType(), c.windowType);
    }
  }
  EXPECT_TRUE(logged("star room loading")) << "type 9 hands over to its panel class";
}

TEST_F(WindowTest, ASecondRequestWithinATenthOfASecondIsRefusedEvenAfterARefusal) {
  Window* host = phoneHost();
  fighting_ = true;
  EXPECT_EQ(host->showWindow(14), -1) << "refused by the battle";
  EXPECT_TRUE(Window::isOpenGuardSet());
  fighting_ = false;
  EXPECT_EQ(host->showWindow(14), -1) << "at once";
  wait(0.05);
  EXPECT_EQ(host->showWindow(14), -1) << "0.05 s later";
  EXPECT_EQ(playerStops_, 3) << "every request stops the player";
  EXPECT_EQ(questStops_, 3);
  EXPECT_FALSE(logged("close alert")) << "no request got as far as opening";
  EXPECT_EQ(made_[14], 0);

  // This makes 0.11 s since the first request but just 0.06 s since the third. The guard is clear,
  // so it runs from the request that set it, and requests refused meanwhile do not prolong it.
  wait(0.06);
  EXPECT_FALSE(Window::isOpenGuardSet()) << "the guard of the first request has run out";
  EXPECT_EQ(host->showWindow(14), 1);

  // Closing clears the guard at once.
  host->removeWindow(14);
  // No time has passed since type 14 opened, so this succeeds only because the close dropped the
  // guard.
  EXPECT_EQ(host->showWindow(19), 1);
}

TEST_F(WindowTest, ADialogueABattleOrAChapterRefusesTheWindowButStopsThePlayer) {
  Window* host = phoneHost();
  struct Case {
    const char* name;
    bool* flag;
  };
  // Each pointer leads to the fixture field that the matching game hook reads, so setting it
  // changes the hook's answer for the next request.
  const Case cases[] = {{"dialogue", &talking_}, {"battle", &fighting_}, {"chapter", &onChapter_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    *c.flag = true;
    EXPECT_EQ(host->showWindow(14), -1);
    *c.flag = false;
    EXPECT_EQ(childCount(host), 0);
    EXPECT_EQ(playerStops_, 1);
    EXPECT_EQ(questStops_, 1);
    EXPECT_TRUE(mapTouches_);
    EXPECT_TRUE(log_.empty()) << "neither the alert nor the map is touched";
    // Even a refused request sets the guard. Without this wait the next case would be refused by
    // the guard and would prove nothing about its own flag.
    wait(0.2);
  }
}

TEST_F(WindowTest, TypeThreeStandsBesideTypeTwoAndAnotherTypeClosesBoth) {
  Window* host = phoneHost();
  ASSERT_EQ(host->showWindow(2), 1);
  EXPECT_TRUE(host->isSetupEq());
  EXPECT_EQ(tipHides_, 2) << "the tip is hidden again once the character window is in";
  // Kept to show by identity that type 3 leaves this very panel in place, rather than closing it
  // and building another.
  VxNode* character = host->getChildByTag(2);
  wait(0.2);

  EXPECT_EQ(host->showWindow(3), 1);
  EXPECT_EQ(host->getChildByTag(2), character) << "type 3 keeps type 2";
  EXPECT_TRUE(host->isSetupEq());
  EXPECT_FALSE(mapTouches_);
  wait(0.2);

  EXPECT_EQ(host->showWindow(14), 1);
  EXPECT_FALSE(host->isHasWindowByType(2));
  EXPECT_TRUE(host->isHasWindowByType(14));
  // Type 3 puts no node on the layer in these tests, so its going shows in isSetupEq() and in this
  // count of one, not in a tag of its own.
  EXPECT_EQ(childCount(host), 1);
  EXPECT_FALSE(host->isSetupEq());
}

TEST_F(WindowTest, TypeTwentyEightOpensTheRankingPanelTaggedTwentyOne) {
  Window* host = phoneHost();
  ASSERT_EQ(host->showWindow(28), 1);
  EXPECT_FALSE(host->isHasWindowByType(28));
  ASSERT_TRUE(host->isHasWindowByType(21));
  auto* first = dynamic_cast<TestPanel*>(host->getChildByTag(21));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->defaultType, 3) << "opened on its third list";
  EXPECT_EQ(first->windowType(), 21);
  // The reference keeps the first panel alive after the host drops it. Otherwise its parent could
  // not be read, and a new panel might be given the same address and defeat the comparison below.
  const Ref<TestPanel> kept(first);
  wait(0.2);

  // A panel opened by 28 is never found under 28, so the second request is not taken for a window
  // already open. A request for 21 does find the tag and is refused below, before its maker is
  // called.
  EXPECT_EQ(host->showWindow(28), 1) << "a second 28 replaces the panel";
  EXPECT_NE(host->getChildByTag(21), kept.get());
  EXPECT_EQ(kept->parent(), nullptr);
  EXPECT_EQ(childCount(host), 1);
  wait(0.2);

  EXPECT_EQ(host->showWindow(21), -1) << "the ranking window counts as type 21";
  EXPECT_EQ(made_[21], 0);
  EXPECT_EQ(made_[28], 2);
}

TEST_F(WindowTest, OpeningAnOpenTypeIsRefusedYetStopsThePlayerAndPushesTheAlertBack) {
  Window* host = phoneHost();
  ASSERT_EQ(host->showWindow(14), 1);
  VxNode* open = host->getChildByTag(14);
  // Lets the guard run out, so that the refusal below comes from the open window. The logged
  // "close alert" confirms it, since a request stopped by the guard never gets that far.
  wait(0.2);
  clearRecords();

  EXPECT_EQ(host->showWindow(14), -1);
  EXPECT_EQ(playerStops_, 2) << "by the request and by the opening step";
  EXPECT_EQ(questStops_, 2);
  EXPECT_EQ(log_, (std::vector<std::string>{"close alert"}))
      << "the alert leaves the screen; the map stays off and nothing re-checks the queue";
  EXPECT_EQ(host->getChildByTag(14), open);
  EXPECT_EQ(made_[14], 1);
  EXPECT_FALSE(mapTouches_);
}

TEST_F(WindowTest, ATypeWithoutAPanelClosesTheOpenWindowAndGivesTheMapItsTouchesBack) {
  Window* host = phoneHost();
  Window::setPanelMaker(19, nullptr);
  Window::setPanelOpener(9, nullptr);
  // A maker that exists but returns an empty reference must end like a missing one.
  Window::setPanelMaker(20, [] { return Ref<VxNode>(); });
  // The first eight are types the table test shows answering -1 with the usual makers; 19, 9 and
  // 20 join them through the three changes above.
  const int types[] = {18, 29, 34, 36, 37, 40, 0, 42, 19, 9, 20};
  for (int type : types) {
    SCOPED_TRACE("type " + std::to_string(type));
    host->removeAllWindows();
    wait(0.2);
    ASSERT_EQ(host->showWindow(14), 1);
    ASSERT_FALSE(mapTouches_);
    wait(0.2);
    clearRecords();

    EXPECT_EQ(host->showWindow(type), -1);
    EXPECT_EQ(childCount(host), 0) << "the open window is closed all the same";
    EXPECT_TRUE(mapTouches_) << "no window is left, so the map takes touches again";
    // Unlike removeWindow(), this path logs neither "quest step" nor "drop toasts".
    EXPECT_EQ(log_, (std::vector<std::string>{"close alert", "map on", "check alerts"}))
        << "the alert pushed aside comes back as after a close";
  }
}

TEST_F(WindowTest, UnlockIdsOpenTheirWindowsAfterMovingTheTutorialOn) {
  Window* host = phoneHost();
  struct Case {
    int unlockId;
    int type;  // 0: opens nothing
    int tutorialStep;
  };
  // Unlock ids are not window types: {7, 8, 18} means that unlock 7 logs "tutorial 18" and then
  // opens type 8. A step of 0 means that the tutorial must not be moved at all.
  const Case cases[] = {
      {1, 6, 5},   {2, 10, 2}, {3, 11, 9}, {6, 7, 16}, {7, 8, 18}, {11, 19, 0},
      {12, 13, 0}, {4, 0, 0},  {5, 0, 0},  {0, 0, 0},  {8, 0, 0},  {13, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("unlock " + std::to_string(c.unlockId));
    host->removeAllWindows();
    wait(0.2);
    // Drops what removeAllWindows() has just logged, so that log_.front() below is the first entry
    // of the unlock itself.
    clearRecords();
    const int result = host->showWindowByUnlock(c.unlockId);
    if (c.type == 0) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(playerStops_, 0) << "an id without a window stops nothing";
      EXPECT_TRUE(log_.empty());
      EXPECT_EQ(childCount(host), 0);
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(host->isHasWindowByType(c.type));
    if (c.tutorialStep != 0) {
      ASSERT_FALSE(log_.empty());
      EXPECT_EQ(log_.front(), "tutorial " + std::to_string(c.tutorialStep)) << "before anything opens";
    } else {
      EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                              [](const std::string& e) { return e.starts_with("tutorial"); }),
                0);
    }
  }
}

TEST_F(WindowTest, NpcTouchesAndQuestsFollowTheOpenWindowsAndTheGameFlags) {
  start(Device::Phone);
  // Must come before Window::shared(), which creates the host. The two calls here answer without
  // one and do not create it.
  EXPECT_TRUE(Window::checkPlayerCanRun()) << "no host yet";
  EXPECT_EQ(Window::existing(), nullptr);
  Window* host = Window::shared();

  EXPECT_TRUE(host->checkCanTouchNpc());
  EXPECT_TRUE(host->checkCanRunTask());
  EXPECT_FALSE(host->isHasWindow());

  struct Flag {
    const char* name;
    bool* flag;
  };
  for (const Flag& f :
       {Flag{"arena", &arenaOpen_}, Flag{"union practice", &unionSetupOpen_}, Flag{"battle", &fighting_}}) {
    SCOPED_TRACE(f.name);
    *f.flag = true;
    EXPECT_FALSE(host->checkCanTouchNpc());
    EXPECT_FALSE(Window::checkPlayerCanRun());
    *f.flag = false;
  }

  // The start screen is not a child of the host, yet it counts as a window and holds back quests,
  // while NPC touches stay allowed.
  startScreen_ = true;
  EXPECT_TRUE(host->isHasWindow());
  EXPECT_FALSE(host->checkCanRunTask());
  EXPECT_TRUE(host->checkCanTouchNpc());
  startScreen_ = false;

  // Children that are no window (a tips box, a fade snapshot) do not count.
  host->addChild(VxNode::node(), 0, 999);
  host->addChild(VxNode::node(), 0, 1);
  // isHasWindow() does answer true with these two nodes on the layer; it is the NPC and quest
  // checks that pass them over.
  EXPECT_TRUE(host->isHasWindow());
  EXPECT_TRUE(host->checkCanTouchNpc());
  EXPECT_TRUE(host->checkCanRunTask());

  ASSERT_EQ(host->showWindow(5), 1);
  EXPECT_FALSE(host->checkCanTouchNpc());
  EXPECT_FALSE(Window::checkPlayerCanRun());
  EXPECT_TRUE(host->checkCanRunTask()) << "the quest window lets quests run";
  wait(0.2);

  // Opening 14 closes the quest window, and with it goes the exception that let quests run.
  ASSERT_EQ(host->showWindow(14), 1);
  EXPECT_FALSE(host->checkCanRunTask());
  EXPECT_FALSE(host->checkCanTouchNpc());
}

TEST_F(WindowTest, ClosingOnAPhoneRemovesTheWindowAtOnceAndShowsTheAlertAgain) {
  Window* host = phoneHost();
  ASSERT_EQ(host->showWindow(14), 1);
  clearRecords();
  host->removeWindow(14);
  EXPECT_FALSE(host->isHasWindow());
  EXPECT_FALSE(Window::isOpenGuardSet());
  EXPECT_TRUE(mapTouches_);
  // No wait() comes before this check: on a phone the whole close, the map and alert queue
  // included, is finished when removeWindow() returns.
  EXPECT_EQ(log_, (std::vector<std::string>{"quest step", "map on", "check alerts", "drop toasts"}));
  EXPECT_EQ(tipHides_, 1);
}

TEST_F(WindowTest, ClosingATypeThatIsNotOpenTouchesTheMapOnlyOnAPhone) {
  struct Case {
    const char* name;
    Device device;
    bool mapBackOn;
  };
  // Type 14 stays open while 19, which is not, is closed. The phone gives the map its touches back
  // and checks the alerts regardless; the pad does neither.
  const Case cases[] = {{"phone", Device::Phone, true}, {"pad", Device::Pad, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.device);
    Window* host = Window::shared();
    ASSERT_EQ(host->showWindow(14), 1);
    ASSERT_FALSE(mapTouches_);
    clearRecords();

    host->removeWindow(19);
    // Longer than the pad's close delay, so a map still off on the pad is the final state and not
    // one that is about to change.
    wait(0.1);
    EXPECT_FALSE(Window::isOpenGuardSet());
    EXPECT_TRUE(logged("quest step"));
    EXPECT_EQ(tipHides_, 1);
    EXPECT_TRUE(logged("drop toasts"));
    EXPECT_EQ(mapTouches_, c.mapBackOn);
    EXPECT_EQ(logged("check alerts"), c.mapBackOn);
    EXPECT_TRUE(host->isHasWindowByType(14));
  }
}

TEST_F(WindowTest, OnAPadTheWindowFadesInThroughASnapshot) {
  start(Device::Pad);
  Window* host = Window::shared();
  ASSERT_EQ(host->showWindow(14), 1);
  VxNode* panel = host->getChildByTag(14);
  ASSERT_NE(panel, nullptr);
  VxNode* fade = host->getChildByTag(Window::kOpeningFadeTag);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->zOrder(), 999);
  EXPECT_FALSE(panel->visible()) << "the snapshot stands in for the panel";

  // Halfway, the screen shows the panel's frame (p3, red 90) partly faded in.
  frames(0.15f);
  director_->drawScene();
  readScreen();
  const int halfway = at(512, 384).r;
  EXPECT_GT(halfway, 3);
  EXPECT_LT(halfway, 85);

  // Six steps in all, 0.3 s, by which time the snapshot must be gone and the real panel visible in
  // its place.
  frames(0.15f);
  EXPECT_EQ(host->getChildByTag(Window::kOpeningFadeTag), nullptr);
  EXPECT_TRUE(panel->visible());
  director_->drawScene();
  readScreen();
  EXPECT_NEAR(at(512, 384).r, 90, 2);

  // No fade for a type whose panel carries another tag.
  wait(0.2);
  ASSERT_EQ(host->showWindow(28), 1);
  EXPECT_EQ(host->getChildByTag(Window::kOpeningFadeTag), nullptr);
  EXPECT_TRUE(host->getChildByTag(21)->visible());
}

// What the host tells listeners: a window that opens (once laid out, on a
// pad as its fade starts), what fills into it later (once for the whole
// turn of the run loop), one that closes (on a pad when it goes, after its
// fade); the fade snapshots are no windows. Opening another type closes the
// one open; removing all windows and stopping the host close them too.
TEST_F(WindowTest, TheHostTellsListenersOfWindowsOpeningFillingInAndClosing) {
  // All three notices go into one list, so a single comparison checks their order as well as their
  // number.
  struct Listener : platform::Object {
    std::vector<std::string> heard;
    void opened(const platform::Notification& n) {
      heard.push_back("open " + std::to_string(platform::intValue(n.value)));
    }
    void closed(const platform::Notification& n) {
      heard.push_back("close " + std::to_string(platform::intValue(n.value)));
    }
    void filled(const platform::Notification&) { heard.push_back("filled"); }
  };
  Ref<Listener> listener = platform::make<Listener>();
  platform::NotificationCenter& centre = platform::NotificationCenter::shared();
  centre.addObserver(listener.get(), std::string(Window::kWindowOpened), VX_SEL(Listener::opened));
  centre.addObserver(listener.get(), std::string(Window::kWindowClosed), VX_SEL(Listener::closed));
  centre.addObserver(listener.get(), std::string(Window::kWindowFilled), VX_SEL(Listener::filled));
  using Heard = std::vector<std::string>;

  for (const Device device : {Device::Phone, Device::Pad}) {
    SCOPED_TRACE(device == Device::Pad ? "pad" : "phone");
    start(device);
    listener->heard.clear();
    Window* host = Window::shared();
    EXPECT_FALSE(Window::isWindowOpen());
    ASSERT_EQ(host->showWindow(14), 1);
    EXPECT_EQ(listener->heard, Heard{"open 14"});
    EXPECT_TRUE(Window::isWindowOpen());
    frames(0.3f);  // the pad's fade ends: no window comes or goes
    // Adds no time but gives the loop a turn, so a fill notice still pending from the opening
    // arrives before the list is cleared, not in the middle of the next check.
    wait(0);

    // A list's rows come into the open window: told once, after the turn.
    listener->heard.clear();
    VxNode* panel = host->getChildByTag(14);
    ASSERT_NE(panel, nullptr);
    Ref<VxNode> list = VxNode::node();
    panel->addChild(list);
    // With the list itself this makes four nodes added below the panel in one turn, and they must
    // produce a single "filled".
    for (int row = 0; row < 3; ++row) list->addChild(VxNode::node());
    EXPECT_TRUE(listener->heard.empty());
    wait(0);
    EXPECT_EQ(listener->heard, Heard{"filled"});
    wait(0.1);
    EXPECT_EQ(listener->heard, Heard{"filled"});

    // Another type closes the one open.
    wait(0.2);
    listener->heard.clear();
    ASSERT_EQ(host->showWindow(20), 1);
    // The pad gives the same answer with no wait: a window replaced by another goes at once,
    // without the delay of removeWindow().
    EXPECT_EQ(listener->heard, (Heard{"close 14", "open 20"}));
    frames(0.3f);
    wait(0);

    listener->heard.clear();
    host->removeWindow(20);
    if (device == Device::Pad) {
      EXPECT_TRUE(listener->heard.empty()) << "still there behind its fading snapshot";
      wait(Window::kCloseDelaySeconds);
    }
    EXPECT_EQ(listener->heard, Heard{"close 20"});
    EXPECT_FALSE(Window::isWindowOpen());
    frames(0.3f);

    wait(0.2);
    listener->heard.clear();
    ASSERT_EQ(host->showWindow(14), 1);
    host->removeAllWindows();
    EXPECT_EQ(listener->heard, (Heard{"open 14", "close 14"}));
    wait(0.2);
    listener->heard.clear();
    ASSERT_EQ(host->showWindow(14), 1);
    Window::stopAll();
    // Stopping the host reports type 0 where removeAllWindows() above named type 14, so a listener
    // cannot rely on the closing notice to carry the type that was open.
    EXPECT_EQ(listener->heard, (Heard{"open 14", "close 0"}));
    EXPECT_FALSE(Window::isWindowOpen());
  }
  // The centre is shared beyond this test, so the listener is taken off before its last reference
  // goes.
  centre.removeObserver(listener.get());
}

TEST_F(WindowTest, OnAPadTheWindowGoesAFifthOfATenthOfASecondAfterTheCloseBegins) {
  start(Device::Pad);
  Window* host = Window::shared();
  ASSERT_EQ(host->showWindow(14), 1);
  frames(0.3f);
  // Holds the panel past its removal, so that parent() can still be read once the host has let it
  // go.
  const Ref<VxNode> panel(host->getChildByTag(14));
  clearRecords();

  host->removeWindow(14);
  EXPECT_FALSE(panel->visible());
  VxNode* fade = host->getChildByTag(Window::kClosingFadeTag);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->zOrder(), 1000);
  EXPECT_EQ(panel->parent(), host);
  EXPECT_FALSE(mapTouches_);
  // The quest step and the toasts are dealt with as the close begins; the map and the alerts wait
  // until the panel has really gone.
  EXPECT_EQ(log_, (std::vector<std::string>{"quest step", "drop toasts"}));

  wait(0.03);
  EXPECT_EQ(panel->parent(), host);
  // The panel was still on the host at 0.03 s and must be gone at 0.06 s, so the delay ends
  // between the two.
  wait(0.03);
  EXPECT_EQ(panel->parent(), nullptr);
  EXPECT_EQ(host->getChildByTag(Window::kClosingFadeTag), nullptr);
  EXPECT_TRUE(mapTouches_);
  EXPECT_TRUE(logged("check alerts"));
}

TEST_F(WindowTest, APendingPadCloseDoesNotHoldTheHost) {
  start(Device::Pad);
  Window* host = Window::shared();
  ASSERT_EQ(host->showWindow(14), 1);
  host->removeWindow(14);
  // Placed before stopAll(), so the empty log covers both the stop itself and the timer that fires
  // after it.
  clearRecords();
  Window::stopAll();
  wait(0.1);
  EXPECT_TRUE(log_.empty()) << "the delayed close found no host";
}

TEST_F(WindowTest, RemoveAllWindowsClearsTheLayerWithoutFades) {
  start(Device::Pad);
  Window* host = Window::shared();
  ASSERT_EQ(host->showWindow(14), 1);
  // Makes sure the removal interrupts a fade that is still running, which the frames() call at the
  // end depends on.
  ASSERT_NE(host->getChildByTag(Window::kOpeningFadeTag), nullptr);
  clearRecords();

  host->removeAllWindows();
  EXPECT_FALSE(host->isHasWindow());
  EXPECT_TRUE(mapTouches_);
  EXPECT_FALSE(Window::isOpenGuardSet());
  EXPECT_TRUE(logged("drop toasts"));
  frames(0.3f);  // the fade's end finds nothing to show
  EXPECT_FALSE(host->isHasWindow());
}

TEST_F(WindowTest, TheHostLivesOnTheGameSceneUntilStopped) {
  start(Device::Phone);
  Window* host = Window::shared();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->parent(), scene_.get());
  EXPECT_EQ(host->zOrder(), Window::kZ);
  EXPECT_EQ(host->tag(), Window::kTag);
  EXPECT_EQ(Window::shared(), host);

  ASSERT_EQ(host->showWindow(14), 1);
  EXPECT_TRUE(Window::isOpenGuardSet());
  Window::stopAll();
  EXPECT_EQ(Window::existing(), nullptr);
  EXPECT_EQ(scene_->getChildByTag(Window::kTag), nullptr);
  // The guard is asked for without a host, so it could outlive the one that set it. Were it left
  // set, the new host would refuse the request at the end of this test.
  EXPECT_FALSE(Window::isOpenGuardSet());

  Window* next = Window::shared();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->parent(), scene_.get());
  EXPECT_FALSE(next->isHasWindow());
  EXPECT_EQ(next->showWindow(14), 1);
}

TEST_F(WindowTest, TheLegacyCharacterAndBagCallsOnlyStopThePlayer) {
  Window* host = phoneHost();
  struct Case {
    const char* name;
    void (*call)(Window*);
    int tipHides;
  };
  // With neither window on the layer the close calls have nothing to take off; the last test
  // covers them with both open. The lambdas also pick between the two openCharacter overloads, of
  // which the one with an argument hides no tip.
  const Case cases[] = {
      {"openCharacter", [](Window* w) { w->openCharacter(); }, 1},
      {"openCharacter:", [](Window* w) { w->openCharacter(nullptr); }, 0},
      {"openPackage", [](Window* w) { w->openPackage(); }, 1},
      {"closeCharacter", [](Window* w) { w->closeCharacter(); }, 0},
      {"closePackage", [](Window* w) { w->closePackage(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    c.call(host);
    EXPECT_EQ(playerStops_, 1);
    EXPECT_EQ(questStops_, 1);
    EXPECT_EQ(tipHides_, c.tipHides);
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(host->isHasWindow());
    EXPECT_FALSE(Window::isOpenGuardSet());
  }
}

}  // namespace

namespace {

// The older character panel and bag window stand on the host together as
// types 2 and 3: each close takes off its own window, on a phone at once and
// on a pad after the fade; the map gets its touches back and the alerts are
// checked only when the second one has gone.
TEST_F(WindowTest, TheCharacterAndBagClosesTakeOffTheirOwnWindowAndTheMapWaitsForTheSecond) {
  struct Case {
    const char* name;
    Device device;
    bool closeCharacterFirst;
  };
  const Case cases[] = {{"phone, bag first", Device::Phone, false},
                        {"phone, character first", Device::Phone, true},
                        {"pad, bag first", Device::Pad, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.device);
    Window* host = Window::shared();
    // Turns the map off as a real opening does but adds no node, so the two layers are put on by
    // hand under the tags that the close calls look for.
    ASSERT_EQ(host->showWindow(3, true), 1);
    ASSERT_TRUE(host->addChild(VxLayer::node(), 11, 2));
    ASSERT_TRUE(host->addChild(VxLayer::node(), 10, 3));
    ASSERT_FALSE(mapTouches_);
    clearRecords();

    const int first = c.closeCharacterFirst ? 2 : 3;
    const int second = c.closeCharacterFirst ? 3 : 2;
    auto close = [host](int type) { type == 2 ? host->closeCharacter() : host->closePackage(); };
    close(first);
    // On a phone the window is already gone; on a pad this lets the delayed removal run, so the
    // same checks serve both.
    wait(Window::kCloseDelaySeconds);
    EXPECT_EQ(playerStops_, 1);
    EXPECT_FALSE(host->isHasWindowByType(first));
    EXPECT_TRUE(host->isHasWindowByType(second));
    EXPECT_FALSE(mapTouches_) << "the other window is still open";
    // The log is not cleared between the two closes, so finding the entry at the end shows that
    // the second close caused it.
    EXPECT_FALSE(logged("check alerts"));
    EXPECT_TRUE(logged("quest step"));

    close(second);
    wait(Window::kCloseDelaySeconds);
    EXPECT_FALSE(host->isHasWindowByType(second));
    EXPECT_TRUE(mapTouches_);
    EXPECT_TRUE(logged("check alerts"));
  }
}

}  // namespace
