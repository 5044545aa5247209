/*
 * Hosts the game's panels as tagged children of one shared layer and keeps map touches, alerts,
 * tips and tutorial hints in step with them. Opening passes a short guard, clears the panels that
 * may not stay, looks up how the type is built, then adds the panel through a registered maker or
 * lets an opener add it. Closing removes the child, gives touches back to the map and lets the
 * alert queue go on. On the pad both ways run through a fading snapshot, so the panel itself
 * appears or leaves with a delay. Adding and detaching children posts the window notifications,
 * which is why panels should go through these overrides.
 */
#include "ui/Window.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/WindowComponent.h"
#include "ui/uiDevice.h"

namespace gameui {

namespace {

// The class-level state of the host. Never destroyed: timers and static
// destructors may still ask for it at exit.
struct HostState {
  // Owns the window beside the scene's own reference: shared fills it, and stopAll and destroy
  // empty it.
  Ref<Window> instance;
  // While set, showWindow(type) refuses to open anything.
  bool openGuard = false;
  // Pending guard timers (each clears the guard when it fires).
  std::vector<platform::RunLoop::TimerId> guardTimers;
  // Functions that build and return a panel, which showWindow then adds under the tag from
  // panelSpec.
  std::map<int, Window::PanelMaker> makers;
  // Functions for types whose spec says addsItself; they return nothing to add.
  std::map<int, Window::PanelOpener> openers;
  Window::QueueCalls calls;
  // The pending post of kWindowFilled (0: none).
  platform::RunLoop::TimerId filledPost = 0;
};

HostState& host() {
  static auto* state = new HostState;
  return *state;
}

// The children as they are now, held, so that removing some while walking
// the list is safe.
std::vector<Ref<VxNode>> childList(const VxNode& node) {
  std::vector<Ref<VxNode>> list;
  if (VxArray* children = node.children()) {
    list.reserve(children->count());
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      list.emplace_back(static_cast<VxNode*>(children->objectAtIndex(i)));
    }
  }
  return list;
}

bool isWindowTag(int tag) { return tag >= Window::kFirstType && tag <= Window::kLastType; }

// The pad's fade snapshots stand on the host for a quarter of a second; they
// are no windows.
bool isFadeTag(int tag) { return tag == Window::kOpeningFadeTag || tag == Window::kClosingFadeTag; }

void postWindowNews(std::string_view name, int tag) {
  platform::NotificationCenter::shared().post(name, platform::Value(tag));
}

// Whether a window (a child other than a fade snapshot) stands on the host.
bool isWindowOpenOn(const VxNode& window) {
  const std::vector<Ref<VxNode>> children = childList(window);
  return std::any_of(children.begin(), children.end(),
                     [](const Ref<VxNode>& child) { return !isFadeTag(child->tag()); });
}

void cancelFilledPost() {
  // The id is set to 0 before the cancel, so descendantEntered can schedule a new post afterwards.
  if (const auto timer = std::exchange(host().filledPost, 0)) platform::RunLoop::main().cancelTimer(timer);
}

void stopPlayerAndQuest() {
  GameHooks& hooks = gameHooks();
  hooks.stopPlayerMove();
  hooks.stopQuest();
}

void mapTouchesOff() {
  GameHooks& hooks = gameHooks();
  if (hooks.mapTouchEnabled()) hooks.setMapTouchEnabled(false);
}

void mapTouchesOn() {
  GameHooks& hooks = gameHooks();
  if (!hooks.mapTouchEnabled()) hooks.setMapTouchEnabled(true);
}

void closeAlert() {
  // A function given through setQueueCalls replaces the default; the next two helpers choose in
  // the same way.
  if (host().calls.closeAlert) {
    host().calls.closeAlert();
  } else {
    AlertManager::shared()->closeAlert();
  }
}

void checkAlertStatus() {
  if (host().calls.checkAlertStatus) {
    host().calls.checkAlertStatus();
  } else {
    AlertManager::shared()->checkStatus();
  }
}

void removeAllTips() {
  if (host().calls.removeAllTips) {
    host().calls.removeAllTips();
  } else {
    ShowItem::removeAllTips();
  }
}

// A transparent window-sized layer holding a snapshot of `node`: a render
// texture at the window's centre into which the node was drawn once.
struct Snapshot {
  Ref<VxLayerColor> layer;
  VxSprite* sprite = nullptr;
};

// Draws the node once into a texture of window size. A failed layer or texture gives an empty
// snapshot, and the sprite may be null even with a layer, so callers check both. They take the
// snapshot before hiding the panel, so that there is something to draw.
Snapshot snapshotOf(VxNode& node) {
  const CGSize size = windowSize();
  Snapshot snapshot;
  snapshot.layer = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0});
  auto texture =
      VxRenderTexture::renderTextureWithWidth(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!snapshot.layer || !texture) return {};
  texture->setPosition(CGPoint{size.width / 2, size.height / 2});
  texture->setAnchorPoint(CGPoint{0.5f, 0.5f});
  snapshot.sprite = texture->sprite();
  if (snapshot.sprite) snapshot.sprite->setAnchorPoint(CGPoint{0.5f, 0.5f});
  texture->begin();
  node.visit();
  texture->end();
  if (snapshot.sprite) snapshot.sprite->setBlendFunc(_vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
  snapshot.layer->addChild(texture);
  return snapshot;
}

// Unlock id -> window type, and the tutorial step passed before opening.
struct UnlockEntry {
  int unlockId;
  int windowType;
  int tutorialStep;  // 0: the tutorial stays where it is
};
constexpr UnlockEntry kUnlocks[] = {
    {1, 6, 5}, {2, 10, 2}, {3, 11, 9}, {6, 7, 16}, {7, 8, 18}, {11, 19, 0}, {12, 13, 0},
};

}  // namespace

// ---- The window types ----

std::optional<Window::PanelSpec> Window::panelSpec(int type) {
  switch (type) {
    case 2:
      // The values are z, tag, window type and addsItself. Type 2 stands at z 11, one above the
      // usual 10.
      return PanelSpec{11, 2, 2, false};
    case 9:
    case 13:
      // The panel class makes the panel and adds it itself (9 after a 0.1 s
      // loading screen).
      return PanelSpec{10, type, type, true};
    case 15:
    case 31:
    case 33:
      // Plain layers: they take no window type.
      return PanelSpec{10, type, std::nullopt, false};
    case 16:
      // This z lies above the panels at 10 and 11.
      return PanelSpec{32767, 16, std::nullopt, false};
    case 25:
      return PanelSpec{1, 25, std::nullopt, false};
    case 28:
      // The ranking panel opened on its third list; it counts as type 21.
      return PanelSpec{10, 21, 21, false};
    // These types have no panel, so showWindow returns -1 for them, except for type 3, which it
    // answers before asking here.
    case 3:
    case 18:
    case 29:
    case 34:
    case 36:
    case 37:
    case 40:
      return std::nullopt;
    default:
      if (type < kFirstType || type > kLastType) return std::nullopt;
      return PanelSpec{10, type, type, false};
  }
}

void Window::setPanelMaker(int type, PanelMaker maker) {
  // An empty function removes the entry, after which panelMaker returns an empty one too.
  if (maker) {
    host().makers[type] = std::move(maker);
  } else {
    host().makers.erase(type);
  }
}

Window::PanelMaker Window::panelMaker(int type) {
  const auto found = host().makers.find(type);
  return found == host().makers.end() ? PanelMaker() : found->second;
}

void Window::setPanelMakers(std::vector<TypedPanelMaker> makers) {
  for (auto& [type, maker] : makers) setPanelMaker(type, std::move(maker));
}

void Window::setPanelOpener(int type, PanelOpener opener) {
  if (opener) {
    host().openers[type] = std::move(opener);
  } else {
    host().openers.erase(type);
  }
}

Window::PanelOpener Window::panelOpener(int type) {
  const auto found = host().openers.find(type);
  return found == host().openers.end() ? PanelOpener() : found->second;
}

std::vector<int> Window::registeredTypes() {
  std::vector<int> types;
  for (const auto& entry : host().makers) types.push_back(entry.first);
  for (const auto& entry : host().openers) types.push_back(entry.first);
  // A type may have both a maker and an opener. Sorting puts equal types side by side, as unique
  // needs: makers for 2 and 6 with openers for 6 and 9 give 2, 6, 9.
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  return types;
}

void Window::clearPanelMakers() {
  host().makers.clear();
  host().openers.clear();
}

void Window::setQueueCalls(QueueCalls calls) { host().calls = std::move(calls); }

// ---- The instance ----

Window* Window::shared() {
  HostState& state = host();
  if (!state.instance) {
    state.instance = VxNode::makeNode<Window>();
    if (!state.instance) return nullptr;
    state.openGuard = false;
    // Without a game scene the window is still kept, but has no parent; later calls return it as
    // it is.
    if (VxNode* scene = gameHooks().gameScene()) scene->addChild(state.instance, kZ, kTag);
  }
  return state.instance.get();
}

Window* Window::existing() { return host().instance.get(); }

void Window::stopAll() {
  HostState& state = host();
  cancelFilledPost();
  // The instance is emptied first, so code that runs during the removal finds no existing window.
  // The local reference keeps the object alive until the notice is out.
  if (Ref<Window> window = std::exchange(state.instance, nullptr)) {
    // Read before the removal, which clears the parent. The notice below goes out once with tag 0,
    // for the host as a whole.
    const bool hadWindows = window->parent() && isWindowOpenOn(*window);
    window->removeFromParentAndCleanup(true);
    if (hadWindows) postWindowNews(kWindowClosed, 0);
  }
  // The list is moved out before the walk, leaving it empty for guards started later.
  for (platform::RunLoop::TimerId timer : std::exchange(state.guardTimers, {})) {
    platform::RunLoop::main().cancelTimer(timer);
  }
}

void Window::destroy() {
  cancelFilledPost();
  // Unlike stopAll, this leaves the guard timers running, which at worst clear the flag, and frees
  // the caches afterwards.
  if (Ref<Window> window = std::exchange(host().instance, nullptr)) {
    const bool hadWindows = window->parent() && isWindowOpenOn(*window);
    window->removeFromParentAndCleanup(true);
    if (hadWindows) postWindowNews(kWindowClosed, 0);
  }
  cleanMemory();
}

bool Window::isWindowOpen() {
  Window* window = existing();
  return window && isWindowOpenOn(*window);
}

void Window::cleanMemory() {
  // Frames and fonts go before the textures, so that textures used by them alone can count as
  // unused in the sweep.
  VxSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
  VxLabelBMFont::purgeCachedData();
  VxTextureCache::sharedTextureCache()->removeUnusedTextures();
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
}

void Window::beginOpenWindow() {
  HostState& state = host();
  state.openGuard = true;
  // The callback needs its own timer id to leave the list, but the id exists only once
  // scheduleTimer returns. The shared pointer lets the callback read the value stored afterwards.
  auto id = std::make_shared<platform::RunLoop::TimerId>(0);
  *id = platform::RunLoop::main().scheduleTimer(kOpenGuardSeconds, false, [id] {
    auto& timers = host().guardTimers;
    timers.erase(std::remove(timers.begin(), timers.end(), *id), timers.end());
    endOpenWindow();
  });
  state.guardTimers.push_back(*id);
}

void Window::endOpenWindow() { host().openGuard = false; }

bool Window::isOpenGuardSet() { return host().openGuard; }

bool Window::checkCanShowWindow() {
  GameHooks& hooks = gameHooks();
  return !hooks.isQuestTalking() && !hooks.isFighting() && !hooks.isPlayerOnChapter();
}

bool Window::checkPlayerCanRun() {
  Window* window = existing();
  // Without a host there is no window to block the player.
  return !window || window->checkCanTouchNpc();
}

// ---- Opening ----

int Window::showWindow(int type) {
  stopPlayerAndQuest();
  // The player and the quest stop even when the request is refused here.
  if (isOpenGuardSet()) return -1;
  // The guard is set before the next check, so a request refused by a talk or a fight also holds
  // off others until the timer fires or endOpenWindow is called.
  beginOpenWindow();
  if (!checkCanShowWindow()) return -1;
  return showWindow(type, true);
}

// Returns 1 when the type was opened and -1 when it already stands or nothing was added. It does
// not look at the guard; the overload with one argument does.
int Window::showWindow(int type, bool monopolize) {
  gameHooks().hideTutorialTips();
  stopPlayerAndQuest();
  closeAlert();

  if (getChildByTag(type)) return -1;

  isSetupEq_ = false;
  if (type == 2 || type == 3) {
    // Types 2 and 3 may stand together, so opening one keeps the other: opening 2 removes the
    // children tagged 1 to 49 except 3. Opening any other type clears the host completely.
    const int keep = type == 2 ? 3 : 2;
    for (const Ref<VxNode>& child : childList(*this)) {
      if (child->tag() >= 1 && child->tag() <= 49 && child->tag() != keep) removeChild(child, true);
    }
    isSetupEq_ = true;
  } else {
    removeAllChildrenWithCleanup(true);
  }

  if (monopolize) {
    mapTouchesOff();
  } else {
    mapTouchesOn();
  }

  // Type 3 opens nothing of its own: it only stands beside type 2.
  if (type == 3) return 1;

  bool added = false;
  if (const std::optional<PanelSpec> spec = panelSpec(type)) {
    if (spec->addsItself) {
      const auto opener = host().openers.find(type);
      if (opener != host().openers.end()) {
        // The opener may replace itself; run a copy.
        PanelOpener open = opener->second;
        open();
        // Running the opener counts as success without looking for a child, since type 9 adds its
        // panel only after its loading screen.
        added = true;
      }
    } else {
      const auto maker = host().makers.find(type);
      Ref<VxNode> panel;
      if (maker != host().makers.end()) {
        PanelMaker make = maker->second;
        panel = make();
      }
      if (panel) {
        // The type is set before addChild, so the panel already knows it on entering the scene.
        // Panels that are no WindowComponent are added without it.
        if (spec->windowType) {
          if (auto* component = dynamic_cast<WindowComponent*>(panel.get())) {
            component->setWindowType(*spec->windowType);
          }
        }
        // addChild refuses a panel that already has a parent; this then counts as nothing opened.
        added = addChild(panel, spec->z, spec->tag);
        if (added && type == 2) gameHooks().hideTutorialTips();
      }
    }
  }

  if (!added) {
    // Nothing opened: the windows that were open are gone, so the map and
    // the alert queue go back to how a close leaves them.
    mapTouchesOn();
    checkAlertStatus();
    return -1;
  }

  if (onPad()) addWindowAndEffectWithType(type);
  return 1;
}

int Window::showWindowByUnlock(int unlockId) {
  const auto* entry = std::find_if(std::begin(kUnlocks), std::end(kUnlocks),
                                   [unlockId](const UnlockEntry& e) { return e.unlockId == unlockId; });
  if (entry == std::end(kUnlocks)) return -1;
  // Step 0 leaves the tutorial alone: id 11 just opens type 19, while id 1 first passes step 5 and
  // then opens type 6. The step is passed before the guard is asked, so it stands even if the
  // opening returns -1.
  if (entry->tutorialStep != 0) gameHooks().advanceTutorial(entry->tutorialStep);
  return showWindow(entry->windowType);
}

void Window::addWindowAndEffectWithType(int type) {
  Ref<VxNode> panel(getChildByTag(type));
  // No panel under this tag means no fade. Type 28 is such a case, as its panel carries tag 21 and
  // simply appears.
  if (!panel) return;
  Snapshot snapshot = snapshotOf(*panel);
  if (!snapshot.layer) return;
  if (snapshot.sprite) {
    // The snapshot fades in from 0 to 255 in place of the hidden panel; the block at the end
    // removes it and shows the real one.
    snapshot.sprite->setOpacity(0);
    // The block runs after the fade, when the host or the panel may be gone. Weak references let
    // it skip whichever is missing without keeping either alive.
    platform::WeakRef<Window> window(this);
    platform::WeakRef<VxNode> shown(panel);
    snapshot.sprite->runAction(VxSequence::actions(VxFadeTo::actionWithDuration(kFadeSeconds, 255),
                                                   VxCallBlock::actionWithBlock([window, shown] {
                                                     if (Ref<Window> host = window.lock()) {
                                                       host->removeChildByTag(kOpeningFadeTag, true);
                                                     }
                                                     if (Ref<VxNode> node = shown.lock())
                                                       node->setVisible(true);
                                                   })));
  }
  addChild(snapshot.layer, kOpeningFadeTag, kOpeningFadeTag);
  panel->setVisible(false);
}

void Window::addWindowBackCall(int type) {
  // Reaches the end state of the opening fade at once: panel visible, snapshot gone.
  if (VxNode* panel = getChildByTag(type)) panel->setVisible(true);
  removeChildByTag(kOpeningFadeTag, true);
}

// ---- Closing ----

void Window::removeWindow(int type) {
  // Clearing the guard first lets another window open straight after this one closes.
  endOpenWindow();
  gameHooks().checkQuestStepOnWindowClose();
  gameHooks().hideTutorialTips();
  removeWindowAndEffectWithType(type);
  removeAllTips();
}

void Window::removeWindowAndEffectWithType(int type) {
  // Off the pad the window goes at once, through the same final step that the pad reaches by
  // timer.
  if (!onPad()) {
    removeWindowBackCall(type);
    return;
  }
  Ref<VxNode> panel(getChildByTag(type));
  if (!panel) return;
  Snapshot snapshot = snapshotOf(*panel);
  // The panel is only hidden here and stays a child until the timer below fires. Until then
  // getChildByTag still finds it, and showWindow for the same type returns -1.
  panel->setVisible(false);
  if (snapshot.layer) {
    if (snapshot.sprite) {
      snapshot.sprite->setOpacity(255);
      platform::WeakRef<Window> window(this);
      snapshot.sprite->runAction(VxSequence::actions(VxFadeTo::actionWithDuration(kFadeSeconds, 0),
                                                     VxCallBlock::actionWithBlock([window] {
                                                       if (Ref<Window> host = window.lock()) {
                                                         host->removeChildByTag(kClosingFadeTag, true);
                                                       }
                                                     })));
    }
    addChild(snapshot.layer, kClosingFadeTag, kClosingFadeTag);
  }
  // The timer is scheduled even when no snapshot could be made, so the close completes without the
  // fade too. The weak reference lets it fire harmlessly after the host is gone.
  platform::WeakRef<Window> window(this);
  platform::RunLoop::main().scheduleTimer(kCloseDelaySeconds, false, [window, type] {
    if (Ref<Window> host = window.lock()) host->removeWindowBackCall(type);
  });
}

void Window::removeWindowBackCall(int type) {
  removeChildByTag(type, true);
  removeChildByTag(kClosingFadeTag, true);
  // Types 2 and 3 stand together: while the other one is still open the map
  // stays without touches and the alerts keep waiting.
  const bool partnerOpen = (type == 2 && getChildByTag(3)) || (type == 3 && getChildByTag(2));
  if (!partnerOpen) {
    mapTouchesOn();
    checkAlertStatus();
  }
  // Comes after the removal, so that textures used only by the closed panel can be dropped.
  cleanMemory();
}

void Window::removeAllWindows() {
  removeAllChildrenWithCleanup(true);
  mapTouchesOn();
  endOpenWindow();
  cleanMemory();
  removeAllTips();
}

// ---- Questions ----

bool Window::isHasWindow() {
  // Counts every child, fade snapshots included, where isWindowOpen leaves the snapshots out.
  const VxArray* children = this->children();
  return (children && children->count() > 0) || gameHooks().isStartScreenOpen();
}

bool Window::isHasWindowByType(int type) { return getChildByTag(type) != nullptr; }

bool Window::checkCanTouchNpc() {
  GameHooks& hooks = gameHooks();
  if (hooks.isArenaOpen() || hooks.isUnionPracticeSetupOpen() || hooks.isFighting()) return false;
  // Only tags from kFirstType to kLastType block here, so a child with a tag outside that range
  // does not hold the player back.
  const std::vector<Ref<VxNode>> children = childList(*this);
  return std::none_of(children.begin(), children.end(),
                      [](const Ref<VxNode>& child) { return isWindowTag(child->tag()); });
}

bool Window::checkCanRunTask() {
  const std::vector<Ref<VxNode>> children = childList(*this);
  // A window with tag 5 does not hold up tasks; any other window type does.
  const bool blocking = std::any_of(children.begin(), children.end(), [](const Ref<VxNode>& child) {
    return isWindowTag(child->tag()) && child->tag() != 5;
  });
  return !blocking && !gameHooks().isStartScreenOpen();
}

// ---- Legacy character and bag entry points ----

void Window::openCharacter() {
  // Opens no window: it only hides the tips and stops the player and the quest.
  gameHooks().hideTutorialTips();
  stopPlayerAndQuest();
}

void Window::openCharacter(platform::Object*) { stopPlayerAndQuest(); }

void Window::openPackage() {
  gameHooks().hideTutorialTips();
  stopPlayerAndQuest();
}

void Window::closeCharacter() {
  stopPlayerAndQuest();
  // removeWindow is called only for a standing window, so the quest hook inside it does not run
  // for nothing.
  if (getChildByTag(2)) removeWindow(2);
}

void Window::closePackage() {
  stopPlayerAndQuest();
  if (getChildByTag(3)) removeWindow(3);
}

// ---- Node ----

bool Window::addChild(const Ref<VxNode>& child, int z, int tag) {
  if (!child || child->parent()) return false;
  if (!VxLayer::addChild(child, z, tag)) return false;
  // The parent is checked again because the child may have been removed while it was entering;
  // such a child is not announced as opened.
  if (!isFadeTag(tag) && child->parent() == this) postWindowNews(kWindowOpened, tag);
  return true;
}

void Window::detachChild(const Ref<VxNode>& child, bool cleanup) {
  // Parent and tag are read before the base call, since detaching ends the link to this host.
  const bool window = child && child->parent() == this && !isFadeTag(child->tag());
  const int tag = child ? child->tag() : 0;
  VxLayer::detachChild(child, cleanup);
  if (!window) return;
  // With the last window gone there is nothing left to report as filled, so the pending post is
  // dropped before the close is announced.
  if (!isWindowOpenOn(*this)) cancelFilledPost();
  postWindowNews(kWindowClosed, tag);
}

void Window::removeAllChildrenWithCleanup(bool cleanup) {
  // Tags are gathered while the children still stand and posted once all are gone, so a receiver
  // that asks the host sees the finished state. Three windows give three posts, each with its own
  // tag.
  std::vector<int> windows;
  for (const Ref<VxNode>& child : childList(*this)) {
    if (!isFadeTag(child->tag())) windows.push_back(child->tag());
  }
  VxLayer::removeAllChildrenWithCleanup(cleanup);
  cancelFilledPost();
  for (const int tag : windows) postWindowNews(kWindowClosed, tag);
}

void Window::descendantEntered(VxNode* node) {
  // A window itself was told of by addChild; what enters one later is told
  // once, when the turn that brought it (a reply's whole list) is over.
  if (!node || node->parent() == this || host().filledPost != 0 || host().instance.get() != this) return;
  // Climbs to the direct child of this host that contains the node. Nodes outside the host end the
  // climb without reaching it and are ignored, as is anything inside a fade snapshot.
  VxNode* window = node;
  while (window->parent() && window->parent() != this) window = window->parent();
  if (window->parent() != this || isFadeTag(window->tag())) return;
  // A non-zero id marks a post as pending, so many nodes entering in one turn give a single post.
  // The id is cleared before posting, so that nodes added by a receiver can start the next one.
  host().filledPost = platform::RunLoop::main().scheduleTimer(0, false, [] {
    host().filledPost = 0;
    postWindowNews(kWindowFilled, 0);
  });
}

void Window::onEnter() {
  VxLayer::onEnter();
  // A guard left from before the host entered the scene must not block the first opening.
  endOpenWindow();
  isSetupEq_ = false;
}

void Window::onExit() {
  endOpenWindow();
  VxLayer::onExit();
}

// ---- WindowManager ----

namespace {
Ref<WindowManager>& windowManager() {
  // Allocated once and never destroyed, like the host state, so it can still be asked for at exit.
  static auto* manager = new Ref<WindowManager>();
  return *manager;
}
}  // namespace

WindowManager* WindowManager::share() {
  Ref<WindowManager>& manager = windowManager();
  // Also makes a new manager when share is called after close.
  if (!manager) manager = make<WindowManager>();
  return manager.get();
}

// Drops only this reference; a manager held elsewhere lives on, apart from the one share makes
// next.
void WindowManager::close() { windowManager().reset(); }

}  // namespace gameui
