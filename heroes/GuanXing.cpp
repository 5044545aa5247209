/*
 * Shows one hero of the team inside a ring of fate slots, beside a paged grid of the fates not
 * worn. Entering the stage builds the fixed parts once, then the hero column and an empty grid,
 * and schedules the first load. The two fate lists are built on a queue from a snapshot and come
 * back tagged with generation numbers, so a late answer cannot overwrite a newer one. A list that
 * arrives during a drag or a request is kept in waiting_ and applied afterwards. Picking another
 * hero rebuilds the worn list only.
 */
#include "heroes/GuanXing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "data/GameConfigure.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "heroes/GXCardLayer.h"
#include "items/Card.h"
#include "items/TextBox.h"
#include "items/cardDictionary.h"
#include "net/GameConnection.h"
#include "platform/foundation/DispatchQueue.h"
#include "ui/ClickAnimation.h"
#include "ui/FateIconViewerContent.h"
#include "ui/MessageBox.h"
#include "ui/RoleCard.h"
#include "ui/RoleViewerContent.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

constexpr const char* kGuanXingFont = "Verdana-Bold";
// Sine and cosine of 35 degrees, the angle by which the four upper and lower slots lean away from
// the vertical through the ring's centre.
constexpr float kGuanXingSin35 = 0.5735764f;
constexpr float kGuanXingCos35 = 0.8191520f;
// The phone's two buttons under the starfield and the grid.
constexpr float kPhoneButtonScale = 1.3f;

std::int32_t guanXingInt(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

Ref<VxMenuItemSprite> guanXingButton(const std::string& base, GuanXing* target, int tag) {
  Ref<VxSprite> normal = VxSprite::spriteWithFile(base + "_1.png");
  Ref<VxSprite> pressed = VxSprite::spriteWithFile(base + "_2.png");
  // A missing picture becomes an empty sprite, so the button still gets its tag and its callback.
  if (!normal) normal = VxSprite::node();
  if (!pressed) pressed = VxSprite::node();
  Ref<VxMenuItemSprite> item =
      VxMenuItemSprite::itemWithNormalSprite(normal, pressed, target, VX_SEL(GuanXing::menuCallbackBack));
  if (item) item->setTag(tag);
  return item;
}

}  // namespace

Ref<GuanXing> GuanXing::create() {
  Ref<GuanXing> window = makeNode<GuanXing>();
  if (window) window->setContentSize(VxDirector::sharedDirector()->winSize());
  return window;
}

GuanXing::GuanXing() = default;

GuanXing::~GuanXing() { GameConnection::freeRequest(this); }

// ---- Layout.

void GuanXing::fitStarButtonUnderSlots() {
  VxNode* field = getChildByTag(kHeroBackTag);
  VxNode* star = menu_ ? menu_->getChildByTag(kStarGazingTag) : nullptr;
  if (!field || !star || star->contentSize().height <= 0) return;
  // FLT_MAX stands for "no slot found"; the check after the loop then leaves the button as it is,
  // as it does when the lowest slot lies above the field's upper edge.
  float lowest = FLT_MAX;
  for (int tag = kFirstSlotTag; tag <= kLastSlotTag; ++tag) {
    if (VxNode* slot = getChildByTag(tag)) lowest = std::min(lowest, slot->boundingBox().origin.y);
  }
  const CGRect f = field->boundingBox();
  if (lowest == FLT_MAX || lowest > f.origin.y + f.size.height) return;
  // Inside the starfield, between its lower edge and the lowest slots, with a
  // little room from each: no larger than the phone's size, smaller when the
  // room asks for it.
  constexpr float kRoom = 2;
  const float bottom = f.origin.y + kRoom;
  const float top = lowest - kRoom;
  if (top <= bottom) return;
  // The button shrinks to the free band but never grows past 1.3. A band 20 points high and a
  // button 25 high give 0.8; a band 50 high would give 2, so 1.3 is used. The height is the
  // unscaled content height, so a scale set earlier does not count twice.
  star->setScale(std::min(kPhoneButtonScale, (top - bottom) / star->contentSize().height));
  star->setPosition(CGPoint{star->position().x, (bottom + top) / 2});
}

bool GuanXing::onPadLayout() const { return gameui::onPad(); }

CGPoint GuanXing::heroPoint() const {
  const CGSize size = contentSize();
  return onPadLayout() ? CGPoint{size.width / 2 - 90, size.height / 2 - 20}
                       : CGPoint{size.width / 2 - 60, size.height / 2 - 5};
}

CGPoint GuanXing::titlePoint() const {
  const CGSize size = contentSize();
  return onPadLayout() ? CGPoint{size.width / 2 - 300, size.height / 2 + 190}
                       : CGPoint{size.width / 2 - 180, size.height / 2 + 110};
}

CGPoint GuanXing::gridPoint() const {
  const CGSize size = contentSize();
  return onPadLayout() ? CGPoint{size.width / 2 + 260, size.height / 2 + 26}
                       : CGPoint{size.width / 2 + 145, size.height / 2 + 13};
}

CGPoint GuanXing::messagePoint() const {
  // Messages share the hero's x, so they stay centred over the figure on both layouts; only the
  // height is chosen apart.
  return CGPoint{heroPoint().x, contentSize().height / 2 + (onPadLayout() ? 100.0f : 50.0f)};
}

void GuanXing::onEnter() {
  WindowComponent::onEnter();
  // Set before the load is scheduled: receiveLists and applyWaitingLists drop or hold back their
  // work while this is false.
  onStage_ = true;
  const bool pad = onPadLayout();
  const CGSize size = contentSize();
  const CGPoint c{size.width / 2, size.height / 2};
  const CGPoint h = heroPoint();
  const CGPoint t = titlePoint();
  const CGPoint g = gridPoint();

  // Emptied first because getFateLevels skips every fid that already has a table; old rows would
  // otherwise stay.
  fate_level_.clear();
  getFateLevels();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  isTouch_ = false;
  isSend_ = false;

  // A window that enters again keeps what it built.
  if (!getChildByTag(kHeroBackTag)) {
    if (Ref<gameui::MessageBox> box =
            gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{83, 57, 32, 255})) {
      box->setContentSize(pad ? CGSize{719, 490} : CGSize{416, 270});
      box->setPosition(pad ? CGPoint{c.x - 310, c.y - 266} : CGPoint{c.x - 182.5f, c.y - 141});
      addChild(box, 0);
    }
    menu_ = VxMenu::node();
    if (menu_) {
      menu_->setIgnoreAnchorPointForPosition(true);
      menu_->setPosition(CGPoint{0, 0});
      addChild(menu_, 3);
    }
    Ref<VxSprite> back =
        VxSprite::spriteWithFile(pad ? "images/ui/panel/GXBack01.png" : "images/ui/wback/GXBack01.png");
    // This child's tag is the mark that the window has been built, so an empty sprite is added
    // even when the picture is missing. Without it a second entry would build everything again.
    if (!back) back = VxSprite::node();
    back->setPosition(h);
    addChild(back, 0, kHeroBackTag);

    const float buttonY = pad ? size.height / 2 - 240 : size.height / 2 - 125;
    const std::pair<const char*, int> buttons[] = {{"images/ui/button/bt_getxingchen", kStarGazingTag},
                                                   {"images/ui/button/bt_all_synthesize", kMergeAllTag}};
    for (const auto& [base, tag] : buttons) {
      Ref<VxMenuItemSprite> item = guanXingButton(base, this, tag);
      if (!item || !menu_) continue;
      // The pad's star reading button stands inside the starfield, clear of
      // its lower edge and under the lowest locks.
      const float y = pad && tag == kStarGazingTag ? buttonY + 25 : buttonY;
      item->setPosition(CGPoint{tag == kStarGazingTag ? h.x : g.x, y});
      if (!pad) item->setScale(kPhoneButtonScale);
      menu_->addChild(item);
    }

    // The hint stands in the dark field's upper-right corner, over the fate
    // grid: one line on a pad, two on a phone (where one line would run under
    // the fate-value bar or past the field).
    const CGPoint fieldCorner = pad ? CGPoint{c.x + 409, c.y + 224} : CGPoint{c.x + 233.5f, c.y + 129};
    // A phone's two lines part between the hint's clauses, after its comma,
    // rather than wherever the raised letters run out of room.
    std::string hint = gameui::localizedText("guanxing_info");
    if (!pad) {
      const std::size_t comma = hint.find("，");
      // The position found is a byte offset, so the comma's whole byte length is added before the
      // break goes in. A hint without this comma stays in one piece and the label's 136-point
      // width wraps it.
      if (comma != std::string::npos) hint.insert(comma + std::string_view("，").size(), "\n");
    }
    const Ref<VxLabelTTF> info = pad ? VxLabelTTF::labelWithString(hint, kGuanXingFont, 14)
                                     : VxLabelTTF::labelWithString(hint, kGuanXingFont, 9, CGSize{136, 28},
                                                                   kVxAlignRight, kVxAlignTop);
    if (info) {
      info->setAnchorPoint(CGPoint{1, 1});
      info->setPosition(CGPoint{fieldCorner.x - (pad ? 10.0f : 5.0f), fieldCorner.y - (pad ? 8.0f : 2.0f)});
      addChild(info, 20);
    }

    const auto levels = fateLevelSetting();
    const std::int32_t playerLevel = GameConfigure::shared().getPlayerLevel();
    for (int tag = kFirstSlotTag; tag <= kLastSlotTag; ++tag) {
      Ref<Card> slot = Card::node();
      slot->setAnchorPoint(CGPoint{0.5f, 0.5f});
      slot->setPosition(getFatePositionWithTag(tag));
      if (!pad) slot->setScale(1.06f);
      addChild(slot, 3, tag);
      // The tag is turned into a slot number counted from 1, as isSlotOpen takes it: the first
      // slot tag gives 1. A closed slot is passed over later when the hero's fates are filled in.
      if (!fates::isSlotOpen(levels, playerLevel, tag - kFirstSlotTag + 1)) slot->setItemClose(true);
    }
    // Runs after the loop because it measures the slots' boxes, and after the menu has its buttons
    // because it looks the star button up there.
    if (!pad) fitStarButtonUnderSlots();

    Ref<VxSprite> title = VxSprite::spriteWithFile("images/ui/panel/t30.png");
    if (title) {
      title->setAnchorPoint(CGPoint{0, 0.5f});
      title->setPosition(t);
      addChild(title, 3);
    }
    float iconWidth = 0;
    if (Ref<VxSprite> icon = VxSprite::spriteWithFile("images/ui/panel/icon_guanxing.png")) {
      icon->setAnchorPoint(CGPoint{0, 0.5f});
      icon->setPosition(CGPoint{t.x - (pad ? 2.0f : 1.0f), t.y});
      iconWidth = icon->contentSize().width;
      addChild(icon, 3);
    }
    // Created empty; updateFateForceWithRoleID finds it by its tag and writes the text once a hero
    // is chosen.
    if (Ref<VxLabelTTF> value = VxLabelTTF::labelWithString("", kGuanXingFont, pad ? 14 : 9)) {
      value->setAnchorPoint(CGPoint{0, 0.5f});
      value->setColor(_vxColor3B{240, 236, 220});
      value->setPosition(CGPoint{t.x + iconWidth - (pad ? 5.0f : 2.0f), t.y});
      addChild(value, 3, kValueLabelTag);
    }
  }

  // The order matters: reload picks the hero and sets cardRoleRID_, which the value label reads
  // next. initFatePackage then puts up an empty grid, so the window has one until the delayed load
  // answers.
  reload();
  updateFateForceWithRoleID(cardRoleRID_);
  initFatePackage();
  tagetCard_.reset();
  usedFateArray_.clear();
  unUsedFateArray_.clear();
  scheduleOnce(VX_SEL(GuanXing::loadFateList), kFirstLoadDelay);
  // The introduction points at a card of the empty grid just made. When the filled grid replaces
  // it, updateFatePackage points the step at a card of the new one.
  if (GXCardLayer* layer = grid()) {
    const std::vector<Card*> all = layer->getLayerItemArray();
    // The finger drags the card to slot 1, where the next step points.
    if (Intro* intro = Intro::existing(); intro && !all.empty()) {
      if (Card* slot = getPartCard(1)) {
        intro->runIntroDrag(all.front(), slot, kIntroGridStep);
      } else {
        intro->runIntroTager(all.front(), kIntroGridStep);
      }
    }
  }
}

void GuanXing::onExit() {
  onStage_ = false;
  // A preselected hero counts for one stay on the stage only; the next entry starts with the first
  // team member unless a new one is set.
  preselectedRid_ = 0;
  stopHoldTimer();
  fate_level_.clear();
  usedFateArray_.clear();
  unUsedFateArray_.clear();
  // Dropped before the flags below are cleared, so no list held back during this stay can be
  // applied in a later one.
  waiting_.reset();
  // A build still on its way finds a newer generation and is dropped.
  ++usedGeneration_;
  ++unusedGeneration_;
  touchCard_ = nullptr;
  startTouch_ = nullptr;
  GameConnection::freeRequest(this);
  // Written directly and not through setIsSend, which would try to apply waiting lists to a window
  // that is leaving.
  isSend_ = false;
  setTouchEnabled(false);
  WindowComponent::onExit();
}

void GuanXing::closeWindow() {
  WindowComponent::closeWindow();
  // The running introduction is stopped only from step 18 on; an earlier step goes on after the
  // window closes. Asking for an existing one first avoids touching the step when there is no
  // introduction.
  if (Intro::existing() && Intro::getCurrenStep() >= 18) Intro::stopAll();
}

// ---- Hero list.

void GuanXing::reload() {
  // The old column is removed whole, since the team may differ from the one it was built for.
  if (cards_) {
    cards_->removeFromParentAndCleanup(true);
    cards_ = nullptr;
  }
  const bool pad = onPadLayout();
  cards_ = VxLayerList::listWith(VxLayerList::kColumn, CGPoint{0, 0}, pad ? 5.0f : 2.5f, pad ? 4.0f : 2.0f);
  if (!cards_) return;
  cards_->setIsDownward(true);
  cards_->setDelegate(this);
  const std::vector<std::int32_t> team = GameConfigure::shared().getTeamMember();
  gameui::RoleCard* selected = nullptr;
  gameui::RoleCard* first = nullptr;
  for (std::int32_t rid : team) {
    Ref<gameui::RoleCard> card = gameui::RoleCard::create(2);
    if (!card) continue;
    card->initFormID(rid);
    cards_->addChild(card);
    // Both candidates are noted while the column fills: the first card made, and the first one
    // whose rid equals a preselected id above 0.
    if (!first) first = card.get();
    if (!selected && preselectedRid_ > 0 && rid == preselectedRid_) selected = card.get();
  }
  const CGSize size = contentSize();
  // Read after the cards are in, because the column's height depends on them. Taking it off the y
  // below keeps the sum of position and height the same for any team size: on the pad, a height of
  // 300 gives the centre minus 75, and 300 more is again the centre plus 225.
  const float height = cards_->contentSize().height;
  // On the pad the column keeps the selected card's rim (2.8 points past the
  // card) clear of the field.
  cards_->setPosition(pad ? CGPoint{size.width / 2 - 408, size.height / 2 + 225 - height}
                          : CGPoint{size.width / 2 - 232.5f, size.height / 2 + 128 - height});
  addChild(cards_, 1);
  // The list forgets its delegate when it enters the stage again.
  cards_->setDelegate(this);
  // A preselected hero found in the team wins. With no preselection the first card is marked. A
  // preselected hero who is not in the team also falls back to the first card, but through the
  // list's setSelected. With no cards at all cardRoleRID_ keeps its former value.
  if (selected) {
    selected->setIsSelect(true);
    cardRoleRID_ = selected->RoleID();
  } else if (first && preselectedRid_ <= 0) {
    first->setIsSelect(true);
    cardRoleRID_ = first->RoleID();
  } else if (first) {
    cards_->setSelected(first);
    cardRoleRID_ = first->RoleID();
  }
}

void GuanXing::selectedEvent(VxLayerList* /*list*/, VxListItem* item) {
  auto* card = dynamic_cast<gameui::RoleCard*>(item);
  if (!card) return;
  // The id is stored first, because the list build answers later and applyLists then draws
  // whichever hero cardRoleRID_ names. The value label needs no build and changes at once; the
  // grid of unworn fates does not depend on the hero and is left alone.
  cardRoleRID_ = card->RoleID();
  updateFateForceWithRoleID(cardRoleRID_);
  loadUsedFateList();
}

// ---- Slots.

CGPoint GuanXing::getFatePositionWithTag(int tag) const {
  const CGPoint h = heroPoint();
  const bool pad = onPadLayout();
  // A phone's ring is centred slightly off the hero's point, half a point left and 2.7 up, while
  // the pad uses the point itself.
  const CGPoint centre = pad ? h : CGPoint{h.x - 0.5f, h.y + 2.7f};
  const float r = pad ? 150.0f : 81.25f;
  const float s = kGuanXingSin35;
  const float k = kGuanXingCos35;
  // The six slots run clockwise from the upper left. With the pad's radius of 150, tag 126 lies
  // about 86 left and 123 up from the centre, and tag 128 lies 150 to the right. Any other tag
  // gets the centre.
  switch (tag) {
    case 126:
      return CGPoint{centre.x - r * s, centre.y + r * k};
    case 127:
      return CGPoint{centre.x + r * s, centre.y + r * k};
    case 128:
      return CGPoint{centre.x + r, centre.y};
    case 129:
      return CGPoint{centre.x + r * s, centre.y - r * k};
    case 130:
      return CGPoint{centre.x - r * s, centre.y - r * k};
    case 131:
      return CGPoint{centre.x - r, centre.y};
    default:
      return centre;
  }
}

std::string GuanXing::settingText(std::string_view key) const {
  const auto& setting = GameConfigure::shared().staticRows().setting;
  // Without a setting table the text is empty, and the caller's parser has to cope with that.
  return setting ? platform::stringValue(setting(key)) : std::string();
}

std::optional<std::array<std::int32_t, fates::kSlotCount>> GuanXing::fateLevelSetting() const {
  return fates::parseFateLevels(settingText("fateLevels"));
}

bool GuanXing::checkIsOpenWithTag(int tag) const {
  return fates::isSlotOpen(fateLevelSetting(), GameConfigure::shared().getPlayerLevel(),
                           tag - kFirstSlotTag + 1);
}

Card* GuanXing::getPartCard(int n) const {
  // Slots are counted from 1 here, while tags start at kFirstSlotTag. Callers must check for null:
  // it is returned for a number out of range and for a slot that has not been added yet.
  if (n < 1 || n > fates::kSlotCount) return nullptr;
  return dynamic_cast<Card*>(getChildByTag(kFirstSlotTag + n - 1));
}

// ---- The fate lists.

fates::FateListSnapshot GuanXing::takeFateSnapshot() {
  GameConfigure& store = GameConfigure::shared();
  // Everything the build reads is gathered here, before the job is queued, so the job works from
  // the snapshot and does not ask the store itself.
  return fates::FateListSnapshot{fates::fateRecordsOf(store.storedPlayerFateList()), store.staticRows().fate};
}

void GuanXing::loadFateList(float /*dt*/) { startBuild(true, true); }
void GuanXing::loadUsedFateList() { startBuild(true, false); }
void GuanXing::loadUnUsedFateList() { startBuild(false, true); }

void GuanXing::startBuild(bool used, bool unused) {
  BuiltLists ask;
  // Each request takes a new number and 0 means "not asked for". If request 5 for the worn list is
  // still running when request 6 is made, the answer tagged 5 no longer matches usedGeneration_
  // and is ignored. The two lists count separately, so renewing one does not cancel the other.
  if (used) ask.usedGeneration = ++usedGeneration_;
  if (unused) ask.unusedGeneration = ++unusedGeneration_;
  if (!fateQueue_) fateQueue_ = make<platform::DispatchQueue>("GuanXing.fates");
  fates::FateListSnapshot snapshot = takeFateSnapshot();
  // The answer holds the window weakly: a build under way does not keep a closed window alive, and
  // its result is dropped when the window is gone.
  platform::WeakRef<GuanXing> self(this);
  fateQueue_->async(
      [snapshot = std::move(snapshot), ask]() mutable {
        // The same numbers tell the build which lists to make, and they travel back with the
        // result so that it can be matched.
        ask.lists = fates::buildFateLists(snapshot, ask.usedGeneration != 0, ask.unusedGeneration != 0);
        return ask;
      },
      [self](BuiltLists built) {
        if (Ref<GuanXing> window = self.lock()) {
          window->receiveLists(built.usedGeneration, built.unusedGeneration, std::move(built.lists));
        }
      });
}

void GuanXing::receiveLists(std::uint64_t usedGeneration, std::uint64_t unusedGeneration,
                            fates::FateLists lists) {
  // A window off the stage takes no lists; its next entry schedules a fresh load.
  if (!onStage_) return;
  BuiltLists built{usedGeneration, unusedGeneration, std::move(lists)};
  // Only the newest build of each list counts.
  if (built.usedGeneration != usedGeneration_) built.usedGeneration = 0;
  if (built.unusedGeneration != unusedGeneration_) built.unusedGeneration = 0;
  if (built.usedGeneration == 0 && built.unusedGeneration == 0) return;
  // Applying the lists replaces the grid and refills the slots, which would take away the card
  // under the finger or change the cards a request is about.
  if (touchCard_ || isSend_) {
    // It waits for the drag or the request to end, merged with any other
    // build that waits.
    if (!waiting_) waiting_ = BuiltLists{};
    // Only the list that came with this answer is replaced. A worn list arriving after a waiting
    // unworn one joins it, and a second worn list takes the place of the first.
    if (built.usedGeneration) {
      waiting_->usedGeneration = built.usedGeneration;
      waiting_->lists.used = std::move(built.lists.used);
    }
    if (built.unusedGeneration) {
      waiting_->unusedGeneration = built.unusedGeneration;
      waiting_->lists.unused = std::move(built.lists.unused);
    }
    return;
  }
  applyLists(built);
}

void GuanXing::applyWaitingLists() {
  if (!waiting_ || touchCard_ || isSend_ || !onStage_) return;
  // Taken out and cleared before it is applied, so the same lists cannot be applied twice.
  BuiltLists built = std::move(*waiting_);
  waiting_.reset();
  // Checked a second time because a newer build may have been asked for while this one waited. Its
  // old list is then skipped and the newer answer brings the right one.
  if (built.usedGeneration != usedGeneration_) built.usedGeneration = 0;
  if (built.unusedGeneration != unusedGeneration_) built.unusedGeneration = 0;
  applyLists(built);
}

void GuanXing::applyLists(const BuiltLists& built) {
  // Both members are stored before anything is drawn, and the drawing reads the stored lists. A
  // generation of 0 leaves that list and its part of the window as they are.
  if (built.usedGeneration) usedFateArray_ = built.lists.used;
  if (built.unusedGeneration) unUsedFateArray_ = built.lists.unused;
  if (built.usedGeneration) updateRoleInfoWithID(cardRoleRID_, &usedFateArray_);
  if (built.unusedGeneration) updateFatePackage(&unUsedFateArray_);
}

void GuanXing::setIsSend(bool on) {
  isSend_ = on;
  // The flag is cleared first, since applyWaitingLists refuses to run while it is set. A drag
  // still going on holds the lists back further.
  if (!on) applyWaitingLists();
}

void GuanXing::updateRoleInfoWithID(std::int32_t rid, const List* fateArray) {
  if (rid <= 0 || !fateArray) return;
  cardRoleRID_ = rid;
  GameConfigure& store = GameConfigure::shared();
  const Value hero = store.getPlayerRoleFromListById(rid);
  if (!hero.is_object()) return;
  cardRoleID_ = guanXingInt(hero, "id");
  const bool pad = onPadLayout();
  const CGPoint h = heroPoint();

  // Formation and figure are removed by tag and made anew on each call, so calling this again for
  // the same hero does not stack them.
  removeChildByTag(kFormationTag, true);
  if (Ref<gameui::ClickAnimation> formation = gameui::ClickAnimation::showInLayer(
          this, 2, kFormationTag, nullptr, CGPoint{h.x, h.y - (pad ? 50.0f : 25.0f)},
          "images/animations/phalanx/1/", true)) {
    formation->setAnchorPoint(CGPoint{0.5f, 0.5f});
  }
  removeChildByTag(kFigureTag, true);
  if (Ref<gameui::RoleViewerContent> figure = gameui::RoleViewerContent::node()) {
    figure->setDir(1);
    figure->loadTargetRole(rid);
    figure->setPosition(CGPoint{h.x, h.y - (pad ? 40.0f : 20.0f)});
    addChild(figure, 2, kFigureTag);
  }

  const auto& fateRow = store.staticRows().fate;
  for (int n = 1; n <= fates::kSlotCount; ++n) {
    Card* slot = getPartCard(n);
    if (!slot || slot->itemClose()) continue;
    // Emptied before the lookup, so a slot whose fate was taken off, or whose id is not in the
    // list, ends up empty and does not keep the previous hero's card.
    slot->removeItem();
    // Slot n reads the hero's field "fate" plus n, so slot 3 reads "fate3". A value of 0 or less
    // means nothing is worn there.
    const std::int32_t id = guanXingInt(hero, "fate" + std::to_string(n));
    if (id <= 0) continue;
    for (const Value& entry : *fateArray) {
      if (guanXingInt(entry, carddict::kId) != id) continue;
      Dict dict = platform::dictValue(entry);
      const Value row = fateRow ? fateRow(guanXingInt(entry, carddict::kBaseId)) : Value();
      // The quality comes from the static row of the fate's base id and replaces whatever the
      // record held. It is written into dict, the one handed to the slot.
      dict[carddict::kQuality] = guanXingInt(row, "quality");
      slot->changeItemWithDict(dict);
      slot->setItemUsed(true);
      break;
    }
  }
}

GXCardLayer* GuanXing::grid() const { return dynamic_cast<GXCardLayer*>(getChildByTag(kGridTag)); }

VxNode* GuanXing::floatingIcon() const { return getChildByTag(kFloatingIconTag); }

void GuanXing::placeGrid() {
  GXCardLayer* layer = grid();
  if (!layer) return;
  const CGRect cut = layer->cutRect();
  const CGPoint g = gridPoint();
  // Puts the middle of the grid's window on the grid point: a window of 200 by 100 and a point of
  // (600, 400) give (500, 350). Run it after the grid is loaded or its pages change, since it
  // reads cutRect. A new grid also gets its target here.
  layer->setPosition(CGPoint{g.x - cut.size.width / 2, g.y - cut.size.height / 2});
  layer->setTarget(this);
}

void GuanXing::initFatePackage() {
  // Removed by tag first, so that grid() cannot find an older layer under the same tag.
  removeChildByTag(kGridTag, true);
  Ref<GXCardLayer> layer = GXCardLayer::create();
  if (!layer) return;
  addChild(layer, 1, kGridTag);
  layer->setCapacity(0);
  layer->reload();
  placeGrid();
}

void GuanXing::updateFatePackage(const List* cardsList) {
  if (!cardsList) return;
  removeChildByTag(kGridTag, true);
  Ref<GXCardLayer> layer = GXCardLayer::create();
  if (!layer) return;
  addChild(layer, 1, kGridTag);
  // The capacity is the number of entries, capped so that the conversion to 32 bits cannot
  // overflow. It is set before reload, and the cards are added only afterwards. An empty list
  // still gives a grid, just without items.
  layer->setCapacity(static_cast<std::int32_t>(std::min<std::size_t>(cardsList->size(), INT32_MAX)));
  layer->reload();
  for (const Value& dict : *cardsList) {
    if (dict.is_object()) layer->addItemWithDict(dict.get_object());
  }
  placeGrid();
  // The cards the grid step pointed at are gone with the old grid: it
  // points at the new grid's first card, its finger going to slot 1.
  if (Intro::readCurrenStep() == kIntroGridStep) {
    const std::vector<Card*> all = layer->getLayerItemArray();
    Card* slot = getPartCard(1);
    if (!all.empty() && slot) Intro::share()->runIntroDrag(all.front(), slot, kIntroGridStep);
  }
}

Card* GuanXing::getNoItemCard() {
  GXCardLayer* layer = grid();
  if (!layer) return nullptr;
  // The first card without an item is enough; the grid grows only when every card holds one.
  for (Card* card : layer->getLayerItemArray()) {
    if (!card->isOwnItem()) return card;
  }
  // The items are saved before the pages are laid out again and put back afterwards. With two full
  // pages the grid is set up with three, filled from the saved list, and the search below then
  // finds a free card. unUsedFateArray_ is overwritten with what the grid held, so it matches the
  // screen.
  unUsedFateArray_ = getDictArrayWithArray(layer->getLayerItemArray());
  layer->initPageWithCount(layer->getPagesCount() + 1);
  for (const Value& dict : unUsedFateArray_) {
    if (dict.is_object()) layer->addItemWithDict(dict.get_object());
  }
  placeGrid();
  for (Card* card : layer->getLayerItemArray()) {
    if (!card->isOwnItem()) return card;
  }
  return nullptr;
}

List GuanXing::getDictArrayWithArray(const std::vector<Card*>& all) {
  List out;
  out.reserve(all.size());
  for (Card* card : all) {
    if (card) out.push_back(card->getCardDict());
  }
  return out;
}

// ---- Levels, value and kinds.

void GuanXing::getFateLevels() {
  GameConfigure& store = GameConfigure::shared();
  const auto& levelRows = store.staticRows().fateLevel;
  if (!levelRows) return;
  for (const Value& record : store.getPlayerFateList()) {
    const std::int32_t fid = guanXingInt(record, "fid");
    const std::string key = std::to_string(fid);
    // Several owned fates may share a fid; its table is built once. Rows are kept under text keys,
    // so level 3 of fid 12 is found at "12" and then "3". A level without a row leaves a gap, and
    // a fid without any rows gets no table.
    if (fate_level_.contains(key)) continue;
    Dict table;
    for (std::int32_t level = 1; level <= fates::kMaxFateLevel; ++level) {
      Value row = levelRows(fid, level);
      if (row.is_object()) table[std::to_string(level)] = std::move(row);
    }
    if (!table.empty()) fate_level_[key] = std::move(table);
  }
}

Value GuanXing::getFateWithFid(std::int32_t fid, std::int32_t level) const {
  const Value& table = platform::get(fate_level_, std::to_string(fid));
  const Value& row = platform::get(table, std::to_string(level));
  // An unknown fid or level yields an empty Value, so callers test for an object before they rely
  // on the fields.
  return row.is_object() ? row : Value();
}

std::int64_t GuanXing::getFateMaxExpWithFid(std::int32_t fid) const {
  return fates::fateMaxExp(platform::get(fate_level_, std::to_string(fid)));
}

std::int32_t GuanXing::getFateLevelWithFid(std::int32_t fid, std::int64_t exp) const {
  // Reads the static rows directly, so it also works for a fid that has no table in fate_level_.
  return fates::fateLevelForExp(GameConfigure::shared().staticRows().fateLevel, fid, exp);
}

std::int64_t GuanXing::getFateValueWithRID(std::int32_t rid) const {
  GameConfigure& store = GameConfigure::shared();
  // The lookup turns a worn fate's id into its "exp"; how the values make up the hero's total is
  // left to fates::fateValue.
  return fates::fateValue(store.getPlayerRoleFromListById(rid), [&store](std::int32_t id) -> std::int64_t {
    return platform::int64Value(platform::get(store.getPlayerFateInfoById(id), "exp"));
  });
}

void GuanXing::updateFateForceWithRoleID(std::int32_t rid) {
  auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(kValueLabelTag));
  if (!label) return;
  label->setString(
      gameui::localizedFormat("guanxing_fate", {static_cast<long long>(getFateValueWithRID(rid))}));
}

bool GuanXing::isEXPFateWithItemID(std::int32_t fateId) const {
  GameConfigure& store = GameConfigure::shared();
  const Value fate = store.getPlayerFateInfoById(fateId);
  // Both conditions are needed: the fate has the experience fid, and the static table holds no row
  // for it at its level. With a row the answer is false. When the level table itself is not there,
  // the fid alone decides.
  if (!fate.is_object() || guanXingInt(fate, "fid") != fates::kExpFateFid) return false;
  const auto& levelRows = store.staticRows().fateLevel;
  return !levelRows || !levelRows(fates::kExpFateFid, guanXingInt(fate, "level")).is_object();
}

fates::FateKindMask GuanXing::kindMaskOf(std::int32_t fid, std::int32_t level) const {
  // The column list is made on the first call and shared from then on.
  static const std::vector<std::string> columns = fates::fateKindColumns();
  return fates::fateKindMask(getFateWithFid(fid, level), columns);
}

bool GuanXing::isEqualFateWithCard(Card* card, Card* otherCard) const {
  if (!card || !otherCard) return false;
  // The same base id counts as equal at once, whatever the levels. Only different fates are
  // compared by kind, each at its own level, since the row behind the mask is chosen by level.
  if (card->getBaseID() == otherCard->getBaseID()) return true;
  return fates::sameFateKind(kindMaskOf(card->getBaseID(), card->itemLevel()),
                             kindMaskOf(otherCard->getBaseID(), otherCard->itemLevel()));
}

std::vector<fates::FateKindMask> GuanXing::gridKindMasks() const {
  std::vector<fates::FateKindMask> masks;
  GXCardLayer* layer = grid();
  if (!layer) return masks;
  const std::vector<Card*> all = layer->getLayerItemArray();
  masks.reserve(all.size());
  for (Card* card : all) {
    // A card without an item adds an empty mask and is not skipped, so mask i always belongs to
    // card i of the grid.
    masks.push_back(card->isOwnItem() ? kindMaskOf(card->getBaseID(), card->itemLevel())
                                      : fates::FateKindMask{});
  }
  return masks;
}

bool GuanXing::isCouldWearFateWithCard(Card* card) const {
  if (!card) return false;
  for (int n = 1; n <= fates::kSlotCount; ++n) {
    Card* slot = getPartCard(n);
    // One worn fate of the same base id or kind is enough to refuse the card. Empty slots do not
    // count.
    if (slot && slot->isOwnItem() && isEqualFateWithCard(card, slot)) return false;
  }
  return true;
}

bool GuanXing::checkWearFate() const {
  // Needs a dragged card with a real item id; experience fates cannot be worn.
  if (!touchCard_ || touchCard_->getItemID() < 1) return false;
  return !isEXPFateWithItemID(touchCard_->getItemID());
}

// ---- Messages, detail box, question, buttons.

void GuanXing::showMessageWithCard(Card* card) {
  if (!card) return;
  // An open detail box is reused and filled anew. The question dialog sits under the same tag but
  // is not a TextBox, so the cast gives null for it and the next check leaves it in place.
  Ref<TextBox> box(dynamic_cast<TextBox*>(getChildByTag(kBoxTag)));
  if (!box) {
    // The question may hold the place: no box then.
    if (getChildByTag(kBoxTag)) return;
    box = TextBox::node();
    if (!box) return;
    addChild(box, kBoxZ, kBoxTag);
  }
  box->setMessageBoxWith(card->getItemType(), card->getItemID(), card->itemCount());
  if (!onPadLayout()) box->setScale(0.5f);
  const CGSize size = contentSize();
  const CGSize boxSize = box->contentSize();
  const float scale = box->scale();
  // The content size ignores the scale, so it is multiplied in: a box 400 wide at 0.5 is drawn 200
  // wide and starts 100 left of the middle.
  box->setPosition(
      CGPoint{size.width / 2 - boxSize.width * scale / 2, size.height / 2 - boxSize.height * scale / 2});
}

void GuanXing::showFloatingLabel(const std::string& text, float size, float phoneScale) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kGuanXingFont, size);
  if (!label) return;
  const CGPoint at = messagePoint();
  if (Ref<VxSprite> shown =
          gameui::ClickAnimation::showSpriteInLayer(this, kMessageZ, nullptr, at, at, label, false)) {
    // The extra scale applies on a phone only and is set on the sprite that was shown; a scale of
    // 1 changes nothing.
    if (!onPadLayout() && phoneScale != 1) shown->setScale(phoneScale);
  }
}

void GuanXing::showTextWithString(const std::optional<std::string>& text) {
  if (!text) return;
  showFloatingLabel(*text, onPadLayout() ? 26 : 13);
}

void GuanXing::addDialogWithTaget(int kind, const std::optional<std::string>& text) {
  if (kind != kDialogMerge && kind != kDialogMergeAll && kind != kDialogTakeOff) return;
  // The dialog and the detail box share one tag, so no question is asked while either is open, and
  // bottonNoBackCall can remove it by that tag.
  if (!text || getChildByTag(kBoxTag)) return;
  Ref<gameui::CFDialog> dialog = gameui::CFDialog::create(this, 1);
  if (!dialog) return;
  const bool pad = onPadLayout();
  const CGSize dialogSize = dialog->contentSize();
  // A phone halves the text's sizes and may shrink the window to its screen:
  // every size is raised to what shows at a readable size there (given in
  // pad points, halved by the string sprite as the others are).
  int least = 0;
  if (!pad) {
    float drawn = 1;
    // Multiplies the scales of this window and all its parents to learn how large a point is
    // really drawn. Absolute values keep a mirrored parent from making the result negative. The
    // size found is rounded up and doubled, since the string sprite halves it: 16.4 becomes 17 and
    // then 34.
    for (VxNode* node = this; node; node = node->parent()) drawn *= std::fabs(node->scaleY());
    least = 2 * static_cast<int>(std::ceil(VxLabelTTF::leastReadableFontSize(drawn)));
  }
  if (Ref<gameui::StringSprite> words = gameui::StringSprite::create(
          *text, std::string(kGuanXingFont), std::string("ffffff"), CGSize{492, 92}, 18, 26, false, least)) {
    words->setIsWrapping(true);
    words->parse();
    words->setAnchorPoint(CGPoint{0.5f, 0.5f});
    // Given in pad points: the string sprite halves its sizes on the phone itself.
    words->setPosition(CGPoint{dialogSize.width / 2, dialogSize.height / 2 + (pad ? 20.0f : 10.0f)});
    dialog->addChild(words, 1);
  }
  // The kind decides only what the OK button calls. The check at the top lets just three kinds
  // through, so the last branch is the take-off question.
  VxMenuItem::Action confirm = kind == kDialogMerge      ? VX_SEL(GuanXing::systhesizeBottonYesBackCall)
                               : kind == kDialogMergeAll ? VX_SEL(GuanXing::onekeySynthesizeFateBackCall)
                                                         : VX_SEL(GuanXing::unUsedBottonYesBackCall);
  auto button = [&](const std::string& base, VxMenuItem::Action call, CGPoint padAt, CGPoint phoneAt) {
    Ref<VxSprite> normal = VxSprite::spriteWithFile(base + "_1.png");
    Ref<VxSprite> pressed = VxSprite::spriteWithFile(base + "_2.png");
    Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(
        normal ? normal : VxSprite::node(), pressed ? pressed : VxSprite::node(), this, call);
    if (!item) return;
    item->setAnchorPoint(CGPoint{0, 0.5f});
    item->setPosition(pad ? padAt : phoneAt);
    if (!pad) item->setScale(1.3f);
    if (VxMenu* dialogMenu = dialog->menu()) dialogMenu->addChild(item, 1);
  };
  button("images/ui/button/bt_ok", confirm, CGPoint{96, 50}, CGPoint{48, 25});
  button("images/ui/button/bt_cancel", VX_SEL(GuanXing::bottonNoBackCall), CGPoint{340, 50},
         CGPoint{170, 25});
  const CGSize size = contentSize();
  dialog->setPosition(
      CGPoint{size.width / 2 - dialogSize.width / 2, size.height / 2 - dialogSize.height / 2});
  addChild(dialog, kDialogZ, kBoxTag);
}

void GuanXing::bottonNoBackCall(platform::Object* /*sender*/) {
  removeChildByTag(kBoxTag, true);
  // The dragged card is made visible again while touchCard_ still names it;
  // changeTouchGXCard(nullptr) comes last for that reason.
  if (touchCard_) touchCard_->setItemVisible(true);
  changeTouchGXCard(nullptr);
}

void GuanXing::menuCallbackBack(platform::Object* item) {
  // Both buttons wait for the drag to end: merging or leaving for the other window would pull the
  // grid away from under the dragged card.
  if (isTouch_ || touchCard_) return;
  auto* node = dynamic_cast<VxNode*>(item);
  if (!node) return;
  if (node->tag() == kMergeAllTag) {
    onekeySynthesizeFate();
  } else if (node->tag() == kStarGazingTag) {
    // The introduction moves on before the star-gazing window is opened, so its pointer to this
    // button is taken down first. Without a shared host window the step still advances but nothing
    // opens.
    Intro::share()->removeCurrenTipsAndNextStep(kIntroStarStep);
    if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kStarGazingWindowType);
  }
}
