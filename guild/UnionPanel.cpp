/*
 * Runs the guild window, which shows either the guild's info page with its tab bar or the
 * UnionCreate page, depending on whether the "allyOwn" request succeeds. startOn adds the single
 * window, registers it and asks; the reply is flattened into one record, stored both here and in
 * GameConfigure, and the pages are built from scratch. Later refreshes use a second handler that
 * swaps the info page in place and the tab bar just when the duty has changed. A touch layer notes
 * where the finger went down, and a helper for dialogs hides the window's controls and shades its
 * frame. Leaving the scene drops the requests, the record and the registration.
 */
#include "guild/UnionPanel.h"

#include <algorithm>
#include <utility>

#include "data/GameConfigure.h"
#include "engine/core/VxTouch.h"
#include "engine/input/VxLayerColor.h"
#include "engine/support/VxArray.h"
#include "guild/UnionCreate.h"
#include "guild/UnionInfo.h"
#include "guild/UnionSetting.h"
#include "guild/UnionTab.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/RuleButton.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

constexpr const char* kUnionKickedPost = "ConnPost_KickApply_success";

// Weak, so that a panel released without leaving a running scene is
// forgotten too.
platform::WeakRef<UnionPanel> current;

bool unionReplySucceeded(const platform::Value& reply) {
  return platform::intValue(platform::get(reply, "s")) == 1;
}

}  // namespace

// ---- UnionPanelTouchLayer ----

bool UnionPanelTouchLayer::init() {
  if (!VxLayer::init()) return false;
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  // The layer just listens: with swallowing off, the touch it claims still reaches the handlers
  // after it.
  setTouchSwallow(false);
  setTouchEnabled(true);
  return true;
}

bool UnionPanelTouchLayer::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return false;
  // This is where the finger went down, in GL coordinates; moves do not update it, and a reader
  // has to convert it into its own node's space.
  if (UnionPanel* panel = UnionPanel::instance()) panel->setTouchPoint(touch->locationInGL());
  return true;
}

// ---- UnionDialogCover ----

void UnionDialogCover::hide(VxNode* node) {
  // Nodes that are hidden already are not noted, so uncovering does not show something another
  // part of the window had put away.
  if (!node || !node->visible()) return;
  node->setVisible(false);
  hidden_.emplace_back(node);
}

void UnionDialogCover::cover(VxNode* dialog) {
  // Starting clean lets cover be called again, for the same or another dialog, without stacking
  // shades or losing track of hidden nodes.
  uncover();
  if (!dialog) return;
  // The dialog must already hang somewhere below the window; otherwise the climb ends at null and
  // nothing is covered.
  VxNode* window = dialog->parent();
  while (window && !dynamic_cast<UnionPanel*>(window)) window = window->parent();
  auto* panel = static_cast<UnionPanel*>(window);
  if (!panel) return;
  hide(panel->closeButton());
  hide(panel->ruleButton());
  hide(panel->getChildByTag(UnionPanel::kMemberPopupTag));
  VxNode* frame = panel->background();
  if (!frame) return;
  // The frame's field less its rim, from the window's space into the
  // dialog's, where the shade is drawn first of the dialog's children.
  const CGRect box = frame->boundingBox();
  const float rim = gameui::onPad() ? kPadRim : kPhoneRim;
  // Taken through world space because the dialog may sit at any depth. Where both spaces agree, a
  // frame at (100, 50) of 600 x 400 with a rim of 10 gives corners (110, 60) and (690, 440), a
  // shade of 580 x 380.
  const CGPoint low =
      dialog->convertToNodeSpace(panel->convertToWorldSpace(CGPoint{box.origin.x + rim, box.origin.y + rim}));
  const CGPoint high = dialog->convertToNodeSpace(panel->convertToWorldSpace(
      CGPoint{box.origin.x + box.size.width - rim, box.origin.y + box.size.height - rim}));
  Ref<VxLayerColor> shade = VxLayerColor::layerWithColor(
      _vxColor4B{0, 0, 0, kShadeOpacity}, std::max(0.0f, high.x - low.x), std::max(0.0f, high.y - low.y));
  if (!shade) return;
  shade->setPosition(low);
  dialog->addChild(shade, kShadeZ);
  // The dialog owns the shade and this reference is weak, so a dialog that goes takes it along and
  // uncover finds nothing to remove.
  shade_ = shade;
}

void UnionDialogCover::showHidden() {
  // The list is emptied before the first node is shown, so a second call does nothing. Nodes that
  // have died since are passed over.
  for (const platform::WeakRef<VxNode>& node : std::exchange(hidden_, {})) {
    if (Ref<VxNode> shown = node.lock()) shown->setVisible(true);
  }
}

void UnionDialogCover::uncover() {
  showHidden();
  if (Ref<VxNode> shade = std::exchange(shade_, {}).lock()) shade->removeFromParentAndCleanup(true);
}

// ---- UnionPanel ----

UnionPanel* UnionPanel::instance() { return current.lock().get(); }

void UnionPanel::start() { startOn(gameui::Window::shared()); }

void UnionPanel::startOn(VxNode* host) {
  // An instance that could not be added would never leave the scene and so
  // never be forgotten: without a host nothing is made.
  if (instance() || !host) return;
  Ref<UnionPanel> panel = node();
  if (!panel) return;
  panel->setWindowType(kWindowType);
  host->addChild(panel, kZ, kWindowType);
  // A host that did not take the panel leaves it without a parent, and it is released here before
  // it is registered or asks for anything.
  if (!panel->parent()) return;
  current = panel;
  panel->checkStatus();
}

UnionPanel* UnionPanel::share() {
  if (!instance()) start();
  // Still null when there was no host to start on, so callers have to check.
  return instance();
}

platform::Dict UnionPanel::guildRecord(const platform::Value& data) {
  platform::Dict record;
  if (!data.is_object()) return record;
  for (const auto& [key, value] : data.get_object()) {
    if (key != "ally") record[key] = value;
  }
  // Copied second, so the inner fields win over outer ones of the same name: {"duty": 3, "ally":
  // {"n": "A", "duty": 2}} becomes {"n": "A", "duty": 2}.
  for (const auto& [key, value] : platform::dictValue(platform::get(data, "ally"))) record[key] = value;
  return record;
}

bool UnionPanel::init() {
  if (!WindowComponent::init()) return false;
  // Made here rather than at the entry: a reply may come before the window
  // runs.
  content_ = VxLayer::node();
  if (!content_) return false;
  // The pages go under this layer alone, so showing another one can clear it whole and leave the
  // window's own children, such as the touch layer, in place.
  addChild(content_, kContentZ);
  if (Ref<UnionPanelTouchLayer> touches = UnionPanelTouchLayer::node()) {
    touches->setPosition(CGPoint{0, 0});
    addChild(touches);
  }
  return true;
}

// The static cast holds as long as unionInfo_ is given nothing but UnionInfo pages; the result is
// null once the page has gone.
UnionInfo* UnionPanel::unionInfo() const { return static_cast<UnionInfo*>(unionInfo_.lock().get()); }

UnionTab* UnionPanel::unionTab() const { return static_cast<UnionTab*>(unionTab_.lock().get()); }

int UnionPanel::duty() const { return platform::intValue(platform::get(info_, "duty")); }

void UnionPanel::checkStatus() {
  // showUnionInfo and showUnionList both take the loading sign down, so either outcome of the
  // reply ends it.
  showLoading();
  GameConnection::request("allyOwn", "", this, VX_SEL(UnionPanel::didGetAllyOwn));
}

void UnionPanel::storeRecord(const platform::Value& data) {
  info_ = platform::Value(guildRecord(data));
  // The window's record and the shared one are set together; updatePost does the same after its
  // change.
  GameConfigure::shared().setPlayerAlly(info_);
}

void UnionPanel::didGetAllyOwn(const platform::Value& reply, const platform::Value& /*arg*/) {
  // Any reply without success counts as having no guild, whatever the reason.
  if (!unionReplySucceeded(reply)) {
    showUnionList();
    return;
  }
  storeRecord(platform::get(reply, "d"));
  if (RoleManager* roles = RoleManager::existing()) {
    if (RolePlayer* player = roles->player()) {
      const platform::Value ally = GameConfigure::shared().getPlayerAlly();
      // Read back from the stored record, so this has to come after storeRecord. It renews the
      // guild name on the player's figure in the world, if there is one.
      player->setAllyName(platform::stringValue(platform::get(ally, "n")));
      player->updateViewer();
    }
  }
  showUnionInfo();
}

void UnionPanel::updateBaseInfo() {
  // Has a handler of its own, so that a refresh neither shows the loading sign nor clears the
  // pages.
  GameConnection::request("allyOwn", "", this, VX_SEL(UnionPanel::didGetBaseInfo));
}

void UnionPanel::didGetBaseInfo(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (!unionReplySucceeded(reply)) {
    showUnionList();
    return;
  }
  storeRecord(platform::get(reply, "d"));
  // The Ref keeps the old page alive through its removal. Its place and z are carried over, so the
  // new page needs no placing.
  if (Ref<UnionInfo> shown = unionInfo()) {
    // A fresh page in place of the one shown.
    const CGPoint at = shown->position();
    const int z = shown->zOrder();
    shown->removeFromParentAndCleanup(true);
    if (Ref<UnionInfo> page = UnionInfo::infoWithUnionId(0)) {
      page->setPosition(at);
      content_->addChild(page, z);
      unionInfo_ = page;
    }
  }
  // The tabs depend on the duty's rights: a new duty gets a new bar, on the
  // tab shown when the duty still sees it.
  if (Ref<UnionTab> bar = unionTab(); bar && duty() != tabDuty_) {
    const int shownTab = bar->tabType();
    bar->removeFromParentAndCleanup(true);
    unionTab_.reset();
    if (Ref<UnionTab> fresh = UnionTab::tabWithUnionId(0)) {
      placeTabBar(fresh.get());
      content_->addChild(fresh);
      unionTab_ = fresh;
      tabDuty_ = duty();
      // A tab the new duty does not offer has no item, and the fresh bar then stays on the tab it
      // opened with.
      if (fresh->item(shownTab)) fresh->changeTab(shownTab);
    }
  }
}

void UnionPanel::getUnionInfo() {
  // With a record at hand the pages are rebuilt from it at once; the server is asked just when
  // there is none.
  if (hasInfo()) {
    showUnionInfo();
    return;
  }
  GameConnection::request("allyOwn", "", this, VX_SEL(UnionPanel::didGetAllyOwn));
}

void UnionPanel::updatePost(const std::string& post, const std::string& info) {
  if (!hasInfo()) return;
  // A reference into info_, so the two writes change the window's own record. Nothing is sent to
  // the server here.
  platform::Dict& record = info_.as_object();
  record["post"] = post;
  record["info"] = info;
  GameConfigure::shared().setPlayerAlly(info_);
  if (UnionInfo* page = unionInfo()) page->updateNotice(post);
}

void UnionPanel::placeInfoPage(UnionInfo* page) {
  const CGSize size = contentSize();
  if (gameui::onPad()) {
    // On a 1024 x 768 pad this is (100, 116); the tab bar shares the 116, so both stand on one
    // line.
    page->setPosition(CGPoint{size.width / 2 - 412, size.height / 2 - 268});
  } else {
    // Centred upright, then 8 points lower: a page 244 high in a window of 320 stands at y 30.
    page->setPosition(CGPoint{50.5f, size.height / 2 - page->contentSize().height / 2 - 8});
  }
}

void UnionPanel::placeTabBar(UnionTab* bar) {
  const CGSize size = contentSize();
  const CGSize barSize = bar->contentSize();
  if (gameui::onPad()) {
    bar->setPosition(CGPoint{size.width / 2 - 106, size.height / 2 - 268});
  } else {
    // Measured from the right edge, so a wider bar grows to the left: 280 wide in a window of 480
    // starts at x 105.5.
    bar->setPosition(CGPoint{size.width - barSize.width - 94.5f, size.height / 2 - barSize.height / 2 - 1});
  }
}

void UnionPanel::showUnionInfo() {
  content_->removeAllChildrenWithCleanup(true);
  // Reset by hand, since something else may still hold the old pages and the weak references would
  // go on finding them.
  unionInfo_.reset();
  unionTab_.reset();
  list_.reset();
  hideLoading();
  Ref<UnionInfo> page = UnionInfo::infoWithUnionId(0);
  Ref<UnionTab> bar = UnionTab::tabWithUnionId(0);
  if (page) {
    placeInfoPage(page.get());
    content_->addChild(page);
    unionInfo_ = page;
  }
  if (bar) {
    placeTabBar(bar.get());
    content_->addChild(bar);
    unionTab_ = bar;
    tabDuty_ = duty();
  }
  // On the tall phone the frame is not stretched upright, and its caption
  // hanging inside the top edge would cover the tops of the tabs: it rises
  // off the face (the pad's frame and caption stand clear of it as placed).
  if (!gameui::onPad() && (page || bar)) centreFrameOn(faceBox());
}

CGRect UnionPanel::faceBox() const {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool any = false;
  auto* self = const_cast<UnionPanel*>(this);
  const auto take = [&](VxNode* node) {
    if (!node) return;
    const CGSize size = node->contentSize();
    // Two opposite corners are enough to bound a node that is not rotated.
    for (const CGPoint corner : {CGPoint{0, 0}, CGPoint{size.width, size.height}}) {
      const CGPoint at = self->convertToNodeSpace(node->convertToWorldSpace(corner));
      // The first corner sets the edge outright; taking the minimum with the starting 0 would
      // stretch the box to the window's origin.
      left = any ? std::min(left, at.x) : at.x;
      right = any ? std::max(right, at.x) : at.x;
      bottom = any ? std::min(bottom, at.y) : at.y;
      top = any ? std::max(top, at.y) : at.y;
      any = true;
    }
  };
  take(unionInfo());
  if (UnionTab* bar = unionTab()) {
    for (const Ref<UnionTabItem>& item : bar->tabItems()) take(item->face());
    if (bar->children()) {
      for (std::uint32_t i = 0; i < bar->children()->count(); ++i) {
        auto* child = dynamic_cast<VxNode*>(bar->children()->objectAtIndex(i));
        // Tab items are left out here because their faces were measured above.
        if (child && !dynamic_cast<UnionTabItem*>(child)) take(child);
      }
    }
  }
  return CGRect{{left, bottom}, {right - left, top - bottom}};
}

void UnionPanel::showUnionList() {
  content_->removeAllChildrenWithCleanup(true);
  unionInfo_.reset();
  unionTab_.reset();
  hideLoading();
  // Without this page the window stays empty, but the loading sign has already gone.
  if (Ref<VxNode> list = UnionCreate::node()) {
    const CGSize size = contentSize();
    const CGSize listSize = list->contentSize();
    list->setPosition(CGPoint{(size.width - listSize.width) / 2, (size.height - listSize.height) / 2});
    content_->addChild(list, kListZ);
    list_ = list;
  }
}

void UnionPanel::onEnter() {
  WindowComponent::onEnter();
  setTouchPriority(gameui::onPad() ? kPadTouchPriority : kPhoneTouchPriority);
  setTouchEnabled(true);
  // Taken off first, so that a window entering the scene again is not told twice of one kick.
  GameConnection::removePostTarget(this);
  GameConnection::addPost(kUnionKickedPost, this, VX_SEL(UnionPanel::onKicked));
}

void UnionPanel::onExit() {
  GameConnection::removePostTarget(this);
  // The requests of a window that has gone go to the reply applier.
  GameConnection::freeRequest(this);
  // Cleared just when it names this window, so a newer one stays registered.
  if (instance() == this) current.reset();
  unionInfo_.reset();
  unionTab_.reset();
  info_ = nullptr;
  setTouchEnabled(false);
  UnionSetting::setStaticUnionSettingNil();
  WindowComponent::onExit();
}

void UnionPanel::cleanup() {
  // Repeats part of onExit, since a window removed without having run gets a cleanup but no
  // onExit.
  GameConnection::freeRequest(this);
  if (instance() == this) current.reset();
  WindowComponent::cleanup();
}

bool UnionPanel::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  // The bar's answer is ignored: the window claims the touch either way, which is also what brings
  // the end of the touch to vxTouchEnded.
  if (UnionTab* bar = unionTab()) bar->vxTouchBegan(touch, event);
  return true;
}

void UnionPanel::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  if (UnionTab* bar = unionTab()) bar->vxTouchEnded(touch, event);
}

void UnionPanel::onKicked(const platform::Notification& /*note*/) { closeWindowTapped(); }

void UnionPanel::closeWindowTapped() {
  // Removal may drop the last reference while this method is still running.
  Ref<UnionPanel> keep(this);
  // A window on the shared host is taken off through it by type; on another parent it removes
  // itself, and without one nothing happens.
  if (gameui::Window* host = gameui::Window::shared(); host && parent() == host) {
    host->removeWindow(kWindowType);
  } else if (parent()) {
    removeFromParentAndCleanup(true);
  }
}

void UnionPanel::memberActionWithTag(int tag, std::int32_t /*useId*/) {
  // Just these two actions close the guild window; other tags leave it open.
  if (tag == kPrivateChatAction || tag == kViewMemberAction) closeWindowTapped();
}

void UnionPanel::removeMemberPopup() { removeChildByTag(kMemberPopupTag, true); }
