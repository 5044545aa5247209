// The activity banners and the offer window against fake replies: what a
// tap on a banner does by its command, which picture names are taken, the
// picture downloaded on demand, the reward-code entry's characters, its
// request and replies, and the offer window's taps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InAppBrowser.h"
#include "engine/core/VxDirector.h"
#include "engine/support/VxArray.h"
#include "events/ActivityKey.h"
#include "events/ActivityViewerContent.h"
#include "events/AlertActivity.h"
#include "platform/app/Application.h"
#include "tests/events/MerchantFixture.h"
#include "tests/ui/ResourceFixture.h"
#include "ui/VxModalPresenter.h"
#include "ui/localizedFormat.h"
#include "world/GameLayer.h"

namespace eventstest {
namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// The owner of a banner: counts the calls it gets.
class BannerOwnerProbe : public platform::Object {
 public:
  void done() { ++calls; }
  int calls = 0;
};

// Base of the three fixtures in this test. Both resource hooks are replaced: the path hook gives a
// relative name found through the search path on home_, and the request hook only records what is
// asked. No download ends by itself; a test ends it by running the stored call.
class ActivityBannerTest : public MerchantFixture {
 protected:
  void SetUp() override {
    MerchantFixture::SetUp();
    if (HasFatalFailure()) return;
    // The returned path is relative and matches the name bannerPictureOnDevice writes, "activity/"
    // plus the picture's name. Other resource types get an empty path.
    hooks_->resourcePath = [](int type, const std::string& name) -> std::string {
      return type == ActivityViewerContent::kResourceType ? "activity/" + name : std::string();
    };
    // The request keeps its target and selector so that a test can choose the moment of the reply,
    // and whether `error` is set before it.
    hooks_->requestResource = [this](const std::string& path, bool unzip, int type, platform::Object* target,
                                     const platform::Selector<>& call) -> Ref<gameui::ResourceRequest> {
      auto request = make<vxtest::FakeResourceRequest>();
      request->path = path;
      request->unzip = unzip;
      request->type = type;
      request->target = target;
      request->call = call;
      bannerRequests_.push_back(request);
      return request;
    };
    VxFileUtils::sharedFileUtils()->addSearchPath(home_.path().string());
  }
  // The browser, the screen keyboard setting and the server info are reached through shared
  // objects, so what one test leaves there would be seen by the next. They are put back before the
  // base fixture is taken down.
  void TearDown() override {
    InAppBrowser::hide();
    platform::Application::shared().setScreenKeyboard(std::nullopt);
    GameConnection::share().setServerInfo(Value());
    bannerRequests_.clear();
    MerchantFixture::TearDown();
  }

  // The banner picture present on the device.
  void bannerPictureOnDevice(const std::string& name = "spring.png") {
    writeSolid("activity/" + name, 565, 474, {200, 120, 40, 255});
  }
  // The name serves again as the browser's expected title and 31 as the expected activity id; the
  // command and the picture are what the tests vary.
  static Dict bannerRecord(const std::string& command, const std::string& bg = "spring.png") {
    return Dict{{"id", 31},         {"type", 2}, {"name", "春节活动"},
                {"info", "送元宝"}, {"bg", bg},  {"cmd", command}};
  }
  // A banner on the scene (pad), told to the probe.
  ActivityViewerContent* showBanner(const Dict& record) {
    // banner_ holds its own reference, so the raw pointer returned stays valid after the banner
    // leaves the scene, until the next showBanner or a test replaces banner_.
    banner_ = ActivityViewerContent::create(record);
    banner_->setTarget(owner_.get(), VX_SEL(BannerOwnerProbe::done));
    banner_->setPosition(CGPoint{100, 100});
    scene_->addChild(banner_, 5);
    advance(0.1);
    return banner_.get();
  }
  // A window is found by its type, which is its tag under the host. Having no host counts as
  // having no such window, so this can be asked before one was opened.
  static gameui::WindowComponent* openWindow(int type) {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<gameui::WindowComponent*>(host->getChildByTag(type)) : nullptr;
  }

  Ref<BannerOwnerProbe> owner_ = platform::make<BannerOwnerProbe>();
  Ref<ActivityViewerContent> banner_;
  // In the order asked, so index 0 is the first request since the last clear.
  std::vector<Ref<vxtest::FakeResourceRequest>> bannerRequests_;
};

// One probe and one scene serve all the rows, so each round resets the count and takes down what
// its tap opened.
TEST_F(ActivityBannerTest, ATapOnTheBannerFollowsItsCommandWhateverItsCase) {
  struct Case {
    const char* command;
    int ownerCalls;
    const char* page;  // the browser's address, "" for none
    int window;        // the window opened, 0 for none
    bool entry;        // the code entry lies over the picture
  };
  // The word before "::" picks the action in any letter case. Only the http and https rows expect
  // a browser, and only the known window numbers a window; a refused address, "win::9999" or
  // "win::shop" opens nothing, yet the owner is still told once. "input" is the exception: the
  // owner hears nothing, because the banner stays up to take a code.
  const Case cases[] = {
      {"url::http://example.test/a", 1, "http://example.test/a", 0, false},
      {"URL::https://example.test/b::more", 1, "https://example.test/b", 0, false},
      {"url::javascript:alert(1)", 1, "", 0, false},
      {"url::file:///etc/passwd", 1, "", 0, false},
      {"win::20", 1, "", 20, false},
      {"Win::41", 1, "", 41, false},
      {"win::9999", 1, "", 0, false},
      {"win::shop", 1, "", 0, false},
      {"input", 0, "", 0, true},
      {"INPUT::ignored", 0, "", 0, true},
      {"", 1, "", 0, false},
      {"other::x", 1, "", 0, false},
  };
  start(Idiom::Pad);
  // With the picture already on the device the banner has its button at once, without a request to
  // answer.
  bannerPictureOnDevice();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    owner_->calls = 0;
    ActivityViewerContent* banner = showBanner(bannerRecord(c.command));
    ASSERT_NE(banner->picture(), nullptr);
    EXPECT_EQ(banner->getChildByTag(ActivityViewerContent::kKeyTag) != nullptr, c.entry);
    EXPECT_EQ(banner->getActivityId(), 31);
    // Well away from the code entry's controls.
    tap(banner->convertToWorldSpace(CGPoint{500, 420}));
    // Gives the tap and whatever it opens time to run before the results are read.
    advance(0.5);
    EXPECT_EQ(owner_->calls, c.ownerCalls);
    auto* browser = dynamic_cast<InAppBrowser*>(VxModalPresenter::presentedView());
    EXPECT_EQ(browser != nullptr, *c.page != '\0');
    if (browser) {
      EXPECT_EQ(browser->title(), "春节活动");
    }
    EXPECT_EQ(c.window != 0 && openWindow(c.window) != nullptr, c.window != 0);
    // The browser is presented apart from the window host, so both have to be cleared, and given
    // time to go, before the next banner is tapped.
    InAppBrowser::hide();
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
    banner->removeFromParentAndCleanup(true);
  }
}

TEST_F(ActivityBannerTest, OnlyAPlainPictureNameIsLookedFor) {
  struct Case {
    const char* bg;
    const char* taken;
  };
  // A name is taken when it has a non-empty stem, a single dot and a png or jpg ending in either
  // case. A slash anywhere, a second dot as in "spring.qy.png", or another ending gives the empty
  // name, so a record cannot point outside the picture folder.
  const Case cases[] = {
      {"spring.png", "spring.png"},
      {"Spring.JPG", "Spring.JPG"},
      {"a/spring.png", ""},
      {"../spring.png", ""},
      {"..png", ""},
      {"spring.qy.png", ""},
      {"spring.gif", ""},
      {".png", ""},
      {"", ""},
      {"spring.png/", ""},
  };
  start(Idiom::Pad);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bg);
    EXPECT_EQ(ActivityViewerContent::pictureName(Dict{{"bg", c.bg}}), c.taken);
    // Cleared for each row, so the count below is this banner's alone and index 0 is its request.
    bannerRequests_.clear();
    ActivityViewerContent* banner = showBanner(bannerRecord("", c.bg));
    // No picture is written in this test, so an accepted name must lead to exactly one download,
    // while a refused one must not ask at all.
    ASSERT_EQ(bannerRequests_.size(), *c.taken ? 1u : 0u);
    if (*c.taken) {
      EXPECT_EQ(bannerRequests_[0]->path, std::string("activity/") + c.taken);
    }
    EXPECT_EQ(bannerRequests_.empty() ? 0 : bannerRequests_[0]->type, *c.taken ? 80 : 0);
    banner->removeFromParentAndCleanup(true);
  }
  // A null value in place of a record also gives the empty name.
  EXPECT_EQ(ActivityViewerContent::pictureName(Value()), "");
}

// Follows one banner from the request through the reply to being added a second time, then a
// second banner through a failed reply.
TEST_F(ActivityBannerTest, AMissingPictureIsDownloadedWithTheIndicatorAndAFailureLeavesNoButton) {
  start(Idiom::Phone);
  ActivityViewerContent* banner = showBanner(bannerRecord("input"));
  EXPECT_EQ(banner->contentSize(), ActivityViewerContent::kPhoneSize);
  ASSERT_EQ(bannerRequests_.size(), 1u);
  EXPECT_NE(banner->loader(), nullptr);
  EXPECT_EQ(banner->picture(), nullptr);

  bannerPictureOnDevice();
  // The file is written before the reply is run, because the reply carries no picture: the banner
  // looks for it on the device again.
  bannerRequests_[0]->call(banner);
  ASSERT_NE(banner->picture(), nullptr);
  EXPECT_EQ(banner->loader(), nullptr);
  EXPECT_EQ(banner->picture()->anchorPoint(), (CGPoint{0, 0}));
  EXPECT_FLOAT_EQ(banner->picture()->touchScale(), 1.0f);
  ASSERT_NE(banner->getChildByTag(ActivityViewerContent::kKeyTag), nullptr);
  // Added again, the banner keeps its one picture and entry.
  banner->removeFromParent();
  scene_->addChild(banner_);
  // Both steps are run once more by hand on top of the second adding, so a step that did not
  // notice its earlier result would leave two buttons or two entries.
  banner_->showActivity();
  banner_->checkCommand();
  int entries = 0;
  int pictures = 0;
  // Entries are counted by tag and pictures by button type; each comparison adds 1 or 0.
  for (std::uint32_t i = 0; i < banner_->children()->count(); ++i) {
    auto* child = static_cast<VxNode*>(banner_->children()->objectAtIndex(i));
    entries += child->tag() == ActivityViewerContent::kKeyTag;
    pictures += dynamic_cast<VxSimpleButton*>(child) != nullptr;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(pictures, 1);
  // Still the first request: showing the banner again finds the picture on the device.
  EXPECT_EQ(bannerRequests_.size(), 1u);

  // A failed download: the indicator stays, no picture to tap.
  Ref<ActivityViewerContent> failing = ActivityViewerContent::create(bannerRecord("", "gone.png"));
  scene_->addChild(failing);
  ASSERT_EQ(bannerRequests_.size(), 2u);
  // The error flag has to be set before the call, since the banner reads the outcome while the
  // call runs. "gone.png" is never written, so there is no picture to find either.
  bannerRequests_[1]->error = true;
  bannerRequests_[1]->call(failing.get());
  EXPECT_EQ(failing->picture(), nullptr);
  EXPECT_NE(failing->loader(), nullptr);
}

class ActivityKeyTest : public ActivityBannerTest {
 protected:
  // The entry of an "input" banner on the scene.
  ActivityKey* entryOnScene(Idiom idiom = Idiom::Pad) {
    // The picture comes before the banner, so the entry is there without a download. The result is
    // null when the banner made no entry, which callers check first.
    start(idiom);
    bannerPictureOnDevice();
    ActivityViewerContent* banner = showBanner(bannerRecord("input"));
    return dynamic_cast<ActivityKey*>(banner->getChildByTag(ActivityViewerContent::kKeyTag));
  }
  // The entry's strip on the screen, in view points (origin top-left).
  static CGRect stripInView(ActivityKey* entry) {
    // The scene counts y upwards from the bottom and the field's frame downwards from the top, so
    // the strip's upper edge becomes its origin: on a screen 768 high, a strip from 260 to 300
    // starts at 768 - 300 = 468 and is 40 high. Without a strip the empty rectangle makes
    // insideStrip fail for any field.
    VxNode* strip = entry->getChildByTag(ActivityKey::kEntryTag);
    if (!strip) return CGRect{};
    const CGRect box = strip->boundingBox();
    const CGPoint lower = entry->convertToWorldSpace(box.origin);
    const CGPoint upper =
        entry->convertToWorldSpace(CGPoint{box.origin.x + box.size.width, box.origin.y + box.size.height});
    const float height = VxDirector::sharedDirector()->winSize().height;
    return CGRect{CGPoint{lower.x, height - upper.y}, CGSize{upper.x - lower.x, upper.y - lower.y}};
  }
  // Whether the field's frame lies inside the strip, `dy` points lower.
  static bool insideStrip(const CGRect& field, const CGRect& strip, float dy = 0) {
    // An empty field is refused first, as it would otherwise pass as inside. With dy 60, a field
    // at y 400 is judged as if at 460, which undoes the slide made for the keyboard.
    return field.size.width > 0 && field.size.height > 0 && field.origin.x >= strip.origin.x &&
           field.origin.x + field.size.width <= strip.origin.x + strip.size.width &&
           field.origin.y + dy >= strip.origin.y &&
           field.origin.y + dy + field.size.height <= strip.origin.y + strip.size.height;
  }
  // Opens the field, types `text` through the delegate's check, and ends.
  static void typeCode(ActivityKey* entry, const std::string& text) {
    // Each character is offered as an insertion at the end and added only if the delegate agrees,
    // so refused ones drop out: "GIFT-2024" leaves "GIFT2024". It goes byte by byte, so the text
    // should be plain ASCII. The return at the end stores the code.
    entry->doShowInput();
    VxTextField* field = entry->keyInput();
    ASSERT_NE(field, nullptr);
    for (char c : text) {
      const std::string one(1, c);
      if (entry->textField(field, NSRange{field->text().size(), 0}, one)) field->setText(field->text() + one);
    }
    entry->textFieldShouldReturn(field);
  }
};

TEST_F(ActivityKeyTest, TheFieldTakesOnlyItsCharactersUpToTwentyFourAndDeletingAlwaysWorks) {
  ActivityKey* entry = entryOnScene();
  ASSERT_NE(entry, nullptr);
  entry->doShowInput();
  VxTextField* field = entry->keyInput();
  ASSERT_NE(field, nullptr);
  // Inside the entry's strip, in the frames' parchment without a border.
  EXPECT_TRUE(insideStrip(field->frame(), stripInView(entry)));
  EXPECT_EQ(field->borderStyle(), VxTextField::BorderStyle::None);
  EXPECT_NE(field->color(), (_vxColor3B{255, 255, 255}));
  struct Case {
    const char* held;
    const char* replacement;
    bool taken;
  };
  const std::string full(24, 'a');
  // One refused character refuses the whole replacement, as "ab@" shows. The length rule looks at
  // the text already held: 23 letters still accept 16 more, though that makes 39, while 24 refuse
  // even one. An empty replacement is a deletion and passes at any length.
  const Case cases[] = {
      {"", "AB12 ,.+=_;:?![]{}#%^*|<>", true},
      {"", "\n", true},
      {"", "@", false},
      {"", "-", false},
      {"", "/", false},
      {"", "码", false},
      {"", "ab@", false},
      {"abc", "", true},
      {full.c_str(), "", true},
      {full.c_str(), "b", false},
      {"abcdefghijklmnopqrstuvw", "xyzXYZ0123456789", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " + " + c.replacement);
    field->setText(c.held);
    EXPECT_EQ(entry->textField(field, NSRange{0, 0}, c.replacement), c.taken);
  }
  // A pasted text is cut to 24 when editing ends; the label shows the code.
  field->setText("abcdefghijklmnopqrstuvwxyz0123");
  // setText does not go through the delegate's check, so the 30 characters reach the end of the
  // edit whole and the cut to 24, "a" to "x", has to happen there.
  ActivityKey::hideKeyboard(entry);
  EXPECT_EQ(entry->keyInput(), nullptr);
  ASSERT_TRUE(entry->key());
  EXPECT_EQ(*entry->key(), "abcdefghijklmnopqrstuvwx");
  EXPECT_EQ(entry->keyLabel()->string(), "abcdefghijklmnopqrstuvwx");
  // A new edit starts empty and empties the label.
  entry->doShowInput();
  ASSERT_NE(entry->keyInput(), nullptr);
  EXPECT_EQ(entry->keyInput()->text(), "");
  EXPECT_EQ(entry->keyLabel()->string(), "");
  // Ending keeps the text typed; ending again with no field clears the code.
  entry->keyInput()->setText("GIFT1");
  ActivityKey::hideKeyboard(entry);
  // The fallback "-" is a character the field refuses, so it cannot be mistaken for a typed code.
  EXPECT_EQ(entry->key().value_or("-"), "GIFT1");
  ActivityKey::hideKeyboard(entry);
  EXPECT_FALSE(entry->key());
  // Having no entry must be harmless; the test passes here by simply returning.
  ActivityKey::hideKeyboard(nullptr);
}

TEST_F(ActivityKeyTest, TheFieldAndTheWindowSlideOnlyWhereTheScreenHasAKeyboard) {
  ActivityKey* entry = entryOnScene(Idiom::Phone);
  ASSERT_NE(entry, nullptr);
  std::vector<std::string> moves;
  // The mover is shared by all entries and these functions hold a reference to the local `moves`,
  // so it has to be emptied again before the test ends. Each move is written down as text to check
  // the order as well as the amounts.
  ActivityKey::windowMover() = {
      [](VxNode&) { return true; },
      [&moves](float dy) { moves.push_back("shift " + std::to_string(static_cast<int>(dy))); },
      [&moves](bool up) { moves.push_back(up ? "top up" : "top down"); },
  };
  for (bool keyboard : {false, true}) {
    SCOPED_TRACE(keyboard ? "screen keyboard" : "no screen keyboard");
    moves.clear();
    // Sets the platform's answer for this round; TearDown returns it to unset.
    platform::Application::shared().setScreenKeyboard(keyboard);
    entry->doShowInput();
    ASSERT_NE(entry->keyInput(), nullptr);
    // Inside the strip; with a keyboard 60 points higher, as the window.
    EXPECT_TRUE(insideStrip(entry->keyInput()->frame(), stripInView(entry), keyboard ? 60 : 0));
    entry->textFieldShouldReturn(entry->keyInput());
    EXPECT_EQ(entry->keyInput(), nullptr);
    // Opening shifts by 10 and raises the top, ending shifts by -10 and lowers it, so a whole edit
    // leaves the window where it was. Without a screen keyboard nothing may move.
    EXPECT_EQ(moves, keyboard ? (std::vector<std::string>{"shift 10", "top up", "shift -10", "top down"})
                              : std::vector<std::string>{});
  }
  ActivityKey::windowMover() = {};
}

TEST_F(ActivityKeyTest, GetSendsTheStoredCodeOnceAndTheRepliesAreShownAndMerged) {
  ActivityKey* entry = entryOnScene();
  ASSERT_NE(entry, nullptr);
  VxSimpleButton* get = dynamic_cast<VxSimpleButton*>(entry->getChildByTag(ActivityKey::kGetTag));
  ASSERT_NE(get, nullptr);

  // With no code stored, the tap sends nothing and shows the hint to enter one.
  tapNode(get);
  EXPECT_TRUE(sentOf("rewardCode").empty());
  EXPECT_EQ(toastTexts(), (std::vector<std::string>{gameui::localizedText("activity_input_key")}));

  typeCode(entry, "GIFT-2024");
  EXPECT_EQ(entry->key().value_or(""), "GIFT2024") << "the hyphen was refused";
  tapNode(get);
  tapNode(get);
  advance(1.0);
  // Called directly, past the button and its own delay, so what holds this third try back is the
  // request still waiting.
  entry->doGet(nullptr);
  ASSERT_EQ(sentOf("rewardCode").size(), 1u) << "one request at a time";
  EXPECT_EQ(sentOf("rewardCode")[0], Value(Dict{{"code", "GIFT2024"}}));
  // A refusal leaves the money at 1000 and ends the wait. The code stays stored, so the next
  // request needs no new typing.
  answer("rewardCode", R"({"s":0,"f":"rewardCode","m":302})");
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 1000);

  entry->doGet(nullptr);
  ASSERT_EQ(sentOf("rewardCode").size(), 2u);
  answer("rewardCode", R"({"s":1,"f":"rewardCode","d":{"coin1":1500}})");
  // "coin1" is the new total and not an amount to add: 1500 replaces 1000, and later 1800 replaces
  // 1500.
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 1500);

  // The window goes while the request waits: the rewards still arrive,
  // through the reply applier.
  GameConnectionHelper::shared().start();
  entry->doGet(nullptr);
  ASSERT_EQ(sentOf("rewardCode").size(), 3u);
  // Both the scene's reference and the test's own are dropped, so the banner can really go before
  // the answer arrives. `entry` and `get` must not be used after this.
  banner_->removeFromParentAndCleanup(true);
  banner_ = nullptr;
  answer("rewardCode", R"({"s":1,"f":"rewardCode","d":{"coin1":1800}})");
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 1800);
}

// The code typed into the box and the get button tapped, without the return
// key: the tap ends the edit first, so the typed code is sent.
TEST_F(ActivityKeyTest, ACodeTypedWithoutReturnIsSentByTheGetButton) {
  ActivityKey* entry = entryOnScene();
  ASSERT_NE(entry, nullptr);
  tapNode(entry->getChildByTag(ActivityKey::kEntryTag));
  ASSERT_NE(entry->keyInput(), nullptr);
  // The typed text below goes in through the view, as from a real keyboard, and so reaches the
  // field only while it is first responder.
  ASSERT_TRUE(entry->keyInput()->isFirstResponder());
  view_->textInput(platform::TextInputEvent{platform::TextInputEvent::Kind::Insert, "GIFT2024"});
  EXPECT_EQ(entry->keyInput()->text(), "GIFT2024");

  tapNode(entry->getChildByTag(ActivityKey::kGetTag));
  EXPECT_EQ(entry->keyInput(), nullptr) << "the tap ended the edit";
  EXPECT_EQ(entry->keyLabel()->string(), "GIFT2024");
  // A get with no stored code would show the hint, so no toast means the edit had ended before the
  // button acted.
  EXPECT_TRUE(toastTexts().empty());
  ASSERT_EQ(sentOf("rewardCode").size(), 1u);
  EXPECT_EQ(sentOf("rewardCode")[0], Value(Dict{{"code", "GIFT2024"}}));
}

// Two presses of the get button, the second after the button's own
// half-second guard but before the answer: one request; the next press
// after the answer sends again.
TEST_F(ActivityKeyTest, TwoPressesBeforeTheAnswerSendOneRequest) {
  ActivityKey* entry = entryOnScene();
  ASSERT_NE(entry, nullptr);
  auto* get = dynamic_cast<VxSimpleButton*>(entry->getChildByTag(ActivityKey::kGetTag));
  ASSERT_NE(get, nullptr);
  typeCode(entry, "GIFT2024");
  ASSERT_EQ(entry->key().value_or(""), "GIFT2024");

  tapNode(get);
  ASSERT_EQ(sentOf("rewardCode").size(), 1u);
  // Waits well past the button's delay, 1.5 seconds for a delay of 0.5, so the second press does
  // reach the entry and is held back by the waiting request alone.
  advance(2 * get->delayTime() + 0.5);
  tapNode(get);
  EXPECT_EQ(sentOf("rewardCode").size(), 1u) << "the second press went out while the first waited";

  answer("rewardCode", R"({"s":0,"f":"rewardCode","m":302})");
  // The same wait again, so the button's delay cannot swallow the press that must now go out. A
  // refusal frees the button just as a success would.
  advance(2 * get->delayTime() + 0.5);
  tapNode(get);
  EXPECT_EQ(sentOf("rewardCode").size(), 2u) << "the answer frees the button";
}

class AlertActivityTest : public ActivityBannerTest {
 protected:
  // The server info has to be in place before the window is shown, because the window picks its
  // offer from it. The result is null when the window did not open.
  AlertActivity* openOffer(const List& activities, Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    bannerPictureOnDevice();
    GameConnection::share().setServerInfo(Dict{{"activity", activities}});
    gameui::Window::shared()->showWindow(AlertActivity::kWindowType, true);
    advance(0.5);
    return dynamic_cast<AlertActivity*>(openWindow(AlertActivity::kWindowType));
  }
  // The type decides whether a record counts as an offer, the command what a tap on it does.
  static Dict offer(std::int64_t id, std::int64_t type, const std::string& command) {
    return Dict{{"id", id}, {"type", type}, {"name", "首充"}, {"bg", "spring.png"}, {"cmd", command}};
  }
  bool shopOpen() const { return openWindow(AlertActivity::kShopWindowType) != nullptr; }
};

TEST_F(AlertActivityTest, TheFirstOfferIsShownAgainstTheRightEdgeAndItsTapsEndAsTheCommandSays) {
  struct Case {
    const char* what;
    List activities;
    std::int64_t shown;  // the banner's id, 0 for none
    bool tapBanner;
    bool offerOpen;
    bool shop;
  };
  // Types 3 and 4 are offers and type 2 is not, and the first offer in the list wins: of ids 1, 5
  // and 6 with types 2, 3 and 4, id 5 is shown. An empty command or a tap beside the banner leads
  // to the shop, a page closes the offer without it, and "input" keeps the offer open for the
  // code.
  const Case cases[] = {
      {"no command: the shop", List{offer(1, 2, "url::http://x.test"), offer(5, 3, ""), offer(6, 4, "")}, 5,
       true, false, true},
      {"a page: only closed", List{offer(7, 4, "url::http://x.test")}, 7, true, false, false},
      {"input: stays open", List{offer(8, 3, "input")}, 8, true, true, false},
      {"a tap outside: the shop", List{offer(9, 3, "url::http://x.test")}, 9, false, false, true},
      {"no offer: a tap leads to the shop", List{offer(1, 2, "")}, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlertActivity* window = openOffer(c.activities);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->caption(), nullptr);
    ASSERT_EQ(window->banner() != nullptr, c.shown != 0);
    if (window->banner()) {
      EXPECT_EQ(window->banner()->getActivityId(), c.shown);
      const CGSize size = window->contentSize();
      // The banner's position is taken as its middle, so half its width gives the right edge,
      // which must lie within the last 20 points of the window.
      const float right = window->banner()->position().x + window->banner()->contentSize().width / 2;
      // Inside the frame's border, close to it.
      EXPECT_LT(right, size.width);
      EXPECT_GE(right, size.width - 20);
    }
    // While the offer is up the game layer beneath must not take touches; having no game layer
    // passes too.
    EXPECT_FALSE(GameLayer::shared() && GameLayer::shared()->isTakingTouches());
    if (c.tapBanner) {
      tap(window->banner()->convertToWorldSpace(CGPoint{500, 420}));
    } else {
      tap(window->convertToWorldSpace(CGPoint{10, 10}));
    }
    advance(0.5);
    // Looked up again by type, because the tap may have closed the window and `window` may no
    // longer be valid.
    EXPECT_EQ(openWindow(AlertActivity::kWindowType) != nullptr, c.offerOpen);
    EXPECT_EQ(shopOpen(), c.shop);
    InAppBrowser::hide();
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
  }
}

// On the 480-point phone the offer, wider than the room from the role
// head's currency icons to the place name, shrinks to it (it covered the
// head's portrait edge and level plate) and keeps its top over the head's
// name (to y 307): the name lies wholly under it.
TEST_F(AlertActivityTest, OnTheShorterPhoneTheOfferShrinksBetweenThePortraitAndThePlaceName) {
  AlertActivity* window = openOffer(List{offer(5, 3, "")}, Idiom::Phone, false);
  ASSERT_NE(window, nullptr);
  // The corners are converted to the scene because the content size alone does not show the
  // shrinking. The expected edges, 54.5 and 435, leave the offer 380.5 points wide.
  const CGPoint low = window->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint high =
      window->convertToWorldSpace(CGPoint{window->contentSize().width, window->contentSize().height});
  EXPECT_NEAR(low.x, 54.5f, 0.25f);
  EXPECT_NEAR(high.x, 435.0f, 0.25f);
  // One point above the name's top at 307, and at most the phone's screen height of 320.
  EXPECT_GE(high.y, 308.0f);
  EXPECT_LE(high.y, 320.0f);
  gameui::Window::shared()->removeAllWindows();
  advance(0.5);
}

// Uses the offer without a command, for which a tap on the banner leads to the shop, so a close
// button treated like any other tap would show up as an open shop.
TEST_F(AlertActivityTest, TheCloseButtonOnlyCloses) {
  AlertActivity* window = openOffer(List{offer(5, 3, "")});
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->closeButton(), nullptr);
  tapNode(window->closeButton());
  advance(0.5);
  EXPECT_EQ(openWindow(AlertActivity::kWindowType), nullptr);
  EXPECT_FALSE(shopOpen());
}

}  // namespace
}  // namespace eventstest
