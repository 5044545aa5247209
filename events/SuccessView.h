#pragma once
// The achievement list view: one of the store's two lists (1 daily, 2
// lasting) as a scrolling column of rows, drawn whenever the store is ready
// and again on every "SuccessHelper_refresh"; the lasting list also has a
// button that opens the achievement log (window type 33). Making the view
// starts the store ("achiEnter"); destroying it releases the store. Its rows
// are SuccessComponents (events/SuccessComponent.h).

#include <cstdint>
#include <optional>

#include "engine/input/VxLayer.h"
#include "events/SuccessComponent.h"
#include "events/SuccessHelper.h"
#include "platform/foundation/NotificationCenter.h"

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
