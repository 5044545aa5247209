#pragma once
// The achievement list view: one of the store's two lists (1 daily, 2
// lasting) as a scrolling column of rows, drawn whenever the store is ready
// and again on every "SuccessHelper_refresh"; the lasting list also has a
// button that opens the achievement log (window type 33). Making the view
// starts the store ("achiEnter"); destroying it releases the store.
//
// SuccessComponent is one row: of a list (the goal, its progress and, on
// the right, a greyed button, the reward button or the taken mark; a taken
// lasting achievement shows only its title) or of the log (four columns:
// name, description, rewards, time). A press on the reward button sends
// "achiReward" through the store, unless the finger dragged the list.

#include <cstdint>
#include <optional>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "events/SuccessHelper.h"
#include "platform/foundation/NotificationCenter.h"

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
};

class SuccessView : public VxLayer {
 public:
  static constexpr int kPanelTag = 7001;
  static constexpr int kLogButtonTag = 7002;

  static Ref<SuccessView> node() { return makeNode<SuccessView>(); }
  // A view of that size; starts the store.
  static Ref<SuccessView> viewWithDimension(float width, float height);
  ~SuccessView() override;

  std::int32_t type() const { return type_; }
  // Takes effect at the next drawing.
  void setType(std::int32_t type) { type_ = type; }

  void onEnter() override;
  void onExit() override;

  void showSuccessList();
  void showSuccessListNote(const platform::Notification& note);
  // The log window in the place of the window that holds the view.
  void showSuccessLog(platform::Object* sender);

 private:
  std::int32_t type_ = SuccessHelper::kDaily;
};

// Lays a layer's children out as a left-aligned column, top down in child
// order, `gap` above each and below the last; the layer takes the widest
// child's width and the column's height ((0, gap) without children).
void successLinearLayout(VxNode& layer, float gap);
