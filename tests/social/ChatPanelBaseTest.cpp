// The chat panel base on its own: the send rules against the link (the
// requests are read back as the server sees them, on the virtual clock),
// the field's refusals, the lines a panel queues and draws, guild practice
// links and the final screen of a burst.

#include "social/ChatPanelBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "platform/app/Application.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "world/WorldHooks.h"

namespace {

using platform::Value;
using Idiom = platform::DeviceProfile::Idiom;

// A bare panel: a layer, an area and its scroll view, the field; open.
class BasePanelUnderTest : public ChatPanelBase {
 public:
  static Ref<BasePanelUnderTest> node() { return makeNode<BasePanelUnderTest>(); }
  void onEnter() override {
    ChatPanelBase::onEnter();
    if (!chatLayer()) {
      Ref<VxLayer> layer = VxLayer::node();
      addChild(layer, 0, kChatLayerTag);
      setChatLayer(layer);
      Ref<VxLayer> area = VxLayer::node();
      setContent(area);
      Ref<VxPanel> scroll = VxPanel::panelWithContent(area, CGPoint{10, 10}, CGSize{395, 300});
      layer->addChild(scroll);
      setPanel(scroll);
      loadTextBox();
    }
    setIsChatOpen(true);
  }
  // The texts of the drawn lines, oldest first.
  std::vector<std::string> drawn() const {
    std::vector<std::string> lines;
    VxArray* children = content() ? content()->children() : nullptr;
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      auto* line = dynamic_cast<gameui::StringSprite*>(children->objectAtIndex(i));
      if (!line) continue;
      std::string text;
      for (const gameui::GlyphPlacement& glyph : line->layout().glyphs) text += glyph.glyph;
      lines.push_back(std::move(text));
    }
    return lines;
  }
};

class ChatPanelBaseTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    vxtest::OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
    hooks_->errorText = [this](int code) {
      errors_.push_back(code);
      return "错误 " + std::to_string(code);
    };
    world_->joinPracticeTeam = [this](int team, int box) { joins_.emplace_back(team, box); };
    start(Idiom::Pad);
  }
  void TearDown() override {
    panel_ = nullptr;
    other_ = nullptr;
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    ListenChatData::stop();
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    GameConfigure::stopAll();
    GameConnection::share().setLinkSocket(nullptr);
    GameConnection::share().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    vxtest::OverlayFixture::TearDown();
  }

  // Player 7 "云中君" on chapter 5, past the chapters unless `onChapter`
  // makes it a chapter being played; a guild and a horn when asked.
  void enterPlayer(bool guild, bool horn, bool onChapter = false) {
    datatest::PlayerRecordBuilder record(7);
    record.player("name", "云中君").player("level", 40).player("chapter", 5);
    if (guild) record.set("ally", platform::Dict{{"id", 3}, {"n", "青云"}});
    if (horn) record.item(501, ChatPanelBase::kHornItem, 2);
    GameConfigure::StaticRows rows = GameConfigure::defaultStaticRows();
    rows.chapter = [onChapter](std::int64_t id) -> Value {
      return platform::Dict{{"id", id}, {"start", onChapter ? 1 : 0}};
    };
    rows.itemTable = [] {
      return std::make_shared<const platform::Dict>(
          platform::Dict{{std::to_string(ChatPanelBase::kHornItem), platform::Dict{{"type", 1}}}});
    };
    GameConfigure::shared().setStaticRows(rows);
    GameConfigure::shared().initPlayerData(record.build());
  }
  BasePanelUnderTest* openPanel() {
    panel_ = BasePanelUnderTest::node();
    scene_->addChild(panel_, 10);
    return panel_.get();
  }

  // The "chatSend" parameters written so far.
  std::vector<Value> sentChats() const {
    std::vector<Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      const Value request = gamelinktest::writtenRequest(bytes);
      if (platform::stringValue(platform::get(request, "f")) == "chatSend")
        out.push_back(platform::get(request, "d"));
    }
    return out;
  }
  // How many toasts with this text are on the scene.
  int toastsSaying(const std::string& text) const {
    int found = 0;
    std::vector<VxNode*> pending{scene_.get()};
    while (!pending.empty()) {
      VxNode* node = pending.back();
      pending.pop_back();
      if (auto* sprite = dynamic_cast<gameui::StringSprite*>(node)) {
        if (sprite->contentStr() && *sprite->contentStr() == text) ++found;
      }
      VxArray* children = node->children();
      for (std::uint32_t i = 0; children && i < children->count(); ++i) {
        if (auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i))) pending.push_back(child);
      }
    }
    return found;
  }
  static Value chat(std::string_view json) { return gamelinktest::json(json); }
  // Feeds `reply` to the oldest request that waits for one.
  void answer(std::string_view reply) {
    for (const auto& request : GameConnectionRequest::liveRequests()) {
      if (request->tag() == GameConnectionRequest::kPushTag || request->target() == nullptr) continue;
      GameConnection::share().socket(
          &socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>(request->tag()), reply), 0);
      return;
    }
    ADD_FAILURE() << "no request waits for a reply";
  }

  gamelinktest::FakeSocket socket_;
  gameworld::ScopedWorldHooks world_;
  std::vector<int> errors_;
  std::vector<std::pair<int, int>> joins_;
  Ref<BasePanelUnderTest> panel_;
  Ref<BasePanelUnderTest> other_;
};

// One send per 1.5 s of clock time: a second after 1.0 s toasts, one at
// 1.5 s goes. Time counts even when the timer did not fire.
TEST_F(ChatPanelBaseTest, SendsAreThrottledByClockTime) {
  enterPlayer(false, false);
  BasePanelUnderTest* panel = openPanel();
  const std::string tooFast = gameui::localizedText("chat_send_much");
  panel->sendChatEvent("first");
  ASSERT_EQ(sentChats().size(), 1u);
  EXPECT_EQ(sentChats()[0], chat(R"({"t": 1, "m": "first"})"));
  advance(1.0);
  panel->sendChatEvent("second");
  EXPECT_EQ(sentChats().size(), 1u);
  advance(0.1);
  EXPECT_EQ(toastsSaying(tooFast), 1);
  advance(0.4);
  panel->sendChatEvent("third");
  ASSERT_EQ(sentChats().size(), 2u);
  EXPECT_EQ(sentChats()[1], chat(R"({"t": 1, "m": "third"})"));
  // The clock alone moves 1.5 s: no tick ran meanwhile.
  clock_.advance(1.5);
  panel->sendChatEvent("fourth");
  EXPECT_EQ(sentChats().size(), 3u);
}

// What goes out for a typed text: cut to 150 UTF-16 units (never inside a
// code point) before "|", "*", "#" and ":" go; the parameters stay two keys
// whatever the text holds.
TEST_F(ChatPanelBaseTest, TheMessageIsCutThenCleanedAndSentAsADictionary) {
  struct Case {
    const char* name;
    std::string typed;
    std::string sent;
  };
  const std::string a149(149, 'a');
  const Case cases[] = {
      {"200 characters: cut, then cleaned", a149 + "|" + std::string(50, 'b'), a149},
      {"a surrogate pair across the cut stays out", a149 + "\xF0\x9F\x98\x80" + "z", a149},
      {"a surrogate pair within the cut stays", std::string(148, 'a') + "\xF0\x9F\x98\x80" + "z",
       std::string(148, 'a') + "\xF0\x9F\x98\x80"},
      {"separators cannot add keys", "x|id::5|t::3", "xid5t3"},
      {"markup goes", "*#ff0000#90#0#URL::x", "ff0000900URLx"},
      {"faces stay", "{!07}hi", "{!07}hi"},
  };
  enterPlayer(false, false);
  BasePanelUnderTest* panel = openPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    socket_.writes.clear();
    panel->setChatInterval(1000);
    panel->sendChatEvent(c.typed);
    ASSERT_EQ(sentChats().size(), 1u);
    EXPECT_EQ(sentChats()[0], Value(platform::Dict{{"t", 1}, {"m", c.sent}}));
  }
  // The guild practice invitation goes as typed, two keys too.
  socket_.writes.clear();
  ChatPanelBase::sendInviteUnionTeam("队伍|加入#31B652#18#0#PRA::3(5|t::9");
  ASSERT_EQ(sentChats().size(), 1u);
  EXPECT_EQ(sentChats()[0], Value(platform::Dict{{"t", 4}, {"m", "队伍|加入#31B652#18#0#PRA::3(5|t::9"}}));
}

// Refusals: blank texts send nothing and leave the wait alone; a missing
// partner, guild or horn shows its error code, sends nothing, and the wait
// has started.
TEST_F(ChatPanelBaseTest, RefusalsShowTheirCodeAndBlankTextsDoNothing) {
  struct Case {
    const char* name;
    std::int32_t channel;
    bool guild;
    bool horn;
    std::string typed;
    int error;  // 0: none
    bool waitStarted;
    bool sent;
  };
  const Case cases[] = {
      {"spaces only", 1, false, false, "   ", 0, false, false},
      {"empty", 1, false, false, "", 0, false, false},
      {"private without a partner", 5, false, false, "hi", -1, true, false},
      {"guild without a guild", 4, false, false, "hi", -2, true, false},
      {"horn without a horn", 3, false, false, "hi", -3, true, false},
      {"guild with one", 4, true, false, "hi", 0, true, true},
      {"horn with one", 3, false, true, "hi", 0, true, true},
      {"only separators", 1, false, false, "|#:*", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enterPlayer(c.guild, c.horn);
    BasePanelUnderTest* panel = openPanel();
    socket_.writes.clear();
    errors_.clear();
    panel->setCurrenChannel(c.channel);
    panel->sendChatEvent(c.typed);
    EXPECT_EQ(!sentChats().empty(), c.sent);
    if (c.sent) {
      EXPECT_EQ(platform::intValue(platform::get(sentChats()[0], "t")), c.channel);
    }
    EXPECT_EQ(errors_, c.error ? std::vector<int>{c.error} : std::vector<int>{});
    EXPECT_EQ(panel->chatInterval() < 150, c.waitStarted);
    panel->removeFromParentAndCleanup(true);
    GameConfigure::stopAll();
  }
}

// While a chapter is played the field does not open and nothing is sent,
// nor does the wait start; past it the same line goes.
TEST_F(ChatPanelBaseTest, NothingIsSentOrTypedWhileAChapterIsPlayed) {
  for (const bool onChapter : {true, false}) {
    SCOPED_TRACE(onChapter ? "on a chapter" : "past the chapters");
    enterPlayer(false, false, onChapter);
    ASSERT_EQ(GameConfigure::shared().isPlayerOnChapter(), onChapter);
    BasePanelUnderTest* panel = openPanel();
    socket_.writes.clear();
    panel->setChatInterval(1000);
    EXPECT_EQ(panel->textFieldShouldBeginEditing(panel->textBox()), !onChapter);
    // What a tap on the field asks for: the field's editing, past the
    // chapters only.
    panel->loadTextBox();
    ASSERT_NE(panel->textBox(), nullptr);
    panel->textBox()->addToView();
    panel->textBox()->setFrame(CGRect{{65, 720}, {260, 30}});
    panel->beginEditingTextBox();
    EXPECT_EQ(panel->textBox()->isFirstResponder(), !onChapter);
    panel->textBox()->resignFirstResponder();
    panel->sendChatEvent("hi");
    EXPECT_EQ(sentChats().size(), onChapter ? 0u : 1u);
    EXPECT_EQ(panel->chatInterval() < 150, !onChapter);
    panel->removeFromParentAndCleanup(true);
    GameConfigure::stopAll();
  }
}

// A refused "chatSend" shows the toast of its code (0 without one); an
// accepted one shows nothing.
TEST_F(ChatPanelBaseTest, ARefusedSendShowsTheToastOfItsCode) {
  struct Case {
    const char* reply;
    std::vector<int> errors;
  };
  const Case cases[] = {
      {R"({"s":0,"f":"chatSend","m":17})", {17}},
      {R"({"s":0,"f":"chatSend"})", {0}},
      {R"({"s":1,"f":"chatSend","d":{}})", {}},
  };
  enterPlayer(false, false);
  BasePanelUnderTest* panel = openPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    gameui::ShowItem::removeAllTips();
    socket_.writes.clear();
    errors_.clear();
    panel->setChatInterval(1000);
    panel->sendChatEvent("hi");
    ASSERT_EQ(sentChats().size(), 1u);
    EXPECT_TRUE(errors_.empty());
    answer(c.reply);
    EXPECT_EQ(errors_, c.errors);
    advance(0.1);
    for (const int code : c.errors) EXPECT_EQ(toastsSaying("错误 " + std::to_string(code)), 1);
  }
}

// Private chat: the field holds the partner's name and ":"; that prefix
// goes before the message is cut and cleaned, so a name with ":" or a
// separator takes nothing from the message. The line shows at once and the
// field holds the prefix again.
TEST_F(ChatPanelBaseTest, PrivateLinesTakeThePrefixOffFirst) {
  struct Case {
    const char* partner;
    std::string typed;
    const char* message;
  };
  const Case cases[] = {
      {"Bo", "Bo:hi", "hi"},
      {"a:b", "a:b:hello", "hello"},
      {"x|y", "x|y:" + std::string(150, 'm') + "tail", nullptr},
  };
  enterPlayer(false, false);
  BasePanelUnderTest* panel = openPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.partner);
    socket_.writes.clear();
    panel->setChatInterval(1000);
    panel->setPrivateTargetName(c.partner);
    panel->setPrivateTargetPid(42);
    panel->removeTipsChangeButton();
    EXPECT_EQ(panel->currenChannel(), 5);
    panel->textBox()->setText(c.typed);
    panel->sendChatEvent(panel->textBox()->text());
    const std::string message = c.message ? c.message : std::string(150, 'm');
    ASSERT_EQ(sentChats().size(), 1u);
    EXPECT_EQ(sentChats()[0], Value(platform::Dict{{"t", 5}, {"m", message}, {"id", 42}}));
    EXPECT_EQ(panel->textBox()->text(), std::string(c.partner) + ":");
    ASSERT_FALSE(panel->chatHistory().empty());
    EXPECT_EQ(*panel->chatHistory().back(), (ChatLine{5, message, "云中君"}));
  }
}

// The field refuses pictographs of at most 10 bytes by their first bytes;
// deletions and longer replacements pass. With a partner of two or more
// characters it keeps the "name:" prefix.
TEST_F(ChatPanelBaseTest, TheFieldRefusesPictographsAndKeepsThePartnersPrefix) {
  struct Case {
    std::string replacement;
    bool refused;
  };
  const Case cases[] = {
      {"\xF0\x9F\x98\x80", true},   // F0 9F
      {"\xE2\x9C\x85", true},       // E2 9C
      {"1\xE2\x83\xA3", true},      // "1" E2
      {":\xE2\x83\xA3", true},      // ":" E2
      {"\xE2\x9F\x80", false},      // E2 9F
      {"\xF0\xA0\x80\x80", false},  // F0 A0 (a CJK extension)
      {"0\xE2\x83\xA3", false},     // "0" E2
      {"\xF0\x9F\x98\x80"
       "1234567",
       false},      // 11 bytes
      {"", false},  // a deletion
      {"你好", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChatPanelBase::refusesReplacement(c.replacement), c.refused)
        << testing::PrintToString(c.replacement);
  }
  enterPlayer(false, false);
  BasePanelUnderTest* panel = openPanel();
  VxTextField* field = panel->textBox();
  field->setText("Bob:hi");
  panel->setPrivateTargetName("Bob");
  EXPECT_FALSE(panel->textField(field, NSRange{3, 1}, "")) << "the \":\" stays";
  EXPECT_TRUE(panel->textField(field, NSRange{4, 2}, "")) << "the message may go";
  EXPECT_FALSE(panel->textField(field, NSRange{4, 0}, "\xF0\x9F\x98\x80"));
  panel->setPrivateTargetName("B");
  field->setText("B:hi");
  EXPECT_TRUE(panel->textField(field, NSRange{1, 1}, "")) << "a one-character name is not kept";
}

// Guild lines keep their first practice link, exactly "PRA::" digits "("
// digits, rebuilt by the panel; any other link, and any link elsewhere, is
// plain text.
TEST(ChatPracticeLinkTest, OnlyAGuildLinesPracticeLinkStays) {
  struct Case {
    int channel;
    const char* text;
    const char* markup;
  };
  const Case cases[] = {
      {4, "队伍招募|加入#31B652#90#1#PRA::12(34|吧", "队伍招募|加入#31B652#18#0#PRA::12(34|吧"},
      {4, "a|b#31B652#18#0#PRA::1(2|c#ff0000#18#0#PRA::3(4", "a|b#31B652#18#0#PRA::1(2|c"},
      {4, "a|b#zz#18#0#PRA::1(2", "a|b##18#0#PRA::1(2|"},
      {4, "a|b#31B652#18#0#PRA::a(3", "ab"},
      {4, "a|b#31B652#18#0#PRA::1(2(3", "ab"},
      {4, "a|b#31B652#18#0#PRA::99999999999(1", "ab"},
      {4, "a|b#31B652#18#0#URL::http", "ab"},
      {4, "a|b*^x#31B652#18#0#PRA::5(6", "a|bx#31B652#18#0#PRA::5(6|"},
      {1, "a|b#31B652#18#0#PRA::1(2", "ab31B652180PRA::1(2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChatPanelBase::chatMessageMarkup(ChatLine{c.channel, c.text, "Bob", 3, false}, 18), c.markup)
        << c.text;
  }
  EXPECT_EQ(ChatPanelBase::practiceLinkIds("3(5"), (std::pair<std::int32_t, std::int32_t>{3, 5}));
  for (const char* bad : {"a(3", "3(", "(5", "3 (5", "-3(5", "3(5)", "", "2147483648(1"}) {
    EXPECT_FALSE(ChatPanelBase::practiceLinkIds(bad)) << bad;
  }
}

// One tap on a practice link joins once, with the strip and the window both
// up and both reporting a tap; a bad argument joins nothing.
TEST_F(ChatPanelBaseTest, APracticeLinkJoinsOnceWithTwoPanelsUp) {
  enterPlayer(true, false);
  openPanel();
  other_ = BasePanelUnderTest::node();
  scene_->addChild(other_, 11);
  panel_->panel()->setIsTouchValid(true);
  other_->panel()->setIsTouchValid(true);
  GameConnection::post("PRA", Value("3(5"));
  EXPECT_EQ(joins_, (std::vector<std::pair<int, int>>{{3, 5}}));
  GameConnection::post("PRA", Value("a(3"));
  EXPECT_EQ(joins_.size(), 1u);
  // A drag is no tap: nothing.
  panel_->panel()->setIsTouchValid(false);
  other_->panel()->setIsTouchValid(false);
  GameConnection::post("PRA", Value("7(8"));
  EXPECT_EQ(joins_.size(), 1u);
}

// A panel queues only the lines it draws (its filter; lines of an unknown
// channel or without a text never), the newest 64; drawing one a tick while
// open. A burst of 500 while closed ends on the screen that the lines drawn
// one by one leave.
TEST_F(ChatPanelBaseTest, ABurstWhileClosedEndsOnTheSameScreen) {
  enterPlayer(false, false);
  BasePanelUnderTest* panel = openPanel();
  panel->setCurrenReadChannel(4);
  GameConnection::post(kConnPost_ChatPush, chat(R"([[1, "w"], [4, "g", "Ann"], [2, "x"], [4]])"));
  ASSERT_EQ(panel->chatHistory().size(), 1u);
  EXPECT_EQ(panel->chatHistory().front()->text, "g");
  panel->setCurrenReadChannel(1);
  advance(0.05);
  EXPECT_TRUE(panel->chatHistory().empty());
  // A two-entry system line, as an item toast posts it, is queued and drawn.
  GameConnection::post(kConnPost_ChatPush, chat(R"([["6", "获得 银两x5"]])"));
  ASSERT_EQ(panel->chatHistory().size(), 1u);
  advance(0.05);
  EXPECT_EQ(panel->drawn().back(), "[系统]获得 银两x5");

  // Drawn as they come...
  other_ = BasePanelUnderTest::node();
  scene_->addChild(other_, 11);
  advance(0.05);
  panel->removeFromParentAndCleanup(true);
  panel_ = BasePanelUnderTest::node();
  scene_->addChild(panel_, 10);
  panel_->setIsChatOpen(false);
  for (int i = 0; i < 500; ++i) {
    GameConnection::post(
        kConnPost_ChatPush,
        Value(platform::List{Value(platform::List{i % 3 ? 1 : 6, "第" + std::to_string(i) + "行",
                                                  "玩家" + std::to_string(i % 7)})}));
    step();
  }
  // ...and queued while closed, then drained.
  EXPECT_EQ(panel_->chatHistory().size(), ChatPanelBase::kMaxQueuedLines);
  panel_->setIsChatOpen(true);
  advance(1.0);
  EXPECT_TRUE(panel_->chatHistory().empty());
  const std::vector<std::string> shown = other_->drawn();
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), ChatPanelBase::kMaxQueuedLines) << "the queue holds more than the screen";
  EXPECT_EQ(panel_->drawn(), shown);
  EXPECT_EQ(shown.back(), "[世界]玩家2 : 第499行");
}

}  // namespace

namespace {

// Editing lifts the panel 0.1 s later only where typing brings a keyboard up
// on the screen; the end of editing lowers it only when it was lifted.
TEST_F(ChatPanelBaseTest, TheFieldLiftsThePanelOnlyForAScreenKeyboard) {
  enterPlayer(false, false);
  for (const bool screenKeyboard : {false, true}) {
    SCOPED_TRACE(screenKeyboard ? "screen keyboard" : "no screen keyboard");
    platform::Application::shared().setScreenKeyboard(screenKeyboard);
    BasePanelUnderTest* panel = openPanel();
    panel->setKbBaseHigth(720);
    panel->textBox()->setFrame(CGRect{{65, 720}, {260, 30}});
    const float y = panel->chatLayer()->position().y;
    EXPECT_TRUE(panel->textFieldShouldBeginEditing(panel->textBox()));
    panel->textFieldDidBeginEditing(panel->textBox());
    advance(0.05);
    EXPECT_FALSE(panel->keyBoradOpen()) << "not before 0.1 s";
    advance(0.3);
    EXPECT_EQ(panel->keyBoradOpen(), screenKeyboard);
    EXPECT_FLOAT_EQ(panel->chatLayer()->position().y, y + (screenKeyboard ? 400.0f : 0.0f));
    EXPECT_FLOAT_EQ(panel->textBox()->frame().origin.y, screenKeyboard ? 320.0f : 720.0f);
    panel->textFieldDidEndEditing(panel->textBox());
    advance(0.1);
    EXPECT_FALSE(panel->keyBoradOpen());
    EXPECT_FLOAT_EQ(panel->chatLayer()->position().y, y);
    EXPECT_FLOAT_EQ(panel->textBox()->frame().origin.y, 720.0f);
    panel->removeFromParentAndCleanup(true);
  }
  platform::Application::shared().setScreenKeyboard(std::nullopt);
}

}  // namespace
