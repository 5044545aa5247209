#pragma once
// The recruitment window's hero list: a dark outlined area showing, page by
// page in a scrolling panel, the cards of the heroes the "role" table offers
// (groups of seven indices: six ordinary heroes in two rows of three and the
// hidden hero in a fourth column; a group shows once the player's level
// reaches the "disLV" of its first index) and, on pages below them, the
// other heroes (ids above 20000), eight a page. It opens on the last hero
// page (on the tutorial's recruit step, on the page of the hero the step
// points at) with the newest revealed recruitable-or-owned ordinary hero
// selected.
// A tap on a card selects it and shows it in the detail panel; a tap on the
// badge of a recruitable or departed hero recruits or calls it back at once.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "heroes/recruitRules.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxPanel.h"

class RecruitPanelDelegate;
class RecruitRoleInfo;
class VxTouch;
class VxEvent;

class RecruitRoleList : public VxLayerColor {
 public:
  static constexpr int kCardTag = 1000;
  static constexpr int kHiddenCardTag = 1001;
  static constexpr _vxColor4B kFill{0, 0, 0, 190};
  static constexpr _vxColor4F kOutline{0.31f, 0.22f, 0.13f, 1.0f};

  static Ref<RecruitRoleList> node() { return makeNode<RecruitRoleList>(); }

  // Builds the whole list.
  bool init() override;
  // The area, then its outline.
  void draw() override;
  // Cards wholly outside the list's view are left out of the visit: they
  // would draw nothing inside the panel's clip, and their labels wait until
  // they first come into view.
  void visit() override;

  // Role rows with ids above 20000, by id; their count and pages.
  static std::vector<platform::Value> getOtherRoleList();
  std::int32_t getOtherRoleCount() const { return static_cast<std::int32_t>(otherRoles_.size()); }
  std::int32_t getOtherRolePageCount() const { return recruit::otherHeroPageCount(getOtherRoleCount()); }
  // The place of the j-th other hero in the list's content.
  CGPoint getOtherRolePosition(std::int32_t j) const;
  // Places a card by its hero index.
  void setLayerPosition(VxNode* node, std::int32_t index) const;
  // Selects the cards of that hero, unselects the others.
  void setCurrentRoleInfoWithId(std::int32_t roleId);
  // The hero joined the hero team: its card shows state 3.
  void updateById(std::int32_t roleId);

  // The tap, at the touch's end (the window passes it on).
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxSPTouchEnded(VxTouch* touch, VxEvent* event);
  // The same for a point in GL coordinates, with the panel's word on
  // whether the touch was a tap.
  void tapAt(CGPoint glPoint);

  std::int32_t lastRoleId() const { return lastRoleId_; }
  void setLastRoleId(std::int32_t roleId) { lastRoleId_ = roleId; }
  void setDelegate(platform::Object* delegate) { delegate_ = delegate; }

  // Hero pages (from the largest visible index) and other heroes' pages.
  std::int32_t heroPages() const { return heroPages_; }
  std::int32_t otherPages() const { return otherPages_; }
  VxLayer* listLayer() const { return listLayer_.get(); }
  VxPanel* panel() const { return panel_.get(); }
  // The card of a hero (the wrapped card of a hidden one), or null.
  RecruitRoleInfo* cardOf(std::int32_t roleId) const;
  // The list's geometry on this device.
  static recruit::ListGeometry geometry();

 private:
  void tellDelegate(int kind, std::int32_t roleId);

  Ref<VxLayer> listLayer_;
  Ref<VxPanel> panel_;
  std::vector<platform::Value> otherRoles_;
  std::vector<VxNode*> culled_;
  recruit::ListGeometry geometry_;
  std::int32_t heroPages_ = 0;
  std::int32_t otherPages_ = 0;
  std::int32_t lastRoleId_ = -1;
  platform::WeakRef<platform::Object> delegate_;
};
