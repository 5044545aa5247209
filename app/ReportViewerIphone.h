#pragma once
// The ticket screens on a phone: while the field edits the screen slides up
// 12 points so that the keyboard leaves it in view; the return key slides it
// back first and sends when the slide has finished. (On the 4-inch phone the
// close button's right edge lies at the screen's right edge, x = 568, by
// itself: the phone's window frame spans that screen and the button stands
// flush with the frame's corner.)

#include "app/ReportViewer.h"

class ReportViewerIphone : public ReportViewer {
 public:
  static constexpr float kSlide = 12;
  static constexpr float kSlideSeconds = 0.25f;

  void beginEditing() override;
  bool textFieldShouldReturn(VxTextField* field) override;
  void textFieldDidEndEditing(VxTextField* field) override;

 private:
  void slideTo(float y, std::function<void()> then = {});
};
