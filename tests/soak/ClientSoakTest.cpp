// The random-tap soak: the whole client against the stand-in, a new
// character in the world, then seeded random taps and drags on each device
// profile, on buttons, menu items and touch targets picked from the live
// node tree (close and back buttons among them), on random points and on the
// map around the player. Time is the virtual clock, held while the stand-in
// or background work owes an answer.
//
// A run fails on a crash or a sanitizer report (the process ends; its death
// callback prints the seed and the last taps) and on a state nothing leaves:
// when nothing on the screen has changed for 30 s of game time, each close
// or back button and taps on the map (on the start screens, where there is
// no map, every touch target) are tried in turn, and if none of them changes
// anything within 30 s more the test fails with the seed and the last
// hundred taps. A window is held to more: once the soak has tapped one of
// its close or back buttons, it must be gone within 30 s of game time, and
// none may stay open for 120 s; else its close and back buttons (the map
// when it has none) are tapped in turn for 30 s more, and a window still
// open then fails the test the same way. What stands over everything and
// takes every touch is a way out too, in both checks: the buttons of an
// alert (a confirmation over a window) and the close button of the web page
// shown over the game.
//
// The seeds that once failed are in failed-seeds.txt beside this file, one
// run each, replayed by ClientSoakSeedTest.

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/InAppBrowser.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxMenuItem.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelProtocol.h"
#include "engine/render/VxTextureCache.h"
#include "quest/TaskTalk.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/soak/SoakOptions.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "ui/AlertManager.h"
#include "ui/GameAlert.h"
#include "ui/VxModalPresenter.h"
#include "ui/VxSimpleButton.h"
#include "ui/Widget.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"

namespace {

// Game time without any change after which the way out is looked for, and
// the time the ways out have to change something.
constexpr double kSoakStillSeconds = 30.0;
// Game time a window may stay open, whatever is tapped, before its way out
// is looked for.
constexpr double kSoakWindowOpenSeconds = 120.0;

// The pictures of close and back buttons.
constexpr const char* kSoakCloseOrBackImages[] = {
    gameui::WindowComponent::kCloseImage, "images/ui/button/bt_back.png",
    "images/ui/button/bt_backmap.png",    "images/ui/button/bt_return_1.png",
    "images/ui/button/bt_return_2.png",   "images/start/btn-link-back.png"};

// A place a finger may go: a point inside a node that takes touches.
struct SoakSpot {
  CGPoint at;
  std::string name;
  bool closeOrBack = false;
  bool inWindow = false;  // on the window host
  // On what stands over everything and takes every touch: an alert's
  // targets, the close button of the web page over the game.
  bool overlayWayOut = false;
};

std::string soakNodeName(VxNode* node) {
  std::string name = typeid(*node).name();
  // The mangled name's leading length digits are noise in a log.
  while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) name.erase(0, 1);
  if (node->tag() != kVxNoTag) name += "#" + std::to_string(node->tag());
  return name;
}

std::string soakPoint(CGPoint p) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.0f,%.0f)", p.x, p.y);
  return text;
}

class ClientSoakTest : public vxtest::ClientRoadFixture {
 protected:
  // The soak plays on whatever its taps started: work still outstanding
  // after 20 s of real time lets the clock go on, so that a stall shows as
  // a screen that does not change in game time rather than a pump that
  // waits out its bound.
  ClientSoakTest() { realWorkHold_ = 20.0; }
  void TearDown() override {
    closeOrBackTextures_.clear();
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    TaskTalk::stopAll();
    ClientRoadFixture::TearDown();
  }

  // Plays `taps` taps (or `minutes` of wall time) with `seed` on the device.
  void soak(const vxtest::DeviceCase& device, std::uint64_t seed, long taps, double minutes) {
    device_ = device.idiom;
    tallPhone_ = device.tall;
    const std::string deviceName = vxtest::deviceKey(device);
    vxsoak::TapLog& log = vxsoak::currentTapLog();
    log.begin(deviceName, seed);
    std::fprintf(stderr, "soak: %s, seed %" PRIu64 ", %s\n", deviceName.c_str(), seed,
                 minutes > 0 ? (std::to_string(minutes) + " minutes").c_str()
                             : (std::to_string(taps) + " taps").c_str());
    rng_.seed(seed);
    // Odd seeds play a character with a full bag and a company of heroes,
    // so that the item and hero screens have something to show.
    if (seed & 1) {
      servers_.world().setShowcaseBag(true);
      servers_.world().setHeroCompany(true);
    }
    ASSERT_NO_FATAL_FAILURE(toStartScreen());
    createAndEnter("随机巡游");
    ASSERT_TRUE(mapShown(1)) << roadState();
    for (const char* image : kSoakCloseOrBackImages) {
      if (Ref<VxTexture2D> texture = VxTextureCache::sharedTextureCache()->addImage(image)) {
        closeOrBackTextures_.push_back(texture);
      }
    }

    using WallClock = std::chrono::steady_clock;
    const auto wallStart = WallClock::now();
    const double gameStart = now();
    const auto wallSeconds = [&] {
      return std::chrono::duration<double>(WallClock::now() - wallStart).count();
    };
    std::string still = fingerprint();
    double stillSince = now();
    windowsSeen_ = openWindows();
    windowsSince_ = now();
    closeTappedAt_.reset();
    long outOfWorld = 0;
    long made = 0;
    for (; minutes > 0 ? wallSeconds() < minutes * 60 : made < taps; ++made) {
      log.setMade(made);
      act(log);
      pumpFor(std::uniform_real_distribution<double>(0.1, 1.2)(rng_));
      if (HasFatalFailure()) return;

      std::string seen = fingerprint();
      if (seen != still) {
        still = std::move(seen);
        stillSince = now();
      } else if (now() - stillSince >= kSoakStillSeconds) {
        if (!findWayOut(log)) {
          log.print("a state nothing leaves");
          FAIL() << "nothing changed the screen for " << kSoakStillSeconds
                 << " s of game time, and no close or back button or tap on the map changed it in "
                 << kSoakStillSeconds << " s more (" << deviceName << ", seed " << seed
                 << "): " << roadState();
        }
        still = fingerprint();
        stillSince = now();
      }
      if (std::string windows = openWindows(); windows != windowsSeen_) {
        windowsSeen_ = std::move(windows);
        windowsSince_ = now();
        closeTappedAt_.reset();
      } else if (!windowsSeen_.empty() && ((closeTappedAt_ && now() - *closeTappedAt_ >= kSoakStillSeconds) ||
                                           now() - windowsSince_ >= kSoakWindowOpenSeconds)) {
        const bool tapped = closeTappedAt_.has_value();
        if (!closeWindow(log)) {
          log.print("a window open that no tap closes");
          FAIL() << "the window open (" << windowsSeen_ << ") stayed open "
                 << (tapped ? "after a tap on its close or back button"
                            : "for " + std::to_string(kSoakWindowOpenSeconds) + " s")
                 << ", and its close and back buttons (or taps on the map) did not close it in "
                 << kSoakStillSeconds << " s more (" << device.name << ", seed " << seed
                 << "): " << roadState();
        }
        windowsSeen_ = openWindows();
        windowsSince_ = now();
        closeTappedAt_.reset();
        still = fingerprint();
        stillSince = now();
      }
      outOfWorld = Game::checkIsInGameing() ? 0 : outOfWorld + 1;
      if (outOfWorld > kOutOfWorldTaps) {
        backIntoTheWorld(log);
        outOfWorld = 0;
      }
    }
    const double wall = wallSeconds();
    std::fprintf(stderr,
                 "soak: %s, seed %" PRIu64
                 ": %ld taps in %.1f s of wall time (%.2f taps/s), %.0f s of game time\n",
                 deviceName.c_str(), seed, made, wall, wall > 0 ? static_cast<double>(made) / wall : 0.0,
                 now() - gameStart);
  }

  // Taps made outside the world after which the soak signs in again itself:
  // a soak that logged out keeps playing the world.
  static constexpr long kOutOfWorldTaps = 40;

  // Time passes, with the stand-in's answers and background work landing.
  void pumpFor(double seconds) {
    const double until = now() + seconds;
    pumpUntil([&] { return now() >= until; }, 120.0);
  }

  bool visibleOnStage(VxNode* node) const {
    for (VxNode* n = node; n; n = n->parent()) {
      if (!n->visible()) return false;
      if (n == director_->runningScene()) return true;
    }
    return false;
  }

  // The node's box on the screen, cut to the screen; empty when off it.
  CGRect screenBox(VxNode* node) const {
    const CGSize size = node->contentSize();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (CGPoint corner :
         {CGPoint{0, 0}, CGPoint{size.width, 0}, CGPoint{0, size.height}, CGPoint{size.width, size.height}}) {
      const CGPoint p = node->convertToWorldSpace(corner);
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
    minX = std::max(minX, 0.0f);
    minY = std::max(minY, 0.0f);
    maxX = std::min(maxX, width_);
    maxY = std::min(maxY, height_);
    if (maxX - minX < 1 || maxY - minY < 1) return CGRect{{0, 0}, {0, 0}};
    return CGRect{{minX, minY}, {maxX - minX, maxY - minY}};
  }

  bool showsCloseOrBack(VxNode* look) const {
    auto* sprite = dynamic_cast<VxSprite*>(look);
    if (!sprite || !sprite->texture()) return false;
    return std::any_of(closeOrBackTextures_.begin(), closeOrBackTextures_.end(),
                       [&](const Ref<VxTexture2D>& texture) { return texture.get() == sprite->texture(); });
  }

  bool isCloseOrBack(VxNode* node) const {
    if (auto* button = dynamic_cast<VxSimpleButton*>(node)) {
      for (VxNode* n = node->parent(); n; n = n->parent()) {
        auto* frame = dynamic_cast<gameui::WindowComponent*>(n);
        if (frame && frame->closeButton() == button) return true;
      }
      return showsCloseOrBack(button->normalSprite()) || showsCloseOrBack(button);
    }
    if (auto* item = dynamic_cast<VxMenuItemSprite*>(node)) return showsCloseOrBack(item->normalImage());
    return false;
  }

  // Whether the node takes a tap now: an enabled button or menu item (of a
  // menu that takes touches), a touch widget, or another node that takes
  // touches one by one (NPCs, trays, alerts); layers are reached by the
  // random points.
  static bool takesTaps(VxNode* node) {
    if (dynamic_cast<VxLayer*>(node)) return false;
    if (auto* item = dynamic_cast<VxMenuItem*>(node)) {
      auto* menu = dynamic_cast<VxLayer*>(node->parent());
      return item->isEnabled() && (!menu || menu->isTouchEnabled());
    }
    if (auto* button = dynamic_cast<VxSimpleButton*>(node)) return button->isEnabled();
    if (auto* widget = dynamic_cast<gameui::Widget*>(node)) return widget->touchEvent();
    return dynamic_cast<VxTouchOneByOneDelegate*>(node) != nullptr;
  }

  static bool inAlert(VxNode* node) {
    for (VxNode* n = node; n; n = n->parent()) {
      if (dynamic_cast<gameui::GameAlert*>(n)) return true;
    }
    return false;
  }

  void collectSpots(VxNode* node, std::vector<SoakSpot>& out) {
    if (!node || !node->visible()) return;
    // The web page's close button is a coloured box the page itself hit-tests.
    if (auto* browser = dynamic_cast<InAppBrowser*>(node); browser && browser->closeButton()) {
      out.push_back({browser->closeButtonCenter(), "InAppBrowser/close", true, false, true});
    }
    if (takesTaps(node)) {
      const CGRect box = screenBox(node);
      if (box.size.width > 0) {
        // A point in the middle of the box, away from its edges.
        std::uniform_real_distribution<float> across(0.2f, 0.8f);
        const CGPoint at{box.origin.x + box.size.width * across(rng_),
                         box.origin.y + box.size.height * across(rng_)};
        const std::string owner = node->parent() ? soakNodeName(node->parent()) + "/" : "";
        bool inWindow = false;
        for (VxNode* n = node; n && !inWindow; n = n->parent()) inWindow = n == gameui::Window::existing();
        out.push_back({at, owner + soakNodeName(node), isCloseOrBack(node), inWindow, inAlert(node)});
      }
    }
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      collectSpots(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)), out);
    }
  }

  std::vector<SoakSpot> liveSpots() {
    std::vector<SoakSpot> spots;
    collectSpots(director_->runningScene(), spots);
    return spots;
  }

  CGPoint randomPoint() {
    return CGPoint{std::uniform_real_distribution<float>(0, width_ - 1)(rng_),
                   std::uniform_real_distribution<float>(0, height_ - 1)(rng_)};
  }

  // A point on the map within reach of the player, or anywhere when there
  // is no player on the screen.
  CGPoint mapPoint() {
    RoleManager* roles = RoleManager::existing();
    RolePlayer* player = roles ? roles->player() : nullptr;
    if (!player || !GameLayer::isShowing() || !visibleOnStage(player)) return randomPoint();
    const CGPoint at = player->convertToWorldSpace(CGPoint{0, 0});
    const float reach = std::min(width_, height_) * 0.4f;
    std::uniform_real_distribution<float> offset(-reach, reach);
    return CGPoint{std::clamp(at.x + offset(rng_), 0.0f, width_ - 1),
                   std::clamp(at.y + offset(rng_), 0.0f, height_ - 1)};
  }

  void soakTap(CGPoint at) {
    send(platform::TouchPhase::Began, at);
    step();
    send(platform::TouchPhase::Ended, at);
  }

  void soakDrag(CGPoint from, CGPoint to, int moves) {
    send(platform::TouchPhase::Began, from);
    for (int i = 1; i <= moves; ++i) {
      step();
      const float k = static_cast<float>(i) / static_cast<float>(moves);
      send(platform::TouchPhase::Moved, CGPoint{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    step();
    send(platform::TouchPhase::Ended, to);
  }

  // The game time, the map and the windows open (their tags on the host).
  std::string stamp() const {
    char text[48];
    MapManager* map = MapManager::existing();
    std::snprintf(text, sizeof text, "t=%.2f map %d ", now(), map ? map->mapId() : 0);
    std::string out = text;
    if (gameui::Window* host = gameui::Window::existing()) {
      for (std::uint32_t i = 0; host->children() && i < host->children()->count(); ++i) {
        if (auto* child = dynamic_cast<VxNode*>(host->children()->objectAtIndex(i))) {
          out += "window " + std::to_string(child->tag()) + " ";
        }
      }
    }
    return out;
  }

  // One tap or drag, chosen by the seed.
  void act(vxsoak::TapLog& log) {
    const std::vector<SoakSpot> spots = liveSpots();
    std::vector<const SoakSpot*> exits;
    for (const SoakSpot& spot : spots) {
      if (spot.closeOrBack) exits.push_back(&spot);
    }
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
    const auto pick = [&](std::size_t count) {
      return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng_);
    };
    if (roll < 50 && !spots.empty()) {
      // Targets tapped less often weigh more, so that the taps reach the
      // buttons of deeper screens rather than the ones always on screen.
      // While a window is open most taps go to it, so that its inner
      // screens are reached before a tap elsewhere closes it.
      const bool windowOpen =
          std::any_of(spots.begin(), spots.end(), [](const SoakSpot& shown) { return shown.inWindow; });
      const bool intoWindow = windowOpen && std::uniform_int_distribution<int>(0, 4)(rng_) > 0;
      std::vector<double> weights;
      for (const SoakSpot& spot : spots) {
        weights.push_back(intoWindow && !spot.inWindow ? 0.0 : 1.0 / (1.0 + tapsOn_[spot.name]));
      }
      const SoakSpot& spot =
          spots[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(rng_)];
      ++tapsOn_[spot.name];
      log.add(stamp() + "tap " + soakPoint(spot.at) + " on " + spot.name);
      noteCloseTap(spot);
      soakTap(spot.at);
    } else if (roll < 57 && !exits.empty()) {
      const SoakSpot& spot = *exits[pick(exits.size())];
      log.add(stamp() + "tap " + soakPoint(spot.at) + " on close/back " + spot.name);
      noteCloseTap(spot);
      soakTap(spot.at);
    } else if (roll < 72) {
      const CGPoint at = randomPoint();
      log.add(stamp() + "tap " + soakPoint(at));
      soakTap(at);
    } else if (roll < 87) {
      const bool fromSpot = !spots.empty() && (roll & 1);
      const CGPoint from = fromSpot ? spots[pick(spots.size())].at : randomPoint();
      const CGPoint to = randomPoint();
      const int moves = std::uniform_int_distribution<int>(2, 10)(rng_);
      log.add(stamp() + "drag " + soakPoint(from) + " to " + soakPoint(to) + " in " + std::to_string(moves) +
              " moves");
      soakDrag(from, to, moves);
    } else {
      const CGPoint at = mapPoint();
      log.add(stamp() + "tap " + soakPoint(at) + " on the map");
      soakTap(at);
    }
  }

  // The ways out of a screen that has not changed: its close and back
  // buttons and what stands over everything (an alert's targets, the web
  // page's close button), then taps on the map (on the start screens every
  // touch target). True when one of them changed something.
  bool findWayOut(vxsoak::TapLog& log) {
    const std::string before = fingerprint();
    const double start = now();
    std::vector<SoakSpot> tries;
    const std::vector<SoakSpot> spots = liveSpots();
    for (const SoakSpot& spot : spots) {
      if (spot.closeOrBack || spot.overlayWayOut) tries.push_back(spot);
    }
    const bool inWorld = Game::checkIsInGameing();
    for (int n = 0; n < 6; ++n) tries.push_back({mapPoint(), "the map", false});
    if (!inWorld) {
      for (const SoakSpot& spot : spots) {
        if (!spot.closeOrBack && !spot.overlayWayOut) tries.push_back(spot);
      }
    }
    for (const SoakSpot& spot : tries) {
      log.add(stamp() + "way out: tap " + soakPoint(spot.at) + " on " + spot.name);
      soakTap(spot.at);
      pumpFor(1.5);
      if (fingerprint() != before) return true;
    }
    if (now() - start < kSoakStillSeconds) pumpFor(kSoakStillSeconds - (now() - start));
    return fingerprint() != before;
  }

  // The windows open on the host, each by its tag and node (the pictures
  // dragged over it and its fades are none); empty without one.
  std::string openWindows() const {
    gameui::Window* host = gameui::Window::existing();
    if (!host || !visibleOnStage(host)) return "";
    std::string out;
    for (std::uint32_t i = 0; host->children() && i < host->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(host->children()->objectAtIndex(i));
      if (!child || child->tag() < gameui::Window::kFirstType || child->tag() > gameui::Window::kLastType)
        continue;
      char text[48];
      std::snprintf(text, sizeof text, "%swindow %d at %p", out.empty() ? "" : ", ", child->tag(),
                    static_cast<void*>(child));
      out += text;
    }
    return out;
  }

  // A tap on a window's close or back button starts the time it has to go.
  void noteCloseTap(const SoakSpot& spot) {
    if (spot.closeOrBack && spot.inWindow && !closeTappedAt_ && !windowsSeen_.empty()) closeTappedAt_ = now();
  }

  // The way out of a window that stays open: its close and back buttons in
  // turn, with the targets of an alert or the web page's close button over
  // it, taps on the map when it shows none. True when the windows open
  // changed within kSoakStillSeconds.
  bool closeWindow(vxsoak::TapLog& log) {
    const std::string before = openWindows();
    const double start = now();
    for (std::size_t n = 0; now() - start < kSoakStillSeconds; ++n) {
      std::vector<SoakSpot> exits;
      for (const SoakSpot& spot : liveSpots()) {
        if ((spot.closeOrBack && spot.inWindow) || spot.overlayWayOut) exits.push_back(spot);
      }
      const SoakSpot spot = exits.empty() ? SoakSpot{mapPoint(), "the map"} : exits[n % exits.size()];
      log.add(stamp() + "window's way out: tap " + soakPoint(spot.at) + " on " + spot.name);
      soakTap(spot.at);
      pumpFor(1.5);
      if (openWindows() != before) return true;
    }
    return false;
  }

  // Signs in again after the soak left the world: the start screen's way in,
  // the creation page if the account has no character.
  void backIntoTheWorld(vxsoak::TapLog& log) {
    if (!GameStart::isOpen()) return;
    log.add(stamp() + "back into the world from the start screen");
    GameConnection::post(kConnPost_passStart);
    pumpUntil(
        [] {
          return Game::checkIsInGameing() || (GameStart::current() && GameStart::current()->layerCreate());
        },
        60.0);
    if (!Game::checkIsInGameing() && GameStart::current() && GameStart::current()->layerCreate()) {
      GameConnection::share().newPlayer("随机归来", 1);
    }
    pumpUntil(
        [] {
          return Game::checkIsInGameing() && MapManager::existing() &&
                 MapManager::existing()->isLoadMapOver();
        },
        60.0);
  }

  // What the player sees that a tap could change: the visible nodes, their
  // texts and the places of what takes taps, the player's tile and the map.
  // Animation frames and the places of figures on the map are left out, so
  // that an idle screen reads the same from frame to frame.
  std::string fingerprint() {
    std::string out;
    describe(director_->runningScene(), out);
    if (MapManager* map = MapManager::existing()) {
      out += "|map " + std::to_string(map->mapId()) + (map->isLoadMapOver() ? " shown" : " loading");
      if (RoleManager* roles = RoleManager::existing()) {
        if (RolePlayer* player = roles->player()) {
          const CGPoint tile = map->getPositionToTile(player->position());
          out += " at " + soakPoint(tile);
        }
      }
    }
    out += "|link " + std::to_string(GameConnection::share().actionType());
    return out;
  }

  void describe(VxNode* node, std::string& out) {
    if (!node || !node->visible()) return;
    out += typeid(*node).name();
    if (node->tag() != kVxNoTag) out += "#" + std::to_string(node->tag());
    if (auto* label = dynamic_cast<VxLabelProtocol*>(node)) out += "\"" + label->string() + "\"";
    if (takesTaps(node)) {
      const CGRect box = screenBox(node);
      char place[64];
      std::snprintf(place, sizeof place, "@%d,%d", static_cast<int>(std::floor(box.origin.x / 16)),
                    static_cast<int>(std::floor(box.origin.y / 16)));
      out += place;
    }
    if (node->children() && node->children()->count() > 0) {
      out += "(";
      for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
        describe(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)), out);
        out += ",";
      }
      out += ")";
    }
  }

  std::mt19937_64 rng_;
  std::map<std::string, int> tapsOn_;
  // The windows open, since when, and the first tap on one of their close
  // or back buttons.
  std::string windowsSeen_;
  double windowsSince_ = 0;
  std::optional<double> closeTappedAt_;
  std::vector<Ref<VxTexture2D>> closeOrBackTextures_;
};

// --- The soak's own check of windows, on a window that does not close.

// A framed window whose close button does nothing.
class SoakStuckWindow : public gameui::WindowComponent {
 public:
  void closeWindow() override {}
};

TEST_F(ClientSoakTest, AWindowNoTapClosesIsFoundAndOneThatClosesIsNot) {
  constexpr int kType = 4;  // a framed window with a close button and no rule button
  vxsoak::TapLog& log = vxsoak::currentTapLog();
  log.begin("pad", 0);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("巡查窗口");
  ASSERT_TRUE(mapShown(1)) << roadState();
  gameui::Window* host = gameui::Window::shared();
  const auto closeButtonShown = [&] {
    const std::vector<SoakSpot> spots = liveSpots();
    return std::any_of(spots.begin(), spots.end(),
                       [](const SoakSpot& spot) { return spot.closeOrBack && spot.inWindow; });
  };

  Ref<SoakStuckWindow> stuck = VxNode::makeNode<SoakStuckWindow>();
  ASSERT_TRUE(stuck);
  stuck->setWindowType(kType);
  ASSERT_TRUE(host->addChild(stuck, 10, kType));
  ASSERT_FALSE(openWindows().empty());
  ASSERT_TRUE(closeButtonShown());
  EXPECT_FALSE(closeWindow(log));
  EXPECT_NE(log.lines().back().find("way out"), std::string::npos);
  host->removeChild(stuck, true);
  EXPECT_TRUE(openWindows().empty());

  Ref<gameui::WindowComponent> closes = gameui::WindowComponent::node();
  ASSERT_TRUE(closes);
  closes->setWindowType(kType);
  ASSERT_TRUE(host->addChild(closes, 10, kType));
  ASSERT_TRUE(closeButtonShown());
  EXPECT_TRUE(closeWindow(log));
  EXPECT_TRUE(openWindows().empty());
}

// What takes every touch over a window (a confirmation with the window as
// its father, the web page over the game) is tapped on the way out: the
// window's own close button under it takes no tap until it is gone.
TEST_F(ClientSoakTest, AWindowUnderAnAlertOrAWebPageClosesThroughIt) {
  constexpr int kType = 4;
  vxsoak::TapLog& log = vxsoak::currentTapLog();
  log.begin("pad", 0);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("巡查遮挡");
  ASSERT_TRUE(mapShown(1)) << roadState();
  gameui::Window* host = gameui::Window::shared();

  for (const bool webPage : {false, true}) {
    SCOPED_TRACE(webPage ? "the web page" : "an alert");
    Ref<gameui::WindowComponent> window = gameui::WindowComponent::node();
    ASSERT_TRUE(window);
    window->setWindowType(kType);
    ASSERT_TRUE(host->addChild(window, 10, kType));
    if (webPage) {
      ASSERT_TRUE(InAppBrowser::show("http://example.com/", "soak"));
    } else {
      ASSERT_TRUE(gameui::AlertManager::shared()->showMessage("soak", nullptr, {}, {}, window.get()));
    }
    pumpFor(0.5);
    const std::vector<SoakSpot> spots = liveSpots();
    ASSERT_TRUE(
        std::any_of(spots.begin(), spots.end(), [](const SoakSpot& spot) { return spot.overlayWayOut; }));

    // The window's close button alone leaves it open.
    const auto close = std::find_if(spots.begin(), spots.end(),
                                    [](const SoakSpot& spot) { return spot.closeOrBack && spot.inWindow; });
    ASSERT_NE(close, spots.end());
    soakTap(close->at);
    pumpFor(1.5);
    ASSERT_FALSE(openWindows().empty());

    EXPECT_TRUE(closeWindow(log));
    EXPECT_TRUE(openWindows().empty());
    EXPECT_EQ(VxModalPresenter::presentedView(), nullptr);
  }
}

// --- The soak on each device profile, as long as the command line says.

class ClientSoakDeviceTest : public ClientSoakTest,
                             public ::testing::WithParamInterface<vxtest::DeviceCase> {};

std::uint64_t soakRunSeed() {
  static const std::uint64_t seed = [] {
    vxsoak::SoakOptions& options = vxsoak::soakOptions();
    if (!options.seedGiven) {
      std::random_device device;
      options.seed = (static_cast<std::uint64_t>(device()) << 32 | device()) % 1000000000;
      options.seedGiven = true;
    }
    return options.seed;
  }();
  return seed;
}

TEST_P(ClientSoakDeviceTest, RandomTapsNeverCrashOrStrand) {
  const vxsoak::SoakOptions& options = vxsoak::soakOptions();
  soak(GetParam(), soakRunSeed(), options.taps, options.minutes);
}

INSTANTIATE_TEST_SUITE_P(Devices, ClientSoakDeviceTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

// --- The seeds that once failed, each replayed as it ran.

struct SoakSeedCase {
  std::string device;
  std::uint64_t seed = 0;
  long taps = 0;
  std::string line;
};

// failed-seeds.txt: "<device> <seed> <taps>", a '#' starts a comment.
std::vector<SoakSeedCase> soakSeedCases() {
  std::vector<SoakSeedCase> cases;
  std::ifstream in(vxtest::sourceDir() / "tests" / "soak" / "failed-seeds.txt");
  std::string line;
  while (std::getline(in, line)) {
    const std::string data = line.substr(0, line.find('#'));
    std::istringstream fields(data);
    SoakSeedCase c;
    if (!(fields >> c.device >> c.seed >> c.taps)) continue;
    c.line = line;
    cases.push_back(c);
  }
  return cases;
}

class ClientSoakSeedTest : public ClientSoakTest, public ::testing::WithParamInterface<SoakSeedCase> {};

TEST_P(ClientSoakSeedTest, ASeedThatOnceFailedPlaysThrough) {
  const SoakSeedCase& c = GetParam();
  const auto device =
      std::find_if(std::begin(vxtest::kEveryDevice), std::end(vxtest::kEveryDevice),
                   [&](const vxtest::DeviceCase& d) { return c.device == vxtest::deviceKey(d); });
  ASSERT_NE(device, std::end(vxtest::kEveryDevice))
      << "no device profile \"" << c.device << "\" in: " << c.line;
  soak(*device, c.seed, c.taps, 0);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ClientSoakSeedTest);
INSTANTIATE_TEST_SUITE_P(Seeds, ClientSoakSeedTest, ::testing::ValuesIn(soakSeedCases()),
                         [](const auto& soakCase) {
                           return soakCase.param.device + "_" + std::to_string(soakCase.param.seed);
                         });

}  // namespace
