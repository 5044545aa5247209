#pragma once
// One card of the bounty board: an offered bounty quest of some quality,
// with its name and description, the bounty points and experience it brings,
// and its buttons: "get" (tag 10) and, from the VIP level the setting
// "bfFinishVip" names, "finish at once" (tag 9). A done card (status 3)
// shows the done stamp and no buttons. Only the board makes cards; the
// board is the card's delegate (not held).

#include <cstdint>
#include <string>

// The parts held by reference, which the destructor releases.
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/WeakRef.h"

// What a card tells its board when one of its buttons is tapped.
class TaskOfferItemDelegate {
 public:
  virtual ~TaskOfferItemDelegate() = default;
  // `button` is the tapped menu item (tag 10 get, 9 finish at once).
  virtual void menuItemTapped(platform::Object* button, int taskId, int index) = 0;
};

class TaskOfferItem : public VxLayerColor {
 public:
  static constexpr int kGetTag = 10;
  static constexpr int kFinishTag = 9;
  // Offer statuses: taken by the player, done; any other value is open.
  static constexpr int kStatusTaken = 2;
  static constexpr int kStatusDone = 3;
  // The tutorial step that points at the get button of card 3.
  static constexpr int kIntroStep = 27;
  static constexpr int kIntroCardIndex = 3;
  static constexpr const char* kBackgroundImage = "images/ui/panel/p21.png";
  static constexpr const char* kDoneStampImage = "images/ui/panel/p26.png";

  // A card of this quality, quest, status and experience (0: computed from
  // the quest's bounty row and reward); null when it cannot be made.
  static Ref<TaskOfferItem> itemWithQuality(int quality, int taskId, int status, int exp);
  virtual bool initWithQuality(int quality, int taskId, int status, int exp);

  void onEnter() override;

  // A tap on a button: ignored while the quest window is busy or shows
  // another page than the bounty page; otherwise the window becomes busy
  // and the delegate hears of the get or finish button.
  void menuCallback(platform::Object* button);
  // Lets the buttons take taps or not (their disabled look); nothing on a
  // card without buttons or whose buttons already are so.
  void setMenuEnable(bool enable);
  // Marks the card done: its buttons go and the done stamp shows.
  void setDone();

  int taskId() const { return taskId_; }
  void setTaskId(int taskId) { taskId_ = taskId; }
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  int taskStatus() const { return taskStatus_; }
  void setTaskStatus(int status) { taskStatus_ = status; }
  // The board; not held. Null when it has gone.
  TaskOfferItemDelegate* delegate() const;
  // `delegate` must be an object (the board) for the card to reach it.
  void setDelegate(TaskOfferItemDelegate* delegate);

  // ---- Presentation by quality (pure).
  // The frame image of a quality; empty for 4 and above (none).
  static std::string frameImageForQuality(int quality);
  // The localisation key whose text names the symbol's item; empty for none.
  static std::string symbolKeyForQuality(int quality);
  // The name colour of a quality: the quest screens' fixed quality colours.
  static _vxColor3B nameColorForQuality(int quality);
  // The bounty points of a quality: element `quality` of the "|"-joined
  // setting "bfTypeExp"; 0 when it has no such element.
  static int bountyPointsForQuality(int quality);
  // The experience a bounty of this quest and quality brings: from its
  // "bf_task" row's reward, the last entry of kind "i" with id 4 or 5, its
  // count times the "siteExp" of the player's level; 0 without a row.
  static int experienceFor(int taskId, int quality);

  // ---- State, for the board and tests.
  VxMenu* menu() const { return menu_.get(); }
  // The button of that tag, null when the card has none.
  VxNode* button(int tag) const;
  int quality() const { return quality_; }
  // The experience the card shows.
  int shownExp() const { return shownExp_; }
  // The done stamp, null while the card is not done.
  VxNode* doneStamp() const { return doneStamp_.get(); }

 private:
  Ref<VxMenuItem> makeButton(const std::string& base, int tag, bool enabled, CGPoint at, float scale);
  void addDoneStamp(CGPoint at);

  Ref<VxMenu> menu_;
  platform::WeakRef<platform::Object> delegateObject_;
  TaskOfferItemDelegate* delegate_ = nullptr;
  int taskId_ = 0;
  int index_ = 0;
  int taskStatus_ = 0;
  int quality_ = 0;
  int shownExp_ = 0;
  Ref<VxNode> doneStamp_;
};
