#include "app/ReportViewerIphone.h"

#include <algorithm>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "ui/uiDevice.h"

void ReportViewerIphone::viewDidLoad() {
  ReportViewer::viewDidLoad();
  if (!gameui::onTallPhone() || !closeBtn_ || !box()) return;
  // Towards the screen's right edge, keeping its y and size, but no further
  // than the box's own margin: the box is centred on the wide screen, so the
  // screen's edge lies past the box's.
  const CGSize size = closeBtn_->contentSize();
  const float margin = box()->contentSize().width - (closeBtn_->position().x + size.width);
  const float right = std::min(568 - box()->position().x, box()->contentSize().width - margin);
  closeBtn_->setPosition(CGPoint{right - size.width, closeBtn_->position().y});
}

void ReportViewerIphone::slideTo(float y, std::function<void()> then) {
  stopAllActions();
  Ref<ReportViewerIphone> self(this);
  runAction(VxSequence::actions(VxMoveTo::actionWithDuration(kSlideSeconds, CGPoint{0, y}),
                                VxCallBlock::actionWithBlock([self, then] {
                                  self->placeField();
                                  if (then) then();
                                })));
}

void ReportViewerIphone::beginEditing() {
  ReportViewer::beginEditing();
  if (inputText() && inputText()->isFirstResponder()) slideTo(kSlide);
}

void ReportViewerIphone::textFieldDidEndEditing(VxTextField* /*field*/) { slideTo(0); }

bool ReportViewerIphone::textFieldShouldReturn(VxTextField* field) {
  if (field) field->resignFirstResponder();
  Ref<ReportViewerIphone> self(this);
  slideTo(0, [self] { self->doSend(); });
  return false;
}
