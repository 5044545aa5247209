/*
 * Shows the world map over the game scene, with a button for each chapter of the player that has a
 * slot, and changes the map when an arrival effect has ended. The static show functions make the
 * layer, set its mode and add it to the scene; onEnter then builds the screen and showMaps the
 * chapters. showPlayerArise plays the effect and the figure's landing, and the effect's end calls
 * endArise, which picks the next step from bAuto_, nextMapIndex_ and towardIndex_. The mode must
 * be set before the layer enters, because onEnter and showMaps read it.
 */
#include "world/WorldMap.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeIn.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/GeometryText.h"
#include "ui/GameHooks.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/AnimationRole.h"
#include "world/Game.h"
#include "world/HudHooks.h"
#include "world/MapManager.h"
#include "world/NpcEffects.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

using gameworld::callHook;
using gameworld::hudHooks;

namespace {

// The slots' places in pad points from the screen centre, as point texts:
// the chapter button's lower-left corner and the arrival effect's foot.
struct WorldMapSlotTexts {
  const char* button;
  const char* arise;
};
// Index 0 is slot 1. Its button corner at 4000,4000 lies far off the screen, while its arrival
// place is the screen centre.
constexpr std::array<WorldMapSlotTexts, WorldMap::kSlotCount> kWorldMapSlots{{
    {"{4000,4000}", "{0,0}"},
    {"{245,0}", "{220,-10}"},
    {"{-120,-10}", "{-145,-20}"},
    {"{-310,30}", "{-335,20}"},
    {"{290,-130}", "{275,-140}"},
    {"{-220,-182}", "{-132,-195}"},
    {"{100,20}", "{80,20}"},
}};

// Chapter ids above this use the slots from the sixth on by their remainder.
constexpr std::int32_t kWorldMapPlainChapters = 99;
// Chapter 100 gives 0 + 6 = slot 6 and chapter 101 gives 1 + 6 = slot 7.
constexpr std::int32_t kWorldMapChapterBlock = 100;
constexpr int kWorldMapBlockFirstSlot = 6;

// Weak, so the record doesn't keep the layer alive and reads as null once the layer is gone.
platform::WeakRef<WorldMap>& shownWorldMap() {
  static platform::WeakRef<WorldMap> shown;
  return shown;
}

// The size reader parses the pair, so width serves as x and height as y. Off the pad both are
// halved: "{245,0}" becomes 122.5, 0.
CGPoint worldMapSlotPoint(const char* text) {
  const platform::Size size = platform::sizeFromString(text);
  const float half = gameui::onPad() ? 1.0f : 0.5f;
  return CGPoint{static_cast<float>(size.width) * half, static_cast<float>(size.height) * half};
}

CGPoint worldMapScreenCentre() {
  const CGSize win = VxDirector::sharedDirector()->winSize();
  return CGPoint{win.width / 2, win.height / 2};
}

// The map of each chapter of the player's world map that has a slot, in
// the world map's order.
template <class Visit>
void forEachSlottedChapter(const platform::Dict& chapters, Visit visit) {
  // Keys are chapter numbers as text and values are map ids; a visit that returns false ends the
  // walk.
  for (const auto& entry : chapters) {
    const std::int32_t chapter = platform::intValue(platform::Value(entry.key()));
    if (!WorldMap::slotOfChapter(chapter)) continue;
    if (!visit(chapter, platform::intValue(entry.value()))) return;
  }
}

// Without a scene nothing is recorded, so isShow stays false and the new layer goes with the
// caller's reference.
void addWorldMapToScene(const Ref<WorldMap>& map) {
  VxNode* scene = gameui::gameHooks().gameScene ? gameui::gameHooks().gameScene() : nullptr;
  if (!scene || !map) return;
  shownWorldMap() = map.get();
  scene->addChild(map, WorldMap::kZ);
}

}  // namespace

// ---- Slots.

std::optional<int> WorldMap::slotOfChapter(std::int32_t chapter) {
  // 0 stands for no slot, which is where zero and negative chapters end up; the range check below
  // turns it into an empty answer.
  int slot = 0;
  if (chapter >= 1 && chapter <= kWorldMapPlainChapters) {
    slot = chapter;
  } else if (chapter > kWorldMapPlainChapters) {
    slot = chapter % kWorldMapChapterBlock + kWorldMapBlockFirstSlot;
  }
  if (slot < 1 || slot > kSlotCount) return std::nullopt;
  return slot;
}

std::optional<CGPoint> WorldMap::buttonOffset(std::int32_t chapter) {
  const std::optional<int> slot = slotOfChapter(chapter);
  if (!slot) return std::nullopt;
  return worldMapSlotPoint(kWorldMapSlots[static_cast<std::size_t>(*slot - 1)].button);
}

std::optional<CGPoint> WorldMap::getPositonWithIndex(std::int32_t chapter) {
  const std::optional<int> slot = slotOfChapter(chapter);
  if (!slot) return std::nullopt;
  return worldMapSlotPoint(kWorldMapSlots[static_cast<std::size_t>(*slot - 1)].arise);
}

// ---- Class operations.

bool WorldMap::isShow() { return existing() != nullptr; }

// A recorded layer counts as shown only while it has a parent, so one already taken out of the
// scene doesn't block the next show.
WorldMap* WorldMap::existing() {
  WorldMap* map = shownWorldMap().lock().get();
  return map && map->parent() ? map : nullptr;
}

void WorldMap::show() {
  // The player is stopped even when the screen is already up, because this comes before the isShow
  // check.
  if (RoleManager* roles = RoleManager::existing()) {
    if (RolePlayer* player = roles->player()) player->stopMoveAndTask();
  }
  if (isShow()) return;
  Ref<WorldMap> map = node();
  if (!map) return;
  // Set before the layer is added: onEnter makes the back button only with this flag.
  map->bBack_ = true;
  addWorldMapToScene(map);
}

void WorldMap::show(std::int32_t mapId, platform::Object* target, const platform::Selector<>& call) {
  if (isShow()) return;
  Ref<WorldMap> map = node();
  if (!map) return;
  map->target_ = target;
  map->call_ = call;
  // Written after node(), because init sets nextMap_ to 0, and before the layer is added, because
  // showMaps looks up the target chapter by it.
  map->nextMap_ = mapId;
  map->bAuto_ = true;
  addWorldMapToScene(map);
}

// True only when both maps belong to slotted chapters, so that the travel has a place to start and
// one to end. The walk stops as soon as both are found, and one entry can answer for both when the
// ids are equal.
bool WorldMap::checkShowWorldMap(std::int32_t mapId, std::int32_t currentMapId) {
  if (mapId <= 0 || currentMapId <= 0) return false;
  bool target = false;
  bool current = false;
  forEachSlottedChapter(GameConfigure::shared().getUserWorldMap(), [&](std::int32_t, std::int32_t map) {
    target = target || map == mapId;
    current = current || map == currentMapId;
    return !(target && current);
  });
  return target && current;
}

void WorldMap::stopAll() {
  // The strong reference holds the layer through its own removal. The record is cleared first, so
  // isShow already answers false while the layer leaves.
  Ref<WorldMap> map = shownWorldMap().lock();
  shownWorldMap().reset();
  if (map) map->removeFromParentAndCleanup(true);
}

void WorldMap::updateChapterMap(std::int32_t chapter, std::int32_t mapId) {
  if (chapter > 0 && mapId > 0) GameConfigure::shared().updateUserWorldMap(chapter, mapId);
}

// The id is stored even without a running Game; only the turn to the new map needs one.
void WorldMap::changeMapTo(std::int32_t mapId) {
  Game::setMapId(mapId);
  if (Game* game = Game::existing()) game->doTrunToMap();
}

// ---- Building.

bool WorldMap::init() {
  if (!VxLayer::init()) return false;
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  roleId_ = platform::intValue(platform::get(player, "rid"));
  Ref<GameDB> db = GameDB::shared();
  // Without a database the figure's height correction is 0.
  offset_ = db ? platform::floatValue(platform::get(db->getRoleInfo(roleId_), "offset")) : 0.0f;
  nextMap_ = 0;
  return true;
}

void WorldMap::onEnter() {
  VxLayer::onEnter();
  callHook(hudHooks().closeChat);
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
  // Taken with swallowing on and given back in onExit. Together with vxTouchBegan answering true,
  // this keeps touches from what lies below.
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);

  const CGSize win = VxDirector::sharedDirector()->winSize();
  // This step and the ones below first check what already exists, so entering again adds no second
  // background, button or figure.
  if (!background_) background_ = VxSprite::spriteWithFile(kBackgroundImage);
  if (background_ && !background_->parent()) {
    background_->setPosition(worldMapScreenCentre());
    addChild(background_);
  }

  if (bBack_ && !backButton()) {
    Ref<VxSimpleButton> back =
        VxSimpleButton::spriteWithFile(kBackImage, "", this, VX_SEL(WorldMap::doExit), kTouchPriority);
    if (back) {
      if (gameui::onPad()) {
        back->setAnchorPoint(CGPoint{1, 1});
        back->setPosition(CGPoint{win.width - 20, win.height - 10});
      } else {
        // A taller touch area on the small screen.
        const CGSize size = back->contentSize();
        back->setContentSize(CGSize{size.width, size.height * 2});
        back->setAnchorPoint(CGPoint{1, 0.5f});
        back->setPosition(CGPoint{win.width - 10, win.height - 10});
      }
      addChild(back, 0, kBackTag);
    }
  }

  if (!role_) {
    role_ = AnimationRole::node();
    if (role_) {
      role_->setAnchorPoint(CGPoint{0.5f, 0});
      role_->setRoleId(roleId_);
      // Suit 0 is used when no player figure exists to take the suit from.
      std::int32_t suit = 0;
      if (RoleManager* roles = RoleManager::existing()) {
        if (RolePlayer* player = roles->player()) suit = player->suit_id();
      }
      role_->setSuitId(suit);
      role_->setRoleDir(5);
      role_->setRoleAction(AnimationRole::kStand);
      addChild(role_, kFigureZ);
      role_->showRole();
      // Hidden until showPlayerArise has a place for it.
      role_->setVisible(false);
    }
  }
  showMaps();
}

void WorldMap::showMaps() {
  // Chapter 0 means not found. The indexes are looked up anew on each call, and where several
  // chapters share a map the first one in the walk wins.
  curMapIndex_ = 0;
  nextMapIndex_ = 0;
  towardIndex_ = 0;
  const std::int32_t currentMap = MapManager::existing() ? MapManager::existing()->mapId() : 0;
  const CGPoint centre = worldMapScreenCentre();
  forEachSlottedChapter(GameConfigure::shared().getUserWorldMap(), [&](std::int32_t chapter, std::int32_t map) {
    if (!chapterButton(chapter)) {
      Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(fmt::format(kChapterImageFormat, chapter), "",
                                                                  this, VX_SEL(WorldMap::doTurnMap), kTouchPriority);
      if (button) {
        // Always holds a value here, since forEachSlottedChapter passes on only chapters with a
        // slot.
        const CGPoint at = *buttonOffset(chapter);
        button->setAnchorPoint(CGPoint{0, 0});
        button->setPosition(CGPoint{centre.x + at.x, centre.y + at.y});
        // The chapter doubles as the tag: chapterButton finds the button by it and doTurnMap reads
        // the tapped chapter from it.
        addChild(button, 0, chapter);
      }
    }
    if (!placeName(chapter)) addPlaceName(chapter, map);
    if (curMapIndex_ == 0 && map == currentMap) curMapIndex_ = chapter;
    if (nextMapIndex_ == 0 && nextMap_ != 0 && map == nextMap_) nextMapIndex_ = chapter;
    return true;
  });
  // Locked only after the loop, so the buttons just made are included; during automatic travel no
  // tap can choose another chapter.
  if (bAuto_) setButs(false);
  // The arrival at the current chapter also plays when the screen was opened by hand; endArise
  // then finds nothing pending and the screen stays.
  if (curMapIndex_ > 0) {
    showPlayerArise(*getPositonWithIndex(curMapIndex_));
  } else if (bAuto_) {
    // No arrival can come at a current chapter: the travel goes on at once,
    // so the screen never waits on an effect that was never played.
    endArise();
  }
}

// Goes through all direct children, so the back button is locked and released along with the
// chapter buttons.
void WorldMap::setButs(bool enabled) {
  VxArray* kids = children();
  for (std::uint32_t i = 0; kids && i < kids->count(); ++i) {
    if (auto* button = dynamic_cast<VxSimpleButton*>(kids->objectAtIndex(i))) button->setIsEnabled(enabled);
  }
}

VxSimpleButton* WorldMap::chapterButton(std::int32_t chapter) const {
  // While the back button is in use its tag can't stand for a chapter, so the back button is never
  // taken for a chapter button.
  if (chapter == kBackTag && bBack_) return nullptr;
  return dynamic_cast<VxSimpleButton*>(getChildByTag(chapter));
}

VxNode* WorldMap::placeName(std::int32_t chapter) const {
  const auto found = placeNames_.find(chapter);
  return found == placeNames_.end() ? nullptr : found->second.get();
}

void WorldMap::addPlaceName(std::int32_t chapter, std::int32_t mapId) {
  const std::optional<CGPoint> arise = getPositonWithIndex(chapter);
  GameDB* db = GameDB::shared().get();
  if (!arise || !db) return;
  const std::string name = platform::stringValue(platform::get(db->getMapInfo(mapId), "name"));
  // A map without a name gets no plate, and nothing is recorded for it.
  if (name.empty()) return;
  const bool pad = gameui::onPad();
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(name, "Verdana-Bold", pad ? 18.0f : 10.0f);
  if (!label) return;
  label->setColor(kPlaceNameColor);
  const CGSize text = label->contentSize();
  const CGSize margin = pad ? CGSize{6, 2} : CGSize{3, 1};
  const CGSize size{text.width + 2 * margin.width, text.height + 2 * margin.height};
  Ref<VxLayerColor> plate = VxLayerColor::layerWithColor(kPlaceNamePlate, size.width, size.height);
  if (!plate) return;
  label->setPosition(CGPoint{size.width / 2, size.height / 2});
  plate->addChild(label);
  // Centred under the ring (its half height and a point of air), clear of
  // the chapter's plate, which stands up and to the right of the ring.
  const float ringHalf = pad ? 13.0f : 7.0f;
  const CGPoint centre = worldMapScreenCentre();
  // On a pad with the centre at 512,384, slot 3 (-145,-20) and a 72 x 24 plate give x = 512 - 145
  // - 36 = 331 and y = 384 - 20 - 13 - 1 - 24 = 326. Rounding keeps the plate on whole points.
  CGPoint at{std::round(centre.x + arise->x - size.width / 2),
             std::round(centre.y + arise->y - ringHalf - 1 - size.height)};
  // Two near rings (the centre's and the seventh on a phone) would put
  // their names over each other: the later one steps aside.
  for (const auto& [other, shown] : placeNames_) {
    const CGRect box = shown->boundingBox();
    // Strict comparisons: plates that merely touch don't count as overlapping.
    const bool across = at.x < box.origin.x + box.size.width && box.origin.x < at.x + size.width;
    const bool up = at.y < box.origin.y + box.size.height && box.origin.y < at.y + size.height;
    if (!across || !up) continue;
    // The plate moves to the side its centre is on, right on a tie, leaving 2 points between. Over
    // a box at x 100 of width 60, a plate of width 40 at x 130 has its centre at 150, past 130,
    // and moves to 162.
    at.x = at.x + size.width / 2 >= box.origin.x + box.size.width / 2 ? box.origin.x + box.size.width + 2
                                                                      : box.origin.x - 2 - size.width;
  }
  plate->setPosition(at);
  addChild(plate, 1);
  // Recorded so that showMaps adds no second plate for the chapter and later plates can step aside
  // from this one.
  placeNames_[chapter] = plate;
}

VxSimpleButton* WorldMap::backButton() const {
  return bBack_ ? dynamic_cast<VxSimpleButton*>(getChildByTag(kBackTag)) : nullptr;
}

// ---- Arrivals.

void WorldMap::showPlayerArise(CGPoint offset) {
  // The earlier effect goes first, so only one child carries the arrival tag.
  if (VxNode* previous = getChildByTag(kAriseTag)) removeChild(previous, true);
  if (role_) role_->setVisible(false);
  Ref<NpcEffects> effect = NpcEffects::node();
  if (!effect) return;
  const CGPoint centre = worldMapScreenCentre();
  effect->setAnchorPoint(CGPoint{0.5f, 0});
  effect->setPosition(CGPoint{centre.x + offset.x, centre.y + offset.y});
  addChild(effect, kFigureZ, kAriseTag);
  effect->showEffect(kAriseEffectId, this, VX_SEL(WorldMap::endArise));
  if (!role_) return;
  const bool pad = gameui::onPad();
  const CGPoint foot = effect->position();
  // Ends a landing still under way, which would otherwise go on moving and fading the figure.
  role_->stopAllActions();
  role_->setVisible(true);
  // The resting place, kept for settleArrival. The role's offset is in pad points and halved on a
  // phone: with an offset of 40 the figure stands 10 points below the foot on a pad (-40 + 30) and
  // 5 on a phone (-20 + 15).
  arrivalPlace_ = CGPoint{foot.x, foot.y - (pad ? offset_ : offset_ / 2) + (pad ? 30.0f : 15.0f)};
  // Starts kAriseDrop above the resting place and transparent; after the pause the fade and the
  // fall run side by side over the same time.
  role_->setPosition(CGPoint{arrivalPlace_.x, arrivalPlace_.y + kAriseDrop});
  role_->setOpacity(0);
  role_->runAction(VxSequence::actions(
      VxDelayTime::actionWithDuration(kArisePause),
      VxSpawn::actions(VxFadeIn::actionWithDuration(kAriseMove),
                       VxEaseBackIn::actionWithAction(
                           VxMoveBy::actionWithDuration(kAriseMove, CGPoint{0, -kAriseDrop})))));
  // A timer left from an earlier arrival would settle the figure in the middle of this one.
  stopActionByTag(kArrivalEndTag);
  // Runs on the layer, not the figure, and lasts exactly as long as the landing: the pause plus
  // the move.
  if (Ref<VxFiniteTimeAction> end =
          VxSequence::actions(VxDelayTime::actionWithDuration(kArisePause + kAriseMove),
                              VxCallFunc::actionWithTarget(this, VX_SEL(WorldMap::settleArrival)))) {
    end->setTag(kArrivalEndTag);
    runAction(end);
  }
}

void WorldMap::settleArrival() {
  if (!role_) return;
  // Puts the figure exactly at its end state, whatever the eased move and the fade left.
  role_->setOpacity(255);
  role_->setPosition(arrivalPlace_);
}

void WorldMap::endArise() {
  // Holds the layer until this call returns, even if the map change takes it out of the scene.
  Ref<WorldMap> keep(this);
  if (bAuto_) {
    // The automatic travel: the target chapter's arrival, then the map
    // change; a target without an arrival changes the map at once.
    bAuto_ = false;
    // bAuto_ is now off, so when this second arrival ends, the next call passes the block and
    // changes the map at the nextMapIndex_ check below.
    if (nextMapIndex_ > 0) {
      showPlayerArise(*getPositonWithIndex(nextMapIndex_));
    } else if (nextMap_ > 0) {
      changeMapTo(nextMap_);
    }
    return;
  }
  if (nextMapIndex_ > 0) {
    changeMapTo(nextMap_);
    return;
  }
  if (towardIndex_ > 0) {
    // The map is looked up afresh by the chapter's number as text, so chapter 3 reads the entry
    // "3". An entry without a map changes nothing, but the buttons are released either way.
    const std::int32_t map =
        platform::intValue(platform::get(GameConfigure::shared().getUserWorldMap(), std::to_string(towardIndex_)));
    if (map > 0) changeMapTo(map);
    setButs(true);
  }
}

void WorldMap::doTurnMap(platform::Object* sender) {
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  const std::int32_t chapter = button->tag();
  // A tap on the chapter the player is already in does nothing and locks nothing.
  if (chapter == curMapIndex_) return;
  const std::optional<CGPoint> arise = getPositonWithIndex(chapter);
  if (!arise) return;
  // Set before the effect starts, because endArise reads the destination from it. The buttons stay
  // locked until then, so a second tap can't change it on the way.
  towardIndex_ = chapter;
  setButs(false);
  showPlayerArise(*arise);
}

void WorldMap::doExit(platform::Object* /*sender*/) { stopAll(); }

// ---- Touches: every one is taken.

bool WorldMap::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void WorldMap::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {}

void WorldMap::onExit() {
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher()) touches->removeDelegate(this);
  // Clears the record only if it still names this layer, so a late exit can't wipe out a newer
  // one.
  if (shownWorldMap().lock().get() == this) shownWorldMap().reset();
  VxLayer::onExit();
}
