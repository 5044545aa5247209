/*
 * Keeps a short row of buttons for waiting reward and message mails, and opens the matching window
 * when one is tapped. Entering the stage registers the list and makes an empty container;
 * showMailList then reads the mail store, drops and adds buttons to match, and places them. A
 * button's tag holds its mail's id, which ties the button to the store through layout, removal and
 * taps. Whether a layout places buttons at once or slides them depends on a flag shared by the
 * whole process.
 */
#include "social/MailList.h"

#include <algorithm>
#include <cmath>

#include "data/GameConfigure.h"
#include "engine/actions/VxMoveTo.h"
#include "platform/foundation/WeakRef.h"
#include "social/GameMail.h"
#include "social/MailViewer.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/PlayerSit.h"

namespace {

platform::WeakRef<MailList>& mailListOnStage() {
  static platform::WeakRef<MailList> list;
  return list;
}

// Leaving the stage does not reset this, so a list that enters later slides its buttons in from
// its first layout on.
bool& mailListLaidOut() {
  static bool laidOut = false;
  return laidOut;
}

constexpr int kRewardWindowType = 17;

}  // namespace

MailList* MailList::shared() { return mailListOnStage().lock().get(); }

bool MailList::hasLaidOut() { return mailListLaidOut(); }

bool MailList::init() { return initWithColor(_vxColor4B{0, 0, 0, 0}, kWidth, kHeight); }

// No buttons are made here; the row stays empty until showMailList runs. content_ and raised_ are
// set before contentPlace, which reads both.
void MailList::onEnter() {
  VxLayerColor::onEnter();
  mailListOnStage() = this;
  MailColumn::setShared(this, this);
  btns_.clear();
  GameMail::shared()->setTargetList(this);
  if (content_) content_->removeFromParentAndCleanup(true);
  const bool pad = gameui::onPad();
  content_ = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, pad ? 180 : 90, pad ? 60 : 30);
  raised_ = false;
  if (content_) {
    content_->setPosition(contentPlace());
    addChild(content_);
  }
}

// On a phone the 90-point content rests at (-45, -15) and, raised, at (-45, 39).
CGPoint MailList::contentPlace() const {
  const bool pad = gameui::onPad();
  const float width = content_ ? content_->contentSize().width : 0;
  return CGPoint{-width / 2, pad ? 0.0f : -15.0f + (raised_ ? kPhoneRise : 0.0f)};
}

void MailList::rise(bool up) {
  if (gameui::onPad() || up == raised_) return;
  // Switched before contentPlace is asked, so the move heads for the new resting place. It starts
  // from wherever a stopped move left the content.
  raised_ = up;
  if (!content_) return;
  content_->stopAllActions();
  content_->runAction(VxMoveTo::actionWithDuration(kMoveSeconds, contentPlace()));
}

void MailList::onExit() {
  // Cleared only while it still names this list, so a list that entered before this one left keeps
  // its place. The store's target below follows the same rule.
  if (mailListOnStage().lock().get() == this) mailListOnStage() = platform::WeakRef<MailList>();
  MailColumn::clearShared(this);
  btns_.clear();
  if (GameMail* store = GameMail::existing(); store && store->targetList() == this)
    store->setTargetList(nullptr);
  VxLayerColor::onExit();
}

bool MailList::checkHasMailInList(std::int64_t mailId) const {
  return std::any_of(btns_.begin(), btns_.end(),
                     [mailId](const Ref<VxSimpleButton>& button) { return button->tag() == mailId; });
}

// The remaining buttons do not close the gap until the next showMailList. An unknown id changes
// nothing.
void MailList::removeMailAction(std::int64_t mailId) {
  const auto found = std::find_if(btns_.begin(), btns_.end(), [mailId](const Ref<VxSimpleButton>& button) {
    return button->tag() == mailId;
  });
  if (found == btns_.end()) return;
  // This reference keeps the button alive once the erase drops the row's own.
  Ref<VxSimpleButton> button = *found;
  btns_.erase(found);
  button->removeFromParentAndCleanup(true);
}

void MailList::ensureButton(std::int64_t mailId, const char* image) {
  if (checkHasMailInList(mailId)) return;
  Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(image);
  // Without its image the mail still gets a button, so the row keeps its place for it.
  if (!button) button = VxSimpleButton::node();
  button->setTag(static_cast<int>(mailId));
  button->setAnchorPoint(CGPoint{0.5f, 0.5f});
  button->setTarget(this);
  button->setCall(VX_SEL(MailList::doSelect));
  btns_.push_back(button);
}

void MailList::showMailList() {
  if (GameConfigure::shared().isPlayerOnChapter()) return;
  GameMail* store = GameMail::shared();
  // The mails that have a slot, in the order of the slots.
  struct Slot {
    std::int64_t id;
    const char* image;
  };
  std::vector<Slot> slots;
  const platform::Value fight = store->checkRewardTypeByFight();
  if (!fight.is_null())
    slots.push_back({platform::int64Value(platform::get(fight, "id")), kFightRewardButton});
  const platform::Value other = store->checkRewardTypeByReward();
  if (!other.is_null())
    slots.push_back({platform::int64Value(platform::get(other, "id")), kOtherRewardButton});
  // Messages get what the rewards leave: with both rewards and five messages, min(3 - 2, 5) = 1.
  const std::int32_t messages = std::min<std::int32_t>(kSlots - static_cast<std::int32_t>(slots.size()),
                                                       store->getCountByType(mail::kMessageMail));
  for (std::int32_t i = 0; i < messages; ++i) {
    const platform::Value message = store->getMailByIndex(i, mail::kMessageMail);
    slots.push_back({platform::int64Value(platform::get(message, "id")), kMessageButton});
  }

  // Buttons of mails without a slot go.
  for (std::size_t i = 0; i < btns_.size();) {
    const std::int64_t tag = btns_[i]->tag();
    if (std::none_of(slots.begin(), slots.end(), [tag](const Slot& slot) { return slot.id == tag; })) {
      // The erase shifts the next button to index i, so i must not advance here.
      removeMailAction(tag);
    } else {
      ++i;
    }
  }
  for (const Slot& slot : slots) ensureButton(slot.id, slot.image);

  const int n = static_cast<int>(slots.size());
  if (n > 0 && content_) {
    const bool pad = gameui::onPad();
    const float spacing = pad ? 60 : 39;
    const float row = std::floor(spacing / 2);
    const float width = content_->contentSize().width;
    // On a pad, two buttons give x0 = (180 - 120) / 2 = 30 and centres at 60 and 120. On a phone,
    // three give -27 / 2, cut to -13, and centres at 6, 45 and 84.
    const float x0 = std::trunc((width - static_cast<float>(n) * spacing) / 2);
    for (std::size_t i = 0; i < btns_.size(); ++i) {
      VxSimpleButton* button = btns_[i].get();
      // A button without a parent is new from ensureButton. It starts right of the content's edge,
      // at x 240 on a pad.
      if (!button->parent()) {
        if (!pad) button->setScale(kPhoneButtonScale);
        content_->addChild(btns_[i]);
        button->setPosition(CGPoint{width + spacing, row});
      }
      // Places follow btns_, where new buttons are appended, so a reward that arrives after a
      // message stands to its right.
      const CGPoint place{x0 + row + static_cast<float>(i) * spacing, row};
      if (mailListLaidOut()) {
        button->stopAllActions();
        button->runAction(VxMoveTo::actionWithDuration(kMoveSeconds, place));
      } else {
        button->setPosition(place);
      }
    }
  }
  // Set even when no mail had a slot, so a first mail arriving later slides in.
  mailListLaidOut() = true;
}

void MailList::doSelect(platform::Object* sender) {
  auto* button = dynamic_cast<VxSimpleButton*>(sender);
  if (!button) return;
  gameui::Window* windows = gameui::Window::shared();
  if (windows->isHasWindow()) return;
  if (gameui::gameHooks().isArenaOpen()) return;
  if (!gameui::onPad() && PlayerSit::isPlayerShowSit()) return;
  windows->removeAllWindows();
  // The mail is looked up at the tap, and its current type picks the window; other types open
  // nothing.
  const platform::Value mail = GameMail::shared()->getMailById(button->tag());
  switch (platform::intValue(platform::get(mail, "t"))) {
    case mail::kMessageMail:
      MailViewer::show(button->tag());
      break;
    case mail::kRewardMail:
      windows->showWindow(kRewardWindowType);
      break;
    default:
      break;
  }
}
