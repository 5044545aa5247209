#pragma once
// The equipment column of the jewel window: one Accoutre per piece the chosen
// hero wears. Showing a hero's pieces focuses the first one; tapping another
// piece focuses it. Each newly focused piece calls the target with its
// equipment record id; a hero wearing nothing calls it with -1.

#include <cstdint>

#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "ui/WidgetTable.h"

class ActorAccoutre : public gameui::WidgetTable, public VxTouchOneByOneDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -10;
  // In pad points (half on the phone).
  static constexpr CGSize kDefaultSize{120, 500};
  static constexpr std::int32_t kNoPiece = -1;
  // Told the equipment record id of a newly focused piece (-1: none).
  using ChooseCall = platform::Selector<std::int32_t>;

  static Ref<ActorAccoutre> node() { return makeNode<ActorAccoutre>(); }
  static Ref<ActorAccoutre> defaultInstance(platform::Object* target, const ChooseCall& call);

  // One vertical column.
  bool init() override;
  // Takes touches at priority -10, swallowing.
  void onEnter() override;
  void onExit() override;

  // The cells anew for a list of pieces {"ueid", "eid", "quality", "level",
  // "part"}, the first focused; an empty list (or none) reports -1.
  void showAccoutre(const platform::List& pieces);
  // As the hero tabs: only the new focus is selected and its record id is
  // reported. Answers NO.
  using gameui::WidgetTable::focusWidget;
  bool focusWidget(gameui::Widget* widget) override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  void setChooseCall(const ChooseCall& call) { chooseCall_ = call; }

 private:
  void report(std::int32_t ueid);

  ChooseCall chooseCall_;
};
