#pragma once
// A row of the achievement views: of a list (the goal, its progress and, on
// the right, a greyed button, the reward button or the taken mark; a taken
// lasting achievement shows only its title) or of the log (four columns:
// name, description, rewards, time). A press on the reward button sends
// "achiReward" through the store, unless the finger dragged the list. The
// list view (SuccessView) and the log window (SuccessLog) both show them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/nodes/VxSprite.h"
#include "events/SuccessHelper.h"

class SuccessComponent : public VxSprite {
 public:
  static constexpr std::int32_t kListRow = 1;
  static constexpr std::int32_t kLogRow = 2;
  static constexpr int kStateTag = 2000;
  // The log row's four column images.
  static constexpr int kLogColumnTag = 2001;
  static constexpr std::int32_t kRewardPriority = -57;
  static constexpr const char* kFont = "Verdana-Bold";

  static Ref<SuccessComponent> node() { return makeNode<SuccessComponent>(); }
  static Ref<SuccessComponent> create(const SuccessLine& line);
  static Ref<SuccessComponent> create(const SuccessLogLine& line);

  // Draws the row's parts once, the first time the row is visited on the
  // screen: a long list draws only the rows that come into view.
  void visit() override;
  // Whether any of the row lies on the screen.
  bool isOnScreen();
  // A log line's rewards text as its row shows it: the rewards apart by a
  // blank (empty parts dropped).
  static std::string shownRewards(std::string_view rewards);

  void getSuccessRewards(platform::Object* sender);
  // False once the touch in the panel above has become a drag.
  bool checkTouchValid() const;

  std::int32_t type() const { return type_; }
  std::int64_t successId() const { return successId_; }
  std::int32_t successType() const { return successType_; }

 private:
  void drawListRow();
  void drawLogRow();

  std::int32_t type_ = kListRow;
  std::int64_t successId_ = 0;
  std::int32_t successType_ = 0;
  std::optional<SuccessLine> line_;
  std::optional<SuccessLogLine> logLine_;
  bool drawn_ = false;
  // A list row's count under way, made with the row (see create).
  Ref<VxNode> progressText_;
};

// Lays a layer's children out as a left-aligned column, top down in child
// order, `gap` above each and below the last; the layer takes the widest
// child's width and the column's height ((0, gap) without children).
void successLinearLayout(VxNode& layer, float gap);
