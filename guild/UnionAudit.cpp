/*
 * Builds the applicants page and its rows, and carries each decision to the server. A reply to the
 * list request makes one row per usable entry, stacks the rows downwards in a transparent layer
 * and wraps that layer in a scroll panel. A tap on a row's button climbs to the page to check the
 * touch, then goes back to the page through the delegate; the page drops the row, closes the gap
 * and sends the decision. Both decision replies end in one function, which on failure asks for the
 * list again. The row vector, the layer and the panel describe the same list and have to change
 * together.
 */
#include "guild/UnionAudit.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelTTF.h"
#include "guild/unionWindowLink.h"
#include "net/GameConnection.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

constexpr const char* kUnionAuditFont = "Verdana-Bold";

// The header captions: key, x on a pad, x on a phone.
struct UnionAuditHeader {
  const char* key;
  float padX;
  float phoneX;
};
// The first three x values are repeated in UnionAuditItem::initWithUserId() for the texts below
// the captions, so a column has to be moved in both places. The fourth caption stands between the
// two buttons, which are at 380 and 456 on a pad.
constexpr UnionAuditHeader kUnionAuditHeaders[] = {{"union_tab_apply", 81, 40.5f},
                                                   {"union_tab_level", 170, 85},
                                                   {"union_tab_arena_rank", 266, 133},
                                                   {"union_tab_operate", 417, 208}};

// The page that shows a row, or null.
UnionAudit* unionAuditOf(const VxNode* row) {
  // The row lies inside the list layer and the panel, so its direct parent is not the page and the
  // search climbs until a node casts to UnionAudit. A null row, or one without a parent, gives
  // null.
  for (VxNode* up = row ? row->parent() : nullptr; up; up = up->parent()) {
    if (auto* page = dynamic_cast<UnionAudit*>(up)) return page;
  }
  return nullptr;
}

}  // namespace

// ---- UnionAuditItem

Ref<UnionAuditItem> UnionAuditItem::itemWithUserId(std::int32_t pid, const std::string& name,
                                                   std::int32_t level, std::int32_t rank) {
  Ref<UnionAuditItem> item = node();
  if (!item || !item->initWithUserId(pid, name, level, rank)) return nullptr;
  return item;
}

// Fails only when the base init fails or the button menu can't be made. A background, label or
// button that can't be made is left out and the row is still used. The anchor at the bottom left
// lets the page place the row by its lower edge.
bool UnionAuditItem::initWithUserId(std::int32_t pid, const std::string& name, std::int32_t level,
                                    std::int32_t rank) {
  if (!init()) return false;
  const bool pad = gameui::onPad();
  const CGSize size = pad ? CGSize{502, 35} : CGSize{276, 22.5f};
  setContentSize(size);
  setAnchorPoint(CGPoint{0, 0});
  setTag(pid);
  pid_ = pid;
  const float middle = size.height / 2;

  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kBackground)) {
    const CGSize picture = back->contentSize();
    // The picture is stretched to the row's size, so one that is 251 points wide gets an x scale
    // of 2 on a pad. The check keeps a picture without a size from causing a division by zero.
    if (picture.width > 0 && picture.height > 0) {
      back->setScaleX(size.width / picture.width);
      back->setScaleY(size.height / picture.height);
    }
    back->setPosition(CGPoint{size.width / 2, middle});
    addChild(back, 0);
  }

  texts_ = {name, fmt::format("{}", level), fmt::format("{}", rank)};
  const float xs[] = {pad ? 81.0f : 40.5f, pad ? 170.0f : 85.0f, pad ? 266.0f : 133.0f};
  for (std::size_t column = 0; column < texts_.size(); ++column) {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(texts_[column], kUnionAuditFont, pad ? 16.0f : 8.0f);
    if (!label) continue;
    label->setColor(column == 0 ? kNameColor : kTextColor);
    label->setPosition(CGPoint{xs[column], middle});
    addChild(label, 1);
  }

  buttons_ = VxMenu::node();
  if (!buttons_) return false;
  buttons_->setPosition(CGPoint{0, 0});
  // Makes one button from a pair of pictures: the approve path gives bts_approve_1.png and
  // bts_approve_2.png. When that fails the result is null, and the row simply goes without that
  // button.
  auto button = [&](const char* image, const VxMenuItem::Action& call, float x) {
    Ref<VxMenuItemImage> item = VxMenuItemImage::itemWithNormalImage(
        fmt::format("{}_1.png", image), fmt::format("{}_2.png", image), this, call);
    if (!item) return Ref<VxMenuItem>();
    item->setTag(pid);
    item->setPosition(CGPoint{x, middle});
    if (!pad) item->setScale(1.2f);
    buttons_->addChild(item, 0, pid);
    return Ref<VxMenuItem>(item);
  };
  approve_ = button(kApproveImage, VX_SEL(UnionAuditItem::approveTapped), pad ? 380.0f : 190.0f);
  refuse_ = button(kRefuseImage, VX_SEL(UnionAuditItem::refuseTapped), pad ? 456.0f : 238.0f);
  addChild(buttons_, 2);
  return true;
}

std::vector<std::string> UnionAuditItem::texts() const { return texts_; }

void UnionAuditItem::approveTapped(platform::Object* /*sender*/) { decide(true); }

void UnionAuditItem::refuseTapped(platform::Object* /*sender*/) { decide(false); }

void UnionAuditItem::decide(bool accept) {
  UnionAudit* page = unionAuditOf(this);
  // A finger that dragged the list and lifted over a button decides nothing.
  if (!page || !page->auditPanel() || !page->auditPanel()->isTouchValid()) return;
  // Has to stay the last step: during this call the page takes the row out of its list and its
  // parent, so the row's members should not be used afterwards.
  if (delegate_) delegate_->auditActionWithTarget(this, accept);
}

// ---- UnionAudit

Ref<UnionAudit> UnionAudit::pageWithUnionId(std::int32_t unionId) {
  Ref<UnionAudit> page = node();
  if (!page || !page->initWithUnionId(unionId)) return nullptr;
  return page;
}

CGSize UnionAudit::pageSize() { return gameui::onPad() ? CGSize{502, 469} : CGSize{276, 244.5f}; }

// On a pad the list is 40 points lower than the page (469 - 429). The panel is raised by 3 of
// them, which leaves 37 at the top, where the title bar hangs.
CGSize UnionAudit::listViewSize() { return gameui::onPad() ? CGSize{506, 429} : CGSize{278, 229}; }

// The row's height plus the gap to the next row: 35 + 4 on a pad, 22.5 + 3.5 on a phone. It has to
// follow any change of the row size in UnionAuditItem::initWithUserId().
float UnionAudit::rowPitch() { return gameui::onPad() ? 39.0f : 26.0f; }

// The first request goes out while the page is being initialised, so a page that never entered a
// scene, and so never ran onExit(), may still have one waiting.
UnionAudit::~UnionAudit() { GameConnection::freeRequest(this); }

bool UnionAudit::initWithUnionId(std::int32_t unionId) {
  const CGSize page = pageSize();
  if (!initWithColor(_vxColor4B{0, 0, 0, 0}, page.width, page.height)) return false;
  unionId_ = unionId;
  const bool pad = gameui::onPad();
  title_ = UnionTitle::titleWithWidth(page.width);
  if (title_) {
    title_->setAnchorPoint(CGPoint{0, 1});
    title_->setPosition(CGPoint{0, page.height});
    for (const UnionAuditHeader& header : kUnionAuditHeaders) {
      title_->addHeader(gameui::localizedText(header.key), pad ? header.padX : header.phoneX);
    }
    addChild(title_, 1);
  }
  requestApplicants();
  return true;
}

void UnionAudit::requestApplicants() {
  GameConnection::request("allyApplicants", "", this, VX_SEL(UnionAudit::didGetAllyApplicants));
}

void UnionAudit::didGetAllyApplicants(const Value& reply, const Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const platform::List& applicants = platform::listValue(platform::get(reply, "d"));
  if (applicants.empty()) return;

  // The old panel leaves the page before the new one is built; otherwise two lists would lie on
  // top of each other.
  if (auditPanel_) auditPanel_->removeFromParentAndCleanup(true);
  auditPanel_ = nullptr;
  auditArray_.clear();

  const CGSize view = listViewSize();
  Ref<VxLayerColor> list = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, view.width, view.height);
  if (!list) return;
  listLayer_ = list;
  for (const Value& applicant : applicants) {
    if (!applicant.is_object()) continue;
    Ref<UnionAuditItem> row =
        UnionAuditItem::itemWithUserId(platform::intValue(platform::get(applicant, "pid")),
                                       platform::stringValue(platform::get(applicant, "name")),
                                       platform::intValue(platform::get(applicant, "lv")),
                                       platform::intValue(platform::get(applicant, "pvp")));
    if (!row) continue;
    row->setDelegate(this);
    list->addChild(row, 0, row->pid());
    auditArray_.push_back(row);
  }
  // Counts the rows made, not the entries received, because some may have been skipped above. The
  // layer is at least as high as the view, so a short list still starts at the top: on a pad 5
  // rows need 195 points, the layer keeps 429 and the first row lies at 390. With 12 rows it is
  // 468 high and the last row lies at 0.
  const float height = std::max(rowPitch() * static_cast<float>(auditArray_.size()), view.height);
  list->setContentSize(CGSize{view.width, height});
  for (std::size_t i = 0; i < auditArray_.size(); ++i) {
    auditArray_[i]->setPosition(CGPoint{0, height - rowPitch() * static_cast<float>(i + 1)});
  }

  auditPanel_ = VxPanel::panelWithContent(list, view);
  if (auditPanel_) {
    auditPanel_->setPosition(gameui::onPad() ? CGPoint{0, 3} : CGPoint{0, 1.5f});
    auditPanel_->showScrollBar(kScrollBar);
    addChild(auditPanel_, 0);
    auditPanel_->updateContentToTop();
  }
}

void UnionAudit::auditActionWithTarget(UnionAuditItem* item, bool accept) {
  const auto found = std::find_if(auditArray_.begin(), auditArray_.end(),
                                  [item](const Ref<UnionAuditItem>& row) { return row.get() == item; });
  if (!item || found == auditArray_.end()) return;
  // Keeps the row alive through the erase and the removal, which drop the list's and the parent's
  // hold on it while the row's own tap handler is still running.
  const Ref<UnionAuditItem> row = *found;
  const std::int32_t pid = row->pid();
  auditArray_.erase(found);
  row->removeFromParentAndCleanup(true);
  resetAuditItemPosition();
  // Accepting player 1204 sends "pid::1204|state::1", refusing sends state 0. The choice of
  // callback below tells the reply handler which decision it answers.
  const std::string parameters = fmt::format("pid::{}|state::{}", pid, accept ? 1 : 0);
  if (accept) {
    GameConnection::request("allyHDApply", parameters, this, VX_SEL(UnionAudit::didAccept));
  } else {
    GameConnection::request("allyHDApply", parameters, this, VX_SEL(UnionAudit::didNoAccept));
  }
}

void UnionAudit::resetAuditItemPosition() {
  if (!listLayer_) return;
  const CGSize view = listViewSize();
  // How far the list's top lies above the view's top, kept where the
  // shorter list still allows it.
  const CGSize before = listLayer_->contentSize();
  // Has to be worked out before the layer gets its new height. On a pad, 14 rows make 546 points;
  // with the layer at y -60 the top is 546 - 60 - 429 = 57 points above the view.
  const float fromTop = before.height + listLayer_->position().y - view.height;
  const float pitch = rowPitch();
  const float height = std::max(pitch * static_cast<float>(auditArray_.size()), view.height);
  listLayer_->setContentSize(CGSize{view.width, height});
  for (std::size_t i = 0; i < auditArray_.size(); ++i) {
    auditArray_[i]->setPosition(CGPoint{0, height - pitch * static_cast<float>(i + 1)});
  }
  // With one of 14 rows gone the height is 507 and the limit 78, so an offset of 57 stays and one
  // of 90 becomes 78. The height is never below the view's, so the upper limit can't fall below 0,
  // as std::clamp requires.
  if (auditPanel_) auditPanel_->updateContentToTop(std::clamp(fromTop, 0.0f, height - view.height));
}

void UnionAudit::didAccept(const Value& reply, const Value& /*arg*/) { decided(reply, true); }

void UnionAudit::didNoAccept(const Value& reply, const Value& /*arg*/) { decided(reply, false); }

// Success leaves the list alone, since the row went when the decision was sent. Any "s" other than
// 1 counts as a failure.
void UnionAudit::decided(const Value& reply, bool accept) {
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    gameui::ShowItem::showItemAct(
        gameui::localizedFormat(accept ? "union_tab_enter_ok" : "union_tab_refuse_ok", {}));
    unionwindow::updateBaseInfo();
    return;
  }
  gameui::ShowItem::showItemAct(
      gameui::localizedText(accept ? "union_tab_enter_fail" : "union_tab_refuse_fail"));
  // The row left the list when the decision was sent: the list is asked for
  // again, so that an applicant who still waits comes back.
  requestApplicants();
}

void UnionAudit::onExit() {
  GameConnection::freeRequest(this);
  VxLayerColor::onExit();
}
