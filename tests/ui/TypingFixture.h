#pragma once
// What the text field and text view tests share: a pad scene whose
// application reports go to the GL view as the shell forwards them, so that
// typed text and keys, injected as SDL events, take the road real typing
// takes (the application, its delegate, the GL view, the text responder).

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "platform/app/Application.h"
#include "tests/ui/OverlayFixture.h"

namespace vxtest {

// What the shell does: the application's reports go to the view.
class ShellToView : public platform::ApplicationDelegate {
 public:
  void setView(VxGLView* view) { view_ = view; }
  void touches(platform::TouchPhase phase, const std::vector<platform::Touch>& touches) override {
    view_->touches(phase, touches);
  }
  void textInput(const platform::TextInputEvent& event) override { view_->textInput(event); }

 private:
  VxGLView* view_ = nullptr;
};

inline SDL_Event typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}
inline SDL_Event key(SDL_Keycode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = code;
  return e;
}

class TypingFixture : public OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(platform::DeviceProfile::Idiom::Pad);
    toView_.setView(view_.get());
    platform::Application::shared().setDelegate(&toView_);
  }
  void TearDown() override {
    platform::Application::shared().setDelegate(nullptr);
    platform::Application::shared().stopTextInput();
    OverlayFixture::TearDown();
  }
  // The events injected, then read as one poll of the application.
  void type(std::initializer_list<SDL_Event> events) {
    for (const auto& e : events) platform::Application::shared().inject(e);
    platform::Application::shared().poll();
  }

  ShellToView toView_;
};

}  // namespace vxtest
