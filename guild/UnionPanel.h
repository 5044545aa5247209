#pragma once
// The guild window (window type 13). It adds itself to the window host, and
// only one exists at a time: `start` does nothing while the class knows an
// instance, and the class forgets the instance (held weakly) when it leaves
// the scene.
//
// On entry it asks for the player's own guild ("allyOwn"). A successful
// reply becomes the guild record (`info`): the reply's "d" flattened, the
// entries of its "ally" over the others. The record is merged into the
// player's "ally" and the window shows its information face: the info page
// (UnionInfo) on the left and the tab bar (UnionTab) on the right, whose tabs
// build their pages anew. Any other reply shows the list face: the guild
// list (UnionCreate). A refresh of the record (`updateBaseInfo`) rebuilds the
// info page and, when the player's duty changed, the tab bar too (its tabs
// depend on the duty's rights); a failed refresh shows the list face.
//
// The window records where each touch in it began (GL points), so that the
// member rows can place their pop-up there, and it closes itself when the
// player is removed from his guild ("ConnPost_KickApply_success").

#include <cstdint>
#include <vector>

#include "engine/input/VxLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/WindowComponent.h"

class UnionInfo;
class UnionTab;

// Stores where every touch in the guild window begins, before any page sees
// the touch (priority -999, not swallowing).
class UnionPanelTouchLayer : public VxLayer {
 public:
  static constexpr std::int32_t kTouchPriority = -999;

  static Ref<UnionPanelTouchLayer> node() { return makeNode<UnionPanelTouchLayer>(); }
  // Touch on: one touch at a time, priority -999, not swallowing.
  bool init() override;
  // Stores the touch's GL point as the open window's touch point; claims it.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
};

// A dialog over the guild window stands over the face it was opened from,
// which stays in sight under a shade (a dark veil over the window's field,
// drawn under the dialog), so that the dialog reads as a dialog over the
// page and not as a card alone in an empty window. The window's own close
// and rule buttons and a member row's menu hide while it shows (the modal
// dialog takes every touch and brings its own close button). `uncover`
// shows again what `cover` hid, but for nodes gone since, and takes the
// shade away.
class UnionDialogCover {
 public:
  // The shade's darkness: the face reads through it, plainly behind.
  static constexpr std::uint8_t kShadeOpacity = 110;
  static constexpr int kShadeZ = -10000;
  // The window frame's rim, in the window's points, which the shade leaves
  // uncovered with the caption on it.
  static constexpr float kPadRim = 14;
  static constexpr float kPhoneRim = 9;

  UnionDialogCover() = default;
  UnionDialogCover(const UnionDialogCover&) = delete;
  UnionDialogCover& operator=(const UnionDialogCover&) = delete;
  // The shade, the dialog's child, goes with the dialog.
  ~UnionDialogCover() { showHidden(); }
  void cover(VxNode* dialog);
  void uncover();
  bool covering() const { return !hidden_.empty() || shade_.lock() != nullptr; }
  // The shade under the dialog, while it covers.
  VxNode* shade() const { return shade_.lock().get(); }

 private:
  void hide(VxNode* node);
  void showHidden();
  std::vector<platform::WeakRef<VxNode>> hidden_;
  platform::WeakRef<VxNode> shade_;
};

class UnionPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 13;
  static constexpr int kZ = 10;
  // The holder of the face shown, and the list face inside it.
  static constexpr int kContentZ = 50;
  static constexpr int kListZ = 100;
  // The dialogs over the window (notice, duty, boss time).
  static constexpr int kDialogZ = 9000;
  // The member rows' pop-up menu, a child of the window.
  static constexpr int kMemberPopupTag = 9999;
  static constexpr std::int32_t kPadTouchPriority = -1;
  static constexpr std::int32_t kPhoneTouchPriority = -2;
  // The member menu's actions that close the window.
  static constexpr int kPrivateChatAction = 1;
  static constexpr int kViewMemberAction = 3;

  static Ref<UnionPanel> node() { return makeNode<UnionPanel>(); }
  // Unless an instance exists: makes the window, adds it to the window host
  // at z 10 with tag 13 and sends it checkStatus. Nothing without a host.
  static void start();
  // The same on a given host node.
  static void startOn(VxNode* host);
  // The instance the class knows, or null (never makes one).
  static UnionPanel* instance();
  static UnionPanel* getUnionPanel() { return instance(); }
  // The instance, made by `start` when there is none (null without a host).
  static UnionPanel* share();

  // The guild record of an "allyOwn" reply's data: every entry of `data`
  // but "ally", then the entries of "ally" over them. Empty for a data that
  // is no dictionary.
  static platform::Dict guildRecord(const platform::Value& data);

  // Asks for the guild ("allyOwn"); the reply chooses the face.
  void checkStatus();
  void didGetAllyOwn(const platform::Value& reply, const platform::Value& arg);
  // Asks for the guild again: the record and the info page are renewed, the
  // tab bar too when the duty changed; a failure shows the list face.
  void updateBaseInfo();
  void didGetBaseInfo(const platform::Value& reply, const platform::Value& arg);
  // The information face when a record is held; else asks for it.
  void getUnionInfo();
  // Stores a saved notice and introduction in the record (and the player's
  // "ally"), and shows the notice on the info page. Nothing without a record.
  void updatePost(const std::string& post, const std::string& info);
  void showUnionInfo();
  void showUnionList();
  // No visible effect.
  void showLoading() {}
  void hideLoading() {}
  // Closes the window (the kick notification's call).
  void closeWindowTapped();
  // The member menu's report: private chat (1) and viewing the member (3)
  // close the window.
  void memberActionWithTag(int tag, std::int32_t useId);
  // Removes the member pop-up (child tag 9999), if any.
  void removeMemberPopup();

  // The guild record, or null before a successful "allyOwn".
  const platform::Value& info() const { return info_; }
  bool hasInfo() const { return info_.is_object(); }
  // The player's duty by the record; 0 without one.
  int duty() const;
  // Where the last touch in the window began (GL points).
  CGPoint touchPoint() const { return touchPoint_; }
  void setTouchPoint(CGPoint point) { touchPoint_ = point; }

  // The info page and the tab bar while shown, else null.
  UnionInfo* unionInfo() const;
  UnionTab* unionTab() const;
  VxLayer* content() const { return content_.get(); }
  // The list face while shown, else null.
  VxNode* listFace() const { return list_.lock().get(); }

  // The content holder (z 50) and the touch recorder.
  bool init() override;
  void onEnter() override;
  void onExit() override;
  // A window removed with cleanup drops its requests (they hold it) and is
  // forgotten, also when it never ran.
  void cleanup() override;
  // Passes the touch on to the tab bar and claims it.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

 private:
  void storeRecord(const platform::Value& data);
  void placeInfoPage(UnionInfo* page);
  void placeTabBar(UnionTab* bar);
  // The box the information face draws in, in the window's space: the
  // page, the bar's dark area and its tabs' faces.
  CGRect faceBox() const;
  void onKicked(const platform::Notification& note);

  platform::Value info_;
  CGPoint touchPoint_{0, 0};
  Ref<VxLayer> content_;
  platform::WeakRef<VxNode> unionInfo_;  // a UnionInfo
  platform::WeakRef<VxNode> unionTab_;   // a UnionTab
  platform::WeakRef<VxNode> list_;
  // The duty the tab bar was built for.
  int tabDuty_ = 0;
};
