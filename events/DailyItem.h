#pragma once
// A row of the daily activities window: the activity's icon, name and
// description from its static row, a status text and a go button. The kind
// ("subType") decides whether the activity is open to the player, which
// counter of the window's stored "actiInfo" answer the status shows, and what
// the go button starts; a go tap on an open row starts the activity and
// closes the daily window (window 19), also when the activity then refuses.
//
// A closed row (its function locked, or the guild tab without a guild) shows
// no status and a grey go button that does nothing. Rows whose status needs
// the stored answer show nothing and offer no button while there is none.
// A "tip" is used as a format only as the kind expects (one integer, or one
// text for the world boss), through the safe formatter.
//
// The go actions and the cash cow's open rule go through `entries()`, so the
// row reaches the features' class-level entry points without knowing their
// classes when they are not built yet; tests swap in recording fakes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"

class DailyItem : public VxLayerColor {
 public:
  // The activity kinds ("subType").
  static constexpr int kChapterChallenge = 1;
  static constexpr int kArena = 2;
  static constexpr int kAbyss = 3;
  static constexpr int kWorldBoss = 4;
  static constexpr int kGuildCat = 11;
  static constexpr int kGuildEngraving = 12;
  static constexpr int kGuildPractice = 13;
  static constexpr int kGuildBoss = 14;
  static constexpr int kMining = 21;
  static constexpr int kFates = 22;
  static constexpr int kRecruit = 23;
  static constexpr int kStrengthen = 24;
  static constexpr int kMerchant = 25;
  static constexpr int kFishing = 31;
  static constexpr int kFoodHall = 32;
  static constexpr int kMounts = 33;
  static constexpr int kCashCow = 34;

  static constexpr const char* kBackground = "images/ui/panel/t53-row.png";
  static constexpr const char* kIconFormat = "images/ui/richang_icon/richang%d.png";
  static constexpr const char* kOpenImage = "images/ui/button/bts_open_1.png";
  static constexpr const char* kOpenPressedImage = "images/ui/button/bts_open_2.png";
  static constexpr const char* kClosedImage = "images/ui/button/bts_open_3.png";
  // Go-button tags: 1 goes, 0 does nothing.
  static constexpr int kGoTag = 1;
  static constexpr int kStayTag = 0;

  // What the go buttons start and the open rules that belong to other
  // features. Each is called only when set.
  struct Entries {
    std::function<void()> enterTimeBox;
    std::function<void()> enterArena;
    std::function<void()> enterAbyss;
    std::function<void()> enterWorldBoss;
    std::function<void(int action)> doUnionAction;  // 1 the cat, 4 the engraving
    std::function<void()> startPractice;
    std::function<void()> enterUnionBoss;
    std::function<void()> enterMining;
    std::function<void()> enterFishing;
    std::function<void()> showFoodHall;
    std::function<void(int type)> showWindow;  // through the window host
    std::function<void(int type)> removeWindow;
    std::function<bool()> isCashCowOpen;
  };
  // The entries in use (the game's own until a test replaces them).
  static Entries& entries();
  // The game's own entries.
  static Entries defaultEntries();

  static Ref<DailyItem> node() { return makeNode<DailyItem>(); }
  // A row of a static "daily" row; `isEnable` NO closes it whatever its kind.
  static Ref<DailyItem> itemWithDictionary(const platform::Value& row, bool isEnable = true);
  virtual bool initWithDictionary(const platform::Value& row, bool isEnable);

  // Whether the kind is open to the player now (the panel enabling it).
  static bool isKindOpen(int kind);
  // A new go button: status YES goes (tag 1), NO is grey (tag 0).
  Ref<VxSimpleButton> getButtonByStatus(bool status);
  // The status text and go button from the window's stored answer.
  void setItemStatus();
  // The world-boss slot holding the second of the day `seconds` as
  // "h:mm-h:mm", from the settings "bossStart" and "bossAllyTimes"; nothing
  // for a negative second or without "bossStart".
  static std::optional<std::string> formatTimeString(std::int64_t seconds);
  // The same from given settings texts.
  static std::optional<std::string> formatTimeString(std::int64_t seconds, const std::string& bossStart,
                                                     std::int64_t slotLength);
  // Seconds as "h:mm".
  static std::string convertTime(std::int64_t seconds);
  // The guild boss's status text for "allyBoss" and "allyBossTime"
  // ("weekday-hour-minute"); empty when the time or "daily_tips" is short.
  static std::string guildBossText(std::int32_t state, const std::string& bossTime);
  // The go button's call.
  void menuCallback(platform::Object* sender);

  int type() const { return type_; }
  const std::string& tips() const { return tips_; }
  void setTips(const std::string& tips) { tips_ = tips; }
  VxSimpleButton* button() const { return button_.get(); }
  void setButton(const Ref<VxSimpleButton>& button) { button_ = button; }
  bool isOpen() const { return isOpen_; }

  // ---- For tests.
  VxLabelTTF* nameLabel() const { return name_.get(); }
  VxLabelTTF* infoLabel() const { return info_.get(); }
  VxLabelTTF* tipsLabel() const { return tipsLabel_.get(); }

  void onExit() override;

 private:
  void addButton(bool status);

  int type_ = 0;
  bool isOpen_ = false;
  std::string tips_;
  Ref<VxLabelTTF> name_;
  Ref<VxLabelTTF> info_;
  Ref<VxLabelTTF> tipsLabel_;
  Ref<VxSimpleButton> button_;
};
