#pragma once
// The small pop-up the hero panel opens beside a tapped bag slot: the
// record's rich-text description above one or two action buttons chosen by
// the record's kind (equipment: equip and sell; fate: sell; item stacks by
// their static type: chips merge and sell, gifts get, chests open, others
// sell). A button hands its action to the hero panel (HeroPanelLink) and the
// pop-up removes itself. It draws an opaque black box with an amber
// outline.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayerColor.h"

class VxSimpleButton;

class ItemDescribetion : public VxLayerColor {
 public:
  static constexpr int kLeftTag = 101;
  static constexpr int kRightTag = 102;
  static constexpr int kButtonZ = 10;
  static constexpr std::int32_t kButtonPriority = -256;
  static constexpr float kPhoneButtonScale = 1.3f;
  static constexpr const char* kEquipImages[2] = {"images/ui/button/bts_equip_1.png",
                                                   "images/ui/button/bts_equip_2.png"};
  static constexpr const char* kSellImages[2] = {"images/ui/button/bts_sell_1.png",
                                                  "images/ui/button/bts_sell_2.png"};
  static constexpr const char* kMergeImages[2] = {"images/ui/button/bts_merge_1.png",
                                                   "images/ui/button/bts_merge_2.png"};
  static constexpr const char* kGetImages[2] = {"images/ui/button/bts_get_1.png",
                                                 "images/ui/button/bts_get_2.png"};
  static constexpr const char* kOpenImage = "images/ui/button/bts_open_1.png";

  // The buttons a record gets, left to right (one: centred).
  enum class Action { Equip, Sell, Merge, Get, Open };

  static Ref<ItemDescribetion> node() { return makeNode<ItemDescribetion>(); }
  // A pop-up of 100 x 150 (200 x 300 on the pad) for this record; its
  // content is built when it enters the stage.
  static Ref<ItemDescribetion> showDescribetion(std::int32_t did, std::int32_t type);

  // Fully transparent colour, 100 x 150 (200 x 300 on the pad).
  bool init() override;
  // A phone's pop-up is drawn at the screen's own scale, however shrunk the
  // window holding it is (down to this): its letters keep the size they are
  // made at, 9 points the smallest.
  static constexpr float kLeastHolderScale = 0.5f;

  // The description and the buttons.
  void onEnter() override;
  // Moves the pop-up in its parent, as little as it takes, so that the whole
  // of it lies on the screen (its owner places it beside the tapped slot,
  // which near the screen's edge would put part of it off the screen).
  // Nothing without a parent or a window.
  void keepInsideWindow();
  // On a phone, undoes the scale the pop-up's holders draw it at (see
  // kLeastHolderScale), growing it from its upper right corner.
  void showAtScreenScale();
  // The colour layer, then the box and its outline.
  void draw() override;

  void doEquipment(platform::Object* sender);
  void doSell(platform::Object* sender);
  void doGet(platform::Object* sender);
  void doOpen(platform::Object* sender);
  void doMerge(platform::Object* sender);

  std::int32_t did() const { return did_; }
  void setDid(std::int32_t did) { did_ = did; }
  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }

  // The buttons of a record of slot type `slotType` whose static item type
  // is `itemType` (asked only for types other than 1 and 2).
  static std::vector<Action> actionsFor(std::int32_t slotType, std::int32_t itemType);

 private:
  Ref<VxSimpleButton> makeButton(Action action);
  // Hands a use, open or merge to the hero panel, then goes.
  void useItem();
  void close();

  std::int32_t did_ = 0;
  std::int32_t type_ = 0;
  bool built_ = false;
};
