/*
 * Lets the player pick a fish from paged cells and trade it for the contents of a box. onEnter
 * builds the stacks, then the pages, the box, the titles and the glows, each step using what the
 * one before it left. After that a touch leads to useFishItem, the box button to openBox, the
 * reply to didUseFish and a timer to showBoxClose. The steps share playerItemId_ (the stack in the
 * slot, 0 for none), lockUse_ and boxState_. Counts in the cells are changed on screen first; the
 * player's record changes only with the reply.
 */
#include "minigames/FishReward.h"

#include <algorithm>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "minigames/FishItem.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/ShowItem.h"
#include "ui/VxPanelPage.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"

namespace {

constexpr _vxColor4B kFishRewardBorder{83, 57, 32, 255};
// The pad's tank and list stand on the window frame's foot (its rim, wood and
// gold line, 30 points as on every side) with the 8-point margin its sides
// keep.
constexpr float kPadContentY = 38;
constexpr int kFishRewardGlowOverZ = 15;
constexpr int kFishRewardGlowUnderZ = 5;
constexpr int kFishRewardBoxZ = 10;
constexpr int kTitleZ = 20;

std::int64_t fishRewardInt(const platform::Value& v, std::string_view key) {
  return platform::int64Value(platform::get(v, key));
}

}  // namespace

// Covers a window destroyed without onExit: a reply must not find a dead target.
FishReward::~FishReward() { GameConnection::freeRequest(this); }

// Runs before any cell is placed, since initFishItem and initScrollPanel read these values. The
// cell step serves both ways: on the pad three columns of 92 fill the page width of 276, and the
// four rows stand at 320, 228, 136 and 44.
void FishReward::setLayoutValues() {
  if (gameui::onPad()) {
    leftMargin_ = 4;
    topRowY_ = 320;
    cellWidth_ = 92;
    pageSize_ = CGSize{276, 408};
  } else {
    leftMargin_ = 5;
    topRowY_ = 200;
    cellWidth_ = 50;
    pageSize_ = CGSize{152, 274};
  }
}

CGPoint FishReward::boxPosition() const {
  // The box and the slot share the pad offset, so they move with the tank when kPadContentY
  // changes: here 150 + 38 - 19 = 169, and 368 for the slot.
  return gameui::onPad() ? CGPoint{286, 150 + kPadContentY - 19} : CGPoint{197, 92.5f};
}

CGPoint FishReward::slotPosition() const {
  return gameui::onPad() ? CGPoint{283, 349 + kPadContentY - 19} : CGPoint{210.5f, 247.5f};
}

void FishReward::onEnter() {
  WindowComponent::onEnter();
  const bool pad = gameui::onPad();
  setLayoutValues();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  playerItemId_ = 0;
  lockUse_ = false;

  // Made anew at every entry: drop what an earlier entry built.
  for (VxNode* old : {static_cast<VxNode*>(itemBg_.get()), static_cast<VxNode*>(listLayer_.get()),
                      static_cast<VxNode*>(shineOver_.get()), static_cast<VxNode*>(shineUnder_.get())}) {
    if (old) old->removeFromParentAndCleanup(true);
  }
  for (int tag : {kBoxTag, kSlotIconTag, kPanelTag, kCatchTitleTag, kBoxTitleTag})
    removeChildByTag(tag, true);
  itemLayer_.reset();

  if (!pad) {
    if (Ref<gameui::MessageBox> box = gameui::MessageBox::create(CGPoint{0, 0}, kFishRewardBorder)) {
      box->setContentSize(CGSize{314, 273});
      box->setPosition(CGPoint{48.5f, 16});
      addChild(box);
    }
  }
  // Stays 0 when the tank's picture can't be loaded; the list frame then falls back to its least
  // height of 421.
  float tankTop = 0;
  if (Ref<VxSprite> picture =
          VxSprite::spriteWithFile(pad ? "images/ui/panel/p29.jpg" : "images/ui/wback/p29.jpg")) {
    picture->setAnchorPoint(CGPoint{0, 0});
    if (pad) {
      picture->setPosition(CGPoint{38, kPadContentY});
    } else {
      picture->setScale(1.01f);
      picture->setPosition(CGPoint{50, 17.5f});
    }
    addChild(picture, 0, kTankTag);
    // The picture is anchored at its lower left corner, so its top is its y plus the scaled
    // height.
    tankTop = picture->position().y + picture->contentSize().height * picture->scaleY();
  }
  itemBg_ = VxSprite::spriteWithFile(kSlotFrame);
  if (itemBg_) {
    itemBg_->setPosition(slotPosition());
    addChild(itemBg_);
    if (!pad) {
      if (Ref<VxSprite> mark = VxSprite::spriteWithFile("images/ui/npc_alert/7.png")) {
        const CGRect frame = itemBg_->boundingBox();
        mark->setPosition(CGPoint{frame.origin.x + frame.size.width / 2,
                                  frame.origin.y - 10 - mark->contentSize().height / 2});
        addChild(mark);
      }
    }
  }
  listLayer_ = gameui::MessageBox::create(CGPoint{0, 0}, kFishRewardBorder);
  if (listLayer_) {
    listLayer_->setPosition(pad ? CGPoint{532, kPadContentY} : CGPoint{366.5f, 16});
    // On the pad the list's frame rises as high as the tank beside it.
    listLayer_->setContentSize(pad ? CGSize{330, std::max(421.0f, tankTop - kPadContentY)}
                                   : CGSize{153.5f, 273});
    addChild(listLayer_);
  }

  // The order matters: the pages are filled from the stacks, and addTitles measures the list
  // frame, the panel and the first cell, so it comes last.
  initFishItemData();
  initScrollPanel();
  showBox(0);
  addTitles(tankTop);

  const CGPoint at = boxPosition();
  const auto glow = [&](const char* path, int z) {
    Ref<AnimationViewer> viewer = AnimationViewer::node();
    if (!viewer) return viewer;
    viewer->playAnimation(AnimationViewer::loadFileByFileFullPath(path, "%d.png"));
    viewer->setPosition(at);
    // showBox(0) has just set the state, so both glows start hidden; later calls of showBox switch
    // them.
    viewer->setVisible(boxState_ != 0);
    addChild(viewer, z);
    return viewer;
  };
  // One glow is drawn above the box and one below it: depths 15 and 5 around the box's 10.
  shineOver_ = glow(kGlowOverPath, kFishRewardGlowOverZ);
  shineUnder_ = glow(kGlowUnderPath, kFishRewardGlowUnderZ);
}

void FishReward::addTitles(float tankTop) {
  const bool pad = gameui::onPad();
  // Drawn at twice its size and halved on a phone, as the cells' counts are.
  const auto title = [&](const char* key, int tag) -> Ref<VxLabelTTF> {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(gameui::localizedText(key), "STHeitiTC-Medium", 20);
    if (!label) return label;
    label->setColor(_vxColor3B{250, 240, 214});
    if (!pad) label->setScale(0.5f);
    addChild(label, kTitleZ, tag);
    return label;
  };
  // The tank's in its upper left corner, on the water, clear of the slot.
  if (Ref<VxLabelTTF> label = title("fish_reward_box_title", kBoxTitleTag)) {
    label->setAnchorPoint(CGPoint{0, 1});
    label->setPosition(pad ? CGPoint{38 + 16, tankTop - 12} : CGPoint{50 + 8, tankTop - 6});
  }
  // The list's over the first row of cells, in the middle of the frame.
  VxNode* pages = getChildByTag(kPanelTag);
  if (Ref<VxLabelTTF> label = title("fish_reward_catch_title", kCatchTitleTag);
      label && listLayer_ && pages) {
    const float listTop = listLayer_->position().y + listLayer_->contentSize().height;
    float cellHeight = 0;
    if (itemLayer_ && itemLayer_->children() && itemLayer_->children()->count() > 0) {
      cellHeight = static_cast<VxNode*>(itemLayer_->children()->objectAtIndex(0))->contentSize().height;
    }
    // The top edge of the first row in the window's points. On the pad, with a list frame 421
    // high, the panel stands at 45, so cells 80 high reach 45 + 320 + 80 = 445; the frame ends at
    // 459 and the title is centred at 452. The std::min below keeps the title from rising over the
    // frame when the cells are taller than the room.
    const float cellsTop = pages->position().y + topRowY_ + cellHeight;
    label->setPosition(CGPoint{listLayer_->position().x + listLayer_->contentSize().width / 2,
                               (listTop + std::min(listTop, cellsTop)) / 2});
  }
}

void FishReward::onExit() {
  GameConnection::freeRequest(this);
  // With the timer gone showBoxClose will not run, so the lock it would have lifted is lifted
  // here.
  unschedule(VX_SEL(FishReward::showBoxClose));
  lockUse_ = false;
  fishItems_.clear();
  if (shineOver_) shineOver_->removeFromParentAndCleanup(true);
  if (shineUnder_) shineUnder_->removeFromParentAndCleanup(true);
  shineOver_.reset();
  shineUnder_.reset();
  WindowComponent::onExit();
}

void FishReward::initFishItemData() {
  fishItems_.clear();
  const Ref<GameDB> db = GameDB::shared();
  // Borrowed: the store's own record, read once for every stack.
  const GameRecord table = db ? db->readDB("item") : nullptr;
  // Without the item table no quality is known, and the window shows empty cells only.
  if (!table) return;
  for (const platform::Value& stack : GameConfigure::shared().getPlayerItemByType(kItemType)) {
    if (!stack.is_object()) continue;
    const std::int64_t iid = fishRewardInt(stack, "iid");
    const platform::Value& row = platform::get(*table, std::to_string(iid));
    // A copy, so the added "num" does not get into the stack it was read from.
    platform::Dict entry = stack.get_object();
    // One number sorts by quality first and iid second: iid 45 of quality 3 gives 3045, ahead of
    // iid 900 of quality 2 with 2900. This holds while iids stay below 1000.
    entry["num"] = iid + 1000 * fishRewardInt(row, "quality");
    fishItems_.emplace_back(std::move(entry));
  }
  // Stable, so several stacks of the same fish keep the order in which the player's record lists
  // them.
  std::stable_sort(fishItems_.begin(), fishItems_.end(),
                   [](const platform::Value& a, const platform::Value& b) {
                     return fishRewardInt(a, "num") > fishRewardInt(b, "num");
                   });
}

// Cells run left to right, then down, then on to the next page. Index 17 is page 1, place 5, so
// column 2 and row 1: on the pad x = 4 + 276 + 184 = 464 and y = 320 - 92 = 228.
Ref<FishItem> FishReward::initFishItem(const platform::Value& stack, int index) const {
  Ref<FishItem> cell = FishItem::initWithDict(stack);
  if (!cell) return cell;
  const int page = index / kPageCells;
  const int place = index % kPageCells;
  const int column = place % kPageColumns;
  const int row = place / kPageColumns;
  cell->setPosition(
      CGPoint{leftMargin_ + page * pageSize_.width + column * cellWidth_, topRowY_ - row * cellWidth_});
  return cell;
}

void FishReward::initScrollPanel() {
  removeChildByTag(kPanelTag, true);
  const int stacks = static_cast<int>(fishItems_.size());
  // Rounded up to whole pages: 13 stacks make 2. With no stacks the division gives 0, and the one
  // page kept shows twelve empty cells.
  const int pages = std::max(1, (stacks + kPageCells - 1) / kPageCells);
  itemLayer_ = VxLayer::node();
  if (!itemLayer_) return;
  itemLayer_->setContentSize(CGSize{pages * pageSize_.width, pageSize_.height});
  for (int i = 0; i < pages * kPageCells; ++i) {
    const platform::Value none;
    // Places after the last stack get a null value, which FishItem turns into an empty cell.
    if (Ref<FishItem> cell = initFishItem(i < stacks ? fishItems_[i] : none, i)) itemLayer_->addChild(cell);
  }
  Ref<VxPanelPage> panel = VxPanelPage::panelWithContent(itemLayer_, pageSize_);
  if (!panel) return;
  // The pages stand in the middle of the pad's list frame: 7 points over its
  // foot when it is 421 high.
  float padY = kPadContentY + 7;
  if (listLayer_) {
    padY = listLayer_->position().y + (listLayer_->contentSize().height - pageSize_.height) / 2 + 0.5f;
  }
  panel->setPosition(gameui::onPad() ? CGPoint{559, padY} : CGPoint{367.5f, 16});
  addChild(panel, 0, kPanelTag);
}

// Replaces the box rather than changing it. Only state 1 makes a button, so openBox can't be
// pressed while the box is shut or open. The glows may still be null here, as on the first call
// from onEnter.
void FishReward::showBox(int state) {
  removeChildByTag(kBoxTag, true);
  boxState_ = state;
  Ref<VxNode> box;
  bool glowing = false;
  switch (state) {
    case 0:
      box = VxSprite::spriteWithFile(kBoxShut);
      break;
    case 1:
      box = VxSimpleButton::spriteWithFile(kBoxReady, kBoxReady, this, VX_SEL(FishReward::openBox),
                                           kBoxPriority);
      glowing = true;
      break;
    case 2:
      box = VxSprite::spriteWithFile(kBoxReady);
      glowing = true;
      break;
    default:
      // An unknown state is stored, but leaves no box on screen and the glows as they were.
      return;
  }
  if (shineOver_) shineOver_->setVisible(glowing);
  if (shineUnder_) shineUnder_->setVisible(glowing);
  if (!box) return;
  box->setPosition(boxPosition());
  addChild(box, kFishRewardBoxZ, kBoxTag);
}

FishItem* FishReward::cellOf(std::int32_t stackId) const {
  const VxArray* nodes = itemLayer_ ? itemLayer_->children() : nullptr;
  if (!nodes) return nullptr;
  for (platform::Object* child : *nodes) {
    auto* cell = dynamic_cast<FishItem*>(child);
    // Relies on the node's tag being the stack id, as setDict and setNull keep it.
    if (cell && cell->tag() == stackId) return cell;
  }
  return nullptr;
}

void FishReward::useFishItem(std::int32_t stackId, std::int32_t iid) {
  // Choosing the stack already in the slot must not take a second fish from it. An empty cell
  // reports 0 for both values and is ignored too.
  if (stackId == playerItemId_ || stackId == 0 || iid == 0) return;
  if (playerItemId_ != 0) {
    // Must come before playerItemId_ is overwritten. With stack 7 showing 3 and stack 9 showing 1,
    // choosing 7 makes it 2; choosing 9 then puts 7 back to 3 and takes 9 to 0.
    if (FishItem* before = cellOf(playerItemId_)) before->setCount(before->count() + 1);
  }
  playerItemId_ = stackId;
  if (FishItem* cell = cellOf(stackId)) cell->setCount(std::max(0, cell->count() - 1));
  removeChildByTag(kSlotIconTag, true);
  Ref<VxNode> icon;
  if (iid >= 1) icon = gameui::ItemIconViewerContent::create(iid);
  if (!icon) icon = VxNode::node();
  icon->setPosition(slotPosition());
  addChild(icon, 1, kSlotIconTag);
  showBox(1);
}

void FishReward::openBox(platform::Object*) {
  if (playerItemId_ == 0 || lockUse_) return;
  // Set before the request goes out, so a second press while waiting sends nothing. A refusal or a
  // reply without data lifts it at once, a success only when the glow has ended.
  lockUse_ = true;
  GameConnection::request("useItem", "id::" + std::to_string(playerItemId_), this,
                          VX_SEL(FishReward::didUseFish));
}

void FishReward::clearSlot() {
  playerItemId_ = 0;
  removeChildByTag(kSlotIconTag, true);
}

// Sorts the reply into three cases: refused, accepted without a dictionary, and opened. Only the
// last one spends the fish and starts the closing timer.
void FishReward::didUseFish(const platform::Value& reply, const platform::Value&) {
  const platform::Value& d = platform::get(reply, "d");
  if (fishRewardInt(reply, "s") != 1) {
    // Refused: the fish stays in the slot, ready to be tried again.
    lockUse_ = false;
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  if (!d.is_object()) {
    // Nothing was opened: the slot stays as it was.
    lockUse_ = false;
    return;
  }
  showBox(2);
  GameConfigure& store = GameConfigure::shared();
  std::size_t received = 0;
  if (std::optional<platform::List> entries = store.getPackageAddData(d)) {
    received = entries->size();
    gameui::AlertManager::shared()->showReceiveItemWithArray(*entries);
  }
  // None or one entry gives 1.5 s, three give 4.5 s. The cells stay locked for that time.
  const float seconds =
      received < 2 ? kOpenSecondsPerEntry : kOpenSecondsPerEntry * static_cast<float>(received);
  scheduleOnce(VX_SEL(FishReward::showBoxClose), seconds);
  // Needs playerItemId_, so it comes before clearSlot. A stack shown with 0 left becomes an empty
  // cell; one with fish left keeps its lowered count.
  if (FishItem* cell = cellOf(playerItemId_); cell && cell->count() == 0) cell->setNull();
  // The fish in the slot is spent: nothing goes back to its cell later.
  clearSlot();
  store.updatePackage(d);
}

void FishReward::showBoxClose(float) {
  lockUse_ = false;
  // After a success the slot is empty and the box shuts; an id set again in the meantime brings
  // the button back instead.
  showBox(playerItemId_ != 0 ? 1 : 0);
}

bool FishReward::vxTouchBegan(VxTouch*, VxEvent*) { return true; }

// Tests the touch twice: first against the panel's visible area, because cells of other pages also
// lie in itemLayer_ and must not be hit from outside, then in itemLayer_'s own space, where the
// cells' boxes are given.
void FishReward::vxTouchEnded(VxTouch* touch, VxEvent*) {
  if (lockUse_ || !itemLayer_) return;
  VxNode* panel = getChildByTag(kPanelTag);
  if (!panel) return;
  const CGPoint inPanel = panel->convertTouchToNodeSpace(touch);
  const CGSize view = panel->contentSize();
  if (inPanel.x < 0 || inPanel.y < 0 || inPanel.x > view.width || inPanel.y > view.height) return;
  const CGPoint at = itemLayer_->convertTouchToNodeSpace(touch);
  const VxArray* nodes = itemLayer_->children();
  if (!nodes) return;
  for (platform::Object* child : *nodes) {
    auto* cell = dynamic_cast<FishItem*>(child);
    if (!cell) continue;
    const CGRect box = cell->boundingBox();
    if (at.x >= box.origin.x && at.x <= box.origin.x + box.size.width && at.y >= box.origin.y &&
        at.y <= box.origin.y + box.size.height) {
      useFishItem(cell->tag(), cell->iid());
      return;
    }
  }
}
