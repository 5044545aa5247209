#pragma once
// The ticket screens on a phone: on the 4-inch phone the close button moves so
// that its right edge lies at the screen's right edge (x = 568), and while the
// field edits the screen slides up 12 points so that the keyboard leaves it
// in view; the return key slides it back first and sends when the slide has
// finished.

#include "app/ReportViewer.h"

class ReportViewerIphone : public ReportViewer {
 public:
  static constexpr float kSlide = 12;
  static constexpr float kSlideSeconds = 0.25f;

  void beginEditing() override;
  bool textFieldShouldReturn(VxTextField* field) override;
  void textFieldDidEndEditing(VxTextField* field) override;

 protected:
  void viewDidLoad() override;

 private:
  void slideTo(float y, std::function<void()> then = {});
};
