#include "ui/ShowItem.h"

#include <deque>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallBlockN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/core/VxDirector.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelProtocol.h"
#include "platform/foundation/AffineTransform.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/FateIconViewerContent.h"
#include "ui/GameAlert.h"
#include "ui/GameHooks.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/JewlIconViewerContent.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"

namespace gameui {

namespace {

constexpr int kBurstPlaces = 5;
constexpr double kRecheckDelay = 0.5;

// A box in scene points.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  void add(const Box& other) {
    if (other.empty()) return;
    if (empty()) {
      *this = other;
      return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
  }
};

// A toast on screen and the height its middle rests at.
struct Shown {
  Ref<VxNode> node;
  int slot = 0;
  float rest = 0;
};

struct Toasts {
  // Made by the first text, dropped by removeAllTips.
  std::optional<std::deque<std::string>> queue;
  // In the order they started; one that left its parent is dropped at the
  // next placing.
  std::vector<Shown> shown;
  int tipsSlot = 0;
  int tipsOnScreen = 0;
  bool tipsFull = false;
  platform::RunLoop::TimerId pending = 0;
  // What lay under the toasts when they were last placed.
  std::vector<Box> placedAgainst;
  // A band the toasts keep clear of (the horn banner's bar), if any.
  std::optional<Box> keptClear;
};

Toasts& state() {
  static Toasts toasts;
  return toasts;
}

void cancelPending() {
  if (const auto timer = std::exchange(state().pending, 0)) platform::RunLoop::main().cancelTimer(timer);
}

// No toast starts while one of these is on screen, or before there is a
// scene to show it on.
bool mustWait() {
  GameHooks& hooks = gameHooks();
  return hooks.isFighting() || hooks.isQuestTalking() || hooks.isLoadingShowing() || !hooks.gameScene();
}

// The band behind a toast's text: opaque, so that it stays readable over
// any map and no name or picture under it shows through.
constexpr _vxColor4B kToastBand{0, 0, 0, 255};

// ---- Where a toast rests: clear of the dialogs on screen and of the other
// toasts.

// The space kept between a toast's band and what it stands clear of.
constexpr float kClearance = 2;

bool shownOnScreen(VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (!n->visible()) return false;
  }
  return true;
}

// The node's own content rectangle, on the scene.
Box sceneBox(VxNode* node) {
  const CGSize size = node->contentSize();
  if (size.width <= 0 || size.height <= 0) return {};
  Box box;
  for (const CGPoint corner :
       {CGPoint{0, 0}, CGPoint{size.width, 0}, CGPoint{0, size.height}, CGPoint{size.width, size.height}}) {
    const CGPoint p = node->convertToWorldSpace(corner);
    box.add(Box{p.x, p.y, p.x + 0.001f, p.y + 0.001f});
  }
  return box;
}

// Whether a node draws something of its own (a picture, a text, a colour).
bool draws(VxNode* node) {
  if (auto* layer = dynamic_cast<VxLayerColor*>(node)) return layer->displayedOpacity() > 0;
  if (auto* sprite = dynamic_cast<VxSprite*>(node)) return sprite->texture() != nullptr;
  return dynamic_cast<VxLabelProtocol*>(node) != nullptr;
}

template <typename Visit>
void eachShown(VxNode* node, const Visit& visit) {
  if (!node || !node->visible()) return;
  visit(node);
  if (!node->children()) return;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    eachShown(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)), visit);
  }
}

// A window's caption: the picture of its title's words.
bool isCaption(VxNode* node) {
  auto* framed = dynamic_cast<WindowComponent*>(node->parent());
  return framed && framed->caption() == node;
}

// The picture of an item, jewel, equipment or star soul: what a player looks
// at in a shop, a bag or a reward list, kept in sight like a text.
bool isItemPicture(VxNode* node) {
  return dynamic_cast<ItemIconViewerContent*>(node) || dynamic_cast<JewlIconViewerContent*>(node) ||
         dynamic_cast<EquipmentIconViewerContent*>(node) || dynamic_cast<FateIconViewerContent*>(node);
}

// A part of an alert where it stands once the alert has popped up to its
// own size: its box in the alert's space, then the alert's place without
// its scale (a bubble still popping up is scaled).
Box alertPartBox(VxNode* part, VxNode* alert) {
  const CGSize size = part->contentSize();
  if (size.width <= 0 || size.height <= 0) return {};
  CGAffineTransform toAlert = platform::affineMake(1, 0, 0, 1, 0, 0);
  for (VxNode* n = part; n && n != alert; n = n->parent()) {
    toAlert = platform::affineConcat(toAlert, n->nodeToParentTransform());
  }
  CGPoint at = alert->position();
  if (!alert->ignoreAnchorPointForPosition()) {
    at.x -= alert->anchorPointInPoints().x;
    at.y -= alert->anchorPointInPoints().y;
  }
  CGAffineTransform toWorld = platform::affineConcat(toAlert, platform::affineMake(1, 0, 0, 1, at.x, at.y));
  if (VxNode* parent = alert->parent())
    toWorld = platform::affineConcat(toWorld, parent->nodeToWorldTransform());
  const CGRect r = platform::affineApply(CGRect{CGPointZero, size}, toWorld);
  return Box{r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height};
}

// Which of what lies under the toasts obstacles() gives.
enum class Kept {
  // What a toast leaves uncovered where it can: the whole box of every
  // alert shown (its question and its buttons, short of a shade over the
  // whole screen), the band kept clear (the horn banner's bar) and, in the
  // windows, every text, rich text and button (rows, headings, column
  // names, tabs), their captions and their item pictures.
  kEverything,
  // What a toast may never hide: the alerts, the band kept clear, the
  // windows' captions and buttons (a title, a control the player means to
  // press), for a toast that finds no height clear of everything.
  kFirm,
  // The alerts, the band kept clear and the windows' words (their texts and
  // rich texts): what such a toast covers as little of as it can.
  kWords,
};
std::vector<Box> obstacles(VxNode* scene, const CGSize& window, Kept kept = Kept::kEverything) {
  std::vector<Box> out;
  const auto onScreen = [&](const Box& box) {
    return !box.empty() && box.x1 > 0 && box.y1 > 0 && box.x0 < window.width && box.y0 < window.height;
  };
  eachShown(scene, [&](VxNode* node) {
    if (!dynamic_cast<GameAlert*>(node) || !shownOnScreen(node)) return;
    Box whole;
    eachShown(node, [&](VxNode* part) {
      if (!draws(part)) return;
      const Box box = alertPartBox(part, node);
      const bool shade = box.x1 - box.x0 >= window.width && box.y1 - box.y0 >= window.height;
      if (!shade) whole.add(box);
    });
    if (onScreen(whole)) out.push_back(whole);
  });
  if (state().keptClear && onScreen(*state().keptClear)) out.push_back(*state().keptClear);
  if (Window* host = Window::existing(); host && shownOnScreen(host)) {
    eachShown(host, [&](VxNode* node) {
      const bool text =
          dynamic_cast<VxLabelProtocol*>(node) || dynamic_cast<StringSprite*>(node) || isCaption(node);
      const bool button = dynamic_cast<VxMenuItem*>(node) || dynamic_cast<VxSimpleButton*>(node);
      const bool taken = kept == Kept::kFirm    ? button || isCaption(node)
                         : kept == Kept::kWords ? text && !isCaption(node)
                                                : text || button || isItemPicture(node);
      if (!taken) return;
      const Box box = sceneBox(node);
      if (onScreen(box)) out.push_back(box);
    });
  }
  return out;
}

// The toast's band (its text and the colour behind it) as it stands.
Box toastBox(VxNode* toast) {
  Box box;
  eachShown(toast, [&](VxNode* part) {
    if (draws(part) || part == toast) box.add(sceneBox(part));
  });
  return box;
}

// Whether a toast whose middle stands at `y`, its band reaching `below`
// under it and `above` over it, `x0` to `x1` across, stays on the screen
// clear of every box of `taken`.
bool clearAt(float y, float below, float above, float x0, float x1, const std::vector<Box>& taken,
             float screenHeight) {
  if (y - below < 0 || y + above > screenHeight) return false;
  for (const Box& box : taken) {
    if (box.x1 <= x0 || box.x0 >= x1) continue;
    if (y - below - kClearance < box.y1 - 0.01f && box.y0 < y + above + kClearance - 0.01f) return false;
  }
  return true;
}

// The height nearest `wanted` at which such a toast stays clear, its band
// under `ceiling` when it can be (a toast of its burst started before it
// stands there); nothing when no height is clear.
std::optional<float> clearHeight(float wanted, float below, float above, float x0, float x1,
                                 const std::vector<Box>& taken, float screenHeight, std::optional<float> ceiling) {
  const auto under = [&](float y) { return !ceiling || y + above + kClearance <= *ceiling + 0.01f; };
  std::vector<float> candidates{wanted};
  for (const Box& box : taken) {
    candidates.push_back(box.y0 - kClearance - above);
    candidates.push_back(box.y1 + kClearance + below);
  }
  if (ceiling) candidates.push_back(*ceiling - kClearance - above);
  std::optional<float> best;
  std::optional<float> bestUnder;
  for (const float y : candidates) {
    if (!clearAt(y, below, above, x0, x1, taken, screenHeight)) continue;
    const auto nearer = [&](const std::optional<float>& than) {
      return !than || std::fabs(y - wanted) < std::fabs(*than - wanted);
    };
    if (nearer(best)) best = y;
    if (under(y) && nearer(bestUnder)) bestUnder = y;
  }
  return bestUnder ? bestUnder : best;
}

// With no height clear of every box: the height at which such a toast
// stays clear of `taken` and covers the fewest of `words`, then of
// `covered`, under `ceiling` when it can be, then the nearest `wanted`;
// nothing when no height is clear of `taken`.
std::optional<float> leastCoveringHeight(float wanted, float below, float above, float x0, float x1,
                                         const std::vector<Box>& taken, const std::vector<Box>& words,
                                         const std::vector<Box>& covered, float screenHeight,
                                         std::optional<float> ceiling) {
  const auto under = [&](float y) { return !ceiling || y + above + kClearance <= *ceiling + 0.01f; };
  std::vector<float> candidates{wanted};
  for (const std::vector<Box>* boxes : {&taken, &covered}) {
    for (const Box& box : *boxes) {
      candidates.push_back(box.y0 - kClearance - above);
      candidates.push_back(box.y1 + kClearance + below);
    }
  }
  if (ceiling) candidates.push_back(*ceiling - kClearance - above);
  const auto coveredAt = [&](float y, const std::vector<Box>& boxes) {
    int count = 0;
    for (const Box& box : boxes) {
      if (!clearAt(y, below, above, x0, x1, {box}, screenHeight)) ++count;
    }
    return count;
  };
  std::optional<std::tuple<int, int, bool, float>> bestRank;
  std::optional<float> best;
  for (const float y : candidates) {
    if (!clearAt(y, below, above, x0, x1, taken, screenHeight)) continue;
    const std::tuple<int, int, bool, float> rank{coveredAt(y, words), coveredAt(y, covered), !under(y),
                                                 std::fabs(y - wanted)};
    if (!bestRank || rank < *bestRank) {
      bestRank = rank;
      best = y;
    }
  }
  return best;
}

// What lies under the toasts, as each kind of obstacles() gives it.
struct Under {
  std::vector<Box> everything, firm, words;
};

Under underToasts(VxNode* scene, const CGSize& window) {
  return Under{obstacles(scene, window), obstacles(scene, window, Kept::kFirm),
               obstacles(scene, window, Kept::kWords)};
}

// Where the toast rests: `wanted`, or the nearest height clear of what lies
// under it and of the toasts placed before it (`placed`); where none is, a
// height clear of the firm obstacles and the toasts placed that covers the
// fewest of the windows' words, then of the rest (it may stand over a
// window's plain texts and pictures, never over its caption or its
// buttons); else `wanted`.
float restFor(VxNode* toast, float wanted, const Under& under, const std::vector<Box>& placed,
              const CGSize& window, std::optional<float> ceiling) {
  const Box box = toastBox(toast);
  if (box.empty()) return wanted;
  const float y = toast->position().y;
  const float below = y - box.y0;
  const float above = box.y1 - y;
  std::vector<Box> taken = under.everything;
  taken.insert(taken.end(), placed.begin(), placed.end());
  if (const std::optional<float> clear =
          clearHeight(wanted, below, above, box.x0, box.x1, taken, window.height, ceiling))
    return *clear;
  taken = under.firm;
  taken.insert(taken.end(), placed.begin(), placed.end());
  return leastCoveringHeight(wanted, below, above, box.x0, box.x1, taken, under.words, under.everything,
                             window.height, ceiling)
      .value_or(wanted);
}

// The band a toast takes where it rests.
Box restingBox(VxNode* toast, float rest) {
  Box box = toastBox(toast);
  const float lift = rest - toast->position().y;
  box.y0 += lift;
  box.y1 += lift;
  return box;
}

// The toasts on screen other than `except`, dropping those gone.
std::vector<Box> otherToasts(const VxNode* except) {
  std::vector<Shown>& shown = state().shown;
  std::erase_if(shown, [](const Shown& s) { return !s.node->parent(); });
  std::vector<Box> out;
  for (const Shown& s : shown) {
    if (s.node.get() != except) out.push_back(restingBox(s.node.get(), s.rest));
  }
  return out;
}

// The same boxes, to half a point: nothing moved under the toasts.
bool sameBoxes(const std::vector<Box>& a, const std::vector<Box>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i].x0 - b[i].x0) > 0.5f || std::fabs(a[i].y0 - b[i].y0) > 0.5f ||
        std::fabs(a[i].x1 - b[i].x1) > 0.5f || std::fabs(a[i].y1 - b[i].y1) > 0.5f) {
      return false;
    }
  }
  return true;
}

// The rise: a move of the toast's middle to its resting height, tagged so
// that a toast moved aside while it rises can take a new course.
constexpr int kRiseTag = 0x70a57;
constexpr float kRiseSeconds = 1.0f;

// Where a toast now at `from` sets off for `rest` so that its band crosses
// none of `dialogs` on its way: `from` when the way is clear, else the
// nearest height to it beyond the last box in the way (at worst `rest`:
// the toast shows where it rests). A resting place not clear itself leaves
// `from` as it is.
float clearRiseStart(VxNode* toast, float from, float rest, const std::vector<Box>& dialogs) {
  const Box box = toastBox(toast);
  if (box.empty() || from == rest) return from;
  const float y = toast->position().y;
  const float below = y - box.y0;
  const float above = box.y1 - y;
  const auto crosses = [&](const Box& b, float low, float high) {
    return b.x1 > box.x0 && b.x0 < box.x1 && low - below - kClearance < b.y1 - 0.01f &&
           b.y0 < high + above + kClearance - 0.01f;
  };
  for (const Box& b : dialogs) {
    if (crosses(b, rest, rest)) return from;
  }
  // Past each box in the way, until none is left.
  float start = from;
  for (bool moved = true; moved && start != rest;) {
    moved = false;
    for (const Box& b : dialogs) {
      if (!(from < rest ? crosses(b, start, rest) : crosses(b, rest, start))) continue;
      start =
          from < rest ? std::min(rest, b.y1 + kClearance + below) : std::max(rest, b.y0 - kClearance - above);
      moved = true;
    }
  }
  return start;
}

// Sends the toast from where it stands to `rest` in `seconds`, easing in.
void rise(VxNode* toast, float rest, float seconds) {
  toast->stopActionByTag(kRiseTag);
  const CGPoint at = toast->position();
  if (seconds <= 0) toast->setPosition(CGPoint{at.x, rest});
  const float way = rest - toast->position().y;
  if (way == 0) return;
  Ref<VxActionInterval> move =
      VxEaseIn::actionWithAction(VxMoveBy::actionWithDuration(seconds, CGPoint{0, way}), 0.3f);
  move->setTag(kRiseTag);
  toast->runAction(move);
}

void listenToTheWindowHost();

// False when the toast could not be made.
bool startToast(const std::string& text, int slot) {
  VxNode* scene = gameHooks().gameScene();
  const bool pad = StringSprite::isPad();
  Ref<StringSprite> toast = StringSprite::node();
  if (!toast) return false;
  toast->setIsDouble(true);
  toast->setViewSize(pad ? CGSize{500, 10} : CGSize{500, 20});
  toast->setRowHeight(pad ? 22 : 28);
  toast->setFontSize(pad ? 20 : 24);
  toast->setColorStr(std::string("ffff00"));
  toast->setContentStr(text);
  toast->setFontName(std::string("Verdana-Bold"));
  toast->parse();
  // The band reaches past the text's ends by a margin, under the text.
  const CGSize words = toast->contentSize();
  const float margin = pad ? ShowItem::kPadBandMargin : ShowItem::kPhoneBandMargin;
  if (Ref<VxLayerColor> band =
          VxLayerColor::layerWithColor(kToastBand, words.width + 2 * margin, words.height)) {
    band->setPosition(CGPoint{-margin, 0});
    toast->addChild(band, -1);
  }
  const CGSize window = VxDirector::sharedDirector()->winSize();
  const float start = ShowItem::startHeight(window.height);
  toast->setPosition(CGPoint{window.width / 2, start});
  scene->addChild(toast, ShowItem::kZ);
  // A toast of the burst under way follows the one started before it: as
  // far from its slot's height, and under it where it can be.
  // Those on screen first stand clear of what lies under them now.
  if (!state().shown.empty() && !sameBoxes(obstacles(scene, window), state().placedAgainst)) {
    ShowItem::stepAside();
  }
  float wanted = ShowItem::restingHeight(slot, window.height);
  std::optional<float> ceiling;
  const std::vector<Box> others = otherToasts(toast.get());
  if (!state().shown.empty() && state().shown.back().slot < slot) {
    const Shown& before = state().shown.back();
    wanted += before.rest - ShowItem::restingHeight(before.slot, window.height);
    ceiling = restingBox(before.node.get(), before.rest).y0;
  }
  const Under under = underToasts(scene, window);
  const std::vector<Box>& dialogs = under.everything;
  const float rest = restFor(toast.get(), wanted, under, others, window, ceiling);
  state().shown.push_back(Shown{toast, slot, rest});
  state().placedAgainst = dialogs;

  // It rises from where its way up is clear of the windows' texts.
  toast->setPosition(CGPoint{window.width / 2, clearRiseStart(toast.get(), start, rest, dialogs)});
  rise(toast.get(), rest, kRiseSeconds);
  const float drift = (slot % 2 == 1 ? -1.0f : 1.0f) * (pad ? 20.0f : 10.0f);
  toast->runAction(
      VxSequence::actions(VxDelayTime::actionWithDuration(kRiseSeconds + 3.0f),
                          VxSpawn::actions(VxFadeTo::actionWithDuration(1.0f, 0),
                                           VxMoveBy::actionWithDuration(1.0f, CGPoint{drift, 0})),
                          VxCallBlockN::actionWithBlock([](VxNode* node) { ShowItem::tipsFinlish(node); })));
  listenToTheWindowHost();
  return true;
}

// A window that opens, fills in or closes under toasts on screen moves them
// aside, as the host tells of it.
void listenToTheWindowHost() {
  // Made with the first toast and never destroyed: the notification centre,
  // which lives to the process's end, keeps its address.
  static auto* listener = new Ref<platform::Object>();
  if (*listener) return;
  *listener = platform::make<platform::Object>();
  const platform::NotificationCenter::Observer moveAside(
      "windowNews", [](platform::Object*, const platform::Notification&) {
        otherToasts(nullptr);  // drops the toasts gone
        if (!state().shown.empty()) ShowItem::stepAside();
      });
  platform::NotificationCenter& centre = platform::NotificationCenter::shared();
  for (const std::string_view name : {Window::kWindowOpened, Window::kWindowClosed, Window::kWindowFilled}) {
    centre.addObserver(listener->get(), std::string(name), moveAside);
  }
}

}  // namespace

void ShowItem::showItemAct(const std::string& text) {
  if (text.empty()) return;
  Toasts& toasts = state();
  if (!toasts.queue) toasts.queue.emplace();
  toasts.queue->push_back(text);
  PlayAct();
}

void ShowItem::showErrorAct(const platform::Value& code) { showErrorAct(platform::intValue(code)); }

void ShowItem::showErrorAct(int code) { showItemAct(gameHooks().errorText(code)); }

void ShowItem::PlayAct() {
  Toasts& toasts = state();
  if (!toasts.queue || toasts.queue->empty()) return;
  if (!toasts.tipsFull && toasts.tipsSlot <= kBurstPlaces) {
    // What waits here is looked at again by the pending play, so that it
    // starts once the battle, dialogue or loading screen has gone.
    if (mustWait()) {
      checkNext();
      return;
    }
    ++toasts.tipsSlot;
    ++toasts.tipsOnScreen;
    if (toasts.tipsSlot <= kBurstPlaces) {
      std::string text = std::move(toasts.queue->front());
      toasts.queue->pop_front();
      // A toast that could not be made ends at once, so that its place is
      // not counted for ever.
      if (!startToast(text, toasts.tipsSlot)) tipsFinlish(nullptr);
    } else {
      toasts.tipsFull = true;
    }
  }
  checkNext();
}

void ShowItem::checkNext() {
  cancelPending();
  state().pending = platform::RunLoop::main().scheduleTimer(kRecheckDelay, false, [] {
    state().pending = 0;
    PlayAct();
  });
}

void ShowItem::tipsFinlish(VxNode* toast) {
  if (toast) toast->removeFromParentAndCleanup(true);
  Toasts& toasts = state();
  std::erase_if(toasts.shown, [toast](const Shown& s) { return s.node.get() == toast; });
  --toasts.tipsOnScreen;
  if (toasts.tipsOnScreen <= 1) {
    toasts.tipsSlot = 0;
    toasts.tipsOnScreen = 0;
    toasts.tipsFull = false;
  }
}

void ShowItem::removeAllTips() { state().queue.reset(); }

void ShowItem::stopAll() {
  Toasts& toasts = state();
  toasts.tipsSlot = 0;
  toasts.tipsOnScreen = 0;
  toasts.tipsFull = false;
  cancelPending();
}

void ShowItem::keepClearOf(std::optional<CGRect> band) {
  std::optional<Box> box;
  if (band) {
    box = Box{band->origin.x, band->origin.y, band->origin.x + band->size.width,
              band->origin.y + band->size.height};
  }
  state().keptClear = box;
  if (!state().shown.empty()) stepAside();
}

int ShowItem::tipsSlot() { return state().tipsSlot; }
int ShowItem::tipsOnScreen() { return state().tipsOnScreen; }
bool ShowItem::tipsFull() { return state().tipsFull; }
std::size_t ShowItem::queuedCount() { return state().queue ? state().queue->size() : 0; }
bool ShowItem::isPlayPending() { return state().pending != 0; }

void ShowItem::keepOnTop(VxNode& scene) {
  if (!scene.children()) return;
  std::vector<Ref<VxNode>> toasts;
  for (std::uint32_t i = 0; i < scene.children()->count(); ++i) {
    auto* child = dynamic_cast<StringSprite*>(scene.children()->objectAtIndex(i));
    if (child && child->zOrder() == kZ) toasts.emplace_back(child);
  }
  // In their own order, each after every node before it.
  for (const Ref<VxNode>& toast : toasts) scene.reorderChild(toast, kZ);
  stepAside();
}

void ShowItem::stepAside() {
  VxNode* scene = gameHooks().gameScene();
  VxDirector* director = VxDirector::sharedDirector();
  if (!scene || !director) return;
  const CGSize window = director->winSize();
  const Under under = underToasts(scene, window);
  const std::vector<Box>& dialogs = under.everything;
  state().placedAgainst = dialogs;
  otherToasts(nullptr);  // drops the toasts gone
  std::vector<Shown>& shown = state().shown;
  if (shown.empty()) return;

  // The toasts' bands about their middles, and their slots' heights.
  struct Band {
    float slotHeight, below, above, x0, x1;
  };
  std::vector<Band> bands;
  for (const Shown& s : shown) {
    const Box box = toastBox(s.node.get());
    const float y = s.node->position().y;
    bands.push_back(Band{restingHeight(s.slot, window.height), y - box.y0, box.y1 - y, box.x0, box.x1});
  }
  // The whole burst moved together, as little as clears them all: its
  // toasts keep their order and spacing.
  const auto clearWith = [&](float shift) {
    for (const Band& b : bands) {
      if (!clearAt(b.slotHeight + shift, b.below, b.above, b.x0, b.x1, dialogs, window.height)) return false;
    }
    return true;
  };
  std::vector<float> shifts{0};
  for (const Band& b : bands) {
    for (const Box& box : dialogs) {
      shifts.push_back(box.y0 - kClearance - b.above - b.slotHeight);
      shifts.push_back(box.y1 + kClearance + b.below - b.slotHeight);
    }
  }
  std::optional<float> shift;
  for (const float s : shifts) {
    if (clearWith(s) && (!shift || std::fabs(s) < std::fabs(*shift))) shift = s;
  }

  // Else each in turn, under the one before where it can be.
  std::vector<Box> placed;
  std::optional<float> ceiling;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    Shown& s = shown[i];
    const float rest = shift ? bands[i].slotHeight + *shift
                             : restFor(s.node.get(), bands[i].slotHeight, under, placed, window, ceiling);
    if (rest != s.rest) {
      // The rise, rest and drift still to come keep their course from here
      // (moves stack).
      const CGPoint at = s.node->position();
      s.node->setPosition(CGPoint{at.x, at.y + rest - s.rest});
      s.rest = rest;
    }
    // One still rising goes on from where the rest of its way up is clear,
    // in the time its rise had left.
    if (auto* rising = dynamic_cast<VxActionInterval*>(s.node->getActionByTag(kRiseTag))) {
      const float left = rising->duration() - rising->elapsed();
      const CGPoint at = s.node->position();
      const float from = clearRiseStart(s.node.get(), at.y, rest, dialogs);
      if (from != at.y) {
        s.node->setPosition(CGPoint{at.x, from});
        rise(s.node.get(), rest, left);
      }
    }
    placed.push_back(restingBox(s.node.get(), rest));
    ceiling = placed.back().y0;
  }
}

float ShowItem::startHeight(float screenHeight) {
  return screenHeight / 2 + (StringSprite::isPad() ? kPadStartOffset : kPhoneStartOffset);
}

float ShowItem::restingHeight(int slot, float screenHeight) {
  const bool pad = StringSprite::isPad();
  const float top =
      screenHeight * (pad ? kPadBannerLine : kPhoneBannerLine) - (pad ? kPadBelowBanner : kPhoneBelowBanner);
  return top - static_cast<float>(slot - 1) * (pad ? kPadSlotStep : kPhoneSlotStep);
}

float ShowItem::riseHeight(int slot) {
  if (slot < 1 || slot > kBurstPlaces) return 0;
  const float height = VxDirector::sharedDirector()->winSize().height;
  return restingHeight(slot, height) - startHeight(height);
}

}  // namespace gameui
