#pragma once
// One hero tab of the jewel window: two backgrounds (plain and focused),
// each with the hero's head on it; the one shown follows the selection.

#include <cstdint>

#include "ui/Widget.h"

class MemberTab : public gameui::Widget {
 public:
  static constexpr int kNormalTag = 1009;
  static constexpr int kSelectedTag = 1010;
  static constexpr const char* kNormalImage = "images/ui/panel/t26.png";
  static constexpr const char* kSelectedImage = "images/ui/panel/t27.png";
  // The formation head of a hero.
  static constexpr std::int32_t kHeadType = 2;

  static Ref<MemberTab> node() { return makeNode<MemberTab>(); }
  // Both backgrounds, the size of the plain one, not selected, touch on.
  bool init() override;

  // Stores the role id and puts its head on each background.
  void setRid(std::int32_t rid);
  // The plain background while not selected, the focused one while selected.
  void setSelected(bool selected);
  void resetStatus() override { setSelected(false); }

  std::int32_t rid() const { return rid_; }
  bool selected() const { return selected_; }

 private:
  std::int32_t rid_ = 0;
  bool selected_ = false;
};
