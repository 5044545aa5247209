#pragma once
// The relationship list view: friends, players online (strangers) and the
// blacklist as scrolling lists of one-line rows inside a clipped rectangle.
// It mirrors the friends client's stores (SocialHelper) through its seven
// notifications, inserts and removes single rows as friends and blacklist
// entries change, loads the next page of a list when the player pulls the
// list up past its end by more than a fifth of the view, and turns a tap on
// a row into the action menu of the window that shows the view, or, in the
// chat window's friend list (isFriendList), into a private chat.
//
// Every window that shows relationship lists builds its own view with
// create() (the friends window, the chat window's friend list); making one
// empties the friends client's stores and sets its page counters back to 1.
// shared() answers the most recently made view while it lives (held weakly)
// and makes one of the friends window's size when there is none.
//
// The window that shows the action menu implements SocialityMenuHost and
// names itself with setMenuHost (held weakly); without a host the menu
// operations are skipped and a tap on a row only selects it (or opens the
// private chat in a friend list).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

// What the list view asks of the window that shows its action menu. Points
// are in the window's space (the host node's).
class SocialityMenuHost {
 public:
  virtual ~SocialityMenuHost() = default;
  // Hides the menu when it is shown.
  virtual void hideAction() = 0;
  // True when the menu is shown and holds the point; otherwise deselects the
  // list's rows, hides the menu and answers false.
  virtual bool checkTouchAction(CGPoint point) = 0;
  // Shows the menu for the player at the point.
  virtual void setAction(CGPoint point, std::int32_t playerId, const std::string& name) = 0;
  // True while the window shows something over the list (its menu, a
  // dialog).
  virtual bool coversList() const { return false; }
};

// One row: sex icon, name and level of a player, and the highlight shown
// while the row is selected.
class SocialityItem : public VxLayer {
 public:
  static constexpr int kHighlightTag = 20000;
  static constexpr int kSexTag = 20001;
  static constexpr int kNameTag = 20002;
  static constexpr int kLevelTag = 20003;

  static Ref<SocialityItem> node() { return makeNode<SocialityItem>(); }
  bool init() override;
  // Stretches the highlight across the list.
  void onEnter() override;

  std::int32_t pid() const { return pid_; }
  // Also the row's tag.
  void setPid(std::int32_t pid);
  std::int32_t rid() const { return rid_; }
  // Replaces the sex icon.
  void setRid(std::int32_t rid);
  const std::string& name() const { return name_; }
  void setName(const std::string& name);
  std::int32_t level() const { return level_; }
  void setLevel(std::int32_t level);
  std::int32_t status() const { return status_; }
  // Recolours name and level: online colours for any status but 0.
  void setStatus(std::int32_t status);
  bool isSelected() const { return isSelected_; }
  // Shows the highlight; the texts take one colour that reads over it.
  void setIsSelected(bool selected);
  // The row lies on a pale page (dark ink for every status) rather than on a
  // dark backdrop (the colours above).
  void setPaleGround(bool pale);

  // The icon file of a role: "images/ui/common/sex2.png" for roles 2, 4
  // and 6, "sex1" for any other.
  static std::string sexIconFile(std::int32_t rid);

  // ---- For tests.
  VxLabelTTF* nameLabel() const;
  VxLabelTTF* levelLabel() const;

 private:
  void recolour();

  std::int32_t pid_ = 0;
  std::int32_t rid_ = 0;
  std::int32_t level_ = 0;
  std::int32_t status_ = 0;
  std::string name_;
  bool isSelected_ = false;
  bool paleGround_ = false;
};

// One list: the rows and the "more" line under them; moved by the view.
class SocialityCanvas : public VxLayerColor {
 public:
  static constexpr int kMoreTag = 20005;
  // Seconds after which a "loading" line hides when no page came.
  static constexpr float kLoadingHideDelay = 5.0f;

  static Ref<SocialityCanvas> node() { return makeNode<SocialityCanvas>(); }
  bool init() override;
  // The view's size, which the list takes as its own at first; makes the
  // "more" line (hidden) at the bottom, once.
  void setParentSize(CGSize size);
  CGSize parentSize() const { return parentSize_; }

  // Rebuilds the rows from the store (clear: the strangers list), or adds
  // rows for the store's players that have none yet (friends, blacklist).
  void updateMembers(const platform::Dict& store, bool clear);
  // A new row at the top for the record; the top of the list is shown.
  void addMember(const platform::Value& record);
  // Removes the row of the dictionary's "id".
  void deleteMember(const platform::Value& member);
  // The row under the touch (the list's space), null when none.
  SocialityItem* getEventTray(CGPoint point);
  void removeSelected();
  // Removes every row; the "more" line stays.
  void removeList();
  // True when a further page is to be asked for now: turns the "more" line
  // into the "loading" line, which hides after kLoadingHideDelay.
  bool checkMore();
  void hideMoreLabel();

  std::int32_t onlineCount() const { return onlineCount_; }
  void setOnlineCount(std::int32_t count) { onlineCount_ = count; }
  std::int32_t totalCount() const { return totalCount_; }
  void setTotalCount(std::int32_t count) { totalCount_ = count; }
  bool isLoading() const { return isLoading_; }
  VxLabelTTF* moreLabel() const { return moreLabel_.get(); }
  // The social helper's list this one shows (SocialHelper::kFriends, ...).
  void setListType(std::int32_t type) { listType_ = type; }
  // True when the list has no row and none is on its way.
  bool isEmptyAndStill() const;
  // The rows' ground (SocialityItem::setPaleGround), for those made from now.
  void setPaleGround(bool pale) { paleGround_ = pale; }
  // The rows, in child order.
  std::vector<SocialityItem*> rows() const;
  SocialityItem* rowOf(std::int32_t pid) const;

  // Visits only the rows inside the view.
  void visit() override;

 private:
  Ref<SocialityItem> makeRow(const platform::Value& record) const;

  Ref<VxLabelTTF> moreLabel_;
  std::int32_t listType_ = 0;
  bool isLoading_ = false;
  CGSize parentSize_{0, 0};
  std::int32_t onlineCount_ = 0;
  std::int32_t totalCount_ = 0;
  bool paleGround_ = false;
};

class SocialityManager : public VxLayer {
 public:
  // List kinds of setCanvasWithType.
  static constexpr std::int32_t kFriendCanvas = 1;
  static constexpr std::int32_t kOnlineCanvas = 2;
  static constexpr std::int32_t kBlacklistCanvas = 3;
  static constexpr int kCanvasZ = 100;
  static constexpr std::int32_t kTouchPriority = -300;
  // Row metrics.
  static float rowHeight();
  static float rowWidth();
  // The friends window's view; the chat window's friend list.
  static CGSize friendsWindowSize();
  static CGSize friendListSize();

  // A view of that size with its three lists hidden (initWithSize:): the
  // friends client is reset, and the view becomes the shared one.
  static Ref<SocialityManager> create(CGSize size);
  // The most recently made view while it lives; otherwise a new one of
  // friendsWindowSize(), for the caller to keep.
  static Ref<SocialityManager> shared();
  // The most recently made view while it lives, or null.
  static SocialityManager* existing();

  ~SocialityManager() override;
  bool initWithSize(CGSize size);
  // Forgets the touch followed.
  void onExit() override;
  void registerWithTouchDispatcher() override;

  // Shows the list of the kind (1 friends, 2 online, 3 blacklist) and makes
  // it current; another value hides the three and keeps the current one.
  void setCanvasWithType(std::int32_t type);
  // Notification handlers.
  void updateMembers(const platform::Notification& note);
  void addMember(const platform::Notification& note);
  void deleteMember(const platform::Notification& note);
  void removeCurrentSelected();
  // The point lies in the rectangle between the corners, edges included.
  static bool checkIn(CGPoint point, CGPoint start, CGPoint end);
  // Springs the current list back inside the view.
  void revisionSwipe();

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;
  // Draws the lists clipped to the view, and "no data" in its middle while
  // the list shown is empty and still and the window shows nothing over it.
  void visit() override;
  VxLabelTTF* emptyLabel() const { return emptyLabel_.get(); }
  // The "no data" line's colour for the backdrop under the view (pale by
  // default, for a dark one).
  void setEmptyTextColour(_vxColor3B colour);
  // The lists lie on a pale page: their rows take dark ink.
  void setPaleGround(bool pale);

  SocialityCanvas* friendCanvas() const { return friendCanvas_.get(); }
  SocialityCanvas* onlineCanvas() const { return onlineCanvas_.get(); }
  SocialityCanvas* blacklistCanvas() const { return blacklistCanvas_.get(); }
  SocialityCanvas* currentCanvas() const { return currentCanvas_; }
  std::int32_t currentType() const { return currentType_; }
  void setCurrentType(std::int32_t type) { currentType_ = type; }
  bool isFriendList() const { return isFriendList_; }
  void setIsFriendList(bool friendList) { isFriendList_ = friendList; }
  // The window that shows the action menu (a node implementing
  // SocialityMenuHost); held weakly.
  void setMenuHost(VxNode* window) { menuHost_ = window; }

 private:
  // The host while it lives, with its node for the window's space.
  SocialityMenuHost* menuHost(Ref<VxNode>& keep) const;
  SocialityCanvas* canvasOf(std::string_view note) const;

  Ref<SocialityCanvas> friendCanvas_;
  Ref<SocialityCanvas> onlineCanvas_;
  Ref<SocialityCanvas> blacklistCanvas_;
  SocialityCanvas* currentCanvas_ = nullptr;  // one of the three
  Ref<VxLabelTTF> emptyLabel_;
  std::int32_t currentType_ = -1;
  bool isFriendList_ = false;
  platform::WeakRef<VxNode> menuHost_;
  VxTouch* scrollTouch_ = nullptr;  // the touch followed, while it lasts
  CGPoint touchSwipe_{0, 0};
  CGPoint layerSwipe_{0, 0};
  std::int32_t state_ = 0;  // 0 idle, 1 pressed, 3 dragging
  float minimumTouchLengthToSlide_ = 0;
  platform::WeakRef<SocialityItem> socialityItem_;
};
