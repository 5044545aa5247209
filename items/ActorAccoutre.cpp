/*
 * Fills a touchable column with one cell per equipment piece and passes the focused piece's record
 * id to a target. showAccoutre replaces the canvas, adds the cells and focuses the first one made;
 * focusWidget selects that cell and hands its id to report. The column is a touch delegate between
 * onEnter and onExit, and forwards what it receives to the table's touch handling.
 */
#include "items/ActorAccoutre.h"

#include "engine/core/VxTouchDispatcher.h"
#include "items/Accoutre.h"
#include "items/jewelWindowLayout.h"
#include "ui/uiDevice.h"

Ref<ActorAccoutre> ActorAccoutre::defaultInstance(platform::Object* target, const ChooseCall& call) {
  Ref<ActorAccoutre> column = node();
  if (!column) return nullptr;
  column->setContentSize(
      CGSize{jewelwindow::scaled(kDefaultSize.width), jewelwindow::scaled(kDefaultSize.height)});
  column->setTarget(target);
  column->setChooseCall(call);
  return column;
}

bool ActorAccoutre::init() {
  if (!WidgetTable::init()) return false;
  setAlignType(kAlignVertical);
  return true;
}

void ActorAccoutre::onEnter() {
  WidgetTable::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

void ActorAccoutre::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  WidgetTable::onExit();
}

// Without a target or a call the id is dropped, so both must be set before showAccoutre if the
// first piece is to be heard.
void ActorAccoutre::report(std::int32_t ueid) {
  if (platform::Object* held = target(); held && chooseCall_) chooseCall_(held, ueid);
}

void ActorAccoutre::showAccoutre(const platform::List& pieces) {
  // A fresh canvas: the old one leaves with its cells, and with them the focus.
  if (Ref<gameui::WidgetContainer> canvas = gameui::WidgetContainer::node()) setCanvas(canvas);
  if (pieces.empty()) {
    report(kNoPiece);
    return;
  }
  bool first = true;
  for (const platform::Value& piece : pieces) {
    Ref<Accoutre> cell = Accoutre::node();
    if (!cell) continue;
    addCell(cell);
    cell->showWithInfo(piece);
    // Focus waits for showWithInfo because focusWidget reads the cell's ueid at once. A cell that
    // could not be made leaves first true, so the next one takes the focus.
    if (first) focusWidget(cell.get());
    first = false;
  }
  alignWidgets();
  adjustPosition(CGPoint{0.5f, 1});
}

bool ActorAccoutre::focusWidget(gameui::Widget* widget) {
  if (!WidgetTable::focusWidget(widget)) return false;
  resetStatus();
  auto* cell = dynamic_cast<Accoutre*>(widget);
  if (!cell) return false;
  cell->setSelected(true);
  report(cell->ueid());
  return false;
}

bool ActorAccoutre::vxTouchBegan(VxTouch* touch, VxEvent* event) { return touchBegan(touch, event); }
void ActorAccoutre::vxTouchMoved(VxTouch* touch, VxEvent* event) { touchMoved(touch, event); }
void ActorAccoutre::vxTouchEnded(VxTouch* touch, VxEvent* event) { touchEnded(touch, event); }
void ActorAccoutre::vxTouchCancelled(VxTouch* touch, VxEvent* event) { touchCancelled(touch, event); }
