#pragma once
// The guild information page, the left half of the guild window's
// information face: the guild's summary (name, rank, members over the
// level's maximum, level, leader), its experience towards the next level as
// a bar with "exp/next", the notice, and the buttons: disband (the leader),
// leave (everyone else, and a leader without the "post" right), the notice
// dialog and the guild boss time (duties with "post"), the other guilds and
// the guild map (everyone). Everything comes from the guild window's record
// and the "ally_level" / "ally_right" rows.
//
// Leaving ("allyQuit") and disbanding ("allyDismiss") are confirmed first and
// wait for their reply one at a time; success removes the player's guild,
// closes the window and leaves the guild map; failure shows the error. When
// the page has gone before the reply, the reply applier handles it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"

#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelFX.h"

class UnionInfo : public VxLayerColor {
 public:
  // Button tags.
  static constexpr int kNoticeButton = 1;
  static constexpr int kBossTimeButton = 2;
  static constexpr int kQuitButton = 3;
  static constexpr int kOtherUnionsButton = 4;
  static constexpr int kUnionMapButton = 5;
  static constexpr int kDisbandButton = 6;

  static Ref<UnionInfo> node() { return makeNode<UnionInfo>(); }
  // A page of the open guild window's record.
  static Ref<UnionInfo> infoWithUnionId(std::int32_t unionId);
  virtual bool initWithUnionId(std::int32_t unionId);
  ~UnionInfo() override;

  // The page's size: 297 x 491 on a pad, 174 x 276 on a phone.
  static CGSize pageSize();
  // The bar's ratio: exp / next when next > 0, else 1 (full).
  static float experienceRatio(int exp, int next);
  // The duty buttons a duty sees, in order of their making.
  static std::vector<int> dutyButtons(int duty, bool postRight);

  // A button's action (tags outside 1..6 do nothing), then the member pop-up
  // goes.
  void unionInfoTapped(platform::Object* item);
  void doAllyQuit();
  void doAllyDismiss();
  void dodAllyQuit(const platform::Value& reply, const platform::Value& arg);
  void dodDisband(const platform::Value& reply, const platform::Value& arg);
  // Draws the experience bar at a ratio (0..1).
  void setScroll(float ratio);
  // The notice; ignored without a text.
  void updateNotice(const std::string& text);

  void draw() override;
  // The leader's name follows the summary's words at the size they show
  // at in the scene (a phone raises small letters there).
  void onEnter() override;
  void onExit() override;

  VxLabelTTF* noticeLabel() const { return noticeLabel_.get(); }
  VxLabelTTF* summaryLabel() const { return summary_.get(); }
  VxLabelTTF* leaderLabel() const { return leader_.get(); }
  VxLabelFX* experienceLabel() const { return expLabel_.get(); }
  // The middle piece's width as drawn.
  float barWidth() const { return barWidth_; }
  // A button by tag, or null when the page has none.
  VxMenuItem* button(int tag) const;
  bool isWaiting() const { return waiting_; }

 private:
  void build();
  void addButton(VxMenu* menu, int tag, CGPoint position, float scale);
  void applyLeave(const platform::Value& reply, bool disband);

  std::int32_t unionId_ = 0;
  Ref<VxSprite> scrollLeft_;
  Ref<VxSprite> scrollMiddle_;
  Ref<VxSprite> scrollRight_;
  Ref<VxLabelTTF> noticeLabel_;
  Ref<VxLabelTTF> summary_;
  Ref<VxLabelTTF> leader_;
  Ref<VxLabelFX> expLabel_;
  Ref<VxMenu> dutyMenu_;
  Ref<VxMenu> pageMenu_;
  float barWidth_ = 0;
  bool waiting_ = false;
};
