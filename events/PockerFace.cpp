/*
 * Builds a two-sided reward card and turns it over. creatPockerFace makes the card with its back
 * showing, setItemInfo fills the front through rewardLook, and playFlip or showHand then brings
 * the front into view. What the front carries are children of the front sprite, so they hide,
 * scale and turn with it. A front revealed by playFlip ends up seen from behind, which is why
 * setItemInfo can mirror its contents in advance.
 */
#include "events/PockerFace.h"

#include <fmt/format.h>

#include <cmath>

#include "data/GameDB.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxOrbitCamera.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/FateIconViewerContent.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kPockerFont = "Verdana-Bold";
constexpr _vxColor3B kPockerNameColor{67, 39, 5};
constexpr _vxColor3B kPockerVeiledNameColor{235, 226, 208};
constexpr _vxColor4B kPockerCountColor{0, 255, 0, 255};
constexpr _vxColor4B kPockerVeilColor{10, 10, 10, 150};
// How far the count stands in from the picture's sides and foot.
constexpr float kPhoneCountInset = 3;
constexpr float kPadCountInset = 7;

float pockerSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

std::string pockerRowName(const platform::Value& row) {
  return platform::stringValue(platform::get(row, "name"));
}

}  // namespace

// Maps a reward's kind letter and id to what the card shows. Without the database the kind and
// picture are still set and only the name is left out; an unknown letter returns the Look as it
// was constructed.
PockerFace::Look PockerFace::rewardLook(const std::string& kind, std::int64_t id) {
  Look look;
  Ref<GameDB> db = GameDB::shared();
  if (kind == "i") {
    look.kind = LookKind::Item;
    if (db) look.name = pockerRowName(db->getItemInfo(id));
  } else if (kind == "e") {
    look.kind = LookKind::Equipment;
    if (db) look.name = pockerRowName(db->getEquipmentInfo(id));
  } else if (kind == "f") {
    look.kind = LookKind::Fate;
    if (db) look.name = pockerRowName(db->getFateInfo(id));
  } else if (kind == "c") {
    // An id out of range returns before the kind is set, so the look stays as constructed. All
    // mounts share one picture, and the id only selects the name.
    if (id < 1 || id > kLastMountPicture) return look;
    look.kind = LookKind::Picture;
    look.picture = kMountPicture;
    if (db) look.name = pockerRowName(db->getCarInfo(id));
  } else if (kind == "r") {
    if (id < 1 || id > kLastHeroPicture) return look;
    look.kind = LookKind::Picture;
    look.picture = fmt::format(kHeroPictureFormat, id);
    // setItemInfo turns to this picture when the hero's own file does not load.
    look.fallback = kMountPicture;
    if (db) look.name = pockerRowName(db->getRoleInfo(id));
  }
  return look;
}

Ref<PockerFace> PockerFace::creatPockerFace(const std::string& frontImage) {
  Ref<PockerFace> face = node();
  const float scale = gameui::onPad() ? 1.0f : kPhoneScale;
  face->frontsp_ = VxSprite::spriteWithFile(frontImage);
  face->backsp_ = VxSprite::spriteWithFile(kBackImage);
  // An empty sprite stands in for a picture that did not load, so the code below can use both
  // sides without testing them.
  if (!face->frontsp_) face->frontsp_ = VxSprite::node();
  if (!face->backsp_) face->backsp_ = VxSprite::node();
  const CGSize size = face->frontsp_->contentSize();
  // The card takes the front's unscaled size, while the phone scale is set on the two sprites.
  // Both are centred in that size, so they shrink about the same point and stay aligned.
  face->setContentSize(size);
  face->setAnchorPoint(CGPoint{0.5f, 0.5f});
  for (VxSprite* side : {face->frontsp_.get(), face->backsp_.get()}) {
    side->setScale(scale);
    side->setPosition(CGPoint{size.width / 2, size.height / 2});
  }
  // The card starts face down; hideBack and showFront later swap the two sides.
  face->frontsp_->setVisible(false);
  face->addChild(face->frontsp_, kFrontZ, kFrontTag);
  face->addChild(face->backsp_, kBackZ);
  return face;
}

void PockerFace::setItemInfo(const platform::Value& item, bool flipX, bool mask, std::int64_t count) {
  if (!frontsp_) return;
  const Look look = rewardLook(platform::stringValue(platform::get(item, "t")),
                               platform::int64Value(platform::get(item, "i")));
  const auto id = static_cast<std::int32_t>(platform::int64Value(platform::get(item, "i")));
  Ref<VxNode> picture;
  switch (look.kind) {
    case LookKind::None:
      // Returns before the old contents are removed, so a reward of no known look leaves the card
      // as it was.
      return;
    case LookKind::Item:
      // An item without a valid id gets a bare node, and the count then goes to the card's corner
      // instead of the picture's.
      picture = id < 1 ? Ref<VxNode>(VxNode::node()) : Ref<VxNode>(gameui::ItemIconViewerContent::create(id));
      break;
    case LookKind::Equipment:
      picture = gameui::EquipmentIconViewerContent::create(id);
      break;
    case LookKind::Fate: {
      Ref<GameDB> db = GameDB::shared();
      const std::int32_t quality = db ? platform::intValue(platform::get(db->getFateInfo(id), "quality")) : 0;
      picture = gameui::FateIconViewerContent::create(id, quality);
      break;
    }
    case LookKind::Picture: {
      Ref<VxSprite> sprite = VxSprite::spriteWithFile(look.picture);
      if (!sprite && !look.fallback.empty()) sprite = VxSprite::spriteWithFile(look.fallback);
      picture = sprite;
      break;
    }
  }
  // Clears what an earlier call added; without this a second reward would be drawn over the first.
  for (int tag : {kVeilTag, kNameTag, kPictureTag, kCountTag}) frontsp_->removeChildByTag(tag, true);

  const CGSize size = frontsp_->contentSize();
  if (Ref<VxLabelTTF> name = VxLabelTTF::labelWithString(look.name, kPockerFont, pockerSize(9, 18))) {
    // Under the veil of a card not drawn, the dark brown would sink into
    // the veiled plate: there the name is light.
    name->setColor(mask ? kPockerVeiledNameColor : kPockerNameColor);
    name->setPosition(CGPoint{size.width / 2, pockerSize(11.5f, 23)});
    name->setFlipX(flipX);
    frontsp_->addChild(name, kNameZ, kNameTag);
  }
  if (picture) {
    picture->setAnchorPoint(CGPoint{0.5f, 0.5f});
    picture->setPosition(CGPoint{size.width / 2, pockerSize(40, 80)});
    // A general node is mirrored by a negative scale, where the labels have setFlipX. The size
    // reckoning for the count below has to allow for that sign.
    if (flipX) picture->setScaleX(-1);
    frontsp_->addChild(picture, kPictureZ, kPictureTag);
  }
  if (count > 0) {
    if (Ref<VxLabelFX> label =
            VxLabelFX::labelWithString(fmt::format("X{}", count), kPockerFont, 14, CGSize{1, 1}, 0,
                                       _vxColor4B{0, 0, 0, 255}, kPockerCountColor)) {
      // The count stands inside the picture's lower corner (the left one on
      // a mirrored card, which reads right once turned), never across the
      // picture's edge; a picture of no size keeps the old corner of the card.
      const CGPoint centre{size.width / 2, pockerSize(40, 80)};
      CGSize art = picture ? picture->contentSize() : CGSize{};
      // The absolute scale keeps a mirrored picture's width positive; with -1 taken as it is,
      // onArt would be false and the count would leave the picture.
      if (picture) art = CGSize{art.width * std::fabs(picture->scaleX()), art.height * std::fabs(picture->scaleY())};
      const float inset = pockerSize(kPhoneCountInset, kPadCountInset);
      const bool onArt = art.width > 0 && art.height > 0;
      // On a pad, a front 200 wide with an 80 by 80 picture has its centre at (100, 80). The count
      // then gets y = 80 - 40 + 7 = 47 and side = 40 - 7 = 33, so x is 133, or 67 on a mirrored
      // card.
      const float y = onArt ? centre.y - art.height / 2 + inset : pockerSize(22.5f, 45);
      const float side = onArt ? art.width / 2 - inset : size.width / 2 - pockerSize(5, 10);
      // The anchor is on the label's outer edge, so a longer count grows towards the middle of the
      // picture and not out over its side.
      label->setAnchorPoint(CGPoint{flipX ? 0.0f : 1.0f, onArt ? 0.0f : 0.5f});
      label->setPosition(CGPoint{flipX ? centre.x - side : centre.x + side, y});
      label->setFlipX(flipX);
      frontsp_->addChild(label, kCountZ, kCountTag);
    }
  }
  if (mask) {
    const float inset = pockerSize(5, 10);
    if (Ref<VxLayerColor> veil =
            VxLayerColor::layerWithColor(kPockerVeilColor, size.width - inset, size.height - inset)) {
      // Half the inset on each side centres the veil: on a pad it is 10 smaller than the front and
      // leaves a rim of 5 all round.
      veil->setPosition(CGPoint{inset / 2, inset / 2});
      frontsp_->addChild(veil, kVeilZ, kVeilTag);
    }
  }
}

void PockerFace::playFlip() {
  // A half turn about the card with a fixed tilt of 20 degrees. It is a function because each
  // sprite needs an action of its own: one action object cannot run on two targets at once.
  const auto turn = [] { return VxOrbitCamera::actionWithDuration(kFlipSeconds, 1, 0, 0, -180, 20, 0); };
  if (backsp_) {
    // The delay runs beside the turn, not after it, so the sides change places while the card is
    // moving. Both sprites use the same times, so that the back goes as the front appears.
    backsp_->runAction(
        VxSpawn::actions(turn(), VxSequence::actions(VxDelayTime::actionWithDuration(kSwapSeconds),
                                                     VxCallBlock::actionWithBlock([this] { hideBack(); }))));
  }
  if (frontsp_) {
    frontsp_->runAction(
        VxSpawn::actions(turn(), VxSequence::actions(VxDelayTime::actionWithDuration(kSwapSeconds),
                                                     VxCallBlock::actionWithBlock([this] { showFront(); }))));
  }
}

// Reveals the front at once, without the turn. The card is then seen straight on, so its contents
// read correctly only if setItemInfo was called with flipX false.
void PockerFace::showHand() {
  showFront();
  hideBack();
  isPlayFlipx_ = false;
}

void PockerFace::hideBack() {
  if (backsp_) backsp_->setVisible(false);
}

void PockerFace::showFront() {
  if (frontsp_) frontsp_->setVisible(true);
}
