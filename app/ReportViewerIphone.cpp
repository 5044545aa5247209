/*
 * Slides the phone's screen up while its text field has the keyboard and back down when editing
 * ends, holding a send by the return key until the slide is over.
 */
#include "app/ReportViewerIphone.h"

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"

void ReportViewerIphone::slideTo(float y, std::function<void()> then) {
  // Drops a slide still under way together with its callback, so only the latest `then` runs.
  stopAllActions();
  Ref<ReportViewerIphone> self(this);
  runAction(VxSequence::actions(VxMoveTo::actionWithDuration(kSlideSeconds, CGPoint{0, y}),
                                VxCallBlock::actionWithBlock([self, then] {
                                  // The platform field does not move with the layer, so it is
                                  // placed anew where the slide ended.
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
  // Comes before the slide below: ending the edit starts a slide of its own, which would otherwise
  // stop the one that carries doSend.
  if (field) field->resignFirstResponder();
  Ref<ReportViewerIphone> self(this);
  slideTo(0, [self] { self->doSend(); });
  return false;
}
