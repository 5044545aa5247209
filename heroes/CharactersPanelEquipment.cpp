// The older character panel's equipment slots: the player's equipment
// sorted by part, the six slots and their upgrade buttons, the description
// box, wearing, taking off and moving strengthening levels, and the drag of
// a worn piece out of the panel.

#include <array>
#include <cstdlib>
#include <utility>

#include "data/GameConfigure.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "heroes/CharactersPanel.h"
#include "items/PackagePanel.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/ClickAnimation.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

using characterequipment::EquipRecord;
using characterequipment::SortedEquipLists;
using platform::Dict;
using platform::Value;

namespace {

// The window after a first tap in which a second tap on the same slot takes the piece off.
constexpr float kCharactersDoubleTapSeconds = 0.2f;
// A press must last this long before the piece lifts off its slot, so a quick tap stays a tap.
constexpr float kCharactersHoldSeconds = 0.08f;
// Used twice: between the new lists and the end of a re-sort, and again before a follow-up re-sort
// that was asked for meanwhile.
constexpr float kCharactersResortEndSeconds = 0.1f;
constexpr int kCharactersHighlightZ = 999;
constexpr int kCharactersDragZ = 999;
constexpr float kCharactersDragScale = 1.5f;
constexpr int kCharactersFullNoticeZ = 99;
// The slot picture's children.
constexpr int kSlotPictureFrameTag = 1;
constexpr int kSlotPictureIconTag = 2;
// The strengthening level stands over the icon, which fills most of the
// frame: under it, the icon would hide it.
constexpr int kSlotPictureLevelZ = 2;
// Size given to each slot item, whatever the size of the picture it shows.
constexpr CGSize kSlotItemSize{64, 64};

// Per part 1 to 6: the slot, its upgrade button and the highlight.
struct CharactersSlotPlace {
  // All three points are in the panel's coordinates. The button's point lies 50 right of and 50
  // above the slot's, the highlight's 10 and 10: part 1 has (163, 362), (213, 412) and (173, 372).
  CGPoint slot;
  CGPoint button;
  CGPoint highlight;
};
// Indexed by part - 1. Parts 1 to 3 form the left column and 4 to 6 the right one;
// clickEquipmentCallBack relies on this split when it picks the side for the description box.
constexpr std::array<CharactersSlotPlace, characterequipment::kPartCount> kCharactersSlotPlaces = {{
    {{163, 362}, {213, 412}, {173, 372}},
    {{163, 265}, {213, 315}, {173, 275}},
    {{163, 167}, {213, 217}, {173, 177}},
    {{492, 362}, {542, 412}, {502, 372}},
    {{492, 265}, {542, 315}, {502, 275}},
    {{492, 167}, {542, 217}, {502, 177}},
}};

// Guards the place table and the tag arithmetic; parts count from 1, so 0 can stand for "no part".
bool charactersValidPart(std::int32_t part) { return part >= 1 && part <= characterequipment::kPartCount; }

// The part must already be known to be valid: there is no check here, and part 0 would turn into a
// huge unsigned index.
const CharactersSlotPlace& charactersSlotPlace(std::int32_t part) {
  return kCharactersSlotPlaces[static_cast<std::size_t>(part - 1)];
}

std::int32_t charactersIntOf(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

GameConfigure& charactersStore() { return GameConfigure::shared(); }

// The owned hero of a role kind id (null when none).
Value charactersHero(std::int32_t roleId) { return charactersStore().getPlayerRoleFromListById(roleId); }

// The id of the piece the hero wears on `part` (0 when none).
std::int32_t charactersWornId(std::int32_t roleId, std::int32_t part) {
  // The hero's record holds, under the part's slot key, the id of the player's own piece, not the
  // eid of its equipment row.
  return charactersIntOf(charactersHero(roleId), characterequipment::slotKey(part));
}

// Looks up the static row that pieces of one kind share. The result is a null value when no table
// is set.
Value charactersEquipRow(std::int64_t eid) {
  const auto& table = charactersStore().staticRows().equipment;
  return table ? table(eid) : Value();
}

// Shows or hides the icon (not the frame) of a slot's picture.
void charactersShowSlotIcon(VxNode* slot, bool visible) {
  // Null is accepted, since the cast of a null pointer gives null; callers can pass the drag
  // target without checking it first.
  auto* item = dynamic_cast<VxMenuItemSprite*>(slot);
  if (!item || !item->normalImage()) return;
  if (VxNode* icon = item->normalImage()->getChildByTag(kSlotPictureIconTag)) icon->setVisible(visible);
}

// Whether the touch lies on `node`, from its origin to its content size.
bool charactersTouchOnNode(VxNode* node, VxTouch* touch) {
  // The touch is converted into the node's own space first, so the node's position and scale need
  // no separate handling.
  if (!node || !touch) return false;
  const CGPoint at = node->convertTouchToNodeSpace(touch);
  const CGSize size = node->contentSize();
  return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
}

// The player's figure on the map refreshes its suit when it is the hero of
// role kind id `roleId`.
void charactersRefreshSuit(std::int32_t roleId) {
  RoleManager* roles = RoleManager::existing();
  RolePlayer* figure = roles ? roles->player() : nullptr;
  if (figure && roleId >= 1 && figure->role_id() == roleId) figure->updateSuit();
}

// The same for a hero named by its record id.
void charactersRefreshSuitOfHero(std::int32_t heroId) {
  // In a hero's record "id" is the record's id and "rid" the role kind. In the requests and
  // replies below, "rid" carries the record id instead, so such an id has to be translated here
  // before it can be compared with the figure's role.
  charactersRefreshSuit(charactersIntOf(charactersStore().getRoleById(heroId), "rid"));
}

// Whether the rectangle (origin, size) holds the point, edges included.
bool charactersAreaHolds(const CGRect& area, CGPoint at) {
  return at.x >= area.origin.x && at.y >= area.origin.y && at.x <= area.origin.x + area.size.width &&
         at.y <= area.origin.y + area.size.height;
}

// Any other value of "s" counts as a refusal.
bool charactersReplySucceeded(const Value& reply) { return charactersIntOf(reply, "s") == 1; }

}  // namespace

// ---- The link of the older bag window.

void CharactersPanel::showEqdes(std::int32_t part, std::int32_t quality) {
  // One highlight at a time: a drag that passes several slots leaves none behind.
  closeEqdes();
  // Quality 3 gives images/ui/common/quality3Select.png.
  Ref<VxSprite> highlight = VxSprite::spriteWithFile(
      gameui::formatText("images/ui/common/quality%iSelect.png", {static_cast<long long>(quality)}));
  if (!highlight) return;
  // An invalid part puts the highlight at the origin, which is also what getPartRect answers when
  // there is no highlight.
  highlight->setPosition(charactersValidPart(part) ? charactersSlotPlace(part).highlight : CGPoint{0, 0});
  // Pictures come in the device's measure: the pad's in the panel.
  highlight->setScale(1 / measureScale());
  // The tag is the only handle on the highlight: closeEqdes and getPartRect find it by that, and
  // no pointer is kept.
  addChild(highlight, kCharactersHighlightZ, kHighlightTag);
}

// Loops until no child carries the tag, so it also does nothing when there is no highlight.
void CharactersPanel::closeEqdes() {
  while (getChildByTag(kHighlightTag)) removeChildByTag(kHighlightTag, true);
}

void CharactersPanel::wearChooseRoleEquip(std::int32_t ueid) { wearChooseRoleEquip(ueid, nullptr); }

// The argument plays no role: the answer is the position of whichever highlight is showing now.
CGPoint CharactersPanel::getPartRect(std::int32_t /*unused*/) {
  VxNode* highlight = getChildByTag(kHighlightTag);
  return highlight ? highlight->position() : CGPoint{0, 0};
}

// ---- The sorted lists.

void CharactersPanel::makeSortEqList() {
  // Builds the lists at once on the calling thread, unlike updateChooseRoleEquipInfo, which sorts
  // on a queue. The lists are const and replaced whole, never edited in place.
  sortEqlist_ = std::make_shared<const SortedEquipLists>(
      characterequipment::makeSortEqList(characterequipment::takeEquipmentSnapshot(charactersStore())));
}

// The lists are read without a null check here and in the lookups below, so sortEqlist_ must
// always point to something; an empty set of lists stands for "nothing sorted".
std::int32_t CharactersPanel::checkEquipActionByPart(std::int32_t part, std::int32_t userEquipId) {
  return characterequipment::checkEquipActionByPart(*sortEqlist_, part, userEquipId);
}

std::optional<EquipRecord> CharactersPanel::getEquipInfoWithUserEquipId(std::int32_t ueid,
                                                                        std::int32_t part) {
  // The record found lies inside the current lists. It is copied out so that the caller's value
  // outlives a re-sort that swaps the lists.
  const EquipRecord* record = characterequipment::getEquipInfoWithUserEquipId(*sortEqlist_, ueid, part);
  return record ? std::optional<EquipRecord>(*record) : std::nullopt;
}

std::optional<EquipRecord> CharactersPanel::getTopEquipWithPart(std::int32_t part) {
  const EquipRecord* record = characterequipment::getTopEquipWithPart(*sortEqlist_, part);
  return record ? std::optional<EquipRecord>(*record) : std::nullopt;
}

// The first argument is ignored; the answer is simply the top piece of the part.
std::optional<EquipRecord> CharactersPanel::getUpEquipID(std::int32_t /*unused*/, std::int32_t part) {
  return getTopEquipWithPart(part);
}

// Starts a re-sort in the background. The path is: snapshot here, sorting on the queue,
// resortBuilt to take the lists, then doCheckResort to redraw the slots and release the request
// lock.
void CharactersPanel::updateChooseRoleEquipInfo(float /*dt*/) {
  if (message_) message_->setVisible(false);
  // Calls during a running re-sort are merged: three of them set the same flag and lead to one
  // further run, which takes a fresh snapshot and so sees the changes of all three.
  if (isResorting_) {
    isResortWanted_ = true;
    return;
  }
  isResorting_ = true;
  // The number goes with this build. If it is 5 here and the panel is released before the build
  // ends, the counter moves to 6 and resortBuilt drops the result.
  const std::uint64_t generation = ++resortGeneration_;
  if (!resortQueue_) resortQueue_ = make<platform::DispatchQueue>("CharactersPanel.resort");
  // The completion holds this reference, so the panel stays alive until the result has been
  // delivered.
  Ref<CharactersPanel> self(this);
  // The snapshot is taken while the lambda is made, on the calling thread. The queued work reads
  // only that copy and never the live store.
  resortQueue_->async(
      [snapshot = characterequipment::takeEquipmentSnapshot(charactersStore())] {
        return std::make_shared<const SortedEquipLists>(characterequipment::makeSortEqList(snapshot));
      },
      [self, generation](std::shared_ptr<const SortedEquipLists> lists) {
        self->resortBuilt(generation, std::move(lists));
      });
}

// Takes over the result of a background sort. Only the build with the current generation may touch
// the flags, or a late one would end a newer re-sort.
void CharactersPanel::resortBuilt(std::uint64_t generation, std::shared_ptr<const SortedEquipLists> lists) {
  // A build of an earlier stay on the stage, overtaken by a newer one.
  if (generation != resortGeneration_) return;
  // Off the stage there is nothing to redraw. Both flags are cleared so that the next stay can
  // start its own re-sort instead of waiting for this one.
  if (!isRunning()) {
    isResorting_ = false;
    isResortWanted_ = false;
    return;
  }
  // Without a result the old lists stay, and the end is still scheduled, because isResorting_ is
  // cleared there.
  if (lists) sortEqlist_ = std::move(lists);
  scheduleOnce(VX_SEL(CharactersPanel::doCheckResort), kCharactersResortEndSeconds);
}

// Ends a re-sort. If another was asked for meanwhile, the redraw and the release of the request
// lock are left to that later run.
void CharactersPanel::doCheckResort(float /*dt*/) {
  // Cleared before the follow-up is scheduled: with the flag still set, updateChooseRoleEquipInfo
  // would only note the wish again and return.
  isResorting_ = false;
  if (isResortWanted_) {
    isResortWanted_ = false;
    scheduleOnce(VX_SEL(CharactersPanel::updateChooseRoleEquipInfo), kCharactersResortEndSeconds);
    return;
  }
  if (PackagePanel* bag = PackagePanel::share()) bag->updatePackagePanel();
  updateEquipmentArray(id_select_);
  setBCanClose(true);
  // This is where most requests are let go: their reply handlers clear isReplyAwaited_ and start a
  // re-sort, whose end arrives here. A request still waiting for its reply keeps the lock.
  if (!isReplyAwaited_) isRequesting_ = false;
}

// Drops the sorted lists and cuts off any re-sort under way. The raised generation turns away a
// build still on the queue, which cannot be unscheduled like the two timers.
void CharactersPanel::releaseSortedEquipment() {
  // Replaced by empty lists rather than null, because the lookups dereference the pointer
  // unchecked.
  sortEqlist_ = std::make_shared<const SortedEquipLists>();
  ++resortGeneration_;
  // A re-sort's end (or the next re-sort it asked for) still waiting would
  // run in the panel's next stay on the stage, ending that stay's first
  // re-sort early.
  unschedule(VX_SEL(CharactersPanel::doCheckResort));
  // This selector is scheduled only as the follow-up from doCheckResort, so that is the call being
  // cancelled.
  unschedule(VX_SEL(CharactersPanel::updateChooseRoleEquipInfo));
  isResorting_ = false;
  isResortWanted_ = false;
}

// Busy means a request in progress, a re-sort in progress or the bag sorting its objects. With no
// panel, only the bag counts.
bool CharactersPanel::charactersIsEquiping() {
  const CharactersPanel* panel = share();
  const bool busy = panel && (panel->isRequesting_ || panel->isResorting_);
  return busy || PackagePanel::isSortingObjects();
}

// ---- The slots.

void CharactersPanel::updateEquipmentArray(std::int32_t roleId) {
  if (roleId < 1) return;
  for (std::int32_t part = 1; part <= characterequipment::kPartCount; ++part) updateEquipment(roleId, part);
}

// The quality belongs to the set, not to the piece: the eid leads to the equipment row, its "sid"
// to the set's row, and that row's "quality" to the picture. A set of quality 4 gives
// quality4.png.
Ref<VxNode> CharactersPanel::getQualitySpriteWitdEID(std::int32_t eid) {
  const Value row = charactersEquipRow(eid);
  if (!row.is_object()) return nullptr;
  const auto& sets = charactersStore().staticRows().equipmentSet;
  const Value set = sets ? sets(charactersIntOf(row, "sid")) : Value();
  // A known piece without a set gets an empty sprite; null is kept for an eid that has no row.
  if (!set.is_object()) return VxSprite::node();
  return VxSprite::spriteWithFile(gameui::formatText(
      "images/ui/common/quality%d.png", {static_cast<long long>(charactersIntOf(set, "quality"))}));
}

// Joins frame and icon into one node, each under its own tag, so that charactersShowSlotIcon can
// hide the icon during a drag and leave the frame standing.
Ref<VxNode> CharactersPanel::getEquipmentIconWithEID(std::int32_t eid) {
  Ref<VxNode> frame = getQualitySpriteWitdEID(eid);
  Ref<VxNode> icon = gameui::EquipmentIconViewerContent::create(eid);
  if (!frame && !icon) return nullptr;
  Ref<VxNode> picture = VxNode::node();
  // The frame decides the size when there is one. Otherwise the icon is sure to exist, since the
  // case of neither has already returned.
  const CGSize size = frame ? frame->contentSize() : icon->contentSize();
  picture->setContentSize(size);
  const CGPoint centre{size.width / 2, size.height / 2};
  if (frame) {
    frame->setPosition(centre);
    picture->addChild(frame, 0, kSlotPictureFrameTag);
  }
  if (icon) {
    icon->setPosition(centre);
    picture->addChild(icon, 1, kSlotPictureIconTag);
  }
  return picture;
}

// Gives the icon alone, without frame or level: this is what follows the finger in a drag. Null
// when the slot is empty or the piece's record is not found.
Ref<VxNode> CharactersPanel::getEquipIconSpriteWithRID(std::int32_t roleId, std::int32_t part) {
  const std::int32_t worn = charactersWornId(roleId, part);
  if (worn < 1) return nullptr;
  const Value piece = charactersStore().getPlayerEquipInfoById(worn);
  if (!piece.is_object()) return nullptr;
  return gameui::EquipmentIconViewerContent::create(charactersIntOf(piece, "eid"));
}

void CharactersPanel::showUpgradeButton(std::int32_t part) {
  if (!menu_ || !charactersValidPart(part)) return;
  // Part 1 gets kFirstUpgradeTag itself, part 6 that tag plus 5. shiftkEquipmentCallBack reverses
  // this to find the part.
  const int tag = kFirstUpgradeTag - 1 + part;
  auto* button = dynamic_cast<VxMenuItemImage*>(menu_->getChildByTag(tag));
  if (!button) {
    Ref<VxMenuItemImage> made = VxMenuItemImage::node();
    if (!made) return;
    made->setTarget(this, VX_SEL(CharactersPanel::shiftkEquipmentCallBack));
    menu_->addChild(made, 0, tag);
    button = made.get();
  }
  const CharactersPanelButtonImages images =
      charactersPanelButtonImages("images/ui/button/bt_shift.png", 1.2f);
  if (images.normal) button->setNormalImage(images.normal);
  if (images.selected) button->setSelectedImage(images.selected);
  button->setPosition(charactersSlotPlace(part).button);
  button->setScale(1 / measureScale());
  button->setTag(tag);
  button->setVisible(true);
  // A button made earlier may have been disabled by setOtherBtn when a drag began, so it is
  // enabled again each time it is shown.
  button->setIsEnabled(true);
}

// Redraws one slot from the hero's record and the sorted lists. Button and slot are hidden first,
// so each early return leaves the part blank instead of showing an old state.
void CharactersPanel::updateEquipment(std::int32_t roleId, std::int32_t part) {
  if (!menu_ || !charactersValidPart(part)) return;
  VxNode* button = menu_->getChildByTag(kFirstUpgradeTag - 1 + part);
  if (button) button->setVisible(false);
  auto* slot = dynamic_cast<VxMenuItemImage*>(menu_->getChildByTag(kFirstSlotTag - 1 + part));
  if (slot) slot->setVisible(false);
  const std::vector<EquipRecord>& list = (*sortEqlist_)[static_cast<std::size_t>(part - 1)];
  if (list.empty()) return;

  const std::int32_t worn = charactersWornId(roleId, part);
  // An empty slot shows no picture, only the button, and that only if some piece of this part is
  // not in use.
  if (worn < 1) {
    const bool anyFree =
        std::any_of(list.begin(), list.end(), [](const EquipRecord& r) { return r.used == 0; });
    if (anyFree) showUpgradeButton(part);
    return;
  }
  const Value piece = charactersStore().getPlayerEquipInfoById(worn);
  const std::int32_t eid = charactersIntOf(piece, "eid");
  const std::int32_t level = charactersIntOf(piece, "level");
  // Part 2 is the one whose piece is handed to the figure's suit, and only when the map figure is
  // this hero.
  if (part == 2) {
    RoleManager* roles = RoleManager::existing();
    RolePlayer* figure = roles ? roles->player() : nullptr;
    if (figure && figure->role_id() == roleId) figure->updateSuit(eid);
  }
  if (eid < 1) return;
  Ref<VxNode> picture = getEquipmentIconWithEID(eid);
  if (!picture) return;
  picture->setScale(1 / measureScale());
  // A piece of level 0 carries no "+0" label.
  if (level >= 1) {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(
        gameui::formatText("+%d", {static_cast<long long>(level)}), "Verdana-Bold", 20);
    if (label) {
      // A light green: a deep one sank into the green and olive pictures.
      label->setColor(_vxColor3B{150, 255, 150});
      label->setVerticalAlignment(kVxAlignMiddle);
      label->setHorizontalAlignment(kVxAlignLeft);
      label->setAnchorPoint(CGPoint{0, 0.5f});
      // The picture is in the device's measure, the label in the panel's.
      label->setScale(measureScale() * charactersTextScale(20));
      // The offset of 4 panel units is turned into picture units. With a measure scale of 2 and a
      // picture 128 high, y is 128 - 8 = 120, which is drawn 4 units below the top edge in the
      // panel.
      label->setPosition(CGPoint{0, picture->contentSize().height - 4 * measureScale()});
      picture->addChild(label, kSlotPictureLevelZ);
    }
  }
  const int tag = kFirstSlotTag - 1 + part;
  // The item is created on first use and reused afterwards with a new picture, so its tag and
  // callback stay the same across redraws.
  if (!slot) {
    Ref<VxMenuItemImage> made = VxMenuItemImage::itemWithNormalSprite(
        picture, nullptr, this, VX_SEL(CharactersPanel::clickEquipmentCallBack));
    if (!made) return;
    menu_->addChild(made, 0, tag);
    slot = made.get();
  } else {
    slot->setNormalImage(picture);
  }
  slot->setTag(tag);
  slot->setVisible(true);
  slot->setContentSize(kSlotItemSize);
  slot->setPosition(charactersSlotPlace(part).slot);
  // The button stands beside a worn piece only if the lists offer an action for it;
  // requestShiftWithPart asks the same question again when it is pressed.
  if (checkEquipActionByPart(part, worn) != characterequipment::kEquipActionNone) showUpgradeButton(part);
}

// Switched off while a piece is being dragged. Buttons not created yet are skipped.
void CharactersPanel::setOtherBtn(bool enabled) {
  if (!menu_) return;
  for (int tag = kFirstUpgradeTag; tag < kFirstUpgradeTag + characterequipment::kPartCount; ++tag) {
    if (auto* button = dynamic_cast<VxMenuItem*>(menu_->getChildByTag(tag))) button->setIsEnabled(enabled);
  }
}

// More than a test: when the bag is full it also shows the notice and puts back the icon of a
// dragged piece, so call it only when a piece is really about to come off.
bool CharactersPanel::checkPackageFull() {
  const GameConfigure& store = charactersStore();
  // A count equal to the capacity is already full: 50 of 50 stops here, 49 of 50 passes.
  if (store.getPlayerPackageItemCount() < store.getPlayerPackageMaxCapacity()) return false;
  VxNode* layer = parent();
  Ref<VxLabelTTF> notice =
      VxLabelTTF::labelWithString(gameui::localizedText("characters_package_full"), "Verdana-Bold", 26);
  if (layer && notice) {
    const CGSize window = VxDirector::sharedDirector()->winSize();
    const CGPoint at{window.width / 2, window.height / 2 + 100};
    gameui::ClickAnimation::showSpriteInLayer(layer, kCharactersFullNoticeZ, nullptr, at, at, notice, false);
  }
  charactersShowSlotIcon(currenDropTarger_, true);
  return true;
}

// ---- The description box.

std::optional<std::string> CharactersPanel::getEquipMessage(std::int32_t ueid) {
  return characterequipment::getEquipMessage(charactersStore(), ueid, id_select_);
}

std::map<std::int32_t, std::int32_t> CharactersPanel::getRoleEquipmentSetInfo(std::int32_t roleId) {
  return characterequipment::getRoleEquipmentSetInfo(charactersStore(), roleId);
}

void CharactersPanel::showSelectEquipmentInfo(std::int32_t roleId, std::int32_t part, bool side,
                                              CGPoint point) {
  if (!message_) return;
  const std::int32_t worn = charactersWornId(roleId, part);
  // The box's tag remembers the part it describes, 0 meaning none. Asking again for the same part
  // therefore closes it, while another part replaces the text.
  if ((message_->visible() && message_->tag() == part) || worn < 1) {
    message_->setVisible(false);
    message_->setTag(0);
    return;
  }
  message_->message(getEquipMessage(worn));
  message_->setScale(1 / measureScale());
  // The content size does not include the node's scale, so the size on the panel has to be worked
  // out before placing the box.
  const CGSize size{message_->contentSize().width * message_->scaleX(),
                    message_->contentSize().height * message_->scaleY()};
  // For a box of 200 by 120, part 1 at (163, 362) gives (213, 302), to the right of the slot; part
  // 4 at (492, 362) gives 492 - 50 - 200 = 242 and 302, to the left.
  message_->setPosition(side ? CGPoint{point.x + 50, point.y - size.height / 2}
                             : CGPoint{point.x - 50 - size.width, point.y - size.height / 2});
  message_->setVisible(true);
  message_->setTag(part);
}

// ---- Taps.

void CharactersPanel::clickEquipmentCallBack(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  const int tag = item->tag();
  const std::int32_t part = tag - kFirstSlotTag + 1;
  if (!charactersValidPart(part)) return;
  // The press ended as a tap. A hold timer still waiting finds this flag cleared and does not lift
  // the piece.
  isDrop_ = false;
  // The first tap opens or closes the description and starts the wait. A tap on the same slot 0.15
  // seconds later takes the piece off; one after 0.3 seconds counts as a first tap again.
  if (!isDoubleClick_) {
    isDoubleClick_ = true;
    unschedule(VX_SEL(CharactersPanel::doubleClick));
    scheduleOnce(VX_SEL(CharactersPanel::doubleClick), kCharactersDoubleTapSeconds);
    // Holds the item's tag, not the part number, and is compared with a tag below.
    selectPart_ = tag;
    showSelectEquipmentInfo(id_select_, part, part <= 3, item->position());
    return;
  }
  if (message_) {
    message_->setVisible(false);
    message_->setTag(0);
  }
  if (tag != selectPart_) {
    // Another slot: the first tap's wait ends here, so its timer cannot cut a later one short.
    unschedule(VX_SEL(CharactersPanel::doubleClick));
    selectPart_ = 0;
    isDoubleClick_ = false;
    return;
  }
  // Tested before the request, since a piece taken off needs room in the bag.
  if (checkPackageFull()) return;
  unSetupEquipmentInfo(id_select_, characterequipment::slotKey(part));
}

// Runs when no second tap came in time, so the next tap is a first one again.
void CharactersPanel::doubleClick(float /*dt*/) {
  isDoubleClick_ = false;
  selectPart_ = 0;
}

void CharactersPanel::shiftkEquipmentCallBack(platform::Object* sender) {
  // An action chosen now would rest on lists about to be replaced, so presses are ignored until
  // everything is settled.
  if (isRequesting_ || isResorting_ || PackagePanel::isSortingObjects()) return;
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  const std::int32_t part = button->tag() - kFirstUpgradeTag + 1;
  if (!charactersValidPart(part)) return;
  button->setVisible(false);
  // Kept so that doConfirmLevelError can show the button again if the action does not go ahead.
  selectedUpBtn_ = button;
  requestShiftWithPart(part);
}

// Chooses between wearing the top piece and moving levels to it. The worn piece and the action are
// worked out afresh, because the store or the lists may have changed since the button was drawn.
void CharactersPanel::requestShiftWithPart(std::int32_t part) {
  const std::int32_t worn = charactersWornId(id_select_, part);
  const std::int32_t action = checkEquipActionByPart(part, worn);
  if (action == characterequipment::kEquipActionNone) return;
  const std::optional<EquipRecord> top = getTopEquipWithPart(part);
  if (!top) return;
  if (action == characterequipment::kEquipActionWear) {
    wearChooseRoleEquip(top->uid, nullptr);
    return;
  }
  const std::optional<EquipRecord> current = getEquipInfoWithUserEquipId(worn, part);
  if (!current) return;
  // The cost is signed and follows the two levels, worn piece first; a missing result is different
  // from a cost of 0.
  const std::optional<std::int64_t> cost =
      characterequipment::levelMoveCost(charactersStore(), current->level, top->level);
  if (!cost) {
    // No strengthening table: no move to offer, and the button comes back.
    doConfirmLevelError();
    return;
  }
  // The move's price is the size of the difference, whichever piece costs more.
  const long long price = std::llabs(*cost);
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  // Having exactly the price is enough: a cost of -300 gives a price of 300, and 300 silver
  // passes.
  if (charactersStore().getPlayerMoney() < price) {
    if (alerts) alerts->showMessageWithConfirm(gameui::localizedText("characters_no_money"), this, {});
    return;
  }
  // The dialog's callbacks take no arguments, so the two pieces wait in these fields: the worn one
  // as old, the top one as new.
  oldLevelEquipID_ = current->uid;
  newLevelEquipID_ = top->uid;
  if (alerts) {
    alerts->showMessage(gameui::localizedFormat("characters_wait_sure", {price}), this,
                        VX_SEL(CharactersPanel::moveLevelButtonCall),
                        VX_SEL(CharactersPanel::noMoveLevelButtonCall));
  }
}

// Nothing is sent after a refusal. The re-sort redraws the slots and thereby brings back the
// upgrade button hidden by the press.
void CharactersPanel::noMoveLevelButtonCall() {
  updateChooseRoleEquipInfo();
  updateChangeEquip();
}

// The new piece goes first here, although the request built from it names the old one first.
void CharactersPanel::moveLevelButtonCall() { changeEquipWithNewItemID(newLevelEquipID_, oldLevelEquipID_); }

// Also serves as the answer to the level warning, whichever button is chosen there. Without a
// remembered button it does nothing.
void CharactersPanel::doConfirmLevelError() {
  if (selectedUpBtn_) selectedUpBtn_->setVisible(true);
}

// ---- Wearing.

void CharactersPanel::wearChooseRoleEquip(std::int32_t ueid, platform::Object* /*other*/) {
  GameConfigure& store = charactersStore();
  const Value piece = store.getPlayerEquipInfoById(ueid);
  // The level limit is found through the piece's eid, in the static row of its kind.
  const std::int32_t limit = charactersIntOf(charactersEquipRow(charactersIntOf(piece, "eid")), "limit");
  // A player exactly at the limit may wear the piece.
  if (store.getPlayerLevel() < limit) {
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
      alerts->showMessage(gameui::localizedText("characters_level_low"), this,
                          VX_SEL(CharactersPanel::doConfirmLevelError),
                          VX_SEL(CharactersPanel::doConfirmLevelError));
    }
    return;
  }
  // Past the level check the button is forgotten; from here the re-sort decides whether it shows.
  selectedUpBtn_ = nullptr;
  const std::int32_t heroId = charactersIntOf(charactersHero(id_select_), "id");
  // A piece or hero the player does not own is not asked for.
  if (ueid < 1 || heroId < 1) return;
  wearEquip(Dict{{"id", ueid}, {"rid", heroId}}, Value());
}

// Fills an empty slot only: if the selected hero already wears something on the piece's part, no
// request is made.
void CharactersPanel::addEquipWithItemID(std::int32_t ueid) {
  const Value piece = charactersStore().getPlayerEquipInfoById(ueid);
  const std::int32_t part = charactersIntOf(charactersEquipRow(charactersIntOf(piece, "eid")), "part");
  if (!piece.is_object() || !charactersValidPart(part)) return;
  const Value hero = charactersHero(id_select_);
  if (!hero.is_object() || charactersIntOf(hero, characterequipment::slotKey(part)) != 0) return;
  wearEquip(Dict{{"id", ueid}, {"rid", charactersIntOf(hero, "id")}}, Value());
}

// Asks for the top piece of the part for the selected hero, whether or not the slot is taken.
void CharactersPanel::addEquipWithPart(std::int32_t part) {
  const std::optional<EquipRecord> top = getUpEquipID(0, part);
  const Value hero = charactersHero(id_select_);
  if (!top || !hero.is_object()) return;
  const std::int32_t heroId = charactersIntOf(hero, "id");
  wearEquip(Dict{{"id", top->uid}, {"rid", heroId}},
            Value(Dict{{"target_id", heroId}, {"target_eq", top->uid}}));
}

// The common way out for wearing. The parameters are also passed as the callback's argument; the
// extra argument given here is not used.
void CharactersPanel::wearEquip(const Dict& params, const Value& /*arg*/) {
  if (isRequesting_) return;
  beginRequest();
  GameConnection::request("wearEq", params, this, VX_SEL(CharactersPanel::didEquip), params);
}

// In the reply, "id" is the piece now worn, "uid" the piece it replaced and "rid" the hero's
// record id. All three come from the server, not from what was asked.
void CharactersPanel::didEquip(const Value& reply, const Value& /*arg*/) {
  isReplyAwaited_ = false;
  const Value& d = platform::get(reply, "d");
  if (charactersReplySucceeded(reply) && d.is_object()) {
    GameConfigure& store = charactersStore();
    const std::int32_t on = charactersIntOf(d, "id");
    const std::int32_t off = charactersIntOf(d, "uid");
    const std::int32_t heroId = charactersIntOf(d, "rid");
    // The old piece comes off before the new one goes on, as both concern the same hero. An id
    // below 1 skips its step.
    if (off > 0) store.tackOffEquipmentWithID(off, heroId);
    if (on > 0) store.wearEquipment(heroId, on);
    charactersRefreshSuitOfHero(heroId);
  }
  // Done after a refusal too, because the end of the re-sort is what releases isRequesting_.
  updateChooseRoleEquipInfo();
  updateChangeEquip();
}

// ---- Moving strengthening levels.

void CharactersPanel::changeEquipWithNewItemID(std::int32_t newId, std::int32_t oldId) {
  if (isRequesting_ || newId < 1 || oldId < 1) return;
  GameConfigure& store = charactersStore();
  // Answers 0 for a piece the player does not own or one without a row; 0 is not a valid part, so
  // the check below turns it away.
  const auto partOf = [&store](std::int32_t id) -> std::int32_t {
    const Value piece = store.getPlayerEquipInfoById(id);
    if (!piece.is_object()) return 0;
    const Value row = charactersEquipRow(charactersIntOf(piece, "eid"));
    return row.is_object() ? charactersIntOf(row, "part") : 0;
  };
  const std::int32_t newPart = partOf(newId);
  const std::int32_t oldPart = partOf(oldId);
  const Value hero = charactersHero(id_select_);
  // Levels move only between pieces of one part: parts 3 and 3 pass, 3 and 4 do not.
  if (!charactersValidPart(newPart) || !charactersValidPart(oldPart) || newPart != oldPart ||
      !hero.is_object()) {
    return;
  }
  // The hero must be wearing something on that part, since the move ends with the new piece in
  // that slot.
  if (charactersIntOf(hero, characterequipment::slotKey(newPart)) == 0) return;
  const std::int32_t heroId = charactersIntOf(hero, "id");
  beginRequest();
  // "eid1" gives up its levels and "eid2" receives them. Despite the key names, both are ids of
  // the player's own pieces, not eids of equipment rows.
  GameConnection::request("eqMove", Dict{{"eid1", oldId}, {"eid2", newId}, {"rid", heroId}}, this,
                          VX_SEL(CharactersPanel::didEquipMove),
                          Dict{{"target_id", heroId}, {"part", newPart}, {"rid", heroId}});
}

void CharactersPanel::didEquipMove(const Value& reply, const Value& arg) {
  isReplyAwaited_ = false;
  const Value& d = platform::get(reply, "d");
  if (charactersReplySucceeded(reply) && d.is_object()) {
    const std::int32_t moved = charactersIntOf(d, "eid1");
    const std::int32_t worn = charactersIntOf(d, "eid2");
    // The hero the move was asked for, selected or not.
    const std::int32_t heroId = charactersIntOf(arg, "target_id");
    // All three ids are needed, as the steps below change both pieces and the hero; otherwise the
    // store stays untouched.
    if (heroId >= 1 && moved >= 1 && worn >= 1) {
      GameConfigure& store = charactersStore();
      store.updatePackage(d);
      store.moveLevelPlayerEquipmentEid1(moved, worn);
      store.tackOffEquipmentWithID(moved, heroId);
      store.wearEquipment(heroId, worn);
      charactersRefreshSuitOfHero(heroId);
    }
  }
  updateChooseRoleEquipInfo();
  updateChangeEquip();
}

void CharactersPanel::equipmentAskforMove(std::int32_t heroId, std::int32_t useId, std::int32_t targetId,
                                          std::int32_t part) {
  // A move between two given pieces. Unlike changeEquipWithNewItemID, it leaves checking their
  // parts to the caller.
  if (isRequesting_ || useId == 0 || targetId == 0) return;
  beginRequest();
  // Sent as text instead of a dictionary: hero 5 with pieces 12 and 30 gives
  // "rid::5|eid1::12|eid2::30".
  GameConnection::request(
      "eqMove",
      gameui::formatText(
          "rid::%d|eid1::%d|eid2::%d",
          {static_cast<long long>(heroId), static_cast<long long>(useId), static_cast<long long>(targetId)}),
      this, VX_SEL(CharactersPanel::didMove), Dict{{"id", heroId}, {"part", part}, {"rid", heroId}});
}

void CharactersPanel::didMove(const Value& reply, const Value& arg) {
  isReplyAwaited_ = false;
  const Value& d = platform::get(reply, "d");
  if (charactersReplySucceeded(reply) && d.is_object()) {
    GameConfigure& store = charactersStore();
    // Silver the reply does not state stays as it is.
    if (platform::get(d, "coin1").is_number()) store.updatePlayerMoney(charactersIntOf(d, "coin1"));
    const std::int32_t heroId = charactersIntOf(arg, "id");
    // The hero and the part come from the argument saved with the request, the two pieces from the
    // reply.
    store.movePlayerEquipment(charactersIntOf(d, "eid1"), charactersIntOf(d, "eid2"), heroId,
                              charactersIntOf(arg, "part"));
    // The bag is refreshed at once, ahead of the refresh that ends the re-sort.
    if (PackagePanel* bag = PackagePanel::share()) bag->updatePackagePanel();
    charactersRefreshSuitOfHero(heroId);
  }
  // Refused or not, the re-sort's end lets the next request go.
  updateChooseRoleEquipInfo();
  updateChangeEquip();
}

// ---- Taking off.

bool CharactersPanel::unSetupEquipmentInfo(std::int32_t roleId, const std::string& key) {
  // The result tells whether a request was really sent; vxTouchEnded hides the slot only on true.
  if (isRequesting_) return false;
  const Value hero = charactersHero(roleId);
  const std::int32_t worn = charactersIntOf(hero, key);
  const std::int32_t heroId = charactersIntOf(hero, "id");
  // Nothing worn there (or no such hero): nothing to ask for.
  if (worn < 1 || heroId < 1) return false;
  beginRequest();
  // The argument carries the hero twice: "rid" is the record id sent to the server, "roleId" the
  // role kind by which the reply handler updates the store.
  GameConnection::request(
      "tackOffEq",
      gameui::formatText("id::%i|rid::%i", {static_cast<long long>(worn), static_cast<long long>(heroId)}),
      this, VX_SEL(CharactersPanel::didunSetupEquipment),
      Dict{{"part", key}, {"rid", heroId}, {"id", worn}, {"roleId", roleId}});
  return true;
}

void CharactersPanel::didunSetupEquipment(const Value& reply, const Value& arg) {
  isReplyAwaited_ = false;
  if (charactersReplySucceeded(reply)) {
    const std::int32_t roleId = charactersIntOf(arg, "roleId");
    // Slot and hero are taken from the saved argument, so the right ones are changed even if
    // another hero has been selected meanwhile.
    charactersStore().tackOffEquipment(platform::stringValue(platform::get(arg, "part")), roleId);
    charactersRefreshSuit(roleId);
  } else {
    // The server's reason (a full bag among them) is said, not swallowed.
    const Value& code = platform::get(reply, "m");
    if (!code.is_null()) gameui::ShowItem::showErrorAct(code);
    // After a refused drag the icon, hidden when the piece was lifted, comes back on its slot.
    if (byCurrenDropTarger_) charactersShowSlotIcon(byCurrenDropTarger_, true);
  }
  updateChooseRoleEquipInfo();
  updateChangeEquip();
  // Released here rather than at the end of the re-sort. Until that end, isResorting_ still makes
  // charactersIsEquiping answer true.
  isRequesting_ = false;
}

// ---- Dragging a worn piece out of the panel.

void CharactersPanel::removeMoveTargetData() {
  // Returns the drag to its resting state from any stage, also when nothing is being dragged. The
  // icon is shown again before the slot pointer is dropped, as afterwards it could not be found.
  unschedule(VX_SEL(CharactersPanel::callBackDrop));
  if (currenDropTargerSpr_) currenDropTargerSpr_->removeFromParentAndCleanup(true);
  charactersShowSlotIcon(currenDropTarger_, true);
  currenDropTargerSpr_ = nullptr;
  currenDropTarger_ = nullptr;
  isDrop_ = false;
  isPackup_ = false;
}

bool CharactersPanel::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // Whatever an earlier touch left behind is cleared before this one is judged.
  removeMoveTargetData();
  if (!touch) return false;
  startPoint_ = touch->locationInGL();
  if (!isInLayerWithTouch(touch)) return false;
  gameui::Window* host = gameui::Window::existing();
  // Pieces can be dragged only while the bag window is open.
  if (host && host->isHasWindowByType(kPackageWindowType)) {
    if (PackagePanel* bag = PackagePanel::share()) bag->removeCurrenCardData();
    for (int tag = kFirstSlotTag; menu_ && tag < kFirstSlotTag + characterequipment::kPartCount; ++tag) {
      auto* slot = dynamic_cast<VxMenuItem*>(menu_->getChildByTag(tag));
      // A hidden slot has no piece to lift.
      if (!slot || !slot->visible()) continue;
      if (!charactersAreaHolds(slot->activeArea(), slot->convertTouchToNodeSpace(touch))) continue;
      // Stored in the panel's space now, because callBackDrop converts it from there to the
      // window.
      startPoint_ = convertTouchToNodeSpace(touch);
      currenDropTarger_ = slot;
      dropPart_ = tag - kFirstSlotTag + 1;
      isDrop_ = true;
      isPackup_ = false;
      // The press only marks the slot; the lift waits for the hold, so isDrop_ comes before
      // isPackup_.
      scheduleOnce(VX_SEL(CharactersPanel::callBackDrop), kCharactersHoldSeconds);
      return true;
    }
  }
  if (charactersTouchOnNode(aniView_.get(), touch) || charactersTouchOnNode(board_.get(), touch)) {
    checkShowChooseRoleAttribute();
    return false;
  }
  return true;
}

// Lifts the piece once the hold has lasted long enough. The picture is added to the window instead
// of the panel, so it can follow the finger outside.
void CharactersPanel::callBackDrop(float /*dt*/) {
  if (isRequesting_ || !isDrop_ || !currenDropTarger_) return;
  charactersShowSlotIcon(currenDropTarger_, false);
  if (currenDropTargerSpr_) {
    removeMoveTargetData();
    return;
  }
  Ref<VxNode> picture = getEquipIconSpriteWithRID(id_select_, dropPart_);
  gameui::Window* host = picture ? gameui::Window::shared() : nullptr;
  // Without a picture isPackup_ stays false, and the release merely puts the icon back.
  if (!picture || !host) return;
  // Panel space to world space to window space, since the picture's parent is the window.
  picture->setPosition(host->convertToNodeSpace(convertToWorldSpace(startPoint_)));
  picture->setScale(kCharactersDragScale);
  host->addChild(picture, kCharactersDragZ);
  currenDropTargerSpr_ = picture;
  isPackup_ = true;
  setOtherBtn(false);
}

void CharactersPanel::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  // Before the lift, movement changes nothing: a press that slides a little still counts as a
  // hold.
  if (!isDrop_ || !isPackup_ || !touch) return;
  if (message_ && message_->visible()) {
    message_->setVisible(false);
    message_->setTag(0);
  }
  if (currenDropTargerSpr_ && currenDropTargerSpr_->parent()) {
    currenDropTargerSpr_->setPosition(
        currenDropTargerSpr_->parent()->convertToNodeSpace(touch->locationInGL()));
  }
}

void CharactersPanel::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  // The bag test comes last because it shows a notice; a release inside the panel or without a
  // lifted piece must not trigger it.
  if (touch && !isInLayerWithTouch(touch) && isPackup_ && !checkPackageFull()) {
    VxNode* slot = currenDropTarger_;
    if (unSetupEquipmentInfo(id_select_, characterequipment::slotKey(dropPart_))) {
      // Remembered past the end of the drag, so that a refusal from the server can restore this
      // slot's icon.
      byCurrenDropTarger_ = dynamic_cast<VxMenuItemImage*>(slot);
      // Hidden until the re-sort after the reply shows the slot again.
      if (slot) slot->setVisible(false);
      // The upgrade buttons are not switched on here: showUpgradeButton enables each one that the
      // redraw after the re-sort shows.
      removeMoveTargetData();
      return;
    }
  }
  // Reached when the piece stays on: released inside, never lifted, bag full or no request sent.
  charactersShowSlotIcon(currenDropTarger_, true);
  removeMoveTargetData();
  setOtherBtn(true);
}

void CharactersPanel::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  // A cancelled touch puts the piece back, as a release inside the panel does.
  charactersShowSlotIcon(currenDropTarger_, true);
  removeMoveTargetData();
  setOtherBtn(true);
}
