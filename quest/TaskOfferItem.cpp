/*
 * Builds the card of one offered quest and reports taps on its buttons. The set-up turns quality,
 * task id and status into pictures, texts and rewards, reading the game database and the
 * configuration. A tap goes through menuCallback to the delegate, with the task id and the card's
 * index. The menu exists only while the quest isn't done, so the methods that use it treat a
 * missing menu as nothing to do. The index must be set before the card enters the scene, since
 * onEnter compares it.
 */
#include "quest/TaskOfferItem.h"

#include <string_view>
#include <vector>

#include <boost/json/parse.hpp>
#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "quest/taskPanelState.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

using platform::Value;

namespace {

constexpr const char* kOfferCardFont = "Verdana-Bold";
// Button pictures are kept as base names; makeButton adds the ending for the state, such as
// "_1.png".
constexpr const char* kOfferGetImage = "images/ui/button/bts_get";
constexpr const char* kOfferDoneImage = "images/ui/button/bts_done";
// The darkest of the card frames' beige where the texts stand.
constexpr _vxColor3B kOfferCardBeige{209, 185, 141};

float offerCardByDevice(float pad, float phone) { return gameui::onPad() ? pad : phone; }
CGPoint offerCardPoint(CGPoint pad, CGPoint phone) { return gameui::onPad() ? pad : phone; }

// A boxed or plain label of the card's font.
Ref<VxLabelTTF> offerCardLabel(const std::string& text, bool large, std::optional<CGSize> box,
                               _vxColor3B color, CGPoint anchor, CGPoint at) {
  const float size = large ? offerCardByDevice(18, 10) : offerCardByDevice(15, 8.5f);
  // Without a box the label takes the size of its text; with one, the text is laid out inside the
  // given area.
  Ref<VxLabelTTF> label = box ? VxLabelTTF::labelWithString(text, kOfferCardFont, size, *box, 0)
                              : VxLabelTTF::labelWithString(text, kOfferCardFont, size);
  if (!label) return nullptr;
  label->setColor(color);
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  return label;
}

// The integer elements of a "|"-joined setting text.
std::vector<int> offerSettingList(std::string_view text) {
  std::vector<int> values;
  std::size_t start = 0;
  // The bound is inclusive so that the text after the last bar is read too. "5|10" has size 4: the
  // first pass takes "5" and moves start to 2, the second takes "10" and moves it to 5, which ends
  // the loop. An empty text therefore still gives one element, and so does the empty piece after a
  // closing bar.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('|', start), text.size());
    values.push_back(static_cast<int>(platform::intValue(Value(std::string(text.substr(start, end - start))))));
    start = end + 1;
  }
  return values;
}

// Gives an empty text when the database or its global configuration is absent, so callers need no
// check of their own.
std::string offerSettingText(const char* key) {
  const Ref<GameDB> db = GameDB::shared();
  const GameRecord config = db ? db->getGlobalConfig() : nullptr;
  if (!config) return {};
  return platform::stringValue(platform::get(*config, key));
}

}  // namespace

// ---- Presentation by quality ----

std::string TaskOfferItem::frameImageForQuality(int quality) {
  // Only qualities 0 to 3 have a frame, p22.png to p25.png; for others the empty name tells the
  // card to leave the frame out.
  if (quality < 0 || quality > 3) return {};
  return fmt::format("images/ui/panel/p{}.png", 22 + quality);
}

// Returns the key of a localized text, not an item: the card looks the text up and then searches
// for an item of that name. Qualities 0 and 1 share a key, and an unknown quality gives an empty
// one, which means no icon.
std::string TaskOfferItem::symbolKeyForQuality(int quality) {
  switch (quality) {
    case 0:
    case 1:
      return "task_low_symbol";
    case 2:
      return "task_middle_symbol";
    case 3:
      return "task_height_symbol";
    default:
      return {};
  }
}

_vxColor3B TaskOfferItem::nameColorForQuality(int quality) { return itemQualityColor(quality); }

// The quality is the position in the setting's list. With "5|10|20", quality 1 gives 10, while
// quality 3 lies past the end and gives 0.
int TaskOfferItem::bountyPointsForQuality(int quality) {
  if (quality < 0) return 0;
  const std::vector<int> points = offerSettingList(offerSettingText("bfTypeExp"));
  return static_cast<std::size_t>(quality) < points.size() ? points[static_cast<std::size_t>(quality)] : 0;
}

// Follows the task's row to its reward record, whose "reward" text is a JSON array, and multiplies
// the count of a matching entry by the "siteExp" of the player's level. A count of 3 with a
// siteExp of 200 gives 600. A missing row, unreadable JSON or no matching entry gives 0.
int TaskOfferItem::experienceFor(int taskId, int quality) {
  const Ref<GameDB> db = GameDB::shared();
  if (!db) return 0;
  const Value row = db->getBFTaskInfo(taskId, quality);
  if (!row.is_object()) return 0;
  const Value reward = db->getRewardInfo(platform::intValue(platform::get(row, "rid")));
  const std::string text = platform::stringValue(platform::get(reward, "reward"));
  boost::system::error_code error;
  // With an error code passed in, malformed text is reported through it instead of being thrown.
  const Value entries = boost::json::parse(text, error);
  if (error || !entries.is_array()) return 0;
  const std::int64_t siteExp = platform::intValue(
      platform::get(db->getRoleExpInfo(GameConfigure::shared().getPlayerLevel()), "siteExp"));
  std::int64_t exp = 0;
  for (const Value& entry : entries.get_array()) {
    if (platform::stringValue(platform::get(entry, "t")) != "i") continue;
    const std::int64_t id = platform::intValue(platform::get(entry, "i"));
    if (id != 4 && id != 5) continue;
    // The last such entry counts.
    if (__builtin_mul_overflow(platform::intValue(platform::get(entry, "c")), siteExp, &exp)) exp = INT64_MAX;
  }
  // The product is kept in 64 bits and clamped before narrowing, so a huge reward shows as the
  // largest int rather than wrapping to an unrelated number.
  return static_cast<int>(std::clamp<std::int64_t>(exp, INT32_MIN, INT32_MAX));
}

// ---- The card ----

Ref<TaskOfferItem> TaskOfferItem::itemWithQuality(int quality, int taskId, int status, int exp) {
  Ref<TaskOfferItem> item = make<TaskOfferItem>();
  // The card is made first and set up second; if the set-up fails, the caller gets null and must
  // check for it.
  return item->initWithQuality(quality, taskId, status, exp) ? item : nullptr;
}

bool TaskOfferItem::initWithQuality(int quality, int taskId, int status, int exp) {
  if (!VxLayerColor::init()) return false;
  quality_ = quality;
  taskId_ = taskId;
  taskStatus_ = status;
  const bool pad = gameui::onPad();

  // 1. The background gives the card its size.
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackgroundImage)) {
    background->setAnchorPoint(CGPoint{0, 0});
    if (!pad) {
      background->setScaleX(1.14f);
      background->setScaleY(1.13f);
    }
    addChild(background, -1);
    const CGSize size = background->contentSize();
    // Scaling a node leaves its content size alone, so the phone's size repeats the two factors: a
    // 200 by 40 picture makes a card of 228 by 45.2. Change them together with the scales above.
    setContentSize(pad ? size : CGSize{size.width * 1.14f, size.height * 1.13f});
  }

  // 2. Quality frame with the symbol's item icon over it.
  const CGPoint framePoint = offerCardPoint(CGPoint{38, 38}, CGPoint{19, 22});
  const std::string frameImage = frameImageForQuality(quality);
  if (!frameImage.empty()) {
    if (Ref<VxSprite> frame = VxSprite::spriteWithFile(frameImage)) {
      frame->setPosition(framePoint);
      addChild(frame);
    }
  }
  const std::string symbolKey = symbolKeyForQuality(quality);
  if (!symbolKey.empty()) {
    // The item is found by its displayed name, so the localized text must match an item's name
    // exactly as the lookup expects; an id of 0 or less leaves the frame without an icon.
    const std::int32_t itemId = GameConfigure::shared().getItemIdByName(gameui::localizedText(symbolKey));
    if (itemId > 0) {
      if (Ref<gameui::ItemIconViewerContent> icon = gameui::ItemIconViewerContent::create(itemId)) {
        icon->setPosition(framePoint);
        addChild(icon, 1);
      }
    }
  }

  // 3-5. Name, description, the reward caption and the points caption.
  const Ref<GameDB> db = GameDB::shared();
  const Value row = db ? db->getTaskInfo(3, taskId) : Value();
  const _vxColor3B brown{54, 15, 6};
  // The name in its quality's colour, the reward caption and the values,
  // each in the nearest shade of its colour that reads on the card's beige.
  const auto onCard = [](_vxColor3B colour) { return darkenedToContrast(colour, kOfferCardBeige, 3.0); };
  // Two lines of the phone's least size (9 points) fit the phone's box.
  const CGSize textBox = pad ? CGSize{131, 43} : CGSize{76.5f, 24};
  // A label that couldn't be created is left out, and the rest of the card is still built.
  auto add = [this](Ref<VxLabelTTF> label) {
    if (label) addChild(label);
  };
  add(offerCardLabel(platform::stringValue(platform::get(row, "name")), true, std::nullopt,
                     onCard(nameColorForQuality(quality)), CGPoint{0, 0.5f},
                     offerCardPoint(CGPoint{80, 60}, CGPoint{41, 33})));
  add(offerCardLabel(platform::stringValue(platform::get(row, "info")), false, textBox, brown, CGPoint{0, 1},
                     offerCardPoint(CGPoint{80, 47}, CGPoint{41, 27})));
  add(offerCardLabel(gameui::localizedText("task_reward_text"), true, std::nullopt, onCard({238, 228, 208}),
                     CGPoint{0, 0.5f}, offerCardPoint(CGPoint{232, 60}, CGPoint{132, 33})));
  add(offerCardLabel(gameui::localizedText("task_mark_exp"), false, textBox, brown, CGPoint{0, 1},
                     offerCardPoint(CGPoint{232, 47}, CGPoint{132, 26})));

  // 6. The values: bounty points over experience.
  shownExp_ = exp != 0 ? exp : experienceFor(taskId, quality);
  add(offerCardLabel(fmt::format("{}\n{}", bountyPointsForQuality(quality), shownExp_), false,
                     CGSize{131, 43}, onCard({254, 249, 109}), CGPoint{0, 1},
                     offerCardPoint(CGPoint{278, 47}, CGPoint{155, 26})));

  // 7. A done card: the stamp and no buttons.
  if (status == kStatusDone) {
    // Returning here leaves menu_ null, which is how button, setMenuEnable and onEnter find that a
    // done card has nothing to act on.
    addDoneStamp(offerCardPoint(CGPoint{475, 38}, CGPoint{275, 22}));
    return true;
  }

  // 8. The buttons: get, and from the VIP level of the setting also finish.
  menu_ = VxMenu::node();
  if (!menu_) return false;
  menu_->setPosition(CGPoint{0, 0});
  addChild(menu_);
  const int vip = static_cast<int>(platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "vip")));
  const int finishVip = static_cast<int>(platform::intValue(Value(offerSettingText("bfFinishVip"))));
  const float scale = pad ? 1.0f : 1.3f;
  // Below the required level the get button stands alone at 480 on a pad. At that level or above,
  // the pair stands 46 to either side of that place, at 526 and 434.
  if (vip < finishVip) {
    makeButton(kOfferGetImage, kGetTag, true, offerCardPoint(CGPoint{480, 38}, CGPoint{275, 22}), scale);
  } else {
    makeButton(kOfferGetImage, kGetTag, true, offerCardPoint(CGPoint{526, 38}, CGPoint{300, 22}), scale);
    makeButton(kOfferDoneImage, kFinishTag, true, offerCardPoint(CGPoint{434, 38}, CGPoint{247.5f, 22}),
               scale);
  }
  return true;
}

// The enabled flag only chooses the pictures: a disabled button shows "_3.png" both normally and
// when pressed. Taps are stopped by the menu's own touch switch in setMenuEnable.
Ref<VxMenuItem> TaskOfferItem::makeButton(const std::string& base, int tag, bool enabled, CGPoint at,
                                          float scale) {
  if (!menu_) return nullptr;
  const std::string normal = base + (enabled ? "_1.png" : "_3.png");
  const std::string selected = base + (enabled ? "_2.png" : "_3.png");
  Ref<VxMenuItemImage> button =
      VxMenuItemImage::itemWithNormalImage(normal, selected, this, VX_SEL(TaskOfferItem::menuCallback));
  if (!button) return nullptr;
  button->setTag(tag);
  button->setPosition(at);
  button->setScale(scale);
  menu_->addChild(button);
  return button;
}

void TaskOfferItem::addDoneStamp(CGPoint at) {
  // Removing an earlier stamp first keeps at most one on the card.
  if (doneStamp_) doneStamp_->removeFromParentAndCleanup(true);
  Ref<VxSprite> stamp = VxSprite::spriteWithFile(kDoneStampImage);
  if (!stamp) stamp = VxSprite::node();
  stamp->setPosition(at);
  addChild(stamp, 2);
  doneStamp_ = stamp;
}

void TaskOfferItem::onEnter() {
  VxLayerColor::onEnter();
  if (index_ != kIntroCardIndex) return;
  // A done card has no get button, so the intro step isn't started on it.
  VxNode* get = button(kGetTag);
  if (!get) return;
  if (Intro* intro = Intro::share()) intro->runIntroTager(get, kIntroStep);
}

VxNode* TaskOfferItem::button(int tag) const { return menu_ ? menu_->getChildByTag(tag) : nullptr; }

void TaskOfferItem::menuCallback(platform::Object* sender) {
  if (questwindow::taskPanelBusy() || questwindow::selectedTaskType() != 3) return;
  // Raised before the board is told, so that another tap arriving meanwhile is turned away by the
  // test above.
  questwindow::setTaskPanelBusy(true);
  auto* node = dynamic_cast<VxNode*>(sender);
  const int tag = node ? node->tag() : kVxNoTag;
  TaskOfferItemDelegate* board = delegate();
  if ((tag == kGetTag || tag == kFinishTag) && board) {
    // The card may leave its board during the call.
    Ref<TaskOfferItem> keep(this);
    board->menuItemTapped(sender, taskId_, index_);
  }
}

void TaskOfferItem::setMenuEnable(bool enable) {
  // The menu's touch state serves as the record of the last setting, so repeating a value doesn't
  // rebuild the buttons.
  if (!menu_ || menu_->isTouchEnabled() == enable) return;
  menu_->setTouchEnabled(enable);
  const float scale = gameui::onPad() ? 1.0f : 1.3f;
  for (const auto& [tag, base] : {std::pair{kGetTag, kOfferGetImage}, std::pair{kFinishTag, kOfferDoneImage}}) {
    VxNode* old = menu_->getChildByTag(tag);
    // Only buttons already present are replaced, so a card without the finish button doesn't gain
    // one here.
    if (!old) continue;
    // The place is copied before the removal, as the old button may be destroyed by it.
    const CGPoint at = old->position();
    old->removeFromParentAndCleanup(true);
    makeButton(base, tag, enable, at, scale);
  }
}

void TaskOfferItem::setDone() {
  if (taskStatus_ == kStatusDone) return;
  if (menu_) menu_->removeFromParentAndCleanup(true);
  // Clearing the reference makes later calls to button return null and setMenuEnable do nothing.
  menu_.reset();
  // The stamp's phone place lies inside the card.
  addDoneStamp(offerCardPoint(CGPoint{475, 36}, CGPoint{275, 22}));
  taskStatus_ = kStatusDone;
}

// The raw pointer is handed out only while the tracked object lives, so a card that outlasts its
// board gets null instead of a dangling pointer.
TaskOfferItemDelegate* TaskOfferItem::delegate() const {
  return delegateObject_.expired() ? nullptr : delegate_;
}

void TaskOfferItem::setDelegate(TaskOfferItemDelegate* delegate) {
  // The delegate's lifetime can be followed only through platform::Object, so one that isn't such
  // an object is dropped. Passing null clears both members.
  auto* object = dynamic_cast<platform::Object*>(delegate);
  delegate_ = object ? delegate : nullptr;
  delegateObject_ = object;
}
