#include "events/ActivityEDcheck.h"

#include <algorithm>
#include <cmath>

#include "data/GameConfigure.h"
#include "engine/nodes/VxSprite.h"
#include "events/ActivityEDcheckCell.h"
#include "events/ActivityPanel.h"
#include "events/RoleInfo.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/RuleButton.h"
#include "ui/ShowItem.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kEdCheckBackground = "images/ui/activity/bgde.png";
constexpr const char* kEdCheckRoleButton = "images/ui/activity/descbtn.png";
constexpr float kEdCheckPhoneBackgroundScale = 1.12f;
constexpr float kEdCheckPhoneRuleScale = 1.19f;
constexpr std::int32_t kEdCheckRulePriority = -129;
constexpr int kEdCheckRuleZ = 100;

float edCheckLayoutSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

// The foot of the list, over the fifteenth day's cell.
float edCheckListFoot() { return edCheckLayoutSize(40, 80); }

// Takes the reply of a day-15 claim, whose window has closed by then: the
// process keeps it, so the reply always finds it, and it says when the
// claim failed. The rewards themselves come with the "update" push.
class ActivityEDcheckClaim : public platform::Object {
 public:
  static ActivityEDcheckClaim* shared() {
    static Ref<ActivityEDcheckClaim> claim = make<ActivityEDcheckClaim>();
    return claim.get();
  }
  void didClaim(const platform::Value& reply, const platform::Value& /*arg*/) {
    if (platform::intValue(platform::get(reply, "s")) != 1)
      gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  }
};

}  // namespace

ActivityEDcheck::~ActivityEDcheck() {
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
}

std::int32_t ActivityEDcheck::cellStatus(std::int32_t day, std::int32_t finish, bool signedToday) {
  if (day < finish) return ActivityEDcheckCell::kSigned;
  if (day > finish) return ActivityEDcheckCell::kUnavailable;
  return signedToday ? ActivityEDcheckCell::kUnavailable : ActivityEDcheckCell::kCanSign;
}

std::int32_t ActivityEDcheck::bigCellStatus(std::int32_t finish, bool signedToday) {
  if (finish == kListDays) return signedToday ? ActivityEDcheckCell::kUnavailable : ActivityEDcheckCell::kCanSign;
  if (finish > kListDays && signedToday) return ActivityEDcheckCell::kSigned;
  return ActivityEDcheckCell::kUnavailable;
}

void ActivityEDcheck::onEnter() {
  VxLayer::onEnter();
  const bool pad = gameui::onPad();
  if (!built_) {
    built_ = true;
    Ref<VxSprite> background = VxSprite::spriteWithFile(kEdCheckBackground);
    if (background) {
      background->setAnchorPoint(CGPoint{0, 0});
      if (!pad) background->setScale(kEdCheckPhoneBackgroundScale);
      addChild(background, 0, kBackgroundTag);
    }
    if (Ref<VxSimpleButton> role =
            VxSimpleButton::spriteWithFile(kEdCheckRoleButton, "", this, VX_SEL(ActivityEDcheck::openRoleinfo))) {
      role->setPosition(CGPoint{edCheckLayoutSize(240, 480), edCheckLayoutSize(24, 48)});
      addChild(role, 2, kRoleButtonTag);
    }
    if (Ref<gameui::RuleButton> rule = gameui::RuleButton::node()) {
      rule->setType(kRuleType);
      rule->setPriority(kEdCheckRulePriority);
      const float ruleScale = pad ? 1.0f : kEdCheckPhoneRuleScale;
      rule->setScale(ruleScale);
      // In the background's top right corner; the button sizes itself to
      // its title on entering, so it stands by that corner.
      const CGSize bg = background ? background->contentSize() : CGSize{};
      const float bgScale = background ? background->scale() : 1.0f;
      rule->setAnchorPoint(CGPoint{1, 1});
      rule->setPosition(CGPoint{bg.width * bgScale - edCheckLayoutSize(5, 10),
                                bg.height * bgScale - edCheckLayoutSize(4, 8)});
      addChild(rule, kEdCheckRuleZ, kRuleButtonTag);
    }
  }
  GameConnection::addPost(kConnPost_updatePackageLuck, this, VX_SEL(ActivityEDcheck::showUpdatePackage));
  GameConnection::request("daySignDid", "", this, VX_SEL(ActivityEDcheck::didRequest));
}

void ActivityEDcheck::onExit() {
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

void ActivityEDcheck::didRequest(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const platform::Value& d = platform::get(reply, "d");
  const std::int32_t finish = std::max(0, platform::intValue(platform::get(d, "finish")));
  const bool signedToday = platform::intValue(platform::get(d, "sign")) != 0;
  creatCheckList(finish, signedToday);
  addBigCell(finish, signedToday);
}

void ActivityEDcheck::creatCheckList(std::int32_t finish, bool signedToday) {
  removeChildByTag(kListTag, true);
  Ref<VxNode> column = VxNode::node();
  for (std::int32_t day = 0; day < kListDays; ++day) {
    Ref<ActivityEDcheckCell> cell = ActivityEDcheckCell::Cell(day, cellStatus(day, finish, signedToday));
    if (!cell) continue;
    cell->setTarget(this, VX_SEL(ActivityEDcheck::cellCallBack));
    column->addChild(cell);
  }
  VxPanel::makeNodeQueue(column.get(), true, true, kListGap);
  // The view holds whole rows from a row's top edge: a row cut by its lower
  // edge would show as a sliver over the pinned last day under it.
  const std::int32_t days = column->children() ? static_cast<std::int32_t>(column->children()->count()) : 0;
  const float row = days > 0 ? column->contentSize().height / static_cast<float>(days)
                             : ActivityEDcheckCell::cellSize().height + kListGap;
  // As many as fit from the list's foot up to the background's top edge,
  // less the rules button's inset there (the phone's background, enlarged,
  // has room for a row more than the pad's proportion gives it).
  float room = edCheckLayoutSize(200, 400);
  if (VxNode* background = getChildByTag(kBackgroundTag)) {
    const float top = background->contentSize().height * background->scale() - edCheckLayoutSize(4, 8);
    room = std::max(room, top - edCheckListFoot());
  }
  const float rows = std::max(1.0f, std::floor((room + kListGap) / row));
  const CGSize viewSize{column->contentSize().width, rows * row - kListGap};
  Ref<VxPanel> panel = VxPanel::panelWithContent(column, viewSize);
  if (!panel) return;
  if (finish > 7) {
    panel->updateContentToBottom();
  } else {
    panel->updateContentToTop(static_cast<float>(finish) * row + kListGap);
  }
  panel->setPosition(CGPoint{edCheckLayoutSize(12.5f, 25), edCheckListFoot()});
  addChild(panel, 1, kListTag);
}

void ActivityEDcheck::addBigCell(std::int32_t finish, bool signedToday) {
  removeChildByTag(kBigCellTag, true);
  Ref<ActivityEDcheckCell> cell =
      ActivityEDcheckCell::Cell(ActivityEDcheckCell::kLastDay, bigCellStatus(finish, signedToday));
  if (!cell) return;
  cell->setTarget(this, VX_SEL(ActivityEDcheck::bigCellCallBack));
  cell->setPosition(CGPoint{edCheckLayoutSize(12.5f, 25), edCheckLayoutSize(6.5f, 13)});
  addChild(cell, 1, kBigCellTag);
}

void ActivityEDcheck::cellCallBack(platform::Object* /*sender*/) {
  GameConnection::request("daySign", "", this, VX_SEL(ActivityEDcheck::didRequest));
}

void ActivityEDcheck::bigCellCallBack(platform::Object* /*sender*/) {
  // The window (and this calendar with it) goes first; the claim's reply
  // goes to a handler that outlives it.
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeWindow(ActivityPanel::kWindowType);
  GameConnection::request("daySign", "", ActivityEDcheckClaim::shared(), VX_SEL(ActivityEDcheckClaim::didClaim));
}

void ActivityEDcheck::showUpdatePackage(const platform::Notification& note) {
  const std::optional<platform::List> received =
      GameConfigure::shared().getPackageAddData(note.value, GameConfigure::kRewardAll);
  if (!received || received->empty()) return;
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) alerts->showReceiveItemWithArray(*received);
}

void ActivityEDcheck::openRoleinfo(platform::Object* /*sender*/) { RoleInfo::showRoleInfo(kShowcaseRole); }
