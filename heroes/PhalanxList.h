#pragma once
// The formation window's scrolling list of formations, by formation id: the
// formations the player owns, and those offered for learning (the player's
// level reaches the level-1 row's "lockLevel" and its "lockTask" quest is
// done or 0). A tap shows a formation in the grid, offers learning or a
// level-up (on the level-up button), and the use button makes the selected
// formation the one the party fights in.
//
// Requests ("pid::%d"): "posActive" with the record id, "posUpgrade" with the
// record id, "posStudy" with the formation id. One learn or level-up and one
// "posActive" wait at a time; replies after the window closed go to the
// link's applier of replies without a receiver.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "heroes/PhalanxInfoMenu.h"
#include "heroes/phalanxState.h"
#include "platform/foundation/Value.h"

class VxEvent;
class VxTouch;

class PhalanxList : public VxLayerColor {
 public:
  static constexpr std::int32_t kTouchPriority = -127;
  static constexpr int kPanelTag = 10;
  static constexpr const char* kScrollBarImage = "images/ui/common/scroll3.png";
  static constexpr const char* kUseButtonImage = "images/ui/button/bt_use_phalanx";

  static Ref<PhalanxList> node() { return makeNode<PhalanxList>(); }
  bool init() override;
  void onEnter() override;
  void onExit() override;
  ~PhalanxList() override;

  void setActiveWithPhalanxId(std::int32_t formationId);
  void setSelectedWithPhalanxId(std::int32_t formationId);
  // Refreshes one entry: its title with the owned level, its level-up mark.
  void updateByPhalanxId(std::int32_t formationId);
  void usePhalanxTapped();
  // The use button's call.
  void usePhalanxButton(platform::Object* sender);
  void didUsePhalanx(const platform::Value& reply, const platform::Value& arg);
  void updateFatherByPlayerPhalanxId(std::int32_t formationId);
  void showPhalanxWithId(std::int32_t formationId);
  void clickPhalanxWithId(std::int32_t formationId);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  void levelupPhalanx();
  void cancelLevelupPhalanx();
  void didLevelup(const platform::Value& reply, const platform::Value& arg);
  void studyPhalanx();
  void didStudy(const platform::Value& reply, const platform::Value& arg);

  PhalanxPanelDelegate* delegate() const { return delegate_; }
  void setDelegate(PhalanxPanelDelegate* delegate) { delegate_ = delegate; }

  // ---- State, for the window and tests.
  std::int32_t cost() const { return cost_; }
  std::int32_t phalanxId() const { return phalanxId_; }
  std::int32_t playerPhalanxId() const { return playerPhalanxId_; }
  std::int32_t activePid() const { return activePid_; }
  std::int32_t selectedPid() const { return selectedPid_; }
  bool isRequesting() const { return requesting_; }
  bool isActivating() const { return activating_; }
  VxNode* layerList() const { return layerList_.get(); }
  const std::vector<Ref<PhalanxInfoMenu>>& entries() const { return entries_; }
  PhalanxInfoMenu* entryWithId(std::int32_t formationId) const;

 private:
  // The next level's row of an owned record whose level the player may
  // raise it to, else null.
  static platform::Value levelupRow(const platform::Value& record);
  void setEntryTitle(PhalanxInfoMenu* entry, std::int32_t formationId, std::int32_t level);
  std::int32_t recordIdOf(std::int32_t formationId) const;

  std::int32_t cost_ = 0;
  std::int32_t phalanxId_ = 0;
  std::int32_t playerPhalanxId_ = 0;
  std::int32_t activePid_ = -1;
  std::int32_t selectedPid_ = -1;
  Ref<VxLayerColor> layerList_;
  std::vector<Ref<PhalanxInfoMenu>> entries_;
  bool requesting_ = false;
  bool activating_ = false;
  bool touching_ = false;
  PhalanxPanelDelegate* delegate_ = nullptr;
};
