#pragma once
// The friends window (window type 30): the player's head and name, a tab
// bar over one list area (friends, players online, the blacklist), a button
// that opens a dialog to add a friend by name, and a pop-up menu of actions
// for the row the player taps (one SocialityAction per tab). The lists are a
// relationship list view (SocialityManager) that the window builds for
// itself, so that the chat window's friend list, made later or earlier,
// never takes its place; the requests and stores behind them are the
// friends client's (SocialHelper).
//
// Each selection of a tab asks the friends client for the next page of its
// list: friends 1, strangers 3, blacklist 2. The add-friend dialog is a
// confirmation alert with an input frame; a tap on the frame opens a text
// field over it, whose text (pictographs refused) becomes the dialog's name
// label, sent by the dialog's confirmation. The dialog counts the friends
// loaded and those online, or says there is none yet.
//
// The class keeps the open window and the dialog's name label weakly: they
// go with the window and the alert.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/WeakRef.h"
#include "social/SocialityManager.h"
#include "ui/VxTextField.h"
#include "ui/WindowComponent.h"

class SocialityAction;
class VxLabelFX;
class VxLabelTTF;
class VxSimpleButton;
class VxMenuItem;
namespace gameui {
class ButtonGroup;
}

class SocialityPanel : public gameui::WindowComponent, public VxTextFieldDelegate, public SocialityMenuHost {
 public:
  static constexpr int kWindowType = 30;
  static constexpr int kAddFriendTag = 10123;
  static constexpr int kActionZ = 1000;
  static constexpr int kListZ = 100;
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr std::int32_t kTabPriority = -60;
  // Tabs (menu item tags): friends, players online, blacklist.
  static constexpr int kFriendTab = 1;
  static constexpr int kOnlineTab = 2;
  static constexpr int kBlacklistTab = 3;
  // The window's own frame (both devices).
  static constexpr const char* kFrameImage = "images/ui/sociality/frame.png";
  static constexpr const char* kHeaderImage = "images/ui/panel/t68.png";
  static constexpr const char* kPhoneTabBack = "images/ui/panel/t72.png";
  static constexpr const char* kInputFrameImage = "images/ui/panel/p19.png";

  // Out of line: the header only names the parts' classes.
  static Ref<SocialityPanel> node();
  // The open friends window, or null.
  static SocialityPanel* shared();
  // The open add-friend dialog's name label, or null.
  static VxLabelFX* dialogNameLabel();

  ~SocialityPanel() override;
  // The three menus (types 1, 2, 3), hidden, at kActionZ.
  bool init() override;
  // The frame, head, name, list backdrop, add-friend button, tab bar (the
  // friends tab selected, its first page asked for) and the list view.
  void onEnter() override;
  // Forgets the open window and the dialog's label, drops the list view and
  // the input field.
  void onExit() override;
  std::optional<std::string> getBackgroundPath() const override;

  // The add-friend button's action: the dialog with the friends loaded so
  // far and how many of them are online.
  void openAddFriendBox(platform::Object* sender);
  void didFriendCount();
  // The name input over the dialog's input frame (once at a time).
  void doShowInput();
  // The input area's call.
  void showInputFrom(platform::Object* sender);
  void removeInputField();
  void editKeyEnd(VxTextField* field);
  void doAddFriend();
  void doCancelFriend();

  // A tab's menu item: selects its tab.
  void doSelected(platform::Object* item);
  // Selects a tab (what its menu item does); the tab already selected does
  // nothing.
  void selectTab(int tab);

  // SocialityMenuHost: the selected tab's menu, at a point of the window.
  void setAction(CGPoint point, std::int32_t playerId, const std::string& name) override;
  bool checkTouchAction(CGPoint point) override;
  void hideAction() override;
  bool coversList() const override;

  // VxTextFieldDelegate.
  bool textField(VxTextField* field, NSRange range, const std::string& replacement) override;
  bool textFieldShouldReturn(VxTextField* field) override;
  void textFieldDidEndEditing(VxTextField* field) override;

  // The list type the friends client pages for a tab: 1, 3, 2.
  static std::int32_t listTypeOfTab(int tab);

  int currentType() const { return currentType_; }
  SocialityAction* action(int tab) const;
  SocialityAction* currentAction() const { return currentAction_; }
  SocialityManager* manager() const { return manager_.get(); }
  VxTextField* keyInput() const { return keyInput_.get(); }
  VxSimpleButton* addFriendButton() const { return addButton_.get(); }
  gameui::ButtonGroup* tabBar() const { return tabs_.get(); }
  VxMenuItem* tabItem(int tab) const;
  VxNode* header() const { return header_.get(); }
  VxLabelTTF* nameLabel() const { return name_.get(); }
  // The dialog's input frame while the dialog is open.
  VxNode* inputFrame() const;
  // The dialog's tap area over the frame while the dialog is open.
  VxSimpleButton* inputArea() const;

 private:
  void build();
  void teardown();

  int currentType_ = 0;
  Ref<SocialityAction> friendAction_;
  Ref<SocialityAction> onlineAction_;
  Ref<SocialityAction> blacklistAction_;
  SocialityAction* currentAction_ = nullptr;  // one of the three
  Ref<SocialityManager> manager_;
  Ref<VxTextField> keyInput_;
  Ref<VxNode> header_;
  Ref<VxLabelTTF> name_;
  Ref<VxNode> backdrop_;
  Ref<VxSimpleButton> addButton_;
  Ref<VxNode> phoneTabBack_;
  Ref<gameui::ButtonGroup> tabs_;
  platform::WeakRef<VxNode> inputFrame_;
  // The dialog's tap area that opens the field (disabled while it is open).
  platform::WeakRef<VxNode> inputArea_;
};
