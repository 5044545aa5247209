#pragma once
// The one layer that hosts the game's full-screen windows. A feature opens a
// window by its window type (2 to 41); the host builds the panel of that
// type, tags it with the type and keeps one window open at a time (types 2
// and 3 may stand together). While a window is open the map takes no
// touches, the player's walk and the running quest step are stopped, and the
// alert on screen goes back to the head of its queue until the window closes.
// On a pad a window fades in and out through a snapshot of itself.
//
// The host tells what comes and goes on it on the notification centre, so
// that what must make way for a window or keep clear of its texts (the horn
// banner, the toasts, the HUD's parts) hears of it when it happens rather
// than looking at every frame: see kWindowOpened, kWindowClosed and
// kWindowFilled.
//
// The panels belong to the feature folders above the toolkit: each registers
// the maker of its window types with `setPanelMaker` (or, for the two panels
// that add themselves, `setPanelOpener`). The z, tag and window type each
// panel gets are the host's own table (`panelSpec`).

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/VxLayer.h"

namespace gameui {

class Window : public VxLayer {
 public:
  // Where the host lives on the game scene.
  static constexpr std::int32_t kZ = 2147483637;  // the largest int less 10
  static constexpr std::int32_t kTag = 787878;
  // Snapshot layers of the pad fades.
  static constexpr std::int32_t kOpeningFadeTag = 999;
  static constexpr std::int32_t kClosingFadeTag = 1000;
  static constexpr int kFirstType = 2;
  static constexpr int kLastType = 41;

  // Posted on platform::NotificationCenter::shared() (main thread): a
  // window came on the host (any child but the pad's fade snapshots), once
  // it has entered the stage and laid itself out, its tag as the value; one
  // went, its tag as the value (0 when the host itself went with its
  // windows); something new entered a window on the host (its cells came,
  // a list filled in), once at the end of the turn of the main run loop in
  // which it came, no value.
  static constexpr std::string_view kWindowOpened = "Window_opened";
  static constexpr std::string_view kWindowClosed = "Window_closed";
  static constexpr std::string_view kWindowFilled = "Window_filled";
  // Whether a window stands on the host (the pad's fade snapshots aside);
  // NO without a host.
  static bool isWindowOpen();

  // How the host adds the panel of a window type.
  struct PanelSpec {
    std::int32_t z = 10;
    std::int32_t tag = 0;
    // The window type given with setWindowType (WindowComponent panels), or
    // nothing for panels that are plain layers.
    std::optional<int> windowType;
    // The panel adds itself (types 9 and 13): the opener runs instead of a
    // maker and the result is 1.
    bool addsItself = false;
  };
  // The table of the window types; nothing for a type without a panel
  // (3, 18, 29, 34, 36, 37, 40 and every type outside 2..41).
  static std::optional<PanelSpec> panelSpec(int type);

  using PanelMaker = std::function<Ref<VxNode>()>;
  using PanelOpener = std::function<void()>;
  // Registers the maker of a window type's panel (replacing an earlier one);
  // an empty function unregisters it. A type whose maker is missing, or whose
  // maker answers null, opens nothing (result -1).
  static void setPanelMaker(int type, PanelMaker maker);
  // The maker registered for a window type; empty when there is none.
  static PanelMaker panelMaker(int type);
  // A window type with the maker of its panel, as the feature folders list
  // them; setPanelMakers registers a list.
  using TypedPanelMaker = std::pair<int, PanelMaker>;
  static void setPanelMakers(std::vector<TypedPanelMaker> makers);
  // The maker of a framed window (a WindowComponent) made with `node` and
  // given its window type, Panel::kWindowType.
  template <class Panel>
  static TypedPanelMaker framedPanel() {
    return {Panel::kWindowType, []() -> Ref<VxNode> {
              Ref<Panel> panel = Panel::node();
              if (panel) panel->setWindowType(Panel::kWindowType);
              return panel;
            }};
  }
  // The maker of a window that is a plain layer made with `node`.
  template <class Panel>
  static TypedPanelMaker layerPanel() {
    return {Panel::kWindowType, []() -> Ref<VxNode> { return Panel::node(); }};
  }
  static void setPanelOpener(int type, PanelOpener opener);
  // The opener registered for a window type; empty when there is none.
  static PanelOpener panelOpener(int type);
  static void clearPanelMakers();
  // The window types that have a maker or an opener registered, in
  // increasing order: what the host can open (the layout check opens each).
  static std::vector<int> registeredTypes();

  // Where the host sends its calls to the alert queue and the toasts: by
  // default `AlertManager::shared()` closeAlert / checkStatus and
  // `ShowItem::removeAllTips`. Tests put recorders in; an empty function
  // means the default.
  struct QueueCalls {
    std::function<void()> closeAlert;
    std::function<void()> checkAlertStatus;
    std::function<void()> removeAllTips;
  };
  static void setQueueCalls(QueueCalls calls);

  // Seconds: the open guard, the pad fades, and the wait of a pad close
  // before the window goes.
  static constexpr double kOpenGuardSeconds = 0.1;
  static constexpr float kFadeSeconds = 0.25f;
  static constexpr double kCloseDelaySeconds = 0.05;

  // The host, made on first use and added to the game scene at kZ with kTag
  // (the open guard cleared). It lives until stopAll or destroy.
  static Window* shared();
  // The host when it exists, without making it.
  static Window* existing();
  // Removes the host from its parent and forgets it; cancels the pending
  // guard timers.
  static void stopAll();
  // Removes the host from its parent, forgets it, then cleanMemory.
  static void destroy();
  // Frees the cached sprite frames, font data, textures and file paths that
  // nothing uses.
  static void cleanMemory();
  // The open guard: set for 0.1 s after each request that finds it clear.
  static void beginOpenWindow();
  static void endOpenWindow();
  static bool isOpenGuardSet();
  // NO during a quest dialogue, a battle, or while the player is on a chapter.
  static bool checkCanShowWindow();
  // YES without a host, else the host's checkCanTouchNpc.
  static bool checkPlayerCanRun();

  // 1 when the window opened, -1 when refused. The player and the running
  // quest step stop even when nothing opens.
  int showWindow(int type);
  // Without the guard and the game-state checks; showWindow(type) calls it
  // with monopolize YES. A type without a panel (or without a registered
  // maker) still closes the open windows, then leaves the map's touches on
  // and re-checks the alert queue, as a close would: -1.
  int showWindow(int type, bool monopolize);
  // The window a quest step's unlock id opens; -1 for an id without one.
  int showWindowByUnlock(int unlockId);
  void removeWindow(int type);
  void removeAllWindows();
  bool isHasWindow();
  bool isHasWindowByType(int type);
  bool checkCanTouchNpc();
  bool checkCanRunTask();

  bool isSetupEq() const { return isSetupEq_; }
  void setIsSetupEq(bool value) { isSetupEq_ = value; }

  // Stop the player's walk and the quest step; openCharacter() and
  // openPackage() hide the tutorial tip too, and open nothing.
  // closeCharacter() and closePackage() then close the window of type 2 or 3
  // when one is open (removeWindow): the older character panel and the older
  // bag window, which stand on the host together, each close by itself.
  void openCharacter();
  void openCharacter(platform::Object* sender);
  void openPackage();
  void closeCharacter();
  void closePackage();

  // A node that already has a parent is ignored (answers false).
  using VxLayer::addChild;
  bool addChild(const Ref<VxNode>& child, int z, int tag) override;
  void detachChild(const Ref<VxNode>& child, bool cleanup) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void descendantEntered(VxNode* node) override;
  void onEnter() override;
  void onExit() override;

  // The steps of opening and closing (public for the feature panels' own
  // timing and for tests). On a pad the opening fade shows a snapshot of the
  // panel (tag and z 999) fading in over 0.25 s while the panel is hidden;
  // the closing one hides the window behind a snapshot (tag and z 1000) and
  // removes both 0.05 s later (removeWindowBackCall, on a main-run-loop
  // timer that does not hold the host).
  void addWindowAndEffectWithType(int type);
  void removeWindowAndEffectWithType(int type);
  void removeWindowBackCall(int type);
  void addWindowBackCall(int type);

 private:
  bool isSetupEq_ = false;
};

// Kept for callers; nothing in the game reads it.
class WindowManager : public platform::Object {
 public:
  static WindowManager* share();
  static void close();
  bool isFresh() const { return fresh_; }
  void setFresh(bool fresh) { fresh_ = fresh; }

 private:
  bool fresh_ = false;
};

}  // namespace gameui
