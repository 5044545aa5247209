#pragma once
// The HUD's row of mail buttons (HUD part 1004, made through the world hook
// makeMailColumn): at most three buttons, one for the first fight-reward
// mail, one for the first other reward mail and the rest for the first
// message mails. A message button opens the reader (window 16), a reward
// button the reward window (17).
//
// The list is a transparent layer of the column's size; its buttons stand in
// `content`, 180 x 60 points on a pad and 90 x 30 on a phone, centred on the
// list's position. It registers with the mail store (GameMail::targetList)
// and as the HUD's column while on the stage; both registrations are weak.
//
// A layout keeps the buttons of the mails that have a slot and drops the
// others (a mail that lost its slot to a newer reward mail, one removed by
// the store); a new button comes in from the right of the row. After the
// first layout of the process every move takes 0.25 s.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "hud/MailColumn.h"
#include "ui/VxSimpleButton.h"

class MailList : public VxLayerColor, public MailColumn {
 public:
  static constexpr int kSlots = 3;
  static constexpr float kMoveSeconds = 0.25f;
  static constexpr float kPhoneButtonScale = 1.3f;
  static constexpr float kPhoneRise = 54;
  static constexpr const char* kMessageButton = "images/ui/mail/btn-1.png";
  static constexpr const char* kFightRewardButton = "images/ui/mail/btn-2.png";
  static constexpr const char* kOtherRewardButton = "images/ui/mail/btn-3.png";

  static Ref<MailList> node() { return makeNode<MailList>(); }
  // The list on the stage, null when none is.
  static MailList* shared();

  bool init() override;
  void onEnter() override;
  void onExit() override;

  // The layout for the mails the store holds now; nothing on a chapter map.
  void showMailList() override;
  // The function bar unfolded and folded: on a phone, where the row stands
  // low, the row rises over the unfolded bar by kPhoneRise and comes back
  // down, in 0.25 s; on a pad it stays where it is.
  void moveTop() override { rise(true); }
  void moveDown() override { rise(false); }
  bool raised() const { return raised_; }

  bool checkHasMailInList(std::int64_t mailId) const;
  // Takes the button of the mail off the row.
  void removeMailAction(std::int64_t mailId);
  // A button's tap: the reader or the reward window for its mail, unless a
  // window is open, the arena is, or (on a phone) the sit panel shows.
  void doSelect(platform::Object* sender);

  const std::vector<Ref<VxSimpleButton>>& buttons() const { return btns_; }
  VxLayerColor* content() const { return content_.get(); }
  // Whether a layout has happened in this process.
  static bool hasLaidOut();

 private:
  void ensureButton(std::int64_t mailId, const char* image);
  void rise(bool up);
  // Where `content` rests, raised or not.
  CGPoint contentPlace() const;

  std::vector<Ref<VxSimpleButton>> btns_;
  Ref<VxLayerColor> content_;
  bool raised_ = false;
};
