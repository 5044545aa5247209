#pragma once
// One card of the daily luck draw: a back picture (z 2) over a front picture
// (z 1, tag kFrontTag) on which the reward is drawn. The card's content size
// is the front picture's; both pictures are centred on the card's position
// (its anchor is the middle) and scaled 1.12 on a phone.
//
// A reward entry is {"t": kind letter, "i": id, "c": count}; the kind chooses
// the picture and the static row the name comes from (rewardLook). A card
// drawn mirrored reads correctly once it has turned half a revolution.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"

class PockerFace : public VxNode {
 public:
  static constexpr const char* kBackImage = "images/ui/activity/back.png";
  static constexpr const char* kFrontImage = "images/ui/activity/front.png";
  static constexpr int kBackZ = 2;
  static constexpr int kFrontZ = 1;
  static constexpr int kFrontTag = 789;
  // On the front picture.
  static constexpr int kVeilTag = 1;
  static constexpr int kNameTag = 2;
  static constexpr int kPictureTag = 3;
  static constexpr int kCountTag = 4;
  // The veil dims the card and its picture; the name and the count stay
  // readable over it.
  static constexpr int kPictureZ = 0;
  static constexpr int kVeilZ = 1;
  static constexpr int kNameZ = 2;
  static constexpr int kCountZ = 3;
  static constexpr float kPhoneScale = 1.12f;
  // The turn: an orbit of 0.4 s, the pictures swapped half-way.
  static constexpr float kFlipSeconds = 0.4f;
  static constexpr float kSwapSeconds = 0.2f;
  static constexpr const char* kMountPicture = "images/ui/panel/t31.png";
  static constexpr const char* kHeroPictureFormat = "images/ui/panel/t{}.png";
  static constexpr std::int64_t kLastMountPicture = 100;
  static constexpr std::int64_t kLastHeroPicture = 25000;

  // How a reward shows: which icon and which static row names it.
  enum class LookKind { None, Item, Equipment, Fate, Picture };
  struct Look {
    LookKind kind = LookKind::None;
    // The picture's path for LookKind::Picture, and the one shown when that
    // file cannot be read ("" when none).
    std::string picture;
    std::string fallback;
    // The reward's name ("" when its row is missing).
    std::string name;
  };
  // The look of a reward kind letter and id: "i" item (an empty picture for
  // ids below 1), "e" equipment, "f" fate, "c" mount (kMountPicture for ids
  // 1 to 100), "r" hero (its own panel picture for ids 1 to 25000 when that
  // file exists, else kMountPicture); none for anything else.
  static Look rewardLook(const std::string& kind, std::int64_t id);

  static Ref<PockerFace> node() { return makeNode<PockerFace>(); }
  // A new face-down card whose front is `frontImage`.
  static Ref<PockerFace> creatPockerFace(const std::string& frontImage);

  // Draws the reward of `item` on the front: picture and name, mirrored
  // when `flipX`, a veil (tag kVeilTag) when `mask`, "X<count>" when `count`
  // is above 0. A reward of no look draws nothing. Drawing again replaces
  // what was drawn.
  void setItemInfo(const platform::Value& item, bool flipX, bool mask, std::int64_t count);
  // The turning animation: back and front orbit half a revolution together;
  // half-way the back hides and the front shows.
  void playFlip();
  // Face up at once: front shown, back hidden, no longer turnable.
  void showHand();

  // The card is still face down and may be turned with the animation.
  bool isPlayFlipx() const { return isPlayFlipx_; }
  void setIsPlayFlipx(bool value) { isPlayFlipx_ = value; }

  VxSprite* backsp() const { return backsp_.get(); }
  VxSprite* frontsp() const { return frontsp_.get(); }

 private:
  void hideBack();
  void showFront();

  Ref<VxSprite> backsp_;
  Ref<VxSprite> frontsp_;
  bool isPlayFlipx_ = true;
};
