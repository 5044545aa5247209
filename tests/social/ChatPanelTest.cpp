// The chat window: its frame and input row on the pad and both phones with
// the application's pictures (the frame on the screen, the row's parts
// inside it, the hint right of the channel button and over the text field,
// the field level with the row between the channel and the emoticon
// buttons, on the view while the window is and gone with it); the tabs over
// the inner frame; the lines of the chosen tab's channel only (the world tab
// shows world lines, the guild tab its history and then new guild lines, a
// tab chosen again draws each line once); the friends list, which any touch
// on the window closes; the chat strip closed while the window is open; and
// private chat opened before and while the window is open: the window's one
// field (the chat base's, at the window's row) holds "name:" and its send
// goes as a private line, or on the pad with no window the strip opens.

#include "social/ChatPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "social/AlertTuba.h"
#include "social/ListenChatData.h"
#include "social/LowerLeftChat.h"
#include "social/SocialHelper.h"
#include "social/SocialityManager.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ScreenCover.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"

namespace {

using vxtest::overlap;
using vxtest::worldBox;
using Idiom = platform::DeviceProfile::Idiom;

class ChatPanelTest : public vxtest::OverlayFixture {
 protected:
  ChatPanelTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    ListenChatData::stop();
    ListenChatData::share();
  }
  void TearDown() override {
    if (panel_ && panel_->parent()) panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
    strip_ = nullptr;
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    GameConfigure::stopAll();
    GameConnection::share().setLinkSocket(nullptr);
    GameConnection::share().dropReceiveData();
    GameConnectionRequest::removeAll();
    // The friends list asked the friends client for a page.
    SocialHelper::stopAll();
    // Horn lines pushed here reached the banner.
    AlertTuba::stopAll();
    ListenChatData::stop();
    OverlayFixture::TearDown();
  }

  static bool chatBoxInside(const CGRect& inner, const CGRect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.origin.x >= outer.origin.x - kSlack && inner.origin.y >= outer.origin.y - kSlack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + kSlack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + kSlack;
  }

  ChatPanel* open() {
    panel_ = ChatPanel::node();
    scene_->addChild(panel_, 10);
    return panel_.get();
  }

  // A push of lines [channel, text, sender].
  static void push(const std::vector<std::pair<int, std::string>>& lines) {
    platform::List list;
    for (const auto& [channel, text] : lines) {
      list.push_back(platform::Value(
          platform::List{platform::Value(channel), platform::Value(text), platform::Value("Bob")}));
    }
    GameConnection::post(kConnPost_ChatPush, platform::Value(std::move(list)));
  }

  // The drawn lines' markup, oldest (highest) first (of the window opened
  // here, or of another).
  std::vector<std::string> drawn(const ChatPanel* window = nullptr) const {
    std::vector<std::string> out;
    if (!window) window = panel_.get();
    VxNode* lines = window ? window->content() : nullptr;
    if (!lines || !lines->children()) return out;
    std::vector<std::pair<float, std::string>> byY;
    for (std::uint32_t i = 0; i < lines->children()->count(); ++i) {
      if (auto* line = dynamic_cast<gameui::StringSprite*>(lines->children()->objectAtIndex(i))) {
        byY.emplace_back(line->position().y, line->contentStr().value_or(""));
      }
    }
    std::sort(byY.begin(), byY.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [y, markup] : byY) out.push_back(std::move(markup));
    return out;
  }
  // Whether a drawn line holds the text.
  bool shows(const std::string& text, const ChatPanel* window = nullptr) const {
    for (const std::string& markup : drawn(window)) {
      if (markup.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // The link written to, player 7 past the chapters, the window made by the
  // window host and the HUD's chat strip on the scene (closed).
  LowerLeftChat* startWithLinkAndStrip(const vxtest::DeviceCase& device) {
    start(device.idiom, device.tall);
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
    datatest::PlayerRecordBuilder record(7);
    record.player("name", "云中君").player("level", 40).player("chapter", 5);
    GameConfigure::shared().initPlayerData(record.build());
    gameui::Window::setPanelMaker(ChatPanel::kWindowType, []() -> Ref<VxNode> { return ChatPanel::node(); });
    strip_ = LowerLeftChat::node();
    scene_->addChild(strip_, 5);
    return strip_.get();
  }
  void closeWithHost() {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    advance(0.25);
    if (strip_ && strip_->parent()) strip_->removeFromParentAndCleanup(true);
    strip_ = nullptr;
    socket_.writes.clear();
    GameConfigure::stopAll();
  }
  // The "chatSend" parameters written so far.
  std::vector<platform::Value> sentChats() const {
    std::vector<platform::Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      const platform::Value request = gamelinktest::writtenRequest(bytes);
      if (platform::stringValue(platform::get(request, "f")) == "chatSend")
        out.push_back(platform::get(request, "d"));
    }
    return out;
  }
  // The text fields on the scene (the engine's view).
  int fieldsOnView() const {
    int fields = 0;
    for (std::uint32_t i = 0; scene_->children() && i < scene_->children()->count(); ++i) {
      if (dynamic_cast<VxTextField*>(scene_->children()->objectAtIndex(i))) ++fields;
    }
    return fields;
  }
  // Taps the middle of a node.
  void tapMiddle(VxNode* node) {
    const CGRect at = worldBox(node);
    tap(CGPoint{at.origin.x + at.size.width / 2, at.origin.y + at.size.height / 2});
  }

  Ref<ChatPanel> panel_;
  Ref<LowerLeftChat> strip_;
  gamelinktest::FakeSocket socket_;
};

TEST_F(ChatPanelTest, TheInputRowLiesInsideTheFrameWithTheFieldBetweenItsButtons) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    ChatPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ChatPanel::getChatPanel(), panel);
    VxSprite* frame = panel->frame();
    ASSERT_NE(frame, nullptr);
    const CGRect screen{{0, 0}, {width_, height_}};
    const CGRect frameBox = worldBox(frame);
    EXPECT_TRUE(chatBoxInside(frameBox, screen));

    VxNode* channel = frame->getChildByTag(ChatPanel::kChannelTag);
    VxNode* emoticon = frame->getChildByTag(ChatPanel::kEmoticonTag);
    VxNode* send = frame->getChildByTag(ChatPanel::kSendTag);
    VxNode* hint = frame->getChildByTag(ChatPanel::kHintTag);
    VxNode* friends = frame->getChildByTag(ChatPanel::kFriendsButtonTag);
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(emoticon, nullptr);
    ASSERT_NE(send, nullptr);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(friends, nullptr);
    EXPECT_NE(channel->getChildByTag(ChatPanel::kChannelLabelTag), nullptr);
    const std::vector<std::pair<std::string, CGRect>> row = {{"channel", worldBox(channel)},
                                                             {"emoticon", worldBox(emoticon)},
                                                             {"send", worldBox(send)},
                                                             {"hint", worldBox(hint)},
                                                             {"friends", worldBox(friends)}};
    for (const auto& [name, box] : row) EXPECT_TRUE(chatBoxInside(box, frameBox)) << name;
    EXPECT_FALSE(overlap(row[3].second, row[0].second)) << "hint and channel";
    EXPECT_FALSE(overlap(row[3].second, row[1].second)) << "hint and emoticon";

    // The field (view points, origin top-left) on the row's height, from
    // right of the channel button to left of the emoticon button.
    Ref<VxTextField> field(panel->textBox());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->parent(), scene_.get());
    const CGRect f = field->frame();
    const float rowY = channel
                           ->convertToWorldSpace(
                               CGPoint{channel->contentSize().width / 2, channel->contentSize().height / 2})
                           .y;
    EXPECT_NEAR(height_ - (f.origin.y + f.size.height / 2), rowY, 0.5f);
    EXPECT_GE(f.origin.x, row[0].second.origin.x + row[0].second.size.width);
    EXPECT_LE(f.origin.x + f.size.width, row[1].second.origin.x);
    EXPECT_GT(f.size.width, 0);
    // The hint shows where the field is.
    EXPECT_GE(row[3].second.origin.x, f.origin.x - 0.5f);
    EXPECT_LE(row[3].second.origin.x + row[3].second.size.width, f.origin.x + f.size.width + 0.5f);

    panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
    EXPECT_EQ(field->parent(), nullptr);
    EXPECT_EQ(ChatPanel::getChatPanel(), nullptr);
  }
}

// Where the window hides what lies under it, something of its own is drawn
// over every point of the screen: its frame, shrunk to the 480-point phone's
// width, left bare black bands above and below it.
TEST_F(ChatPanelTest, AWindowHidingTheViewLeavesNoBareBandAtTheScreensEdges) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    ChatPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    bool hides = false;
    bool covered = false;
    for (std::uint32_t i = 0; panel->children() && i < panel->children()->count(); ++i) {
      auto* part = static_cast<VxNode*>(panel->children()->objectAtIndex(i));
      if (dynamic_cast<gameui::ScreenCover*>(part)) {
        hides = true;
        continue;
      }
      const CGRect box = worldBox(part);
      covered = covered || (part->visible() && box.origin.x <= 0.01f && box.origin.y <= 0.01f &&
                            box.origin.x + box.size.width >= width_ - 0.01f &&
                            box.origin.y + box.size.height >= height_ - 0.01f);
    }
    // The frame, shrunk to the 480-point phone's width, fills it.
    if (device.idiom != Idiom::Pad && !device.tall) {
      EXPECT_TRUE(hides) << "hides the view";
    }
    if (hides) {
      EXPECT_TRUE(covered) << "the screen shows bare where the frame does not reach";
    }
    panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
  }
}

TEST_F(ChatPanelTest, FiveTabsSitSideBySideOnTheInnerFrameTheWorldTabChosen) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    ChatPanel* panel = open();
    const CGRect frameBox = worldBox(panel->frame());
    CGRect previous{};
    for (std::size_t i = 0; i < ChatPanel::kTabChannels.size(); ++i) {
      VxSimpleButton* tab = panel->tab(i);
      ASSERT_NE(tab, nullptr) << i;
      EXPECT_EQ(tab->selected(), i == 0) << i;
      const CGRect box = worldBox(tab);
      EXPECT_TRUE(chatBoxInside(box, frameBox)) << i;
      if (i > 0) {
        EXPECT_GE(box.origin.x, previous.origin.x + previous.size.width - 0.5f) << i;
      }
      previous = box;
    }
    // Above the line list's view.
    ASSERT_NE(panel->panel()->content(), nullptr);
    const CGRect list = worldBox(panel->panel()->content());
    EXPECT_GE(previous.origin.y, list.origin.y + list.size.height - 0.5f);
    panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
  }
}

TEST_F(ChatPanelTest, EachTabShowsItsChannelsLinesOnly) {
  start(Idiom::Pad);
  push({{1, "world one"}, {4, "guild one"}, {3, "horn one"}, {6, "system one"}, {1, "world two"}});
  ChatPanel* panel = open();
  advance(0.5);
  EXPECT_TRUE(shows("world one"));
  EXPECT_TRUE(shows("world two"));
  EXPECT_FALSE(shows("guild one"));
  EXPECT_FALSE(shows("horn one"));
  EXPECT_FALSE(shows("system one"));
  push({{4, "guild two"}, {1, "world three"}});
  advance(0.5);
  EXPECT_TRUE(shows("world three"));
  EXPECT_FALSE(shows("guild two"));

  // The guild tab: the drawn lines go, the guild history comes, then new
  // guild lines; world lines stay out.
  panel->callBackBtnTag(panel->tab(2));
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(panel->currenReadChannel(), 4);
  EXPECT_TRUE(panel->tab(2)->selected());
  EXPECT_FALSE(panel->tab(0)->selected());
  advance(0.5);
  ASSERT_EQ(drawn().size(), 2u);
  EXPECT_NE(drawn()[0].find("guild one"), std::string::npos);
  EXPECT_NE(drawn()[1].find("guild two"), std::string::npos);
  push({{1, "world four"}, {4, "guild three"}});
  advance(0.5);
  EXPECT_TRUE(shows("guild three"));
  EXPECT_FALSE(shows("world four"));
}

TEST_F(ChatPanelTest, TheGuildTabShowsTheLastNineteenGuildLinesOnePerTick) {
  start(Idiom::Pad);
  std::vector<std::pair<int, std::string>> lines;
  for (int i = 1; i <= 25; ++i) lines.emplace_back(4, "guild " + std::to_string(i) + ".");
  push(lines);
  ChatPanel* panel = open();
  panel->callBackBtnTag(panel->tab(2));
  // One line a tick of 0.01 s.
  advance(kStep);
  EXPECT_LE(drawn().size(), 2u);
  advance(1.0);
  const auto shown = drawn();
  ASSERT_EQ(shown.size(), 19u);
  EXPECT_NE(shown.front().find("guild 7."), std::string::npos);
  EXPECT_NE(shown.back().find("guild 25."), std::string::npos);
}

TEST_F(ChatPanelTest, ATabChosenAgainBeforeItsLinesWereDrawnDrawsEachOnce) {
  start(Idiom::Pad);
  std::vector<std::pair<int, std::string>> lines;
  for (int i = 1; i <= 19; ++i) lines.emplace_back(1, "world " + std::to_string(i) + ".");
  push(lines);
  ChatPanel* panel = open();
  // The world history is queued and not yet drawn when the tabs change.
  panel->callBackBtnTag(panel->tab(2));
  panel->callBackBtnTag(panel->tab(0));
  advance(1.0);
  const auto shown = drawn();
  ASSERT_EQ(shown.size(), 19u);
  EXPECT_NE(shown.front().find("world 1."), std::string::npos);
  EXPECT_NE(shown.back().find("world 19."), std::string::npos);
}

TEST_F(ChatPanelTest, AnyTouchOnTheWindowClosesTheFriendsList) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    ChatPanel* panel = open();
    VxNode* button = panel->frame()->getChildByTag(ChatPanel::kFriendsButtonTag);
    ASSERT_NE(button, nullptr);
    const CGRect at = worldBox(button);
    tap(CGPoint{at.origin.x + at.size.width / 2, at.origin.y + at.size.height / 2});
    VxNode* list = panel->friendsList();
    ASSERT_NE(list, nullptr);
    // A friend list view on a frame inside the window's frame, with its title.
    EXPECT_TRUE(chatBoxInside(worldBox(list), worldBox(panel->frame())));
    bool hasView = false;
    for (std::uint32_t i = 0; list->children() && i < list->children()->count(); ++i) {
      if (auto* view = dynamic_cast<SocialityManager*>(list->children()->objectAtIndex(i))) {
        hasView = true;
        EXPECT_TRUE(view->isFriendList());
        EXPECT_EQ(view->currentCanvas(), view->friendCanvas());
      }
    }
    EXPECT_TRUE(hasView);
    // Its title lies inside the frame's rim and above the list view.
    for (std::uint32_t i = 0; list->children() && i < list->children()->count(); ++i) {
      auto* title = dynamic_cast<VxLabelTTF*>(list->children()->objectAtIndex(i));
      if (!title) continue;
      const CGRect box = title->boundingBox();
      const float rim = device.idiom == Idiom::Pad ? 8 : 4;
      EXPECT_LE(box.origin.y + box.size.height, list->contentSize().height - rim + 0.5f);
      for (std::uint32_t j = 0; j < list->children()->count(); ++j) {
        if (auto* view = dynamic_cast<SocialityManager*>(list->children()->objectAtIndex(j))) {
          EXPECT_GE(box.origin.y, view->position().y + view->contentSize().height - 0.5f);
        }
      }
    }
    // A second tap on the button gives a new list, the old one gone.
    advance(0.6);
    tap(CGPoint{at.origin.x + at.size.width / 2, at.origin.y + at.size.height / 2});
    EXPECT_NE(panel->friendsList(), nullptr);
    // A touch on an empty part of the window.
    advance(0.6);
    const CGRect frame = worldBox(panel->frame());
    tap(CGPoint{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    EXPECT_EQ(panel->friendsList(), nullptr);
    panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
  }
}

TEST_F(ChatPanelTest, OpeningTheWindowClosesTheChatStripWhichStaysShutWhileItIsOpen) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    Ref<LowerLeftChat> strip = LowerLeftChat::node();
    scene_->addChild(strip, 5);
    strip->EventOpenChat(nullptr);
    advance(1.0);
    ASSERT_TRUE(strip->isChatOpen());
    open();
    EXPECT_FALSE(strip->isChatOpen());
    strip->EventOpenChat(nullptr);
    EXPECT_FALSE(strip->isChatOpen());
    panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
    strip->EventOpenChat(nullptr);
    EXPECT_TRUE(strip->isChatOpen());
    strip->removeFromParentAndCleanup(true);
  }
}

// Private chat opened before the window is and while it is, on every
// device: the phone opens the window, the pad the strip unless the window is
// open. The window's field is its one field, on its row: it holds "name:",
// the send button sends the rest as a private line and puts "name:" back.
TEST_F(ChatPanelTest, PrivateChatFillsTheWindowsFieldAndItsSendGoesToThePartner) {
  enum class When { BeforeTheWindow, WhileItIsOpen };
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    for (const When when : {When::BeforeTheWindow, When::WhileItIsOpen}) {
      SCOPED_TRACE(std::string(device.name) + (when == When::BeforeTheWindow ? ", before" : ", while open"));
      const bool pad = device.idiom == Idiom::Pad;
      LowerLeftChat* strip = startWithLinkAndStrip(device);
      ChatPanel* window = nullptr;
      VxTextField* fieldBefore = nullptr;
      if (when == When::WhileItIsOpen) {
        ASSERT_EQ(gameui::Window::shared()->showWindow(ChatPanel::kWindowType), 1);
        window = ChatPanel::getChatPanel();
        ASSERT_NE(window, nullptr);
        fieldBefore = window->textBox();
        // The friends list is open: private chat closes it.
        window->buttonCallOpenFriend(nullptr);
        ASSERT_NE(window->friendsList(), nullptr);
      }
      advance(0.6);
      ChatPanelBase::sendPrivateChannle("阿青", 42);
      window = ChatPanel::getChatPanel();
      const bool toWindow = !pad || when == When::WhileItIsOpen;
      ASSERT_EQ(window != nullptr, toWindow);

      if (!toWindow) {
        // The pad without the window: the strip takes the partner.
        EXPECT_TRUE(strip->isChatOpen());
        EXPECT_EQ(strip->privateTargetName(), "阿青");
        EXPECT_EQ(strip->privateTargetPid(), 42);
        EXPECT_EQ(strip->currenChannel(), 5);
        ASSERT_NE(strip->textBox(), nullptr);
        EXPECT_EQ(strip->textBox()->text(), "阿青:");
        strip->textBox()->setText("阿青:在吗");
        strip->buttonCallBack(strip->chatLayer()->getChildByTag(LowerLeftChat::kSendTag));
        ASSERT_EQ(sentChats().size(), 1u);
        EXPECT_EQ(sentChats()[0], gamelinktest::json(R"({"t": 5, "m": "在吗", "id": 42})"));
        EXPECT_EQ(strip->textBox()->text(), "阿青:");
        closeWithHost();
        continue;
      }

      EXPECT_EQ(window->privateTargetName(), "阿青");
      EXPECT_EQ(window->privateTargetPid(), 42);
      EXPECT_EQ(window->currenChannel(), 5);
      // The private tab is the one highlighted, and the one read.
      for (std::size_t i = 0; i < ChatPanel::kTabChannels.size(); ++i) {
        ASSERT_NE(window->tab(i), nullptr);
        EXPECT_EQ(window->tab(i)->selected(), ChatPanel::kTabChannels[i] == 5) << "tab " << i;
      }
      EXPECT_EQ(window->currenReadChannel(), 5);
      EXPECT_EQ(window->friendsList(), nullptr);
      EXPECT_EQ(window->frame()->getChildByTag(ChatPanel::kHintTag), nullptr);
      EXPECT_FALSE(strip->isChatOpen());
      EXPECT_TRUE(strip->privateTargetName().empty());
      // The window's field: the base's, made once, on the view at the row.
      Ref<VxTextField> field(window->textBox());
      ASSERT_NE(field, nullptr);
      if (fieldBefore) {
        EXPECT_EQ(field.get(), fieldBefore);
      }
      EXPECT_EQ(field->parent(), scene_.get());
      EXPECT_FALSE(field->isHidden());
      // Drawn over the window host, so that the frame does not hide it.
      EXPECT_GT(field->zOrder(), gameui::Window::existing()->zOrder());
      EXPECT_EQ(field->text(), "阿青:");
      EXPECT_EQ(field->delegate(), static_cast<VxTextFieldDelegate*>(window));
      VxNode* send = window->frame()->getChildByTag(ChatPanel::kSendTag);
      ASSERT_NE(send, nullptr);
      const CGRect sendBox = worldBox(send);
      const CGRect f = field->frame();
      EXPECT_NEAR(height_ - (f.origin.y + f.size.height / 2), sendBox.origin.y + sendBox.size.height / 2,
                  0.5f);
      EXPECT_LE(f.origin.x + f.size.width, sendBox.origin.x);

      // The field can only be typed after the prefix.
      EXPECT_FALSE(window->textField(field.get(), NSRange{0, 1}, ""));
      EXPECT_TRUE(window->textField(field.get(), NSRange{3 * 2 + 1, 0}, "你好"));
      field->setText("阿青:你好");
      tapMiddle(send);
      ASSERT_EQ(sentChats().size(), 1u);
      EXPECT_EQ(sentChats()[0], gamelinktest::json(R"({"t": 5, "m": "你好", "id": 42})"));
      EXPECT_EQ(field->text(), "阿青:");
      // The sender's own line shows at once under the private tab.
      window->callBackBtnTag(window->tab(3));
      advance(0.5);
      EXPECT_TRUE(shows("你好", window));

      // Closed: the field goes from the view with the window.
      closeWithHost();
      EXPECT_EQ(ChatPanel::getChatPanel(), nullptr);
      EXPECT_EQ(field->parent(), nullptr);
      EXPECT_EQ(fieldsOnView(), 0);
    }
  }
}

// The window keeps its one field over leaving and entering the scene again:
// the same field goes back on the view at the same frame, alone.
TEST_F(ChatPanelTest, TheWindowsOneFieldGoesOffTheViewOnExitAndBackOnEnter) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    ChatPanel* panel = open();
    Ref<VxTextField> field(panel->textBox());
    ASSERT_NE(field, nullptr);
    const CGRect frame = field->frame();
    EXPECT_EQ(fieldsOnView(), 1);
    Ref<ChatPanel> keep(panel);
    panel->removeFromParentAndCleanup(false);
    EXPECT_EQ(field->parent(), nullptr);
    EXPECT_EQ(fieldsOnView(), 0);
    scene_->addChild(keep, 10);
    EXPECT_EQ(panel->textBox(), field.get());
    EXPECT_EQ(field->parent(), scene_.get());
    EXPECT_EQ(fieldsOnView(), 1);
    EXPECT_EQ(field->frame().origin.x, frame.origin.x);
    EXPECT_EQ(field->frame().origin.y, frame.origin.y);
    panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
    EXPECT_EQ(fieldsOnView(), 0);
  }
}

}  // namespace
