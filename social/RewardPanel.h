#pragma once
// The reward window (window type 17): the player's reward mails as rows (an
// icon for the reward kind, the title, the description with its attachment
// line, the date and a collect button) in a scrolling list, and a collect-all
// button. Collecting removes the mail through the store (GameMail), whose
// "mailReceive" brings the goods; the row goes at once and comes back with
// the next list when the store puts a failed mail back. Collect-all closes
// the window; the store sends the requests one after another.
//
// The open window is class-level and weak (shared()).

#include <cstdint>
#include <string>

#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

// One reward mail's row. Its parts are children by tag; each setter keeps
// its value and makes its part anew. A description taller than the row makes
// the row taller, and the parts move with it.
class RewardItem : public VxLayer {
 public:
  static constexpr int kIconTag = 20000;
  static constexpr int kBackgroundTag = 20001;
  static constexpr int kTitleTag = 20002;
  static constexpr int kContentTag = 20003;
  static constexpr int kDateTag = 20004;
  static constexpr const char* kBackgroundImage = "images/ui/panel/p14.png";
  static constexpr const char* kIconFormat = "images/ui/mail/icon{}.png";
  static constexpr const char* kFallbackIcon = "images/ui/mail/icon1.png";
  static constexpr const char* kGetImage = "images/ui/mail/btn-get-1.png";
  static constexpr const char* kGetPressedImage = "images/ui/mail/btn-get-2.png";
  static constexpr std::int32_t kButtonPriority = -57;
  static constexpr float kPhoneDateScale = 0.65f;

  static Ref<RewardItem> node() { return makeNode<RewardItem>(); }

  bool init() override;

  void setIcon(std::int32_t kind);
  void setTitle(const std::string& title);
  // Markup: the description and the attachment line.
  void setContent(const std::string& markup);
  void setDate(const std::string& date);
  // The collect button of the mail.
  void setBtnTag(std::int32_t mailId);
  // The parts placed again for the row's height.
  void updateLabel();

  std::int32_t icon() const { return icon_; }
  const std::string& title() const { return title_; }
  const std::string& content() const { return content_; }
  const std::string& date() const { return date_; }
  std::int32_t btnTag() const { return btnTag_; }
  VxSimpleButton* btn() const { return btn_.get(); }
  void setBtn(const Ref<VxSimpleButton>& button) { btn_ = button; }

 private:
  void placeBackground();

  std::int32_t icon_ = 0;
  std::string title_;
  std::string content_;
  std::string date_;
  std::int32_t btnTag_ = 0;
  Ref<VxSimpleButton> btn_;
};

// The list's content: the rows, of which only those in the panel's view
// are drawn (a long list scrolls without visiting the rows out of sight).
class RewardList : public VxLayerColor {
 public:
  static Ref<RewardList> node() { return makeNode<RewardList>(); }
  bool init() override { return initWithColor(_vxColor4B{0, 0, 0, 0}); }
  // The height of the view the list is scrolled in.
  void setViewHeight(float height) { viewHeight_ = height; }
  void visit() override;

 private:
  float viewHeight_ = 0;
};

class RewardPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 17;
  // The "no data" line of a list without a reward mail (a child of the list).
  static constexpr int kEmptyTag = 20010;
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr std::int32_t kButtonPriority = -57;
  static constexpr const char* kHeaderImage = "images/ui/panel/columnTop-1.png";
  static constexpr const char* kDividerImage = "images/ui/panel/p18.png";
  static constexpr const char* kGetAllImage = "images/ui/mail/btn-getall-1.png";
  static constexpr const char* kGetAllPressedImage = "images/ui/mail/btn-getall-2.png";
  // The tint of the collect-all button while the list is empty: dim, its
  // words still at 3:1 on its body.
  static constexpr _vxColor3B kIdleButtonColor{180, 180, 180};

  static Ref<RewardPanel> node() { return makeNode<RewardPanel>(); }
  // The open reward window, null when none is.
  static RewardPanel* shared();

  ~RewardPanel() override;

  void onEnter() override;
  void onExit() override;
  // The rows anew from the store's reward mails.
  void showList();
  // A row's collect button / the collect-all button.
  void doGet(platform::Object* sender);
  void doGetAll(platform::Object* sender);

  VxPanel* panel() const { return panel_.get(); }
  RewardList* content() const { return content_.get(); }
  VxSimpleButton* getAllButton() const { return getAll_.get(); }

 private:
  void build();

  Ref<VxPanel> panel_;
  Ref<RewardList> content_;
  Ref<VxNode> box_;
  Ref<VxNode> divider_;
  Ref<VxSimpleButton> getAll_;
};
