#pragma once
// Toasts: short rich-text notices on an opaque dark band, a margin longer
// than the text at both ends, that rise from the middle of the screen, stay
// three seconds and drift off while fading. Up to five
// make a burst, each rising to a line of its own, the first highest and all
// below the horn banner's bar, their bands a few points apart; a toast whose
// line would cover an alert, a window's texts or another toast rests at the
// nearest height clear of them instead (stepAside). A toast whose way up
// would cross a window's text sets off past the last one in its way (at
// worst where it rests). A window that opens, fills in or closes under
// toasts on screen moves them aside (stepAside), as the window host tells
// of it (Window::kWindowOpened, kWindowClosed, kWindowFilled); so does an
// alert put on the scene (keepOnTop) and the horn banner's bar as it comes
// and goes (keepClearOf). Further texts wait in a queue. No toast starts while a battle, a quest dialogue or
// the loading screen is on screen; texts asked for meanwhile start after it,
// from the pending re-check, without another toast being asked for.

#include <optional>
#include <string>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Value.h"

class VxNode;

namespace gameui {

class ShowItem {
 public:
  // The alerts' z: a toast stands over every alert, one shown after it too
  // (an alert put on the scene calls keepOnTop).
  static constexpr int kZ = 2147483647;
  // The middle line of the horn banner's bar, as a share of the screen's
  // height; the first toast rests this far (points) below it, the others a
  // step lower each: a band's height (28 points on a pad, 18 on a phone) and
  // a gap, so that the bands of a burst stand apart.
  static constexpr float kPadBannerLine = 0.8f;
  static constexpr float kPhoneBannerLine = 0.75f;
  static constexpr float kPadBelowBanner = 34;
  static constexpr float kPhoneBelowBanner = 21;
  static constexpr float kPadSlotStep = 34;
  static constexpr float kPhoneSlotStep = 22;
  // How far (points) a toast's band reaches past each end of its text.
  static constexpr float kPadBandMargin = 10;
  static constexpr float kPhoneBandMargin = 6;
  // Where a toast's middle starts, from the middle of the screen: on a phone
  // low enough that the fifth slot is still a rise.
  static constexpr float kPadStartOffset = 50;
  static constexpr float kPhoneStartOffset = -32;

  // An empty text is ignored; otherwise queued and played at once. Toasts go
  // on the game scene at kZ; while there is none, texts wait.
  static void showItemAct(const std::string& text);
  // The static error text of a reply's error code (a number or its text).
  static void showErrorAct(const platform::Value& code);
  static void showErrorAct(int code);
  // Starts the next toast when it may.
  static void PlayAct();
  // PlayAct again in 0.5 s (at most one pending).
  static void checkNext();
  // The end of a toast.
  static void tipsFinlish(VxNode* toast);
  // Puts the toasts on `scene` over its other children of their z, then
  // steps them aside (stepAside).
  static void keepOnTop(VxNode& scene);
  // Moves the toasts on screen, in the order they started, each to the
  // height nearest its slot's where its band stays clear of the alerts
  // shown (their whole box), of the texts, captions and buttons of the windows and of
  // the toasts before it; a toast started later is placed so as it starts.
  // Where nothing is clear, a height clear of the alerts, the windows'
  // captions and buttons and the toasts before it that covers the fewest of
  // the windows' texts, then of their pictures (over a window's plain texts
  // where it must); where not even that is, its slot's height. One still rising
  // goes on from where the rest of its way up is clear.
  static void stepAside();
  // A band in scene points that the toasts keep clear of, as of an alert's
  // box (the horn banner's bar while it stands), or nothing; the toasts on
  // screen step aside at once.
  static void keepClearOf(std::optional<CGRect> band);
  // Drops the waiting texts; toasts on screen go on.
  static void removeAllTips();
  // Counters back to zero and the pending play cancelled; the queue stays.
  static void stopAll();

  // State, for tests and diagnostics.
  static int tipsSlot();
  static int tipsOnScreen();
  static bool tipsFull();
  static std::size_t queuedCount();
  static bool isPlayPending();
  // The rise height of a slot (1..5) on this device: from the start height
  // to its resting height.
  static float riseHeight(int slot);
  // Where a toast's middle starts, and where that of a slot rests, on a
  // screen of that height.
  static float startHeight(float screenHeight);
  static float restingHeight(int slot, float screenHeight);
};

}  // namespace gameui
