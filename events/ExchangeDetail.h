#pragma once
// The VIP half of the top-up window: how much more must be paid to reach the
// next VIP level, a bar of the amount paid against that level's threshold,
// and a row of pages, one per VIP level (picture, title, privileges), turned
// to the next level's page. The page of the next level is built on the first
// refresh and the others one every 0.2 s after it: the levels above it
// upwards, then those below it downwards. A link "AAA" in a page's text shows
// that level's gift in a pop-up.
//
// The thresholds come from the setting "vipLevels" ("threshold:level"
// entries joined by "|", levels 0 to the highest); without it there are no
// levels and no pages. The page texts come from the "rule" rows 100 + level,
// whose "info" holds title, privileges and gift joined by "ZZZ"; a row of
// fewer parts reads the missing ones as empty.
//
// Once refreshed, the detail refreshes itself again whenever the player
// record's "vip" or "vipCoin" changes, so that a top-up credited after the
// window's own refresh (the push is announced before it is stored) shows.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"

class VxPanelPage;
namespace platform {
struct Notification;
}

class ExchangeDetail : public VxLayer {
 public:
  static constexpr int kMessageTag = 10001;
  static constexpr int kAmountTag = 10002;
  static constexpr int kPagesTag = 20001;
  static constexpr const char* kGiftLink = "AAA";
  static constexpr float kPageInterval = 0.2f;

  static Ref<ExchangeDetail> node() { return makeNode<ExchangeDetail>(); }
  ~ExchangeDetail() override;

  // Reads the thresholds and the page order from the player's VIP level.
  bool init() override;
  // The fixed nodes (bar, coin icon) and the gift link's observation.
  void onEnter() override;
  void onExit() override;

  // Texts, bar and pages from the player's "vip" and "vipCoin".
  void updateDetail();
  // The bar at the fraction of its length (0 hides it).
  void setScroll(float fraction);
  // Builds the page of the level (once).
  void showVipInfo(std::int32_t level);
  // Builds the next pending page; the schedule ends with the last.
  void showOtherInfo(float dt = 0);
  // The gift of the level named by the link's argument text.
  void showGift(std::string_view levelText);

  // "vipLevels" read as level -> threshold, and the highest level (-1
  // without any entry).
  struct VipLevels {
    std::map<std::int32_t, std::int64_t> thresholds;
    std::int32_t maxLevel = -1;
  };
  static VipLevels parseVipLevels(std::string_view text);
  // A "rule" row's "info": title, privileges and gift (missing parts empty).
  struct PageTexts {
    std::string title;
    std::string privileges;
    std::string gift;
  };
  static PageTexts splitPageTexts(std::string_view info);

  std::int32_t currentLevel() const { return currentLevel_; }
  std::int32_t maxLevel() const { return levels_.maxLevel; }
  const VipLevels& levels() const { return levels_; }
  const std::deque<std::int32_t>& pendingPages() const { return pending_; }
  bool isShowing() const { return isShowing_; }
  CGSize pageSize() const { return pageSize_; }
  // The gift text of a built page; null when none.
  const std::string* giftText(std::int32_t level) const;
  VxLayer* vipContent() const { return vipContent_.get(); }
  VxPanelPage* pages() const;
  // The bar's stretched length (0 when hidden).
  float barLength() const { return barLength_; }
  bool barShown() const;
  // The message's and the amount's markup of the last refresh.
  const std::string& messageMarkup() const { return messageMarkup_; }
  const std::string& amountMarkup() const { return amountMarkup_; }
  // The page's x in the row (level 1 at 0).
  float pageX(std::int32_t level) const { return pageSize_.width * static_cast<float>(level - 1); }

 private:
  void turnTo(std::int32_t level);
  void onGiftLink(const platform::Notification& note);
  void onPlayerChanged(const platform::Notification& note);

  std::int32_t currentLevel_ = -1;
  VipLevels levels_;
  std::map<std::int32_t, std::string> gifts_;
  std::map<std::int32_t, bool> built_;
  std::deque<std::int32_t> pending_;
  bool isShowing_ = false;
  CGSize pageSize_{478, 360};
  float barLength_ = 0;
  std::int32_t shownVip_ = 0;
  std::int64_t shownPaid_ = 0;
  std::string messageMarkup_;
  std::string amountMarkup_;
  Ref<VxLayer> vipContent_;
  Ref<VxSprite> scrollLeft_;
  Ref<VxSprite> scrollMiddle_;
  Ref<VxSprite> scrollRight_;
  Ref<VxSprite> scrollSpot_;
  bool built_nodes_ = false;
};
