/*
 * Checks how Application turns SDL events into calls on its delegate: touches in view points, life
 * cycle changes, resizes, memory warnings and text input. Small builders make zeroed SDL events,
 * inject queues them and poll delivers them in order. A recording delegate writes each call as a
 * line of text, so a test compares a whole sequence, its order included. Time comes from a virtual
 * clock that stands still unless a test advances it, which makes the timestamps exact.
 */
#include "platform/app/Application.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "tests/support/ScopedVirtualClock.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes every report as one line: "began -1 (50,25) from (50,25) at 3".
class RecordingDelegate : public ApplicationDelegate {
 public:
  std::vector<std::string> log;
  std::vector<Touch> records;  // every touch of every report

  void touches(TouchPhase phase, const std::vector<Touch>& t) override {
    // Indexed by the value of the phase, so the names must keep the order of TouchPhase.
    static constexpr const char* kNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
    record(kNames[static_cast<int>(phase)], t);
  }
  void applicationWillResignActive() override { log.push_back("resign"); }
  void applicationDidBecomeActive() override { log.push_back("active"); }
  void applicationDidEnterBackground() override { log.push_back("background"); }
  void applicationWillEnterForeground() override { log.push_back("foreground"); }
  void applicationWillTerminate() override { log.push_back("terminate"); }
  void applicationDidReceiveMemoryWarning() override { log.push_back("memory"); }
  void textInput(const TextInputEvent& event) override {
    // Indexed by the value of the kind, so the order must follow that of the event's kinds.
    static constexpr const char* kKinds[] = {"insert", "editing", "backspace", "return"};
    log.push_back(std::string(kKinds[static_cast<int>(event.kind)]) + " '" + event.text + "'");
  }
  void viewDidResize(int w, int h) override {
    log.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
  }

 private:
  // Shortens the six decimals of std::to_string: "3.500000" becomes "3.5", and "240.000000"
  // becomes "240." and then "240". The search stops at the point, so zeros of the whole part stay.
  static std::string number(double v) {
    auto text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }
  // Puts all touches of one report on one line, so the number of lines is the number of calls. The
  // touches are also kept as they came, for fields the line leaves out, such as phase and
  // tapCount.
  void record(const char* what, const std::vector<Touch>& t) {
    std::string line = what;
    for (const auto& touch : t) {
      line += " " + std::to_string(touch.id) + " (" + number(touch.location.x) + "," + number(touch.location.y) +
              ") from (" + number(touch.previousLocation.x) + "," + number(touch.previousLocation.y) + ") at " +
              number(touch.timestamp);
      records.push_back(touch);
    }
    log.push_back(line);
  }
};

// `which` names the mouse: 0 stands for an ordinary one here, while SDL_TOUCH_MOUSEID marks an
// event SDL made up from a finger. The button state is set to agree with the type, as in a real
// event.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.which = which;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event mouseDown(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  return mouseButton(SDL_MOUSEBUTTONDOWN, x, y, button);
}
SDL_Event mouseUp(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  return mouseButton(SDL_MOUSEBUTTONUP, x, y, button);
}

// `buttons` is a mask of the buttons held during the motion, such as SDL_BUTTON_LMASK, not a
// button number; 0 is a hover.
SDL_Event mouseMotion(int x, int y, Uint32 buttons, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.state = buttons;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Finger positions are fractions of the window, not pixels: in the 480x320 view, (0.5, 0.25) is
// the point (240,80). `device` tells real touch devices from SDL_MOUSE_TOUCHID, which marks a
// finger made up from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// For SDL_WINDOWEVENT_SIZE_CHANGED the two data values are the new width and height; the other
// window events used here leave them 0.
SDL_Event window(Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// A 480x320-point view in a 960x640 window, starting focused and active.
class ApplicationTest : public ::testing::Test {
 protected:
  // Two window pixels make one view point, so a press at (100,50) is reported at (50,25). The
  // application itself is still Inactive after this; a test that needs it active calls
  // becomeActive.
  ApplicationTest() : clock(3.0), app(&clock) {
    app.setDelegate(&delegate);
    app.setViewSize(480, 320);
    app.setWindowSize(960, 640);
  }

  // Queues all the events before a single poll, so they are delivered in one batch and carry the
  // same time.
  void send(std::initializer_list<SDL_Event> events) {
    for (const auto& e : events) app.inject(e);
    app.poll();
  }
  // Clears the "active" line so that a test lists only what its own events cause.
  void becomeActive() {
    send({window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    delegate.log.clear();
  }

  // Declared before `app`, which is constructed with its address.
  VirtualClock clock;
  Application app;
  RecordingDelegate delegate;
};

// The two motions arrive in one poll and still give two reports, each starting from the position
// of the one before: (60,30), then (65,40) from (60,30). The clock moves only between polls, so
// both carry 3.5.
TEST_F(ApplicationTest, MousePressDragReleaseIsOneTouchInViewPoints) {
  send({mouseDown(100, 50)});
  clock.advance(0.5);
  send({mouseMotion(120, 60, SDL_BUTTON_LMASK), mouseMotion(130, 80, SDL_BUTTON_LMASK)});
  clock.advance(0.5);
  send({mouseUp(140, 90)});

  EXPECT_THAT(delegate.log, ElementsAre("began -1 (50,25) from (50,25) at 3",
                                        "moved -1 (60,30) from (50,25) at 3.5",
                                        "moved -1 (65,40) from (60,30) at 3.5",
                                        "ended -1 (70,45) from (65,40) at 4"));
  for (const auto& touch : delegate.records) {
    EXPECT_EQ(touch.id, Touch::kMouseId);
    EXPECT_EQ(touch.tapCount, 1);
  }
  EXPECT_EQ(delegate.records[0].phase, TouchPhase::Began);
  EXPECT_EQ(delegate.records[1].phase, TouchPhase::Moved);
  EXPECT_EQ(delegate.records[3].phase, TouchPhase::Ended);
}

// All events go through one application in sequence, so this also shows that none of them leaves a
// touch behind: had the drag started one, the release after it would be reported as ended.
TEST_F(ApplicationTest, MouseEventsThatAreNotALeftButtonTouchAreIgnored) {
  send({
      mouseMotion(10, 10, 0),                         // hover
      mouseMotion(10, 10, SDL_BUTTON_LMASK),          // drag that began outside the window
      mouseUp(10, 10),                                // release without a press
      mouseDown(10, 10, SDL_BUTTON_RIGHT),            // other buttons
      mouseMotion(20, 20, SDL_BUTTON_RMASK),
      mouseUp(20, 20, SDL_BUTTON_RIGHT),
      mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),  // made up from a finger
      mouseMotion(20, 20, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID),
      mouseButton(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
  });
  EXPECT_THAT(delegate.log, IsEmpty());
}

// The second press is dropped together with its position, so the release at pixel (40,40) comes
// from (0,0) and not from (10,10). It ends the touch, and the second release finds none.
TEST_F(ApplicationTest, SecondPressWhileHeldDoesNotRestartTheTouch) {
  send({mouseDown(0, 0), mouseDown(20, 20), mouseUp(40, 40), mouseUp(60, 60)});
  EXPECT_THAT(delegate.log, ElementsAre("began -1 (0,0) from (0,0) at 3", "ended -1 (20,20) from (0,0) at 3"));
}

// A motion without the left button in its mask means the release went elsewhere. The touch is
// cancelled where it was last reported, (50,50), not at the motion's (60,60), and the late release
// is then ignored.
TEST_F(ApplicationTest, MotionWithTheButtonUpCancelsATouchWhoseReleaseWasMissed) {
  send({mouseDown(100, 100), mouseMotion(120, 120, 0), mouseUp(120, 120)});
  EXPECT_THAT(delegate.log, ElementsAre("began -1 (50,50) from (50,50) at 3",
                                        "cancelled -1 (50,50) from (50,50) at 3"));
}

// Each finger's previous position is its own: finger 9 ends from (48,160) although finger 7 moved
// in between. Once lifted, an id is unknown until it is pressed again, so the later motion of 9
// gives nothing.
TEST_F(ApplicationTest, FingersKeepTheirOwnIdentityAcrossPhases) {
  send({
      finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f),
      finger(SDL_FINGERDOWN, 9, 0.1f, 0.5f),
      finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f),
      finger(SDL_FINGERUP, 9, 0.2f, 0.75f),
      finger(SDL_FINGERMOTION, 9, 0.3f, 0.75f),  // already lifted
      finger(SDL_FINGERUP, 7, 1.0f, 1.0f),
  });
  EXPECT_THAT(delegate.log, ElementsAre("began 7 (240,80) from (240,80) at 3",
                                        "began 9 (48,160) from (48,160) at 3",
                                        "moved 7 (360,160) from (240,80) at 3",
                                        "ended 9 (96,240) from (48,160) at 3",
                                        "ended 7 (480,320) from (360,160) at 3"));
}

// A finger has to go down before its motion or release counts. Fingers made up from the mouse are
// dropped even on going down, since the mouse events report the same press and it would count
// twice.
TEST_F(ApplicationTest, FingerEventsOfUnknownFingersOrMadeUpFromTheMouseAreIgnored) {
  send({
      finger(SDL_FINGERMOTION, 4, 0.5f, 0.5f),
      finger(SDL_FINGERUP, 4, 0.5f, 0.5f),
      finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
      finger(SDL_FINGERUP, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
  });
  EXPECT_THAT(delegate.log, IsEmpty());
}

// Both are held at once, and releasing the mouse ends only touch -1; finger 1 stays down until its
// own release.
TEST_F(ApplicationTest, MouseAndFingerTouchesAreIndependent) {
  send({mouseDown(0, 0), finger(SDL_FINGERDOWN, 1, 0, 0), mouseUp(2, 2), finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
  ASSERT_EQ(delegate.records.size(), 4u);
  EXPECT_EQ(delegate.records[2].id, Touch::kMouseId);
  EXPECT_EQ(delegate.records[2].phase, TouchPhase::Ended);
  EXPECT_EQ(delegate.records[3].id, 1);
  EXPECT_EQ(delegate.records[3].phase, TouchPhase::Ended);
}

// The new size takes effect before the press later in the same poll. The window now has as many
// pixels as the view has points, so (100,50) stays (100,50).
TEST_F(ApplicationTest, WindowCoordinatesFollowAResize) {
  send({window(SDL_WINDOWEVENT_SIZE_CHANGED, 480, 320), mouseDown(100, 50), mouseUp(100, 50)});
  EXPECT_THAT(delegate.log, ElementsAre("resize 480x320", "began -1 (100,50) from (100,50) at 3",
                                        "ended -1 (100,50) from (100,50) at 3"));
}

// The view is drawn scaled to fit the resized window, aspect kept and centred:
// positions come back through the same fit, and one in a bar lies outside.
TEST_F(ApplicationTest, TouchesInAResizedWindowGoThroughTheFitOfTheView) {
  // The smaller of 1200/480 = 2.5 and 400/320 = 1.25 is the scale, and the width left over, 1200 -
  // 600, is split into two bars.
  send({window(SDL_WINDOWEVENT_SIZE_CHANGED, 1200, 400)});  // 600 x 400 of view, bars of 300
  // The bar is subtracted before dividing by the scale: x = 900 gives (900 - 300) / 1.25 = 480,
  // and x = 150 gives -120. Points in a bar are reported outside the view, neither clamped nor
  // dropped.
  send({mouseDown(300, 0), mouseUp(900, 400), mouseDown(150, 200), mouseUp(150, 200),
        finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), finger(SDL_FINGERUP, 4, 0.5f, 0.5f)});
  EXPECT_THAT(delegate.log, ElementsAre("resize 1200x400", "began -1 (0,0) from (0,0) at 3",
                                        "ended -1 (480,320) from (0,0) at 3",
                                        "began -1 (-120,160) from (-120,160) at 3",
                                        "ended -1 (-120,160) from (-120,160) at 3",
                                        "began 4 (240,160) from (240,160) at 3",
                                        "ended 4 (240,160) from (240,160) at 3"));
}

// A size is compared with the last one accepted, so the repeated 1136x640 is silent, while 960x640
// is reported again on the way back. A width of 0 is not reported.
TEST_F(ApplicationTest, ResizeIsReportedOnlyWhenThePixelSizeChanges) {
  send({
      window(SDL_WINDOWEVENT_SIZE_CHANGED, 960, 640),  // the size it already has
      window(SDL_WINDOWEVENT_SIZE_CHANGED, 1136, 640),
      window(SDL_WINDOWEVENT_SIZE_CHANGED, 1136, 640),
      window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 640),  // nonsense
      window(SDL_WINDOWEVENT_SIZE_CHANGED, 960, 640),
  });
  EXPECT_THAT(delegate.log, ElementsAre("resize 1136x640", "resize 960x640"));
}

TEST_F(ApplicationTest, LifeCycleTransitionsAreReportedOnce) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
    Application::State state;
  };
  const auto gained = window(SDL_WINDOWEVENT_FOCUS_GAINED);
  const auto lost = window(SDL_WINDOWEVENT_FOCUS_LOST);
  const auto minimised = window(SDL_WINDOWEVENT_MINIMIZED);
  const auto restored = window(SDL_WINDOWEVENT_RESTORED);
  // Being active takes both focus and a window that is not minimised, whichever comes last.
  // Minimising does not forget the focus, so a restore can activate without a new focus event, and
  // focus gained while minimised takes effect at the restore. An active application resigns before
  // it goes to the background and returns to the foreground before it is active. A restore counts
  // only after a minimise.
  const Case cases[] = {
      {"first focus activates", {gained, gained}, {"active"}, Application::State::Active},
      {"focus lost resigns", {gained, lost, lost}, {"active", "resign"}, Application::State::Inactive},
      {"focus comes back", {gained, lost, gained}, {"active", "resign", "active"}, Application::State::Active},
      {"minimise while active resigns first",
       {gained, minimised, minimised},
       {"active", "resign", "background"},
       Application::State::Background},
      {"minimise after focus lost",
       {gained, lost, minimised},
       {"active", "resign", "background"},
       Application::State::Background},
      {"restore while focused becomes active",
       {gained, minimised, restored, restored},
       {"active", "resign", "background", "foreground", "active"},
       Application::State::Active},
      {"restore without focus waits for it",
       {gained, lost, minimised, restored, gained},
       {"active", "resign", "background", "foreground", "active"},
       Application::State::Active},
      {"focus while minimised waits for restore",
       {gained, lost, minimised, gained, restored},
       {"active", "resign", "background", "foreground", "active"},
       Application::State::Active},
      {"restore from maximised is nothing", {gained, restored}, {"active"}, Application::State::Active},
      {"restore at start is nothing", {restored}, {}, Application::State::Inactive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock caseClock;
    // Each case needs its own application, because the expected calls assume the Inactive state at
    // the start.
    Application application(&caseClock);
    RecordingDelegate recorder;
    application.setDelegate(&recorder);
    for (const auto& e : c.events) application.inject(e);
    application.poll();
    EXPECT_EQ(recorder.log, c.expected);
    EXPECT_EQ(application.state(), c.state);
  }
}

// The touch is cancelled before "resign", so the delegate has no touch open when it is told. The
// cancel repeats the last position, (100,50), as both the current and the previous one.
TEST_F(ApplicationTest, FocusLostDuringAPressCancelsTheTouch) {
  becomeActive();
  send({mouseDown(100, 100), mouseMotion(200, 100, SDL_BUTTON_LMASK), window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_THAT(delegate.log, ElementsAre("began -1 (50,50) from (50,50) at 3",
                                        "moved -1 (100,50) from (50,50) at 3",
                                        "cancelled -1 (100,50) from (100,50) at 3", "resign"));

  // The rest of that press belongs to nobody; a new press is a new touch.
  delegate.log.clear();
  send({window(SDL_WINDOWEVENT_FOCUS_GAINED), mouseMotion(300, 100, SDL_BUTTON_LMASK), mouseUp(300, 100),
        mouseDown(10, 10)});
  EXPECT_THAT(delegate.log, ElementsAre("active", "began -1 (5,5) from (5,5) at 3"));
}

// Five lines: two touches began, one cancel for both, then "resign" and "background". The finger
// comes before the mouse in the shared report.
TEST_F(ApplicationTest, MinimisingCancelsEveryHeldTouchInOneReport) {
  becomeActive();
  send({finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), mouseDown(0, 0), window(SDL_WINDOWEVENT_MINIMIZED)});
  ASSERT_EQ(delegate.log.size(), 5u);
  EXPECT_EQ(delegate.log[2], "cancelled 3 (240,160) from (240,160) at 3 -1 (0,0) from (0,0) at 3");
  EXPECT_EQ(delegate.log[3], "resign");
  EXPECT_EQ(delegate.log[4], "background");
}

// Both ways of ending give the single call "terminate". There is no "resign" before it because the
// application was never active, and the second quit, the focus and the press are dropped although
// they were already queued.
TEST_F(ApplicationTest, QuitOrCloseTerminatesOnceAndLaterEventsAreDropped) {
  for (Uint32 type : {Uint32(SDL_QUIT), Uint32(SDL_WINDOWEVENT)}) {
    VirtualClock caseClock;
    Application application(&caseClock);
    RecordingDelegate recorder;
    application.setDelegate(&recorder);
    auto quit = type == SDL_QUIT ? plain(SDL_QUIT) : window(SDL_WINDOWEVENT_CLOSE);
    for (const auto& e : {quit, quit, window(SDL_WINDOWEVENT_FOCUS_GAINED), mouseDown(1, 1)}) {
      application.inject(e);
    }
    application.poll();
    EXPECT_THAT(recorder.log, ElementsAre("terminate")) << type;
    EXPECT_TRUE(application.isTerminated());
  }
}

// Warnings have no state behind them, so unlike focus events a repeated one is reported again.
TEST_F(ApplicationTest, EveryLowMemoryEventIsAWarning) {
  send({plain(SDL_APP_LOWMEMORY), plain(SDL_APP_LOWMEMORY)});
  EXPECT_THAT(delegate.log, ElementsAre("memory", "memory"));
}

// The deadline tells a caller when to poll next: none while nothing is queued, and the clock's
// present time, 3.0, while an event waits. Polling takes the event and clears the deadline.
TEST_F(ApplicationTest, InjectedEventsWaitForThePollAndKeepTheDeadlineAtNow) {
  EXPECT_EQ(app.nextDeadline(), std::nullopt);
  app.inject(mouseDown(0, 0));
  EXPECT_THAT(delegate.log, IsEmpty());
  EXPECT_EQ(app.nextDeadline(), std::optional<double>(3.0));
  app.poll();
  EXPECT_EQ(delegate.log.size(), 1u);
  EXPECT_EQ(app.nextDeadline(), std::nullopt);
}

// Each warning injects another one from inside the callback. A poll that ran until the queue was
// empty would never return, so it must deliver only what was queued when it began; the new event
// waits for the next poll.
TEST_F(ApplicationTest, EventsInjectedDuringDeliveryComeAtTheNextPoll) {
  struct Injector : RecordingDelegate {
    Application* app = nullptr;
    void applicationDidReceiveMemoryWarning() override {
      RecordingDelegate::applicationDidReceiveMemoryWarning();
      app->inject(plain(SDL_APP_LOWMEMORY));
    }
  } injector;
  injector.app = &app;
  app.setDelegate(&injector);
  send({plain(SDL_APP_LOWMEMORY)});
  EXPECT_EQ(injector.log.size(), 1u);
  app.poll();
  EXPECT_EQ(injector.log.size(), 2u);
}

// State and held touches are tracked without a delegate too; only the calls are left out.
TEST_F(ApplicationTest, WithoutADelegateEventsStillMoveTheState) {
  app.setDelegate(nullptr);
  send({window(SDL_WINDOWEVENT_FOCUS_GAINED), mouseDown(0, 0), window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_EQ(app.state(), Application::State::Inactive);
  // The press was cancelled with focus, so its release is not reported later.
  app.setDelegate(&delegate);
  send({mouseUp(0, 0)});
  EXPECT_THAT(delegate.log, IsEmpty());
}

// Built without a clock of its own, the application takes its time from the shared clock, which
// the scoped clock holds at 42. The scoped clock is made first so that it is in place for the
// application's whole life.
TEST(ApplicationClockTest, TouchesAreStampedWithTheSharedClockByDefault) {
  ScopedVirtualClock clock(42.0);
  Application app;
  RecordingDelegate delegate;
  app.setDelegate(&delegate);
  SDL_Event e = mouseDown(0, 0);
  app.inject(e);
  app.poll();
  ASSERT_EQ(delegate.records.size(), 1u);
  EXPECT_EQ(delegate.records[0].timestamp, 42.0);
}

// SDL_Event is a union, so the type decides which text buffer is filled. A text too long for the
// buffer is cut, and the result is terminated either way.
SDL_Event textEvent(Uint32 type, const char* text) {
  SDL_Event e{};
  e.type = type;
  char* buffer = type == SDL_TEXTINPUT ? e.text.text : e.edit.text;
  std::snprintf(buffer, SDL_TEXTINPUTEVENT_TEXT_SIZE, "%s", text);
  return e;
}
// Sets only what identifies the key and its pressed state; no modifier, repeat or release is sent.
SDL_Event keyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  return e;
}

TEST_F(ApplicationTest, TypedTextAndEditingKeysReachTheDelegateOnlyWhileTextInputIsOn) {
  // The same events are sent before, during and after text input, so only the mode can explain the
  // difference. The plain letter key gives no line even while it is on: characters arrive as
  // SDL_TEXTINPUT, and reporting the key too would enter them twice. Both enter keys count as
  // "return".
  const std::initializer_list<SDL_Event> typing = {textEvent(SDL_TEXTEDITING, "lin"),
                                                   textEvent(SDL_TEXTINPUT, "林"),
                                                   keyDown(SDLK_BACKSPACE),
                                                   keyDown(SDLK_RETURN),
                                                   keyDown(SDLK_KP_ENTER),
                                                   keyDown(SDLK_a)};
  send(typing);
  EXPECT_THAT(delegate.log, IsEmpty());
  EXPECT_FALSE(app.isTextInputActive());

  app.startTextInput();
  send(typing);
  EXPECT_THAT(delegate.log,
              ElementsAre("editing 'lin'", "insert '林'", "backspace ''", "return ''", "return ''"));

  delegate.log.clear();
  app.stopTextInput();
  send(typing);
  EXPECT_THAT(delegate.log, IsEmpty());
}

}  // namespace
}  // namespace platform
