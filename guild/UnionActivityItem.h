#pragma once
// A row of the guild activities page: background, icon, name, what is left
// (a count, or the guild boss's time) and, by the activity's state, a start
// button (tagged with the activity type) or the "not open yet" or
// "finished" word. Types: 1 cat, 2 team practice, 3 donation, 4 engraving,
// 5 guild boss; any other type is a blank finished row.

#include <cstdint>
#include <string>

#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"

class UnionActivityItem : public VxSprite {
 public:
  enum class State { Open, NotYetOpen, Finished };

  static constexpr int kCat = 1;
  static constexpr int kPractice = 2;
  static constexpr int kDonation = 3;
  static constexpr int kEngraving = 4;
  static constexpr int kBoss = 5;
  static constexpr const char* kBackground = "images/ui/panel/p10.png";

  static Ref<UnionActivityItem> node() { return makeNode<UnionActivityItem>(); }
  static Ref<UnionActivityItem> itemWithType(std::int32_t type, std::int32_t count);
  virtual bool initWithType(std::int32_t type, std::int32_t count);

  // The boss time text for a boss state from the page's boss time
  // ("weekday-a-b"): 1 the "in date" text, 2 and 3 the date formats, else
  // empty; empty for a missing or malformed time.
  static std::string getBossTimeWithStatus(std::int32_t state);
  // Pure form of the above, on a given time text.
  static std::string bossTimeText(const std::string& bossTime, std::int32_t state);
  // A start button: nothing when the page's panel saw a drag; else closes
  // the union window and starts the activity of the button's tag.
  void startTapped(platform::Object* sender);

  // ---- For tests.
  std::int32_t type() const { return type_; }
  State state() const { return state_; }
  VxLabelTTF* nameLabel() const { return name_.get(); }
  VxLabelTTF* countLabel() const { return count_.get(); }
  VxLabelTTF* stateLabel() const { return stateLabel_.get(); }
  VxMenu* menu() const { return menu_.get(); }

 private:
  std::int32_t type_ = 0;
  State state_ = State::Finished;
  Ref<VxLabelTTF> name_;
  Ref<VxLabelTTF> count_;
  Ref<VxLabelTTF> stateLabel_;
  Ref<VxMenu> menu_;
};
