#pragma once
// The horn banner: texts sent on the horn channel scroll from right to left
// through a dark bar near the top of the screen. AlertTuba is the banner
// layer with its queue of waiting texts; TubaContent lays the texts out as
// label rows and scrolls them through a clipped strip.
//
// The banner gives way to what it would lie over: it opens only while no
// window stands on the window host, no window frame or full-screen screen is
// up (ui/ScreenCover.h), no battle runs and no quest dialogue is on screen;
// a window that opens while it runs takes it down at once (the window host
// tells of it), and the texts it was showing wait, first, for the next
// banner, after the window has gone. Its caps stand at the ends of its bar
// from the moment the bar grows until it has shrunk: no cap shows without
// the bar. While it stands the toasts keep clear of its bar.
//
// One banner, on the game scene above everything else. It stays attached:
// closing a banner takes its bar, caps and texts away and leaves the layer
// (and its 3-second check) in place, so that horn texts that come later open
// the next banner. When the scene drops its children (the game's end) the
// banner and its waiting texts go with it; the next text makes a new one.
//
// A banner text is one row of the chat's rich-text markup (RichTextLayout.h):
// segments joined by "|", each a text with fields joined by "#": colour
// (yellow when absent), size (pad points, halved on a phone) and font;
// "{!NN}" is face NN, drawn as the chat draws it. Texts from the server come
// through addPost, which shows them as plain text (faces kept).
//
// Main thread only.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakRef.h"

class AlertTuba;

class TubaContent : public VxLayer {
 public:
  // Seconds a container takes is the whole part of (width + run) / speed.
  static constexpr float kSpeed = 50;
  // The gap after each text, the run beyond the container's width, and the
  // width of the strip the texts show through.
  static constexpr float kPadTextGap = 80;
  static constexpr float kPhoneTextGap = 40;
  static constexpr float kPadRun = 520;
  static constexpr float kPhoneRun = 260;
  // A row's height in pad points (halved on a phone): a face fits in it.
  static constexpr int kPadRowHeight = 30;
  // The widest row, in pad points; a longer text wraps within it.
  static constexpr float kMaxRowWidth = 1000;

  static Ref<TubaContent> node() { return makeNode<TubaContent>(); }

  void setTarget(AlertTuba* target);

  // Lays the texts out side by side in a new container right of the strip
  // and moves it left through the strip; when it has gone by, the texts that
  // came meanwhile follow in another container, or the banner closes.
  void creatShowListAndMove(const std::vector<std::string>& texts);

  // Draws the containers through the strip only.
  void visit() override;

  // The row of one text: the chat's rich text (gameui::StringSprite) on one
  // line, anchored at its left middle, its faces shown as pictures.
  static Ref<VxSprite> rowForText(const std::string& text);

 private:
  void containerDone(VxNode* container);
  Ref<AlertTuba> target() const;

  // The owning banner (not held).
  platform::WeakRef<VxNode> target_;
};

class AlertTuba : public VxLayer {
 public:
  static constexpr int kZ = 2147483647;
  // Waiting texts beyond this drop the oldest.
  static constexpr std::size_t kMaxWaiting = 20;
  static constexpr float kCheckInterval = 3.0f;
  static constexpr const char* kCapPicture = "images/ui/chat/left-s.png";
  // The bar's middle line as a share of the screen's height.
  static constexpr float kPadBarLine = 0.8f;
  static constexpr float kPhoneBarLine = 0.75f;

  static Ref<AlertTuba> node() { return makeNode<AlertTuba>(); }

  // The banner, made on first use and attached to the game scene (attached
  // again if it is not on it). Never null; without a game scene it holds
  // its texts until there is one.
  static AlertTuba* share();
  // The banner when it exists, without making it.
  static AlertTuba* existing();
  // The height of the bar's middle line on a screen of that size.
  static float barCentreY(CGSize screen);
  // Takes the banner off the scene and forgets it with its texts (tests).
  static void stopAll();

  // Starts the 3-second check and listens to the window host.
  void onEnter() override;
  void onExit() override;

  // Queues a text from the server (its markup separators taken out): for the
  // next banner, or after the texts of the open one.
  void addPost(const std::string& text);
  // Opens a banner with the waiting texts, unless one is open, none waits or
  // something holds it back (mustWait); an open banner that something holds
  // back now is taken down (takeDown).
  void showTuBa(float dt = 0);
  // Whether the banner waits: a window on the window host, a window frame
  // or a full-screen screen up, a battle, a quest dialogue.
  static bool mustWait();
  // Takes the open banner off at once, without its closing steps; the texts
  // it was showing and those that were to follow wait, first in the queue,
  // for the next banner.
  void takeDown();
  // Closes the open banner; the texts that came while it closed wait for the
  // next one.
  void closeTuBa();

  bool isOpen() const { return isOpen_; }
  CGSize screenSize() const { return screenSize_; }
  void setScreenSize(CGSize size) { screenSize_ = size; }

  // The texts for the next banner, and those that follow the open one.
  const std::deque<std::string>& pendingTexts() const { return pending_; }
  const std::deque<std::string>& followTexts() const { return follow_; }
  // Takes the texts that follow the open one (TubaContent).
  std::vector<std::string> takeFollowTexts();
  // The texts scrolling now (TubaContent tells as it starts them).
  void setScrollingTexts(std::vector<std::string> texts) { scrolling_ = std::move(texts); }
  // The box of the open bar with its caps where they stand once it has
  // grown (scene points); empty while no banner is open.
  CGRect barBox() const;

  // The open banner's parts (null when closed).
  VxSprite* left() const { return left_.get(); }
  VxSprite* rigth() const { return rigth_.get(); }
  VxLayerColor* bg() const { return bg_.get(); }
  TubaContent* tc() const { return tc_.get(); }

 private:
  void startTexts();
  void closed();
  void dropOverflow();
  void windowOpened(const platform::Notification& notification);

  Ref<VxSprite> left_;
  Ref<VxSprite> rigth_;
  Ref<VxLayerColor> bg_;
  Ref<TubaContent> tc_;
  bool isOpen_ = false;
  CGSize screenSize_{};
  std::deque<std::string> pending_;
  std::deque<std::string> follow_;
  std::vector<std::string> scrolling_;
};
