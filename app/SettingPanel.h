#pragma once
// The settings window (window type 14): the visible-players slider (a bar and
// a knob of its own, the number it stands at read in the slider's title line),
// the sound-effects and music check boxes, and the link
// buttons of the build's channel (switch server, questions, official site,
// support tickets, forum, the channel's user centre). The slider's value
// reaches the role manager only when the finger lifts from the knob. The web
// pages and the support e-mail address are configuration (SettingLinks).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The parts held by reference, which the destructors release.
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

// The addresses behind the link buttons: the support e-mail address and the
// pages (a) to (k) of the settings' link table. Defaults stand until the
// application sets its own.
struct SettingLinks {
  // Pages by letter: 0 'a' beginners' guide, 1 'b' official index, 2 'c'
  // official root, 3 'd' first portal page, 4 'e' second portal page, 5 'f'
  // forum thread, 6 'g' community forum, 7 'h' second community forum, 8 'i'
  // the first portal's forum, 9 'j' a further community forum, 10 'k' the
  // second portal's community forum.
  std::array<std::string, 11> pages;
  std::string supportEmail;

  static SettingLinks defaults();
  static const SettingLinks& current();
  static void setCurrent(SettingLinks links);
};

// The bar: a track with a frame and, for fill types 0 (from the left) and 1
// (from the right), a fill with its cap and its head standing at the filled
// fraction; an empty bar shows none of the three.
class LoadSprite : public VxSprite {
 public:
  static constexpr int kCapTag = 11;
  static constexpr int kFillTag = 12;
  static constexpr int kHeadTag = 13;

  static Ref<LoadSprite> node() { return makeNode<LoadSprite>(); }

  void onEnter() override;
  int loadType() const { return loadType_; }
  void setLoadType(int type);
  float loadFloatValue() const { return loadFloatValue_; }
  // Clamped to 0..1.
  void setLoadFloatValue(float fraction);

  // The fill's full width (before its x-scale), 0 without a fill.
  float fillWidth() const { return fillWidth_; }

 private:
  int loadType_ = 0;
  float loadFloatValue_ = 0;
  float fillWidth_ = 0;
};

// The knob: dragged along offLen points from where it was placed, standing
// for a value between startValue and endValue and telling its target of each
// value it takes (the target shows the number: the knob is too small to carry
// it readably).
class PlateSprite : public VxSprite {
 public:
  // Told of every value the knob takes.
  class Target {
   public:
    virtual ~Target() = default;
    virtual void setPlayersWithValue(int value) = 0;
  };

  static Ref<PlateSprite> node() { return makeNode<PlateSprite>(); }

  void onEnter() override;
  // Places the knob and records the place as its start.
  void setPosition(const CGPoint& position) override;
  // Puts the knob at a value (the start is kept).
  void setValue(int value);
  // Takes the value and tells the target, which shows it (the knob stays).
  void setTextWithValue(int value);
  // Drags the knob to the point's x, held between the start and offLen
  // further.
  void setMoveToPosition(const CGPoint& point);
  float getNowValue() const { return nowValue_; }

  Target* targer() const { return targer_; }
  void setTarger(Target* target) { targer_ = target; }
  float offLen() const { return offLen_; }
  void setOffLen(float length) { offLen_ = length; }
  float startValue() const { return startValue_; }
  void setStartValue(float value) { startValue_ = value; }
  float endValue() const { return endValue_; }
  void setEndValue(float value) { endValue_ = value; }
  CGPoint startPos() const { return startPos_; }

 private:
  void moveTo(const CGPoint& position) { VxSprite::setPosition(position); }

  CGPoint startPos_{};
  float offLen_ = 0;
  float startValue_ = 0;
  float endValue_ = 0;
  float nowValue_ = 0;
  Target* targer_ = nullptr;
};

class SettingPanel : public gameui::WindowComponent, public PlateSprite::Target {
 public:
  static constexpr int kWindowType = 14;
  static constexpr int kMapRolesMax = 50;
  static constexpr int kEffectTag = 65;
  static constexpr int kMusicTag = 66;
  static constexpr int kBarTag = 105;
  static constexpr int kPlateTag = 106;
  // The pad's divider between the links and the sliders, in points.
  static constexpr float kPadDividerWidth = 518;
  static constexpr std::int32_t kTouchPriority = -132;
  static constexpr std::int32_t kTipsPriority = -255;

  // Button ids; a button's tag is its id - 100.
  enum ButtonId {
    kSwitchServer = 0,
    kQuestions = 1,
    kOfficialSite = 2,
    kTickets = 3,
    kForum = 4,
    kCenter = 5,
    kCenterQv = 6,
    kPersonCenter = 7,
  };

  static Ref<SettingPanel> node() { return makeNode<SettingPanel>(); }

  // The button ids shown for a channel type, in order.
  static std::vector<int> buttonIds(int channelType);
  // The image base of a button id under "images/ui/button/".
  static std::string buttonImage(int id);
  // The page a browser button (1, 2 or 4) opens for a channel type, or
  // nothing when it does nothing there.
  static std::optional<std::string> pageFor(int id, int channelType);
  // The address the contact box's e-mail link opens.
  static std::string mailAddress(const std::string& email);

  void onEnter() override;
  void onExit() override;

  void setLoadWithValue(int value);
  void setPlayersWithValue(int value) override;
  void menuCallbackBack(platform::Object* sender);
  void showServiceTips();
  void servicTipsCall(platform::Object* sender);
  void sendEmail(platform::Object* sender);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  VxMenu* menu() const { return menu_.get(); }
  VxSprite* serviceTips() const { return serviceTips_.get(); }
  int mapRolesMax() const { return mapRolesMax_; }
  LoadSprite* bar() const;
  PlateSprite* plate() const;
  // The slider's title and, after it on its line, the number the knob stands at.
  VxLabelTTF* titleLabel() const { return title_.get(); }
  VxLabelTTF* valueLabel() const { return value_.get(); }

 private:
  void openButton(int id);
  void endTouch(VxTouch* touch, VxEvent* event, bool cancelled);

  Ref<VxMenu> menu_;
  bool isPlateTouch_ = false;
  bool isMenuTouch_ = false;
  bool isTouch_ = false;
  Ref<VxSprite> serviceTips_;
  Ref<VxLabelTTF> title_;
  Ref<VxLabelTTF> value_;
  // The background, divider and labels of the last build.
  std::vector<Ref<VxNode>> built_;
  int mapRolesMax_ = kMapRolesMax;
};
