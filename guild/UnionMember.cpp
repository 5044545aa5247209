/*
 * Shows a guild's members as a scrolling list and keeps it in step with the server. Each members
 * reply throws away the old panel and rows, builds new ones from the reply's member objects and
 * then has the guild window refresh its own record. A tap on a row comes back to the page, which
 * opens the action menu on the guild window rather than on itself. A confirmed kick returns from
 * that menu through getUnionMember, is sent one at a time and ends in a reload, so the rows shown
 * are those the server last sent.
 */
#include "guild/UnionMember.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "guild/UnionMemberItem.h"
#include "guild/unionDuty.h"
#include "guild/unionElapsed.h"
#include "guild/unionWindowLink.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

// The newest page; weak, so that a page that has gone is never reached.
platform::WeakRef<UnionMember>& currentUnionMember() {
  static platform::WeakRef<UnionMember> current;
  return current;
}

// The list's content: draws only the rows that lie inside its panel's view,
// so a long list costs the rows on the screen.
class UnionMemberList : public VxLayerColor {
 public:
  // The size is that of the whole content, while viewHeight is just the part the panel shows;
  // visit() compares rows against the second.
  static Ref<UnionMemberList> layerOfSize(CGSize size, float viewHeight) {
    Ref<UnionMemberList> list = makeNode<UnionMemberList>();
    if (!list || !list->initWithColor(_vxColor4B{0, 0, 0, 0}, size.width, size.height)) return nullptr;
    list->viewHeight_ = viewHeight;
    return list;
  }

  void visit() override {
    if (!visible()) return;
    // The view's edges in the list's own space. With 20 rows on a pad the list is 780 high in a
    // view of 440; scrolled to the top it stands at y -340, so the view covers 340 to 780. Row 12
    // (312 to 347) is still drawn, row 13 (273 to 308) is left out.
    const float low = -position().y;
    const float high = low + viewHeight_;
    std::vector<VxNode*> culled;
    if (const VxArray* nodes = children()) {
      for (std::uint32_t i = 0; i < nodes->count(); ++i) {
        auto* row = dynamic_cast<UnionMemberItem*>(nodes->objectAtIndex(i));
        // A row that is already hidden is not noted, so the loop after the draw does not show it
        // by mistake.
        if (!row || !row->visible()) continue;
        const float bottom = row->position().y;
        const float top = bottom + row->contentSize().height;
        if (top < low || bottom > high) {
          row->setVisible(false);
          culled.push_back(row);
        }
      }
    }
    VxLayerColor::visit();
    // The rows are hidden for the draw alone; outside this call their visibility is what other
    // code has set.
    for (VxNode* row : culled) row->setVisible(true);
  }

 private:
  float viewHeight_ = 0;
};

// The column headers: key, x on a pad, x on a phone.
struct UnionMemberHeader {
  const char* key;
  float padX;
  float phoneX;
};
// The rows have their own x table in UnionMemberItem.cpp, so moving a column means changing both.
// The phone values are the same there; on a pad the first two differ (41 and 122 here, 61 and 142
// there).
constexpr UnionMemberHeader kUnionMemberHeaders[] = {
    {"union_member_list", 41, 39},            {"union_member_level", 122, 84.5f},
    {"union_member_duty", 188, 113.5f},       {"union_member_arena_rank", 275, 154},
    {"union_member_proffer_count", 372, 201}, {"union_member_state", 454, 250.5f},
};

// The on-line state of a member who went off line at server time `offline`
// (0 or less: on line).
std::string unionMemberStatus(std::int64_t offline) {
  if (offline <= 0) return gameui::localizedText("union_member_online");
  // Measured against the server's clock, because `offline` is a server time and the device's clock
  // may differ.
  return unionElapsedTextSince(offline, GameConnection::share().server_time());
}

}  // namespace

Ref<UnionMember> UnionMember::pageWithUnionId(std::int32_t unionId) {
  Ref<UnionMember> page = node();
  if (!page || !page->initWithUnionId(unionId)) return nullptr;
  return page;
}

float UnionMember::pageHeight() { return gameui::onPad() ? 469.0f : 244.5f; }

float UnionMember::rowPitch() { return gameui::onPad() ? 39.0f : 22.0f; }

// Whole rows at rest: the phone's view holds ten (a row the view cut would
// cut its texts).
CGSize UnionMember::viewSize() { return gameui::onPad() ? CGSize{500, 440} : CGSize{277, 220}; }

// The lock ends with this statement, so the pointer keeps nothing alive; a caller uses it at once
// or takes its own Ref.
UnionMember* UnionMember::getUnionMember() { return currentUnionMember().lock().get(); }

// A page that never entered a scene gets no onExit, yet its request went out in initWithUnionId,
// so requests are dropped here too.
UnionMember::~UnionMember() { GameConnection::freeRequest(this); }

bool UnionMember::initWithUnionId(std::int32_t unionId) {
  const bool pad = gameui::onPad();
  const float titleWidth = pad ? 502.0f : 277.0f;
  if (!initWithColor(_vxColor4B{0, 0, 0, 0}, titleWidth, pageHeight())) return false;
  unionId_ = unionId;
  // The page made last wins; an older page that dies later does not disturb this entry.
  currentUnionMember() = this;

  // Never shown: while the page is on the scene its handler closes the
  // window's open menu on a touch that no menu entry takes.
  memberAction_ = UnionMemberAction::node();
  if (memberAction_) {
    memberAction_->setVisible(false);
    addChild(memberAction_, kMemberZ);
  }

  title_ = UnionTitle::titleWithWidth(titleWidth);
  if (title_) {
    title_->setAnchorPoint(CGPoint{0, 1});
    title_->setPosition(CGPoint{0, pageHeight()});
    for (const UnionMemberHeader& header : kUnionMemberHeaders) {
      title_->addHeader(gameui::localizedText(header.key), pad ? header.padX : header.phoneX);
    }
    addChild(title_, 1);
  }
  // Asked last, so that the reply handler finds title_ in place and can put the panel below it.
  reload();
  return true;
}

void UnionMember::reload() {
  GameConnection::request("allyMembers", "", this, VX_SEL(UnionMember::didGetAllyMambers));
}

// The pointers belong to the list layer, which the next reply with members replaces, so they must
// not be kept across a reload.
std::vector<UnionMemberItem*> UnionMember::rows() const {
  std::vector<UnionMemberItem*> out;
  if (!listLayer_ || !listLayer_->children()) return out;
  const VxArray* nodes = listLayer_->children();
  for (std::uint32_t i = 0; i < nodes->count(); ++i) {
    if (auto* row = dynamic_cast<UnionMemberItem*>(nodes->objectAtIndex(i))) out.push_back(row);
  }
  return out;
}

void UnionMember::didGetAllyMambers(const Value& reply, const Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const platform::List& members = platform::listValue(platform::get(reply, "d"));
  // An empty or refused reply returns before anything is removed, so the old rows stay.
  if (members.empty()) return;

  if (memberListPanel_) memberListPanel_->removeFromParentAndCleanup(true);
  memberListPanel_ = nullptr;
  listLayer_ = nullptr;

  const float pitch = rowPitch();
  const CGSize view = viewSize();
  // At least the view's height, so that a short list hangs from the top. Three members on a phone
  // need 66 points but get 220, which puts the rows at y 198, 176 and 154.
  const float height = std::max(pitch * static_cast<float>(members.size()), view.height);
  Ref<UnionMemberList> list = UnionMemberList::layerOfSize(CGSize{view.width, height}, view.height);
  if (!list) return;
  std::size_t index = 0;
  for (const Value& member : members) {
    if (!member.is_object()) continue;
    const int duty = platform::intValue(platform::get(member, "duty"));
    Ref<UnionMemberItem> row = UnionMemberItem::itemWithName(
        platform::stringValue(platform::get(member, "n")), platform::intValue(platform::get(member, "lv")),
        unionDutyName(duty), platform::intValue(platform::get(member, "pvp")),
        platform::intValue(platform::get(member, "exp")),
        unionMemberStatus(platform::int64Value(platform::get(member, "dt"))),
        platform::intValue(platform::get(member, "pid")));
    if (!row) continue;
    // Counts rows made, not entries read, so a skipped entry leaves no gap between rows; the spare
    // room ends up at the bottom.
    ++index;
    row->setPosition(CGPoint{0, height - pitch * static_cast<float>(index)});
    row->setIsMainUser(duty == kUnionLeaderDuty);
    // The number is kept beside its displayed name, since the menu compares it with the player's
    // own duty.
    row->setDuty(duty);
    // The row lives in this page's list: a tap reaches the page while it is there.
    row->setTapHandler([page = platform::WeakRef<UnionMember>(this)](UnionMemberItem* tappedRow) {
      if (Ref<UnionMember> held = page.lock()) held->rowTapped(tappedRow);
    });
    list->addChild(row, 0, row->pid());
  }
  listLayer_ = list;

  memberListPanel_ = VxPanel::panelWithContent(list, view);
  if (memberListPanel_) {
    // Right under the title bar.
    const float titleHeight = title_ ? title_->contentSize().height : 0;
    // On a pad 469 less 440 leaves 29 points for the title bar; a taller one would push the panel
    // below the page, so 0 is the floor.
    memberListPanel_->setPosition(CGPoint{0, std::max(0.0f, pageHeight() - titleHeight - view.height)});
    memberListPanel_->showScrollBar(kScrollBar);
    memberListPanel_->updateContentToTop();
    addChild(memberListPanel_, 0);
  }
  unionwindow::updateBaseInfo();
}

void UnionMember::kickMember(std::int32_t pid) {
  // The flag drops a second kick until the first is answered. An id of 0, the menu's value before
  // a member is set, is never sent.
  if (isKicking_ || pid <= 0) return;
  isKicking_ = true;
  GameConnection::request("allyKick", fmt::format("pid::{}", pid), this, VX_SEL(UnionMember::didKick));
}

void UnionMember::didKick(const Value& reply, const Value& /*arg*/) {
  isKicking_ = false;
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    reload();
    return;
  }
  gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
}

void UnionMember::rowTapped(UnionMemberItem* row) {
  if (!row) return;
  // The row's button swallows nothing, so the end of a drag arrives here as well; the panel tells
  // the two apart.
  if (memberListPanel_ && !memberListPanel_->isTouchValid()) return;
  VxNode* window = unionwindow::window();
  if (!window) return;
  // A menu that has hidden itself after an action is still a child under this tag, so it goes
  // before the new one is added.
  window->removeChildByTag(UnionMemberAction::kMenuTag, true);
  Ref<UnionMemberAction> menu = UnionMemberAction::memberAction(row->name(), row->pid());
  if (!menu) return;
  menu->setDuty(row->duty());
  const bool pad = gameui::onPad();
  CGPoint at = window->convertToNodeSpace(unionwindow::touchPoint());
  at.y -= pad ? 35.0f : 17.5f;
  // The menu stays inside the window, also for a row at its edge.
  const CGSize bounds = window->contentSize();
  const CGSize size = menu->contentSize();
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. In a
  // window 480 wide, a menu 60 wide touched at x 450 opens at 420.
  at.x = std::clamp(at.x, 0.0f, std::max(0.0f, bounds.width - size.width));
  at.y = std::clamp(at.y, 0.0f, std::max(0.0f, bounds.height - size.height));
  menu->setPosition(at);
  window->addChild(menu, UnionMemberAction::kMenuZ, UnionMemberAction::kMenuTag);
}

void UnionMember::onExit() {
  GameConnection::freeRequest(this);
  // The freed request brings no reply to clear the flag, and a page that entered a scene again
  // would refuse every kick.
  isKicking_ = false;
  VxLayerColor::onExit();
}
