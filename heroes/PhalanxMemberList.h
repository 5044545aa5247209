#pragma once
// The formation window's column of party heroes (status 1, in role-list
// order, two a row on the pad, one on the phone). A touch on a hero starts a
// drag that the grid carries on; moves, the release and a cancel go to the
// grid. While a "posSet" waits no drag starts.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/PhalanxMemberMenu.h"
#include "heroes/phalanxState.h"

class VxEvent;
class VxTouch;

class PhalanxMemberList : public VxLayerColor {
 public:
  static constexpr std::int32_t kTouchPriority = -257;

  static Ref<PhalanxMemberList> node() { return makeNode<PhalanxMemberList>(); }
  bool init() override;
  void onEnter() override;
  void onExit() override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // Marks the heroes standing in the player's record of that formation.
  void updateByPhalanxId(std::int32_t formationId);

  PhalanxPanelDelegate* delegate() const { return delegate_; }
  void setDelegate(PhalanxPanelDelegate* delegate) { delegate_ = delegate; }
  const std::vector<Ref<PhalanxMemberMenu>>& memberArray() const { return memberArray_; }

 private:
  void endTouch(VxTouch* touch, VxEvent* event, bool cancelled);

  std::vector<Ref<PhalanxMemberMenu>> memberArray_;
  Ref<VxLabelTTF> info_;
  PhalanxPanelDelegate* delegate_ = nullptr;
  bool dragging_ = false;
};
