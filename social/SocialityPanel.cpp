/*
 * Shows the player's friends, online players and blacklist in one window with three tabs and a
 * dialog for adding a friend by name. Entering the window builds its parts afresh and selects the
 * friends tab; leaving it takes them down, while the three action menus made at initialisation
 * stay for the window's life. Selecting a tab switches the list view, the current menu and the
 * request sent to the friends client together. The list view calls back through the host methods
 * to show or hide the menu. In the dialog a native text field passes its text to a label, and
 * confirming reads the name from that label.
 */
#include "social/SocialityPanel.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "social/ChatPanelBase.h"
#include "social/SocialHelper.h"
#include "social/SocialityAction.h"
#include "social/SocialityTab.h"
#include "ui/AlertManager.h"
#include "ui/ButtonGroup.h"
#include "ui/MessageAlert.h"
#include "ui/MessageBox.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor4B kSocialityBorder{83, 57, 32, 255};
constexpr _vxColor3B kSocialityNameColour{5, 172, 238};
// The phone's header has no plate: the name stands on the parchment.
constexpr _vxColor3B kSocialityPhoneNameColour{0, 60, 120};

// Set on entering and cleared on leaving, so it names a window only between the two; being weak,
// it does not keep that window alive.
platform::WeakRef<SocialityPanel>& socialityPanelInstance() {
  static platform::WeakRef<SocialityPanel> panel;
  return panel;
}

// The label belongs to the add-friend alert, not to the window, so it is held weakly and becomes
// null once the alert is gone. Between edits it is also where the typed name is kept.
platform::WeakRef<VxLabelFX>& socialityDialogLabel() {
  static platform::WeakRef<VxLabelFX> label;
  return label;
}

struct SocialityTabLook {
  int tab;
  const char* key;
  float padWidth;
};
// The widths here apply on the pad only; the phone gives each tab the same width in build(). The
// order is the order of the tabs across the bar.
constexpr SocialityTabLook kSocialityTabs[] = {{SocialityPanel::kFriendTab, "sociality_friend", 47},
                                               {SocialityPanel::kOnlineTab, "sociality_online", 73},
                                               {SocialityPanel::kBlacklistTab, "sociality_blacklist", 57}};

// Takes the reference by value, so the node outlives its own removal from the parent. Callers pass
// it through std::exchange, which means the member is already null while the removal runs.
void dropNode(Ref<VxNode> node) {
  if (node) node->removeFromParentAndCleanup(true);
}

}  // namespace

Ref<SocialityPanel> SocialityPanel::node() { return makeNode<SocialityPanel>(); }

SocialityPanel* SocialityPanel::shared() { return socialityPanelInstance().lock().get(); }

VxLabelFX* SocialityPanel::dialogNameLabel() { return socialityDialogLabel().lock().get(); }

// Translates a tab tag into the friends client's own list number; 0 stands for a tag that is no
// tab.
std::int32_t SocialityPanel::listTypeOfTab(int tab) {
  switch (tab) {
    case kFriendTab:
      return SocialHelper::kFriends;
    case kOnlineTab:
      return SocialHelper::kStrangers;
    case kBlacklistTab:
      return SocialHelper::kBlacklist;
    default:
      return 0;
  }
}

// teardown() leaves the menus in place because they are made once in init(), so they are taken out
// here.
SocialityPanel::~SocialityPanel() {
  for (Ref<SocialityAction>* menu : {&friendAction_, &onlineAction_, &blacklistAction_}) {
    dropNode(std::exchange(*menu, nullptr));
  }
}

bool SocialityPanel::init() {
  if (!WindowComponent::init()) return false;
  int type = 1;
  // The type counts up with the loop, giving 1 to the friends menu, 2 to the online one and 3 to
  // the blacklist one; reordering this list would change which type each menu gets.
  for (Ref<SocialityAction>* menu : {&friendAction_, &onlineAction_, &blacklistAction_}) {
    *menu = SocialityAction::node();
    if (!*menu) return false;
    (*menu)->setType(type++);
    (*menu)->setVisible(false);
    addChild(*menu, kActionZ);
  }
  return true;
}

std::optional<std::string> SocialityPanel::getBackgroundPath() const { return std::string(kFrameImage); }

SocialityAction* SocialityPanel::action(int tab) const {
  switch (tab) {
    case kFriendTab:
      return friendAction_.get();
    case kOnlineTab:
      return onlineAction_.get();
    case kBlacklistTab:
      return blacklistAction_.get();
    default:
      return nullptr;
  }
}

// Finds the item by the tag build() gave it; null before the bar exists or when that item could
// not be made.
VxMenuItem* SocialityPanel::tabItem(int tab) const {
  return tabs_ ? dynamic_cast<VxMenuItem*>(tabs_->getChildByTag(tab)) : nullptr;
}

VxNode* SocialityPanel::inputFrame() const { return inputFrame_.lock().get(); }

VxSimpleButton* SocialityPanel::inputArea() const {
  return dynamic_cast<VxSimpleButton*>(inputArea_.lock().get());
}

void SocialityPanel::onEnter() {
  WindowComponent::onEnter();
  socialityPanelInstance() = this;
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  build();
}

void SocialityPanel::onExit() {
  // Another window may have entered before this one leaves; its entry must then stay.
  if (socialityPanelInstance().lock().get() == this) socialityPanelInstance().reset();
  // Forgotten before the field is removed, so an end of editing reported during the removal finds
  // no label to write to.
  socialityDialogLabel().reset();
  removeInputField();
  teardown();
  WindowComponent::onExit();
}

// Starts with teardown(), so a repeated call replaces the parts instead of doubling them.
void SocialityPanel::build() {
  teardown();
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  GameConfigure& record = GameConfigure::shared();

  // The header: the player's head and name, and the tab bar.
  Ref<VxSprite> header = pad ? VxSprite::spriteWithFile(kHeaderImage) : nullptr;
  // On the phone, or when the picture is missing, an empty sprite still serves as the parent that
  // positions the head, name and tabs.
  if (!header) header = VxSprite::node();
  header->setAnchorPoint(CGPoint{0, 0});
  // On a phone the head, the name and the tabs stand in the middle of the
  // page across, over the list and the add button.
  header->setPosition(pad ? CGPoint{26, 452} : CGPoint{48, 248});
  addChild(header, 1);
  header_ = header;
  if (Ref<gameui::RoleIconViewerContent> head =
          gameui::RoleIconViewerContent::create(record.getPlayerRole(), 2)) {
    head->setAnchorPoint(CGPoint{0, 0});
    head->setPosition(CGPoint{0, 0});
    if (!pad) head->setScale(1.11f);
    header->addChild(head);
  }
  name_ = VxLabelTTF::labelWithString(record.getPlayerName(), "Verdana-Bold", 18);
  if (name_) {
    name_->setColor(pad ? kSocialityNameColour : kSocialityPhoneNameColour);
    name_->setAnchorPoint(CGPoint{0, 0.5f});
    name_->setPosition(pad ? CGPoint{100, 42} : CGPoint{54, 22.5f});
    if (!pad) name_->setScale(0.7f);
    header->addChild(name_, 1);
  }

  // The list's backdrop (the phone's list lies on the frame itself).
  if (Ref<gameui::MessageBox> backdrop = gameui::MessageBox::create(CGPoint{0, 0}, kSocialityBorder)) {
    backdrop->setContentSize(pad ? CGSize{391, 372} : CGSize{195, 186});
    backdrop->setPosition(pad ? CGPoint{26, 80} : CGPoint{13, 40});
    backdrop->setVisible(pad);
    addChild(backdrop, 0);
    backdrop_ = backdrop;
  }

  addButton_ =
      VxSimpleButton::spriteWithFile("images/ui/button/bt_add_1.png", "images/ui/button/bt_add_2.png", this,
                                     VX_SEL(SocialityPanel::openAddFriendBox));
  if (addButton_) {
    addButton_->setTag(kAddFriendTag);
    addButton_->setPosition(CGPoint{size.width / 2, pad ? 45.0f : 28.0f});
    if (!pad) addButton_->setScale(1.3f);
    addChild(addButton_, 2);
  }

  // The window's own list view: the shared one may be the chat window's.
  manager_ = SocialityManager::create(SocialityManager::friendsWindowSize());
  if (manager_) {
    manager_->setMenuHost(this);
    manager_->setPosition(pad ? CGPoint{55, 92} : CGPoint{31.5f, 59});
    // Dark letters on the phone's pale page; the pad's list lies on grey.
    if (!pad) {
      manager_->setEmptyTextColour(_vxColor3B{80, 50, 20});
      manager_->setPaleGround(true);
    }
  }

  // The tab bar; selecting the friends tab asks for the first friends page.
  if (!pad) {
    if (Ref<VxSprite> back = VxSprite::spriteWithFile(kPhoneTabBack)) {
      back->setAnchorPoint(CGPoint{0, 0});
      back->setScale(0.8f);
      back->setPosition(CGPoint{48, 228});
      addChild(back, 0);
      phoneTabBack_ = back;
    }
  }
  VxMenu::Items items;
  for (const SocialityTabLook& look : kSocialityTabs) {
    const std::string label = gameui::localizedText(look.key);
    const float width = pad ? look.padWidth : 35.0f;
    Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(
        SocialityTab::initWithName(label, width, false), SocialityTab::initWithName(label, width, true), this,
        VX_SEL(SocialityPanel::doSelected));
    if (!item) continue;
    // The tag is what doSelected() reads back to learn which tab was tapped.
    item->setTag(look.tab);
    if (!pad) item->setScale(1.3f);
    items.push_back(item);
  }
  tabs_ = gameui::ButtonGroup::menuWithArray(items);
  if (tabs_) {
    tabs_->setTouchPriority(kTabPriority);
    tabs_->alignItemsHorizontallyWithPadding(pad ? 5.0f : 2.5f);
    // On the pad the last tab ends inside the header's rounded corner.
    tabs_->setPosition(pad ? CGPoint{287, 12.5f} : CGPoint{72, -10.5f});
    header->addChild(tabs_, 2);
    // Comes after the list view and add button are made, because the selection reaches
    // selectTab(), which sets up both. Creating the view also empties the friends client's stores,
    // so a page requested earlier would be lost.
    tabs_->setSelectedItem(tabItem(kFriendTab));
  }
  if (manager_) addChild(manager_, kListZ);
}

// The tabs and the name are children of the header and leave with it, so only their references are
// cleared. The current type returns to 0, otherwise selectTab() would take the friends tab of the
// next build for the one already shown and do nothing.
void SocialityPanel::teardown() {
  hideAction();
  for (Ref<VxNode>* part : {&header_, &backdrop_, &phoneTabBack_}) dropNode(std::exchange(*part, nullptr));
  dropNode(std::exchange(addButton_, nullptr));
  dropNode(std::exchange(manager_, nullptr));
  tabs_ = nullptr;
  name_ = nullptr;
  currentType_ = 0;
  currentAction_ = nullptr;
}

void SocialityPanel::doSelected(platform::Object* item) {
  if (auto* node = dynamic_cast<VxNode*>(item)) selectTab(node->tag());
}

void SocialityPanel::selectTab(int tab) {
  // A tag without a menu is no tab. Tapping the current tab again stops here too, so it neither
  // hides an open menu nor sends another request.
  if (!action(tab) || tab == currentType_) return;
  currentType_ = tab;
  if (manager_) manager_->setCurrentType(tab);
  // All three are hidden before the current menu changes, since hideAction() only knows the
  // current one and would leave the previous tab's menu on screen.
  for (SocialityAction* menu : {friendAction_.get(), onlineAction_.get(), blacklistAction_.get()}) {
    if (menu) menu->setVisible(false);
  }
  if (addButton_) addButton_->setVisible(tab != kBlacklistTab);
  if (manager_) manager_->setCanvasWithType(tab);
  currentAction_ = action(tab);
  // Sent on each change of tab, including a return to a list that already has rows.
  SocialHelper::shared()->socialRelationmembers(listTypeOfTab(tab));
}

// ---- The action menu

void SocialityPanel::setAction(CGPoint point, std::int32_t playerId, const std::string& name) {
  // Before any tab is selected there is no menu to show.
  if (!currentAction_) return;
  const CGSize menu = currentAction_->contentSize();
  // The top edge one button row above the tap, the whole menu kept on the
  // list (over the tabs it would hide them; past the list a tap low or at the
  // right on the phone would put it across the window's frame or off the
  // screen). Without a list, the window.
  const CGRect area =
      manager_ ? CGRect{manager_->position(), manager_->contentSize()} : CGRect{CGPoint{0, 0}, contentSize()};
  // The inner maximum matters when the menu is wider than the list: std::clamp is undefined if the
  // upper bound lies below the lower, so the menu then starts at the list's left edge.
  const float x = std::clamp(point.x, area.origin.x,
                             std::max(area.origin.x, area.origin.x + area.size.width - menu.width));
  // The menu's origin is its bottom edge, hence the subtraction of its height. On the phone the
  // list starts at y 59: a tap at 70 with a menu 60 high gives 70 + 22.5 - 60 = 32.5, which is
  // raised to 59.
  const float y = std::clamp(point.y + (gameui::onPad() ? 38.0f : 22.5f) - menu.height, area.origin.y,
                             std::max(area.origin.y, area.origin.y + area.size.height - menu.height));
  currentAction_->setPosition(CGPoint{x, y});
  currentAction_->setPid(playerId);
  currentAction_->setName(name);
  currentAction_->setVisible(true);
}

// The menu is a child of this window, so its bounding box and the point share one space; the box's
// edges count as inside. A miss also clears the row selection and hides the menu, so this is not a
// plain query.
bool SocialityPanel::checkTouchAction(CGPoint point) {
  if (currentAction_ && currentAction_->visible()) {
    const CGRect box = currentAction_->boundingBox();
    if (point.x >= box.origin.x && point.x <= box.origin.x + box.size.width && point.y >= box.origin.y &&
        point.y <= box.origin.y + box.size.height) {
      return true;
    }
  }
  if (manager_) manager_->removeCurrentSelected();
  if (currentAction_) currentAction_->setVisible(false);
  return false;
}

// The input frame is held weakly and lives in the add-friend alert, so a non-null frame means that
// dialog still exists.
bool SocialityPanel::coversList() const {
  return (currentAction_ && currentAction_->visible()) || inputFrame() != nullptr;
}

// Leaves the selected row as it is, unlike a miss in checkTouchAction().
void SocialityPanel::hideAction() {
  if (currentAction_ && currentAction_->visible()) currentAction_->setVisible(false);
}

// ---- The add-friend dialog

void SocialityPanel::openAddFriendBox(platform::Object*) { didFriendCount(); }

// Opens the dialog, whose message carries the counts held by the friends list, and adds the input
// frame, the tap area and the name label to the alert. The alert owns these parts; the window
// keeps weak references and has to expect null later.
void SocialityPanel::didFriendCount() {
  const bool pad = gameui::onPad();
  SocialityCanvas* friends = manager_ ? manager_->friendCanvas() : nullptr;
  const long long online = friends ? friends->onlineCount() : 0;
  const long long total = friends ? friends->totalCount() : 0;
  // With no friend loaded there is nothing to count: "0/0" would read as a
  // fault.
  const std::string message = total > 0 ? gameui::localizedFormat("sociality_friend_count", {online, total})
                                        : gameui::localizedText("sociality_friend_none");
  gameui::MessageAlert* alert = gameui::AlertManager::shared()->showMessage(
      message, this, VX_SEL(SocialityPanel::doAddFriend), VX_SEL(SocialityPanel::doCancelFriend), nullptr);
  if (!alert) return;
  const CGSize size = alert->contentSize();
  const CGPoint at{size.width / 2, pad ? 160.0f : 80.0f};
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(kInputFrameImage)) {
    frame->setPosition(at);
    alert->addChild(frame);
    inputFrame_ = frame.get();
  }
  if (Ref<VxSimpleButton> area = VxSimpleButton::spriteWithFile("images/btn-tmp.png")) {
    const CGSize picture = area->contentSize();
    // Guards the divisions below. The scale is the wanted size over the picture's: a picture 58
    // wide becomes 232 / 58 = 4 times as wide on the pad.
    if (picture.width > 0 && picture.height > 0) {
      area->setScaleX((pad ? 232.0f : 116.0f) / picture.width);
      area->setScaleY((pad ? 38.0f : 19.0f) / picture.height);
    }
    area->setPosition(at);
    // The smallest value the type holds, so no other priority number can be lower.
    area->setPriority(std::numeric_limits<std::int32_t>::min());
    area->setTarget(this);
    area->setCall(VX_SEL(SocialityPanel::showInputFrom));
    alert->addChild(area, -1);
    inputArea_ = area.get();
  }
  if (Ref<VxLabelFX> label =
          VxLabelFX::labelWithString("", CGSize{0, 0}, 1, "STHeitiTC-Medium", 18, CGSize{-1.5f, -1.5f}, 2)) {
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(pad ? CGPoint{168, 160} : CGPoint{84, 80});
    alert->addChild(label, 1);
    socialityDialogLabel() = label.get();
  }
}

void SocialityPanel::showInputFrom(platform::Object*) { doShowInput(); }

void SocialityPanel::doShowInput() {
  VxNode* frame = inputFrame();
  // One field at a time, and only while the dialog's frame exists to place it over.
  if (keyInput_ || !frame) return;
  const bool pad = gameui::onPad();
  // Over the input frame, in view points (origin top-left).
  const CGSize box = frame->contentSize();
  const CGPoint centre = frame->convertToWorldSpace(CGPoint{box.width / 2, box.height / 2});
  const CGSize field = pad ? CGSize{218, 29} : CGSize{109, 14.5f};
  // World points count upwards from the bottom, so y is flipped for the view. With a height of
  // 768, a centre at 400 and a field 29 high, the top edge is 768 - 400 - 14.5 = 353.5.
  const float viewHeight = gameui::windowSize().height;
  Ref<VxTextField> input = VxTextField::fieldWithFrame(
      CGRect{{centre.x - field.width / 2, viewHeight - centre.y - field.height / 2}, field});
  if (!input) return;
  input->setBorderStyle(VxTextField::BorderStyle::RoundedRect);
  input->setFont("Verdana-Bold", pad ? 16.0f : 8.0f);
  input->setDelegate(this);
  // On failure the member stays null and the tap area stays enabled, so the next tap can try
  // again.
  if (!input->addToView()) return;
  keyInput_ = input;
  // The field lies over the area that opened it: the area rests meanwhile.
  if (VxSimpleButton* area = inputArea()) area->setIsEnabled(false);
  input->becomeFirstResponder();
  // The field's starting text replaces a name left in the label by an earlier edit.
  if (VxLabelFX* label = dialogNameLabel()) label->setString(input->text());
}

void SocialityPanel::removeInputField() {
  // The member is emptied first, because giving up focus can report the end of editing, which
  // comes back through editKeyEnd(); that call then finds no current field and does not remove it
  // twice. The local reference keeps the field alive until the end.
  Ref<VxTextField> input = std::exchange(keyInput_, nullptr);
  if (!input) return;
  if (VxSimpleButton* area = inputArea()) area->setIsEnabled(true);
  input->resignFirstResponder();
  input->removeFromSuperview();
}

void SocialityPanel::editKeyEnd(VxTextField* field) {
  if (!field) return;
  // Copied before the removal, which may release the field. The label is written even when the
  // field is no longer the current one, as happens when removeInputField() itself ended the
  // editing.
  const std::string text = field->text();
  if (field == keyInput_.get()) removeInputField();
  if (VxLabelFX* label = dialogNameLabel()) label->setString(text);
}

// The one input rule of the game's text fields: pictographs refused.
bool SocialityPanel::textField(VxTextField*, NSRange, const std::string& replacement) {
  // True lets the change through, so the answer of the shared check is inverted.
  return !ChatPanelBase::refusesReplacement(replacement);
}

bool SocialityPanel::textFieldShouldReturn(VxTextField* field) {
  // Giving up focus ends the editing, and textFieldDidEndEditing() then moves the text to the
  // label.
  if (field) field->resignFirstResponder();
  return true;
}

void SocialityPanel::textFieldDidEndEditing(VxTextField* field) { editKeyEnd(field); }

void SocialityPanel::doAddFriend() {
  // Must come before the label is read: closing an open field ends its editing, which is what puts
  // the last typed text into the label.
  removeInputField();
  VxLabelFX* label = dialogNameLabel();
  if (!label) return;
  const std::string name = label->string();
  // An empty name sends no request.
  if (!name.empty()) SocialHelper::shared()->socialActionWithName(name, SocialHelper::kAddFriend);
}

// Only the field is closed; the name in the label is not used.
void SocialityPanel::doCancelFriend() { removeInputField(); }
