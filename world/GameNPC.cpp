/*
 * Builds an NPC's figure, shadow, name and markers when the node enters the scene, then turns taps
 * on it into a selection, a walk, a message and an action. The NPC's id and position must be set
 * before entry, because onEnter reads the row by that id and takes the drawing depth from that
 * position. The size kept in baseSize_ places the name and markers and bounds the hit box, so
 * updateBaseSize lays them out again when the frames arrive. A finished tap goes to the callback,
 * to the bound quest or to a walk, and the walk's arrival leads through showNPCMessage to
 * doNPCActionFunc. Quest and callback target are weak references, locked just before use.
 */
#include "world/GameNPC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "data/GameDB.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/render/VxTexture2D.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Strings.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"
#include "world/AnimationViewer.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/NpcEffects.h"
#include "world/RoleManager.h"
#include "world/WorldHooks.h"

namespace {

constexpr const char* kNameFont = "STHeitiTC-Medium";
constexpr _vxColor3B kNameColour{255, 250, 0};
constexpr float kOutline = 1.2f;

// One source shared by all NPCs, created on first use; while it is empty, npcRow reads the
// database.
GameNPC::RowSource& rowSource() {
  static GameNPC::RowSource source;
  return source;
}

bool onPad() { return MapManager::isPad(); }

// Null without a director, so callers test the result before they register or remove a delegate.
VxTouchDispatcher* dispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

// Zero stays zero, so a talk side that runs along one axis never drifts along the other.
float signOf(float value) { return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f); }

// The label drawn with a black outline: eight black copies around it and the
// text in its colour on top, in a sprite of the label's size.
Ref<VxSprite> outlinedLabel(const std::string& text, float fontSize, const _vxColor3B& colour) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kNameFont, fontSize);
  const CGSize size = label ? label->contentSize() : CGSize{};
  const int width = static_cast<int>(std::ceil(size.width));
  const int height = static_cast<int>(std::ceil(size.height));
  // A label without a texture or with no area cannot be rendered; the result is then an empty
  // sprite rather than null, so the caller can still place and add it.
  if (!label || !label->texture() || width < 1 || height < 1) return VxSprite::node();
  Ref<VxRenderTexture> target = VxRenderTexture::renderTextureWithWidth(width, height);
  if (!target || !target->sprite()) return VxSprite::node();
  // Nine sprites over the label's one texture: each copy is a node of its
  // own, tinted black or in the colour.
  const Ref<VxTexture2D> glyphs(label->texture());
  const CGRect rect = label->textureRect();
  const CGPoint centre{size.width / 2, size.height / 2};
  // The zero offset must stay last: copies are drawn in this order, and the coloured text has to
  // cover the eight black ones.
  static constexpr CGPoint kAround[] = {{kOutline, 0},          {0, -kOutline},        {-kOutline, 0},
                                        {0, kOutline},          {kOutline, kOutline},  {-kOutline, kOutline},
                                        {-kOutline, -kOutline}, {kOutline, -kOutline}, {0, 0}};
  std::vector<Ref<VxSprite>> copies;
  for (const CGPoint& offset : kAround) {
    Ref<VxSprite> copy = VxSprite::spriteWithTexture(glyphs, rect);
    if (!copy) return VxSprite::node();
    // The copies share the label's texture, so they need its flip as well to show the text the
    // same way up.
    copy->setFlipY(label->flipY());
    const bool inColour = offset.x == 0 && offset.y == 0;
    copy->setColor(inColour ? colour : _vxColor3B{0, 0, 0});
    copy->setPosition(CGPoint{centre.x + offset.x, centre.y + offset.y});
    copies.push_back(copy);
  }
  target->begin();
  for (const Ref<VxSprite>& copy : copies) copy->visit();
  target->end();
  // Drawn once, shown every frame: from a plain copy of the target.
  Ref<VxTexture2D> copy = target->newPlainTexture();
  if (!copy) return VxSprite::node();
  // The target was rounded up to whole pixels, but the sprite takes the label's exact size: a
  // width of 40.3 is drawn into 41 and shown as 40.3.
  Ref<VxSprite> sprite = VxSprite::spriteWithTexture(copy, CGRect{CGPointZero, size});
  if (!sprite) return VxSprite::node();
  sprite->setFlipY(true);
  return sprite;
}

}  // namespace

// ---- Rows and rules

void GameNPC::setRowSource(RowSource source) { rowSource() = std::move(source); }

platform::Value GameNPC::npcRow(std::int32_t npcId) {
  if (rowSource()) return rowSource()(npcId);
  return GameDB::shared()->getNpcInfo(npcId);
}

// The argument matters for type 2 alone, where values other than 25 and 20 give no marker. An
// empty result tells showFuncTips to add nothing.
std::string GameNPC::funcTipsPicture(std::int32_t funcType, std::int32_t argument) {
  switch (funcType) {
    case 1:
      return "images/ui/npc_alert/4.png";
    case 2:
      if (argument == 25) return "images/ui/npc_alert/11.png";
      if (argument == 20) return "images/ui/npc_alert/9.png";
      return "";
    case 3:
    case 4:
      return "images/ui/npc_alert/7.png";
    case 5:
      return "images/ui/npc_alert/10.png";
    default:
      return "";
  }
}

std::string GameNPC::alertPicture(std::int32_t questType, std::int32_t nextAction) {
  switch (questType) {
    case 1:
      // A quest of type 1 changes its picture with its next action: 2, 9 and 10 show picture 7,
      // the rest picture 1. The other types ignore the action.
      return nextAction == 2 || nextAction == 9 || nextAction == 10 ? "images/ui/npc_alert/7.png"
                                                                    : "images/ui/npc_alert/1.png";
    case 3:
      return "images/ui/npc_alert/3.png";
    case 2:
    case 4:
      return "images/ui/npc_alert/2.png";
    default:
      return "";
  }
}

CGPoint GameNPC::talkOffset(std::int32_t dir, std::int32_t direction) {
  // Mirroring swaps left and right only, so y is never multiplied: side 3 is 4 tiles to the left
  // at direction 1 and 4 to the right at -1.
  const float side = direction < 0 ? -1.0f : 1.0f;
  switch (dir) {
    case 1:
      return CGPoint{0, -5};
    case 2:
      return CGPoint{0, 5};
    case 3:
      return CGPoint{-4 * side, 0};
    case 4:
      return CGPoint{4 * side, 0};
    case 5:
      return CGPoint{-3 * side, -5};
    case 6:
      return CGPoint{-3 * side, 5};
    case 7:
      return CGPoint{3 * side, -5};
    case 8:
      return CGPoint{3 * side, 5};
    default:
      return CGPoint{0, 0};
  }
}

std::optional<CGPoint> GameNPC::talkTile(const CGPoint& tile, std::int32_t dir, std::int32_t direction,
                                         const std::function<bool(const CGPoint&)>& isOpen) {
  const CGPoint offset = talkOffset(dir, direction);
  const CGPoint first{tile.x + offset.x, tile.y + offset.y};
  if (isOpen(first)) return first;
  // Only the signs of the offset are kept, so the fallbacks run straight or diagonally. From tile
  // (10, 10) with side 5 at direction 1, the first try is (7, 5), then (9, 9), (8, 8) and (4, 4);
  // the last lies farther out than the offset itself on x.
  const CGPoint step{signOf(offset.x), signOf(offset.y)};
  for (float times : {1.0f, 2.0f, 6.0f}) {
    const CGPoint next{tile.x + step.x * times, tile.y + step.y * times};
    if (isOpen(next)) return next;
  }
  return std::nullopt;
}

std::size_t GameNPC::pickMessageLine(std::uint32_t random, std::size_t lineCount) {
  // This also keeps the span below from being zero, which would make the modulo undefined.
  if (lineCount <= 1) return 0;
  const std::uint64_t span = 100u * static_cast<std::uint64_t>(lineCount - 1);
  const std::uint64_t r = random % span;
  return static_cast<std::size_t>((r + 50) / 100);
}

// Missing parts count as 0 and parts after the second are ignored: "2:25" gives {2, 25} and "5"
// gives {5, 0}.
std::pair<std::int32_t, std::int32_t> GameNPC::parseFunc(std::string_view func) {
  const std::vector<std::string> parts = platform::split(func, ':');
  const std::int32_t type = parts.empty() ? 0 : platform::intValueOfText(parts[0]);
  const std::int32_t argument = parts.size() < 2 ? 0 : platform::intValueOfText(parts[1]);
  return {type, argument};
}

// ---- Life

GameNPC::~GameNPC() {
  // After onExit the flag is already false; this covers an NPC destroyed while still registered,
  // which would leave the dispatcher a dangling delegate.
  if (registered_) {
    if (VxTouchDispatcher* touches = dispatcher()) touches->removeDelegate(this);
  }
}

void GameNPC::setDirection(std::int32_t direction) {
  direction_ = direction >= 0 ? 1 : -1;
  // Before the first entry there is no figure yet; onEnter applies the stored direction when it
  // creates one.
  if (viewer_) viewer_->setScaleX(static_cast<float>(direction_));
}

NPCQuest* GameNPC::task() const { return task_.lock().get(); }

platform::Object* GameNPC::calltarget() const { return calltarget_.lock().get(); }

void GameNPC::setCalltarget(platform::Object* target) {
  calltarget_ = platform::WeakRef<platform::Object>(target);
}

void GameNPC::clearBuilt() {
  // A second entry (the layer taken off the scene and put back) builds anew.
  for (Ref<VxSprite>* built : {&alert_, &funcTips_}) {
    if (*built) (*built)->removeFromParentAndCleanup(true);
    built->reset();
  }
  if (viewer_) {
    Ref<VxNode>(viewer_)->removeFromParentAndCleanup(true);
    viewer_.reset();
  }
  // The name and the battle marker have no member holding them, so they are found by tag.
  removeChildByTag(kNameTag, true);
  removeChildByTag(kBattleTag, true);
  // The shadow is a child of the parent, not of the NPC, and would not go with the NPC's own
  // children.
  removeShadow();
}

// The steps depend on each other: old parts go first, the row gives the figure and its size, and
// only then can the name and the markers be placed on that size.
void GameNPC::onEnter() {
  VxSprite::onEnter();
  // The flag keeps a second entry from registering the same delegate twice.
  if (VxTouchDispatcher* touches = dispatcher(); touches && !registered_) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
  }
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  clearBuilt();

  viewer_ = AnimationNPC::node();
  if (viewer_) {
    viewer_->setAnchorPoint(CGPoint{0.5f, 0});
    viewer_->setScaleX(static_cast<float>(direction_));
    addChild(Ref<VxNode>(viewer_), 1);
  }

  const platform::Value row = npcRow(npcId_);
  offset_ = static_cast<float>(platform::intValue(platform::get(row, "offset")));
  // Row offsets are in pad points, so a phone uses half: 20 becomes 10.
  if (!onPad()) offset_ /= 2;
  std::int32_t res = platform::intValue(platform::get(row, "res"));
  // A row without a figure number of its own uses the NPC's id as the figure.
  if (res < 1) res = npcId_;
  if (viewer_) {
    viewer_->setPosition(CGPoint{0, -offset_});
    viewer_->showAnimationByNPCId(res);
    baseSize_ = viewer_->contentSize();
  }

  isShowName_ = platform::intValue(platform::get(row, "isShowName")) != 0;
  isDown_ = platform::intValue(platform::get(row, "isDown")) != 0;
  isShadow_ = platform::intValue(platform::get(row, "isshadow")) != 0;
  dir_ = platform::intValue(platform::get(row, "dir"));
  // 9 is allowed although talkOffset has no case for it: getPlayerPoint treats it as standing on
  // the NPC's own spot. Values outside 1 to 9 become side 2.
  if (dir_ < 1 || dir_ > 9) dir_ = 2;

  VxNode* holder = parent();
  if (isShadow_ && holder) {
    shadowSpr_ = VxSprite::spriteWithFile(kShadowImage);
    if (shadowSpr_) {
      float scale = platform::floatValue(platform::get(row, "body"));
      // Written as a negation so that a NaN scale falls back to 1 too.
      if (!(scale > 0)) scale = 1;
      shadowSpr_->setScale(scale);
      shadowSpr_->setPosition(position());
      holder->addChild(Ref<VxNode>(shadowSpr_), 0, kShadowTag);
    }
  }

  if (isDown_) {
    // A lying figure goes to depth 0, below standing ones, whose depth is positive as long as
    // their y is under 4999 or so.
    if (holder) holder->reorderChild(Ref<VxNode>(this), 0);
    if (viewer_) {
      viewer_->setAnchorPoint(CGPoint{0.5f, 0.5f});
      viewer_->setPosition(CGPoint{0, 0});
    }
  } else {
    // The figure hangs offset_ points lower, so its top does too: a height of 120 with an offset
    // of 10 leaves 110 above the NPC's position.
    if (viewer_) baseSize_.height += viewer_->position().y;
    // A lower y gives a higher depth, so whoever stands nearer the bottom of the map is drawn in
    // front: y 800 gets 4200 and y 1200 gets 3800.
    if (holder) holder->reorderChild(Ref<VxNode>(this), static_cast<int>(std::trunc(5000 - position().y)));
  }

  if (isShowName_) showName(platform::stringValue(platform::get(row, "name")));

  isHasFunc_ = false;
  funcString_.clear();
  funcType_ = 0;
  funcArgument_ = 0;
  const std::string func = platform::stringValue(platform::get(row, "func"));
  if (!func.empty()) {
    std::tie(funcType_, funcArgument_) = parseFunc(func);
    // A text whose type is 0 or less leaves the NPC without a function, and its text is not
    // stored.
    if (funcType_ > 0) {
      funcString_ = func;
      isHasFunc_ = true;
      if (funcType_ == 2) winType_ = funcArgument_;
    }
  }
  showFuncTips();
  // A quest or battle state set before entry was kept in its field; its marker is made again here,
  // now that the size is known. showAlert comes after showFuncTips because it removes the function
  // marker.
  if (task_.lock()) showAlert();
  if (isBattle_) showBattle();
  // The NPC may have left the scene before the timer cleared the guard, which would otherwise go
  // on blocking taps.
  bTouchDelay_ = false;
}

void GameNPC::onExit() {
  if (registered_) {
    if (VxTouchDispatcher* touches = dispatcher()) touches->removeDelegate(this);
    registered_ = false;
  }
  // isHasFunc_ stays set, but without the text doNPCActionFunc finds no type to act on.
  funcString_.clear();
  removeShadow();
  VxSprite::onExit();
}

void GameNPC::removeShadow() {
  if (!shadowSpr_) return;
  Ref<VxNode>(shadowSpr_)->removeFromParentAndCleanup(true);
  shadowSpr_.reset();
}

void GameNPC::setPosition(const CGPoint& position) {
  VxSprite::setPosition(position);
  // The shadow shares the NPC's parent, so the same coordinates fit it unchanged.
  if (shadowSpr_) shadowSpr_->setPosition(position);
}

// ---- Name and markers

void GameNPC::showName(const std::string& name) {
  name_ = name;
  removeChildByTag(kNameTag, true);
  // On a phone the text is drawn at 20 and shown at half scale, as 10 points, which keeps more
  // detail than drawing it at 10.
  Ref<VxSprite> label = outlinedLabel(name, onPad() ? 16.0f : 20.0f, kNameColour);
  if (!label) return;
  if (!onPad()) label->setScale(0.5f);
  label->setAnchorPoint(CGPoint{0.5f, 0});
  label->setPosition(CGPoint{0, baseSize_.height});
  addChild(label, 1, kNameTag);
}

float GameNPC::markerBaseY() const {
  float y = baseSize_.height;
  // A standing figure's height already has the offset taken off, so only a lying one needs it
  // here. A standing height of 110 gives 110, or 132 with the 22 points for the name.
  if (isDown_) y -= offset_;
  if (isShowName_) y += 22;
  return y;
}

Ref<VxSprite> GameNPC::makeMarker(const std::string& picture, float y, float bob, int z, int tag) {
  Ref<VxSprite> marker = VxSprite::spriteWithFile(picture);
  if (!marker) return nullptr;
  marker->setAnchorPoint(CGPoint{0.5f, 0});
  marker->setPosition(CGPoint{0, y});
  addChild(marker, z, tag);
  // Half a second up and half a second back, repeated, so the marker returns to its y each second.
  // The result is null when the picture gives no sprite.
  Ref<VxMoveBy> up = VxMoveBy::actionWithDuration(0.5f, CGPoint{0, bob});
  marker->runAction(VxRepeatForever::actionWithAction(VxSequence::actionOne(up, up->reverse())));
  return marker;
}

// Does not look at alert_ itself; the callers keep the two markers apart by calling it only when
// no quest marker stands or before showAlert.
void GameNPC::showFuncTips() {
  if (!isHasFunc_) return;
  if (funcTips_) {
    funcTips_->stopAllActions();
    Ref<VxNode>(funcTips_)->removeFromParentAndCleanup(true);
    funcTips_.reset();
  }
  const std::string picture = funcTipsPicture(funcType_, funcArgument_);
  if (picture.empty()) return;
  funcTips_ = makeMarker(picture, markerBaseY() - 5, 10, kMarkerZ, -1);
}

void GameNPC::showAlert() {
  if (alert_) return;
  if (funcTips_) {
    funcTips_->stopAllActions();
    Ref<VxNode>(funcTips_)->removeFromParentAndCleanup(true);
    funcTips_.reset();
  }
  const Ref<NPCQuest> quest = task_.lock();
  if (!quest) return;
  const std::string picture = alertPicture(quest->type(), quest->getNextAction());
  if (picture.empty()) return;
  const bool pad = onPad();
  alert_ = makeMarker(picture, markerBaseY() - (pad ? 5.0f : 2.0f), pad ? 10.0f : 5.0f, kMarkerZ, -1);
}

void GameNPC::hideAlert() {
  if (alert_) {
    alert_->stopAllActions();
    Ref<VxNode>(alert_)->removeFromParentAndCleanup(true);
    alert_.reset();
  }
  showFuncTips();
}

void GameNPC::showBattle() {
  // Kept so that a new entry and a new size can bring the marker back; it also makes the hit box
  // taller.
  isBattle_ = true;
  removeChildByTag(kBattleTag, true);
  const bool pad = onPad();
  makeMarker(kBattleImage, markerBaseY() - (pad ? 5.0f : 2.0f), pad ? 10.0f : 5.0f, kMarkerZ, kBattleTag);
}

void GameNPC::setTask(NPCQuest* task) {
  task_ = platform::WeakRef<NPCQuest>(task);
  if (task) {
    showAlert();
  } else {
    hideAlert();
  }
}

void GameNPC::updateBaseSize() {
  if (!viewer_) return;
  baseSize_ = viewer_->contentSize();
  if (!isDown_) baseSize_.height += viewer_->position().y;
  if (VxNode* label = getChildByTag(kNameTag)) label->setPosition(CGPoint{0, baseSize_.height});
  if (alert_) {
    alert_->stopAllActions();
    Ref<VxNode>(alert_)->removeFromParentAndCleanup(true);
    // Must be emptied first, since showAlert returns at once while a marker is held.
    alert_.reset();
    showAlert();
  }
  if (funcTips_) showFuncTips();
  if (isBattle_) showBattle();
}

void GameNPC::setIsSelected(bool selected) {
  isSelected_ = selected;
  removeChildByTag(kSelectTag, true);
  if (!selected) return;
  Ref<AnimationViewer> ring = AnimationViewer::node();
  if (!ring) return;
  // The ring takes the shadow's scale, so that it fits the body; without a shadow it keeps its own
  // size.
  if (shadowSpr_) ring->setScale(shadowSpr_->scale());
  addChild(Ref<VxNode>(ring), 0, kSelectTag);
  ring->showAnimationByPathForever(kSelectAnimation);
}

void GameNPC::showEffect(std::int32_t effectId, platform::Object* target, const EffectCall& call,
                         float offset) {
  removeChildByTag(kEffectTag, true);
  Ref<NpcEffects> effect = NpcEffects::node();
  if (!effect) return;
  effect->setAnchorPoint(CGPoint{0.5f, 0.5f});
  effect->setPosition(CGPoint{contentSize().width / 2, onPad() ? offset : offset / 2});
  addChild(Ref<VxNode>(effect), kEffectZ, kEffectTag);
  effect->showEffect(effectId, target, call);
}

// ---- Talk point

CGPoint GameNPC::getPlayerPoint() const {
  // A lying NPC or one with side 9 is talked to from its own position, with no search for an open
  // tile.
  if (isDown_ || dir_ == 9) return position();
  MapManager* map = MapManager::existing();
  if (map) {
    const CGPoint tile = map->getPositionToTile(position());
    const std::optional<CGPoint> talk =
        talkTile(tile, dir_, direction_, [map](const CGPoint& t) { return map->tiledPointIsOpen(t); });
    if (talk) return map->getTileToPosition(*talk);
  }
  // With no open tile the player's own position is the answer, so he talks from where he stands;
  // without a player it is the map's origin.
  RoleManager* roles = RoleManager::existing();
  RolePlayer* player = roles ? roles->player() : nullptr;
  return player ? player->position() : CGPoint{0, 0};
}

// ---- The tap

bool GameNPC::isTouchInSite(VxTouch* touch) {
  // isShowing is asked first because shared() would create the layer.
  if (!GameLayer::isShowing() || !GameLayer::shared()->isTouchEnabled()) return false;
  const bool pad = onPad();
  const CGPoint at = convertTouchToNodeSpaceAR(touch);
  // Small figures get a minimum box. On a phone, a standing 40 by 30 figure takes x from -25 to 25
  // and y from 10 to 40, or up to 70 with the battle marker; lying, y runs from -20 to 20.
  const float width = std::max(baseSize_.width, pad ? 100.0f : 50.0f);
  float height = std::max(baseSize_.height, pad ? 80.0f : 40.0f);
  if (isBattle_) height += pad ? 65.0f : 30.0f;
  if (std::fabs(at.x) > width / 2) return false;
  if (isDown_) return at.y >= -height / 2 && at.y <= height / 2;
  return at.y >= (pad ? 20.0f : 10.0f) && at.y <= height;
}

namespace {
// Without a window object the answer is no, so NPCs then take no taps.
bool npcTouchesAllowed() {
  gameui::Window* window = gameui::Window::shared();
  return window && window->checkCanTouchNpc();
}
}  // namespace

bool GameNPC::vxTouchBegan(VxTouch* touch, VxEvent*) {
  if (!npcTouchesAllowed()) return false;
  // A hidden figure takes no touch: what stands under it (a chest on its
  // tile, the map) gets it.
  for (const VxNode* node = this; node; node = node->parent()) {
    if (!node->visible()) return false;
  }
  if (isTouchInSite(touch)) return true;
  // A touch that lands elsewhere takes this NPC's ring away and is left for others to claim.
  setIsSelected(false);
  return false;
}

void GameNPC::vxTouchEnded(VxTouch* touch, VxEvent*) {
  // Checked again because the finger may have slid off, or the state may have changed, since the
  // touch began.
  if (!npcTouchesAllowed() || !isTouchInSite(touch) || !visible()) return;
  // The NPC may leave the manager's list (and its last holder) meanwhile.
  const Ref<GameNPC> keep(this);
  gameworld::callHook(gameworld::worldHooks().bindRoleOption, nullptr);
  // The manager's unselect runs before this NPC is selected, so it cannot take the new ring away.
  NPCManager::shared()->unSelectNPC();
  setIsSelected(true);
  if (funcType_ == 6) {
    // Nothing more for this one, but the player has tapped elsewhere: a walk
    // to another NPC no longer ends in its talk.
    if (RoleManager* roles = RoleManager::existing()) roles->dropPlayerArrival(position());
    return;
  }
  // Tested after the selection, so a repeated tap still renews the ring but starts no second walk
  // or callback.
  if (bTouchDelay_) return;
  bTouchDelay_ = true;
  scheduleOnce(VX_SEL(GameNPC::updateTouchDelay), kTouchDelay);

  RoleManager* roles = RoleManager::shared();
  RolePlayer* player = roles ? roles->player() : nullptr;
  // Holds the target for the whole call. A target that has gone counts as none, and the tap falls
  // through to the quest or the walk.
  const Ref<platform::Object> target = calltarget_.lock();
  if (target && call_) {
    if (player) player->setTargetPoint(position());
    call_(target.get(), this);
  } else if (task_.lock()) {
    checkSelfTask();
  } else {
    if (player) player->setTargetPoint(position());
    if (roles) roles->movePlayerTo(getPlayerPoint(), this, VX_SEL(GameNPC::showNPCMessage));
  }
}

void GameNPC::updateTouchDelay(float) { bTouchDelay_ = false; }

void GameNPC::checkSelfTask() {
  // The lock keeps the quest alive while its step runs, even if that step unbinds it from the NPC.
  if (const Ref<NPCQuest> quest = task_.lock()) quest->runStep();
}

// ---- Message and function

void GameNPC::showNPCMessage() {
  const std::string message = platform::stringValue(platform::get(npcRow(npcId_), "msg"));
  // A message of "0" means none, like an empty one, and the function runs without a dialogue.
  if (message.empty() || message == "0") {
    doNPCActionFunc();
    return;
  }
  const std::vector<std::string> lines = platform::split(message, '|');
  const std::size_t line = pickMessageLine(platform::Random::shared().uniform32(), lines.size());
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    // The function is handed over as the dialogue's callback, so without an alert manager neither
    // message nor function follows.
    alerts->showNPCMessage(lines[line], npcId_, this, VX_SEL(GameNPC::doNPCActionFunc), {});
  }
}

void GameNPC::doNPCActionFunc() {
  if (!isHasFunc_) return;
  const auto [type, argument] = parseFunc(funcString_);
  switch (type) {
    case 1:
      if (Game* game = Game::shared()) game->trunToMap(argument);
      break;
    case 2:
      // Stored because the delayed callback receives only the elapsed time; it reads the window
      // number from here.
      winType_ = argument;
      // Drops a window still pending, so a repeated call restarts the delay instead of adding to
      // it.
      unschedule(VX_SEL(GameNPC::delayShowWindow));
      scheduleOnce(VX_SEL(GameNPC::delayShowWindow), kWindowDelay);
      break;
    case 3:
      gameworld::callHook(gameworld::worldHooks().startStageById, argument);
      break;
    case 4:
      gameworld::callHook(gameworld::worldHooks().startFightById, argument);
      break;
    case 5:
      gameworld::callHook(gameworld::worldHooks().showFoodHall);
      break;
    default:
      break;
  }
}

void GameNPC::delayShowWindow(float) {
  if (gameui::Window* window = gameui::Window::shared()) window->showWindow(winType_);
}
