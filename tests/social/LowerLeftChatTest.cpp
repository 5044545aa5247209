// The HUD's chat strip: when it may open (the open guards) and what opening
// and closing do to the strip, its open button, the function bar and the
// input field on both devices; the pushed chat lines it shows while open;
// its buttons and text field doing nothing while a window is open; and
// clearText. Also pictures of the HUD's role head and strip for a person to
// look at.

#include "social/ChatPanel.h"
#include "social/LowerLeftChat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "hud/GameUI.h"
#include "hud/GameUIRoleHead.h"
#include "hud/MainMenu.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/image/PngCodec.h"
#include "social/ListenChatData.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldBox.h"
#include "tests/support/hud/SampleTown.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

class LowerLeftChatTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    vxtest::OverlayFixture::SetUp();
    // The role heads come from the bundle's resource folders.
    hooks_->resourcePath = [](int type, const std::string& name) {
      return GameResourceLoader::getFilePathByType(type, name);
    };
    for (int type : {2, 31}) {
      gameui::Window::setPanelMaker(type, []() -> Ref<VxNode> { return VxLayer::node(); });
    }
    world_->makeChatStrip = []() -> Ref<VxNode> { return LowerLeftChat::node(); };
  }
  void TearDown() override {
    gameui::AlertManager::stopAll();
    GameUI::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    MapManager::stopAll();
    GameConfigure::stopAll();
    ListenChatData::stop();
    vxtest::OverlayFixture::TearDown();
  }

  // The HUD on a world map, for a player past the early chapters.
  GameUI* startHud(Idiom idiom, bool tall = false) {
    start(idiom, tall);
    datatest::PlayerRecordBuilder record(7);
    record.player("rid", 1)
        .player("name", "云中君")
        .player("level", 150)
        .player("vip", 2)
        .player("chapter", 5);
    record.player("coin1", 12500).player("coin2", 320).player("coin3", 45);
    GameConfigure::shared().initPlayerData(record.build());
    MapManager::shared()->setMapType(1);
    GameUI* hud = GameUI::shared();
    scene_->addChild(Ref<VxNode>(hud), 10);
    hud->displayUI();
    return hud;
  }

  static void pushChat(const std::string& json) {
    GameConnection::post(kConnPost_ChatPush, platform::parseJson(json).value());
  }

  static bool windowOpen(int type) {
    gameui::Window* windows = gameui::Window::existing();
    return windows && windows->isHasWindowByType(type);
  }
  void closeWindows() {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    advance(0.25);
  }

  gameworld::ScopedWorldHooks world_;
};

TEST_F(LowerLeftChatTest, ChatOpenGuards) {
  // What stands in the way of opening -> whether the strip opens.
  enum class Guard { None, HudSlidOut, FullChatOpen, AlreadyOpen };
  struct Case {
    Guard guard;
    bool opens;
  };
  const Case cases[] = {{Guard::None, true},
                        {Guard::HudSlidOut, false},
                        {Guard::FullChatOpen, false},
                        {Guard::AlreadyOpen, true}};
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    for (const Case& c : cases) {
      const bool pad = idiom == Idiom::Pad;
      SCOPED_TRACE(testing::Message() << (pad ? "pad" : "phone") << ", guard " << static_cast<int>(c.guard));
      GameUI* hud = startHud(idiom);
      LowerLeftChat* strip = LowerLeftChat::share();
      ASSERT_EQ(static_cast<ChatStrip*>(strip), hud->chat());
      ASSERT_FALSE(strip->isChatOpen());
      EXPECT_EQ(strip->chatPosY(), pad ? 13 : 6);
      EXPECT_EQ(strip->chatInterval() >= LowerLeftChat::kChatIntervalOnEnter, true);
      EXPECT_TRUE(strip->openButton()->visible());
      EXPECT_FALSE(strip->isInputTextFieldShown());
      hud->unfoldMainMenu();
      switch (c.guard) {
        case Guard::HudSlidOut:
          hud->closeUI();
          advance(0.5);
          hud->unfoldMainMenu();
          break;
        case Guard::FullChatOpen:
          ASSERT_EQ(gameui::Window::shared()->showWindow(31), 1);
          break;
        case Guard::AlreadyOpen:
          strip->EventOpenChat(nullptr);
          advance(0.8);
          break;
        case Guard::None:
          break;
      }
      const CGPoint before = strip->chatLayer()->position();
      strip->EventOpenChat(nullptr);
      EXPECT_EQ(strip->isChatOpen(), c.opens);
      if (c.guard == Guard::AlreadyOpen) {
        // The second call neither restarts the slide nor folds the bar.
        EXPECT_EQ(strip->chatLayer()->numberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(strip->chatLayer()->position().x, before.x);
        GameUI::stopAll();
        continue;
      }
      EXPECT_EQ(hud->isOpenMainMenu(), !c.opens) << "opening folds the function bar";
      EXPECT_EQ(strip->openButton()->visible(), !c.opens);
      if (c.opens) {
        const float width = strip->chatLayer()->contentSize().width;
        EXPECT_FLOAT_EQ(strip->chatLayer()->position().x, -width / 2);
        EXPECT_FLOAT_EQ(strip->chatLayer()->position().y, static_cast<float>(strip->chatPosY()));
        // It runs 20 points past its place in 0.3 s, then back.
        advance(0.34);
        EXPECT_GT(strip->chatLayer()->position().x, 10);
        EXPECT_LE(strip->chatLayer()->position().x, 20);
        EXPECT_FALSE(strip->isInputTextFieldShown()) << "the field waits for the end of the slide";
        advance(0.31);
        EXPECT_FLOAT_EQ(strip->chatLayer()->position().x, 0);
        // Only the pad has a usable text field.
        EXPECT_EQ(strip->isInputTextFieldShown(), pad);
        EXPECT_EQ(strip->isTextBoxEnabled(), pad);

        // Closing slides it shut and brings the open button back.
        strip->EventCloseChat(nullptr);
        EXPECT_FALSE(strip->isChatOpen());
        EXPECT_FALSE(strip->isInputTextFieldShown());
        EXPECT_FALSE(strip->openButton()->visible()) << "back only once the slide ends";
        advance(0.2);
        EXPECT_TRUE(strip->openButton()->visible());
        EXPECT_FLOAT_EQ(strip->chatLayer()->position().x, -width / 2 + 10);
        EXPECT_FLOAT_EQ(strip->chatLayer()->position().y, 2);
      }
      GameUI::stopAll();
      EXPECT_EQ(LowerLeftChat::share(), nullptr) << "leaving the scene clears the slot";
      closeWindows();
    }
  }
}

TEST_F(LowerLeftChatTest, PushedLinesJoinTheStripOneATickWhileItIsOpen) {
  startHud(Idiom::Pad);
  LowerLeftChat* strip = LowerLeftChat::share();
  ASSERT_NE(strip, nullptr);
  // A malformed push and malformed entries are skipped; the channel's label
  // leads each line, a sender follows it.
  pushChat(R"({"not":"a list"})");
  pushChat(R"([[1,"大家好","阿青"],[6,"系统消息"],[1],"x",[4,"组队吗","小白"]])");
  EXPECT_EQ(strip->waitingLines(), 3u);
  advance(0.1);
  EXPECT_TRUE(strip->shownLines().empty()) << "nothing moves while the strip is shut";

  strip->EventOpenChat(nullptr);
  EXPECT_EQ(strip->shownLines(), std::vector<std::string>{"[世界]阿青 : 大家好"})
      << "opening takes one at once";
  step();
  step();
  EXPECT_EQ(strip->shownLines(),
            (std::vector<std::string>{"[世界]阿青 : 大家好", "[系统]系统消息", "[公会]小白 : 组队吗"}));
  EXPECT_EQ(strip->waitingLines(), 0u);

  // A flood keeps the message list to its most recent lines: those pushed
  // above the top of the area's content go.
  platform::List flood;
  for (int i = 0; i < 60; ++i) flood.push_back(platform::List{6, std::to_string(i)});
  GameConnection::post(kConnPost_ChatPush, platform::Value(flood));
  advance(2);
  const std::vector<std::string> shown = strip->shownLines();
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), 60u);
  EXPECT_EQ(shown.back(), "[系统]59");
  EXPECT_EQ(shown.front(), "[系统]" + std::to_string(60 - shown.size()));
  VxArray* children = strip->content()->children();
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    EXPECT_LE(dynamic_cast<VxNode*>(children->objectAtIndex(i))->position().y, ChatPanelBase::kDropAboveY);
  }
}

// The phone's strip cannot be scrolled: a message whose first rows would lie
// above its view is not shown at all, so the top row always starts a
// message (never the wrapped tail of one). The pad's strip scrolls, and
// shows every line; standing at the newest, its view ends at a message's
// top, never across one.
TEST_F(LowerLeftChatTest, TheStripShowsWholeMessagesNeverATailAtItsTop) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    const bool pad = device.idiom == Idiom::Pad;
    SCOPED_TRACE(device.name);
    startHud(device.idiom, device.tall);
    LowerLeftChat* strip = LowerLeftChat::share();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->panel(), nullptr);
    ASSERT_NE(strip->panel()->content(), nullptr);
    // Messages long enough to wrap, more rows than the view holds.
    pushChat(R"([[1, "大家好，今晚一起打副本吗？", "阿青"],)"
             R"( [5, "{!07}组队吗？我在城门口等你", "小白"],)"
             R"( [1, "好的，马上就来，等我一下，我们一起出发去打副本吧", "阿青"]])");
    strip->EventOpenChat(nullptr);
    advance(0.5);
    ASSERT_GE(strip->shownLines().size(), 3u);
    VxNode* content = strip->content();
    const float view = strip->panel()->content()->contentSize().height;
    int hidden = 0, cut = 0, above = 0;
    VxArray* children = content->children();
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      auto* line = dynamic_cast<VxNode*>(children->objectAtIndex(i));
      const float bottom = content->position().y + line->position().y;
      const float top = bottom + line->contentSize().height * line->scaleY();
      if (top > view + 0.5f) ++above;
      if (!line->visible()) {
        ++hidden;
      } else if (top > view + 0.5f && bottom < view) {
        ++cut;
      }
    }
    if (pad) {
      EXPECT_EQ(hidden, 0);
      EXPECT_EQ(cut, 0) << "a message shows cut at the top of the strip";
      EXPECT_GT(above, 0) << "the messages all fit: nothing tested";
    } else {
      EXPECT_EQ(cut, 0) << "a message's tail shows at the top of the strip";
      EXPECT_GT(hidden, 0) << "the messages all fit: nothing tested";
      EXPECT_TRUE(dynamic_cast<VxNode*>(children->objectAtIndex(children->count() - 1))->visible())
          << "the newest message shows";
    }
    GameUI::stopAll();
  }
}

// Shut (before it first opens and after it closed), no part of the strip's
// plate is on the screen, where it would cover the function bar's first
// buttons; open, it lies within the screen. The input hint starts right of
// the channel button.
TEST_F(LowerLeftChatTest, TheShutStripLeavesTheScreenAndTheHintClearsTheChannelButton) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    startHud(device.idiom, device.tall);
    LowerLeftChat* strip = LowerLeftChat::share();
    ASSERT_NE(strip, nullptr);
    // The plate's right edge on the screen: the widest of the layer's
    // children but the text area's panel.
    auto plateRight = [strip] {
      float right = -1e9f;
      VxArray* children = strip->chatLayer()->children();
      for (std::uint32_t i = 0; i < children->count(); ++i) {
        auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
        if (!child || !child->visible() || child->tag() == LowerLeftChat::kOpenChatWindowTag) continue;
        const CGRect box = vxtest::worldBox(child);
        right = std::max(right, box.origin.x + box.size.width);
      }
      return right;
    };
    EXPECT_LE(plateRight(), 0.5f) << "before the first opening";
    strip->EventOpenChat(nullptr);
    advance(0.7);
    EXPECT_GT(plateRight(), 100);
    EXPECT_LE(plateRight(), width_);
    strip->EventCloseChat(nullptr);
    advance(0.3);
    EXPECT_LE(plateRight(), 0.5f) << "after closing";

    VxNode* hint = strip->chatLayer()->getChildByTag(LowerLeftChat::kHintTag);
    VxNode* channel = strip->chatLayer()->getChildByTag(LowerLeftChat::kChannelTag);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(channel, nullptr);
    EXPECT_GE(hint->boundingBox().origin.x,
              channel->boundingBox().origin.x + channel->boundingBox().size.width);
    GameUI::stopAll();
  }
}

// On the pad the open strip's field draws only its text over the input
// frame's well, and the hint in the well starts where typed text starts (the
// field's left edge and its inset), not on the well's rim, and ends inside
// the field.
TEST_F(LowerLeftChatTest, ThePadsHintStandsInsideTheFieldWhereTypedTextStarts) {
  startHud(Idiom::Pad);
  LowerLeftChat* strip = LowerLeftChat::share();
  ASSERT_NE(strip, nullptr);
  strip->EventOpenChat(nullptr);
  advance(0.7);
  VxTextField* field = strip->textBox();
  VxNode* hint = strip->chatLayer()->getChildByTag(LowerLeftChat::kHintTag);
  ASSERT_NE(field, nullptr);
  ASSERT_NE(hint, nullptr);
  ASSERT_FALSE(field->isHidden());
  const CGRect fieldBox = vxtest::worldBox(field);
  const CGRect hintBox = vxtest::worldBox(hint);
  EXPECT_GE(hintBox.origin.x, fieldBox.origin.x + 3);
  EXPECT_LE(hintBox.origin.x + hintBox.size.width, fieldBox.origin.x + fieldBox.size.width);
  EXPECT_GE(hintBox.origin.y, fieldBox.origin.y);
  EXPECT_LE(hintBox.origin.y + hintBox.size.height, fieldBox.origin.y + fieldBox.size.height);
  // The field lets the hint through: neither its body nor its border draws.
  EXPECT_EQ(field->displayedOpacity(), 0);
  EXPECT_EQ(field->borderStyle(), VxTextField::BorderStyle::None);
  GameUI::stopAll();
}

// A tap on the shown field begins editing; where the field lies hidden a
// tap begins nothing and is not taken from what lies under it.
TEST_F(LowerLeftChatTest, ATapBeginsEditingOnlyWhereTheFieldShows) {
  startHud(Idiom::Pad);
  LowerLeftChat* strip = LowerLeftChat::share();
  ASSERT_NE(strip, nullptr);
  strip->EventOpenChat(nullptr);
  advance(0.7);
  VxTextField* field = strip->textBox();
  ASSERT_NE(field, nullptr);
  ASSERT_FALSE(field->isHidden());
  const CGRect box = vxtest::worldBox(field);
  const CGPoint centre{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
  // What takes a touch on the shown field: the field's own tap, last.
  const std::vector<platform::Object*> onShown = claimantsAt(centre);
  ASSERT_FALSE(onShown.empty());
  platform::Object* fieldTap = onShown.back();

  strip->hideInputTextField();
  ASSERT_TRUE(field->isHidden());
  const std::vector<platform::Object*> onHidden = claimantsAt(centre);
  EXPECT_EQ(std::count(onHidden.begin(), onHidden.end(), fieldTap), 0) << "the hidden field takes no touch";
  tap(centre);
  advance(0.2);
  EXPECT_FALSE(field->isFirstResponder()) << "a tap where the hidden field lies";

  strip->showInputTextField();
  tap(centre);
  advance(0.2);
  EXPECT_TRUE(field->isFirstResponder()) << "a tap on the shown field";
  GameUI::stopAll();
}

// Text put in the field without a tap on it (a line kept after a refused
// send, a name set for a whisper) does not stand over the hint: the hint
// goes within a tick.
TEST_F(LowerLeftChatTest, TheHintGoesOnceTheFieldHoldsText) {
  startHud(Idiom::Pad);
  LowerLeftChat* strip = LowerLeftChat::share();
  ASSERT_NE(strip, nullptr);
  strip->EventOpenChat(nullptr);
  advance(0.7);
  ASSERT_NE(strip->chatLayer()->getChildByTag(LowerLeftChat::kHintTag), nullptr) << "the empty field's hint";
  strip->textBox()->setText("再说一句");
  advance(0.3);
  VxNode* hint = strip->chatLayer()->getChildByTag(LowerLeftChat::kHintTag);
  EXPECT_TRUE(hint == nullptr || !hint->visible());
  GameUI::stopAll();
}

// Each channel's line: its label and colours from the "qcolors" setting, the
// sender and the text escaped (a name or a server text cannot open a segment,
// a row or a link of its own; faces stay); the alert queue's item lines keep
// their markup. A channel the chat does not know draws nothing.
TEST(LowerLeftChatMarkupTest, EachChannelBuildsItsLine) {
  const ChatPanelBase::ChatColors colors = ChatPanelBase::chatColorsFrom(
      "1:ffffff|chatW:aaaaaa|chatA:00ee00|chatT:ff66cc|chatP:ffcc00|chatH:ff3333");
  struct Case {
    int channel;
    const char* text;
    const char* sender;
    bool pad;
    bool trusted;
    const char* markup;
    const char* defaultColor;
  };
  const Case cases[] = {
      {1, "你好", "阿青", true, false, "[世界]#aaaaaa#18#0|阿青 : #aaaaaa#18#0|你好", "ffffff"},
      {1, "你好", "阿青", false, false, "[世界]#aaaaaa#22#0|阿青 : #aaaaaa#22#0|你好", "ffffff"},
      {3, "喊话", "阿青", true, false, "[喇叭]#ffcc00#18#0|喊话", "ffcc00"},
      {3, "喊话", "", true, false, "[喇叭]#ff3333#18#0|喊话", "ff3333"},
      {4, "集合", "阿青", true, false, "[公会]#00ee00#18#0|阿青 : #00ee00#18#0|集合", "ffffff"},
      {4, "集合", "青", true, false, "[公会]#00ee00#18#0|集合#00ee00", "ffffff"},
      {5, "悄悄话", "阿青", true, false, "[私聊]#ff66cc#18#0|阿青 : #ff66cc#18#0|悄悄话#ff66cc#18#0",
       "ffffff"},
      {6, "获得#ede430| 银两#31B652 |x500#ede430", "", true, true,
       "[系统]#fffc00#18#0|获得#ede430| 银两#31B652 |x500#ede430", "ffffff"},
      // The same text from the server is plain.
      {6, "获得#ede430| 银两#31B652 |x500#ede430", "", true, false,
       "[系统]#fffc00#18#0|获得ede430 银两31B652 x500ede430", "ffffff"},
      // A name cannot open a segment of its own.
      {1, "嗨", "a|b#c*d", true, false, "[世界]#aaaaaa#18#0|abcd : #aaaaaa#18#0|嗨", "ffffff"},
      // Nor can a text start a link, a row or a blank row; faces stay.
      {1, "|#ff0000#90#0#URL::x", "Bob", true, false, "[世界]#aaaaaa#18#0|Bob : #aaaaaa#18#0|ff0000900URL::x",
       "ffffff"},
      {1, "^Bob*{!07}", "Ann", true, false, "[世界]#aaaaaa#18#0|Ann : #aaaaaa#18#0|Bob{!07}", "ffffff"},
  };
  for (const Case& c : cases) {
    ChatLine line{c.channel, c.text, c.sender, 3, c.trusted};
    const auto drawn = ChatPanelBase::chatLineMarkup(line, colors, c.pad);
    ASSERT_TRUE(drawn) << c.channel;
    EXPECT_EQ(drawn->markup, c.markup);
    EXPECT_EQ(drawn->defaultColor, c.defaultColor) << c.markup;
  }
  for (int channel : {0, 2, 7, -1}) {
    EXPECT_FALSE(ChatPanelBase::chatLineMarkup(ChatLine{channel, "x", "y", 3, false}, colors, true));
  }
  // Without the setting the channel colour field is empty, which draws white.
  const auto plain = ChatPanelBase::chatLineMarkup(ChatLine{1, "你好", "阿青", 3, false}, {}, true);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->markup, "[世界]##18#0|阿青 : ##18#0|你好");
}

// A reward line announced into the chat (the alert queue's system line) is
// drawn as coloured text on every device: no label and no drawn glyph shows
// the markup's codes, and each part takes its colour.
TEST_F(LowerLeftChatTest, RewardLinesShowColouredTextNotTheirCodes) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    startHud(device.idiom, device.tall);
    LowerLeftChat* strip = LowerLeftChat::share();
    ASSERT_NE(strip, nullptr);
    gameui::AlertManager::shared()->showReceiveItemWithArray(
        platform::List{platform::Dict{{"name", "银两"}, {"count", 500}, {"quality", 1}}});
    strip->EventOpenChat(nullptr);
    advance(0.1);
    ASSERT_EQ(strip->shownLines(), std::vector<std::string>{"[系统]获得 银两x500"});

    // Every text node under the strip: labels show no codes.
    std::vector<VxNode*> pending{strip};
    int lines = 0;
    while (!pending.empty()) {
      VxNode* node = pending.back();
      pending.pop_back();
      if (auto* label = dynamic_cast<VxLabelTTF*>(node)) {
        EXPECT_EQ(label->string().find('#'), std::string::npos) << label->string();
      }
      if (auto* text = dynamic_cast<gameui::StringSprite*>(node)) {
        ++lines;
        std::map<std::string, std::string> colours;  // glyph -> "#RRGGBB"
        for (const gameui::GlyphPlacement& glyph : text->layout().glyphs) {
          EXPECT_NE(glyph.glyph, "#");
          EXPECT_NE(glyph.glyph, "|");
          colours[glyph.glyph] = gameui::hexStringFromColor(glyph.color);
        }
        EXPECT_EQ(colours["系"], "#FFFC00");
        EXPECT_EQ(colours["获"], "#EDE430");
        EXPECT_EQ(colours["银"], "#31B652");
        EXPECT_EQ(colours["5"], "#EDE430");
      }
      if (!node->children()) continue;
      for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
        if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) pending.push_back(child);
      }
    }
    EXPECT_EQ(lines, 1);
    gameui::AlertManager::stopAll();
    GameUI::stopAll();
  }
}

TEST_F(LowerLeftChatTest, ButtonsAndTheTextFieldDoNothingWhileAWindowIsOpen) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    startHud(idiom);
    LowerLeftChat* strip = LowerLeftChat::share();
    ASSERT_NE(strip, nullptr);
    strip->EventOpenChat(nullptr);
    advance(0.7);
    VxNode* layer = strip->chatLayer();
    auto* big = dynamic_cast<VxSimpleButton*>(layer->getChildByTag(LowerLeftChat::kOpenChatWindowTag));
    auto* emoticons = dynamic_cast<VxSimpleButton*>(layer->getChildByTag(LowerLeftChat::kEmoticonTag));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(emoticons, nullptr);
    EXPECT_EQ(layer->getChildByTag(LowerLeftChat::kChannelTag)->visible(), pad);
    EXPECT_EQ(layer->getChildByTag(LowerLeftChat::kCloseTag)->visible(), pad);
    EXPECT_TRUE(strip->textFieldShouldBeginEditing(strip->textBox()));

    // The pad's emoticon button toggles the emoticon panel; the phone's
    // opens the full chat window, as the open-big-chat button does.
    if (pad) {
      strip->buttonCallBack(emoticons);
      EXPECT_NE(layer->getChildByTag(LowerLeftChat::kEmoticonPickerTag), nullptr);
      strip->buttonCallBack(emoticons);
      EXPECT_EQ(layer->getChildByTag(LowerLeftChat::kEmoticonPickerTag), nullptr);
      strip->buttonCallBack(emoticons);
    } else {
      EXPECT_EQ(emoticons->call(), VX_SEL(LowerLeftChat::iphoneButtonCallBack));
      strip->iphoneButtonCallBack(emoticons);
      EXPECT_TRUE(windowOpen(31));
      closeWindows();
    }
    strip->buttonCallBack(big);
    EXPECT_TRUE(windowOpen(31));
    closeWindows();

    // Any window open: nothing, and the field refuses to begin.
    ASSERT_EQ(gameui::Window::shared()->showWindow(2), 1);
    strip->buttonCallBack(big);
    EXPECT_FALSE(windowOpen(31));
    EXPECT_FALSE(strip->textFieldShouldBeginEditing(strip->textBox()));
    closeWindows();

    // Closing takes the emoticon panel away.
    strip->EventCloseChat(nullptr);
    EXPECT_EQ(layer->getChildByTag(LowerLeftChat::kEmoticonPickerTag), nullptr);
    GameUI::stopAll();
  }
}

TEST_F(LowerLeftChatTest, ClearTextEmptiesThePadsFieldAndForgetsThePrivateTarget) {
  LowerLeftChat::clearText();  // no strip: nothing
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    startHud(idiom);
    LowerLeftChat* strip = LowerLeftChat::share();
    ASSERT_NE(strip, nullptr);
    strip->textBox()->setText("你好");
    strip->setPrivateTargetName("阿青");
    strip->setPrivateTargetPid(42);
    LowerLeftChat::clearText();
    EXPECT_EQ(strip->textBox()->text(), pad ? "" : "你好");
    EXPECT_EQ(strip->privateTargetName(), pad ? "" : "阿青");
    EXPECT_EQ(strip->privateTargetPid(), pad ? 0 : 42);
    EXPECT_FLOAT_EQ(strip->kbBaseHigth(), pad ? 720 : 295);
    // Only the pad's field joins the view.
    EXPECT_EQ(strip->textBox()->parent() != nullptr, pad);
    GameUI::stopAll();
  }
}

// Pictures of the HUD's role head and open chat strip on both devices, for a
// person to look at.
TEST_F(LowerLeftChatTest, HeadlessScreenshotsOfTheHeadAndTheStrip) {
  const auto folder = vxtest::testOutputDir() / "hud";
  std::filesystem::create_directories(folder);
  // The player stands in the sample world's town, whose rows go into a
  // static store of the test's own.
  GameDB::stopAll();
  vxtest::ScopedHome home;
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    const Idiom idiom = device.idiom;
    const bool pad = idiom == Idiom::Pad;
    ASSERT_TRUE(hudtest::standOnSampleTown());
    GameUI* hud = startHud(idiom, device.tall);
    hudtest::expectPortraitAndPlaceName(*hud);
    pushChat(
        R"([[1,"大家好，今天一起打副本吗？","阿青"],[6,"系统：世界首领将在十分钟后出现"],[1,"好的","小白"],)"
        R"( [5,"{!07}组队吗？","小白"]])");
    gameui::AlertManager::shared()->showReceiveItemWithArray(
        platform::List{platform::Dict{{"name", "银两"}, {"count", 500}, {"quality", 1}}});
    hud->openLowerLeftChat();
    advance(1.0);
    clearScreen(0.2f, 0.3f, 0.2f, 1);
    scene_->visit();
    readScreen();
    const int w = viewWidth_ * scale_;
    const int h = viewHeight_ * scale_;
    const std::filesystem::path shot = folder / ("head-chat-" + std::string(device.picture) + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
    // The head's bar and the strip's plate cover the cleared background.
    GameUIRoleHead* head = hud->roleHead();
    const CGPoint bar =
        head->convertToWorldSpace(CGPoint{head->contentSize().width * 0.75f, head->barHeight() / 2});
    for (const CGPoint at : {bar, CGPoint{pad ? 200.0f : 100.0f, pad ? 100.0f : 25.0f}}) {
      const vxtest::Rgba pixel = atPoint(at.x, at.y);
      EXPECT_FALSE(pixel.r == 51 && pixel.g == 76 && pixel.b == 51) << at.x << ", " << at.y;
    }
    if (pad) {
      // The channel list and the emoticon picker open on the screen.
      LowerLeftChat* strip = LowerLeftChat::share();
      VxNode* layer = strip->chatLayer();
      strip->buttonCallBack(layer->getChildByTag(LowerLeftChat::kChannelTag));
      strip->buttonCallBack(layer->getChildByTag(LowerLeftChat::kEmoticonTag));
      advance(0.1);
      const CGRect screen{{0, 0}, {width_, height_}};
      for (const int tag : {LowerLeftChat::kChannelListTag, LowerLeftChat::kEmoticonPickerTag}) {
        VxNode* part = layer->getChildByTag(tag);
        ASSERT_NE(part, nullptr) << tag;
        const CGRect box = vxtest::worldBox(part);
        EXPECT_GE(box.origin.x, screen.origin.x) << tag;
        EXPECT_GE(box.origin.y, screen.origin.y) << tag;
        EXPECT_LE(box.origin.x + box.size.width, screen.size.width) << tag;
        EXPECT_LE(box.origin.y + box.size.height, screen.size.height) << tag;
      }
      EXPECT_EQ(layer->getChildByTag(LowerLeftChat::kChannelListTag)->children()->count(), 4u);
      clearScreen(0.2f, 0.3f, 0.2f, 1);
      scene_->visit();
      readScreen();
      const std::filesystem::path padShot = folder / "chat-channels-faces-pad.png";
      vxtest::expectFinishedScreen(scene_.get(), padShot);
      EXPECT_TRUE(platform::writePng(padShot, pixels_.data(), w, h, w * 4));
    }
    // The next device's picture shows its own gain alone.
    gameui::AlertManager::stopAll();
    GameUI::stopAll();
  }
  GameDB::stopAll();
}

// Private chat opens the strip on the pad and the chat window on the phone,
// with the partner, the "name:" prefix in its field and the private channel.
TEST_F(LowerLeftChatTest, PrivateChatOpensTheStripOnThePadAndTheWindowOnThePhone) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    startHud(idiom);
    gameui::Window::setPanelMaker(31, []() -> Ref<VxNode> { return ChatPanel::node(); });
    ChatPanelBase::sendPrivateChannle("阿青", 42);
    LowerLeftChat* strip = LowerLeftChat::share();
    ASSERT_NE(strip, nullptr);
    ChatPanel* window = ChatPanel::getChatPanel();
    EXPECT_EQ(window != nullptr, !pad);
    ChatPanelBase* target = pad ? static_cast<ChatPanelBase*>(strip) : window;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->privateTargetName(), "阿青");
    EXPECT_EQ(target->privateTargetPid(), 42);
    EXPECT_EQ(target->currenChannel(), 5);
    EXPECT_EQ(strip->isChatOpen(), pad);
    ASSERT_NE(target->textBox(), nullptr);
    EXPECT_EQ(target->textBox()->text(), "阿青:");
    GameUI::stopAll();
    closeWindows();
  }
}

}  // namespace
