// The start screen and its player slots and role creation: the rules as
// data (pages, notice markup and links, the name rules, the keyboard filter,
// random picks), and the screen driven by taps through the view on a
// virtual clock: the pager, the player list's loading state, opening and
// closing, the slots, the notice link, the role toggles and the name field.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/AppHooks.h"
#include "app/GameLoading.h"
#include "app/GameStart.h"
#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/input/VxMenuItemSprite.h"
#include "net/GameConnection.h"
#include "platform/app/Application.h"
#include "platform/app/SystemBrowser.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/CharacterNameCases.h"
#include "tests/support/TempDir.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/WebEndpoint.h"
#include "tools/standin/WebSite.h"
#include "ui/EventLayer.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;
using platform::Dict;
using platform::List;
using platform::Value;

// ---- The rules as data ----

TEST(GameStartRulesTest, PagesOfEightWithATrailingPage) {
  const std::pair<std::size_t, int> cases[] = {{0, 1}, {1, 1}, {7, 1}, {8, 2}, {9, 2}, {16, 3}, {17, 3}};
  for (const auto& [servers, pages] : cases) EXPECT_EQ(GameStart::pageCount(servers), pages) << servers;
}

TEST(GameStartRulesTest, NoticeMarkupMakesOnlyTheLinksTheScreenExpects) {
  EXPECT_EQ(GameStart::noticeMarkup("Hello|Text#www.x", 18), "Hello#ffffff#18#0|Text#38d3ff#18#0#URLwww.x|");
  EXPECT_EQ(GameStart::noticeMarkup("a#b#c", 28), "a#38d3ff#28#0#URLb|");
  // Separators inside an item cannot start another segment, field or row.
  EXPECT_EQ(GameStart::noticeMarkup("x*y^z", 18), "xyz#ffffff#18#0|");
  // An argument that would name another action ("NAME::ARG") stays plain text.
  EXPECT_EQ(GameStart::noticeMarkup("Pay#PAY::100", 18), "Pay#ffffff#18#0|");

  // What a tap on the link posts: "URL" with the address.
  const auto [name, object] = gameui::EventLayer::notificationFor("URLwww.x");
  EXPECT_EQ(name, "URL");
  EXPECT_EQ(object, "www.x");
}

TEST(GameStartRulesTest, NoticeLinksOpenOnlyWebAddresses) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"www.x", "http://www.x"},
      {"https://secure.example/a", "https://secure.example/a"},
      {"HTTP://UP.example", "HTTP://UP.example"},
      {"file:///etc/passwd", std::nullopt},
      {"ftp://host/file", std::nullopt},
      {"javascript://x", std::nullopt},
      {"www.x y", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [argument, address] : cases)
    EXPECT_EQ(GameStart::noticeLinkAddress(argument), address) << argument;
}

TEST(GameStartRulesTest, NameLengthRules) {
  struct Case {
    const char* typed;
    const char* sent;
    const char* refusal;
  };
  const Case cases[] = {
      {"abcd", "abcd", ""},                                 // 4 bytes
      {"abc", "abc", "start_not_use"},                      // 3 bytes
      {"林动天下无", "林动天下无", ""},                     // 5 x 3 = 15 bytes
      {"林动天下无双", "林动天下无双", "start_name_long"},  // 18 bytes
      {"abcdefghijklmno", "abcdefghijklmno", ""},           // 15 bytes
      {"abcdefghijklmnop", "abcdefghijklmnop", "start_name_long"},
      {" a b c d ", "abcd", ""},  // blanks removed before the checks
      {" a b ", "ab", "start_not_use"},
      {"   ", "", "start_input_name"},
      {"", "", "start_input_name"},
  };
  for (const Case& c : cases) {
    const GameStart::NameCheck check = GameStart::checkNameLength(c.typed);
    EXPECT_EQ(check.name, c.sent) << c.typed;
    EXPECT_EQ(check.refusal, c.refusal) << c.typed;
  }
}

// Names that pass the length rule are held to the width rule too: wide
// Latin letters fill 75 points long before 15 bytes, five Chinese characters
// do not.
TEST(GameStartRulesTest, NameWidthRule) {
  const std::pair<const char*, bool> cases[] = {
      {"WWWWWWWWWWWWWWW", false},  // 15 bytes: passes the length rule
      {"林动天下无", true},        // 15 bytes
      {"abcd", true},
      {"iiiiiiiiiiiiiii", true},
  };
  for (const auto& [name, fits] : cases) {
    EXPECT_TRUE(GameStart::checkNameLength(name).refusal.empty()) << name;
    EXPECT_EQ(GameStart::nameFitsWidth(name), fits) << name;
  }
}

// The page refuses exactly the names the stand-in game server refuses
// (standin_tests' PlayerNamesTest reads the same table), each with the
// toast of its rule; only a refusal for a markup token or special character
// shows the shared window layer.
TEST(GameStartRulesTest, NamesAreCheckedAsTheGameServerChecksThem) {
  for (const testsupport::CharacterNameCase& c : testsupport::kCharacterNameCases) {
    const GameStart::NameCheck check = GameStart::checkName(c.name);
    EXPECT_EQ(check.refusal.empty(), c.accepted) << c.why << ": " << c.name;
    EXPECT_EQ(check.name, c.name) << c.why;
  }
  const std::tuple<const char*, const char*, bool> refusals[] = {
      {"  ", "start_input_name", false},           {"a b", "start_not_use", false},
      {"林动天下无双", "start_name_long", false},  {"甲:乙", "start_not_use", true},
      {"WWWWWWWWWWWWWWW", "start_not_use", false},  // passes all but the width rule
  };
  for (const auto& [typed, refusal, byFilter] : refusals) {
    const GameStart::NameCheck check = GameStart::checkName(typed);
    EXPECT_EQ(check.refusal, refusal) << typed;
    EXPECT_EQ(check.byFilter, byFilter) << typed;
  }
}

TEST(GameStartRulesTest, TheNameFieldRefusesEmojiAndPictographs) {
  const std::pair<const char*, bool> cases[] = {
      {"a", true},
      {"7", true},
      {"林", true},
      {"", true},
      {"\xF0\x9F\x98\x80", false},                                 // U+1F600 face
      {"\xF0\x9F\x8C\x8D", false},                                 // U+1F30D globe
      {"\xE2\x9C\x82", false},                                     // U+2702 scissors
      {"\xE2\x98\x80", false},                                     // U+2600 sun
      {"1\xE2\x83\xA3", false},                                    // keycap 1
      {":\xE2\x83\xA3", false},                                    // keycap after ":"
      {"0\xE2\x83\xA3", true},                                     // "0" is outside the keycap range checked
      {"\xF0\xA0\x80\x80", true},                                  // U+20000, a CJK ideograph
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},  // a paste over 10 bytes
  };
  for (const auto& [text, accepted] : cases)
    EXPECT_EQ(GameStart::acceptsNameReplacement(text), accepted) << testing::PrintToString(std::string(text));
}

TEST(GameStartRulesTest, RandomPicksStayInTheirPool) {
  EXPECT_EQ(GameStart::randomNameIndex(0, 12345), 0u);
  EXPECT_EQ(GameStart::randomNameIndex(1, 0xFFFFFFFFu), 0u);
  // r = draw mod 100 (n - 1), then r / 100 rounded to the nearest.
  const std::tuple<std::size_t, std::uint32_t, std::size_t> cases[] = {
      {2, 0, 0},   {2, 49, 0},  {2, 50, 1},  {2, 99, 1},  {2, 100, 0},
      {3, 149, 1}, {3, 150, 2}, {3, 199, 2}, {3, 200, 0},
  };
  for (const auto& [n, draw, index] : cases)
    EXPECT_EQ(GameStart::randomNameIndex(n, draw), index) << n << " " << draw;
  for (std::uint32_t draw = 0xFFFFFF00u; draw != 0; ++draw)
    EXPECT_LT(GameStart::randomNameIndex(5, draw), 5u);
}

// ---- The screen ----

// Receives the screen's notifications.
class Listener : public platform::Object {
 public:
  std::vector<Value> selections;
  int starts = 0;
  void selected(const platform::Notification& note) { selections.push_back(note.value); }
  void started(const platform::Notification&) { ++starts; }
};

// The start screen's pictures as solid test images (phone and pad sizes).
struct StartImage {
  const char* name;
  int w, h;
  vxtest::Rgba colour;
};
const StartImage kStartImages[] = {
    {"images/start/note.png", 250, 150, {20, 40, 60, 230}},
    {"images/start/btn-start_1.png", 100, 40, {200, 120, 20, 255}},
    {"images/start/btn-start_2.png", 100, 40, {160, 90, 10, 255}},
    {"images/start/btn-select-server_1.png", 90, 30, {60, 120, 200, 255}},
    {"images/start/btn-select-server_2.png", 90, 30, {40, 90, 160, 255}},
    {"images/start/server/btn-bg_1.png", 130, 35, {90, 70, 50, 255}},
    {"images/start/server/btn-bg_2.png", 130, 35, {70, 50, 30, 255}},
    {"images/start/server/player-list-bg.png", 512, 80, {30, 30, 30, 220}},
    {"images/start/server/p1.png", 100, 60, {120, 100, 60, 255}},
    {"images/start/server/p2.png", 100, 60, {100, 80, 40, 255}},
    {"images/start/server/p3.png", 100, 60, {60, 100, 60, 255}},
    {"images/start/create/bt_c1.png", 60, 60, {80, 80, 80, 255}},
    {"images/start/create/bt_c2.png", 60, 60, {220, 180, 60, 255}},
    {"images/start/create/bg-input.png", 100, 20, {10, 10, 10, 255}},
    {"images/ui/wback/bg-input.png", 100, 20, {10, 10, 10, 255}},
    {"images/start/create/btn_random_1.png", 20, 20, {200, 200, 200, 255}},
    {"images/start/create/btn_random_2.png", 20, 20, {150, 150, 150, 255}},
    {"images/btn-tmp.png", 10, 10, {255, 255, 255, 255}},
};

class GameStartTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    platform::FileLocations::shared().reset();
    GameDB::stopAll();
    // No loading screen left by an earlier test: a delayed hide never
    // comes once the test's timers are cancelled.
    GameLoading::urgentHide();
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    for (const StartImage& image : kStartImages) {
      writeSolid(image.name, image.w, image.h, image.colour);
      writeSolid(padName(image.name), image.w * 2, image.h * 2, image.colour);
    }
    start(Idiom::Pad);

    gameapp::AppHooks hooks;
    hooks.gameScene = [this]() -> VxScene* { return scene_.get(); };
    hooks.isInGame = [this] { return inGame_; };
    hooks.showAll = [this] { ++showAlls_; };
    hooks.resetIntroStep = [this] { ++introResets_; };
    appHooks_ = std::make_unique<gameapp::ScopedAppHooks>(std::move(hooks));

    GameStart::account().userInfo = [this] {
      return Dict{{"isLogined", logined_}, {"isGuest", false}, {"SNSID", 8},
                  {"username", "tester"},  {"sid", "u1"},      {"session", "s1"}};
    };
    GameStart::account().login = [this] { ++logins_; };

    listener_ = make<Listener>();
    GameConnection::addPost("ConnPost_selectServerPlayer", listener_.get(), VX_SEL(Listener::selected));
    GameConnection::addPost("ConnPost_passStart", listener_.get(), VX_SEL(Listener::started));
  }

  void TearDown() override {
    GameLoading::urgentHide();
    GameStart::hide();
    GameStart::account() = {};
    platform::Application::shared().setScreenKeyboard(std::nullopt);
    platform::Application::shared().setDelegate(nullptr);
    GameConnection::removePostTarget(listener_.get());
    GameConnection::stopAll();
    GameConnection& link = GameConnection::share();
    link.setServerInfo(Value());
    link.setCurrentServerId(0);
    link.setRecommendServerId(0);
    link.setCurrentPlayerId(0);
    appHooks_.reset();
    OverlayFixture::TearDown();
    GameDB::stopAll();
    platform::FileLocations::shared().reset();
  }

  // n servers "1区", "2区", ... with ids 1..n, open, without game hosts (a
  // player list asked of them comes back empty on a later turn).
  void setServers(int n, const std::string& notice = "") {
    List servers;
    for (int i = 1; i <= n; ++i)
      servers.push_back(Value(Dict{{"id", i}, {"name", std::to_string(i) + "区"}, {"status", 1}}));
    GameConnection::share().setServerInfo(Value(Dict{{"servers", servers}, {"notice", notice}}));
    GameConnection::share().setCurrentServerId(n > 0 ? 1 : 0);
  }

  VxNode* pageMenu(int page) {
    return screen()
        ->scrollLayer()
        ->pages()
        .at(static_cast<std::size_t>(page))
        ->getChildByTag(GameStart::kBackgroundTag);
  }
  VxNode* serverButton(int page, int index) {
    return dynamic_cast<VxNode*>(
        pageMenu(page)->children()->objectAtIndex(static_cast<std::uint32_t>(index)));
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  void tapNode(VxNode* node) {
    tap(centreOf(node));
    step();
  }
  GameStart* screen() const { return GameStart::current(); }
  std::vector<VxSimpleButton*> slots() const {
    std::vector<VxSimpleButton*> found;
    VxSprite* list = screen()->listPlayer();
    if (!list || !list->children()) return found;
    for (std::uint32_t i = 0; i < list->children()->count(); ++i) {
      if (auto* slot = dynamic_cast<VxSimpleButton*>(list->children()->objectAtIndex(i)))
        found.push_back(slot);
    }
    return found;
  }

  // Typed text as SDL reports it, through the application and the view to
  // the field that has the keyboard.
  void typeText(std::initializer_list<const char*> texts, bool composed = false) {
    struct ToView : platform::ApplicationDelegate {
      VxGLView* view = nullptr;
      void textInput(const platform::TextInputEvent& event) override { view->textInput(event); }
    };
    static ToView toView;
    toView.view = view_.get();
    platform::Application::shared().setDelegate(&toView);
    for (const char* text : texts) {
      SDL_Event e{};
      if (composed) {
        // An input method shows the text while composing, then commits it.
        e.type = SDL_TEXTEDITING;
        std::snprintf(e.edit.text, sizeof e.edit.text, "%s", text);
        platform::Application::shared().inject(e);
        e = SDL_Event{};
      }
      e.type = SDL_TEXTINPUT;
      std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
      platform::Application::shared().inject(e);
    }
    platform::Application::shared().poll();
    platform::Application::shared().setDelegate(nullptr);
  }

  vxtest::ScopedHome homeDir_;
  std::unique_ptr<gameapp::ScopedAppHooks> appHooks_;
  Ref<Listener> listener_;
  bool logined_ = true;
  bool inGame_ = false;
  int logins_ = 0;
  int showAlls_ = 0;
  int introResets_ = 0;
};

TEST_F(GameStartTest, TheServerPageHasAPageForEveryEightServersAndOneMore) {
  for (const auto& [servers, pages] : {std::pair{0, 1}, {8, 2}, {16, 3}, {11, 2}}) {
    setServers(servers);
    GameStart::list();
    ASSERT_TRUE(screen());
    ASSERT_TRUE(screen()->scrollLayer());
    EXPECT_EQ(screen()->scrollLayer()->totalScreens(), pages) << servers;
    const int last = servers - 8 * (pages - 1);
    EXPECT_EQ(
        pageMenu(pages - 1)->children() ? static_cast<int>(pageMenu(pages - 1)->children()->count()) : 0,
        last)
        << servers;
    GameStart::hide();
  }
  EXPECT_FALSE(GameStart::isOpen());
}

TEST_F(GameStartTest, APlayerListLoadsWithoutBlockingOpensAndASecondTapClosesIt) {
  setServers(5);
  GameStart::list();
  VxNode* button = serverButton(0, 2);  // server 3, row 1
  const CGPoint home = button->position();
  auto faceShown = [button] {
    auto* item = dynamic_cast<VxMenuItemSprite*>(button);
    int shown = 0;
    for (VxNode* image : {item->normalImage(), item->selectedImage()}) {
      for (std::uint32_t i = 0; image->children() && i < image->children()->count(); ++i)
        shown += dynamic_cast<VxNode*>(image->children()->objectAtIndex(i))->visible();
    }
    return shown;
  };
  const int face = faceShown();
  EXPECT_GT(face, 0);
  tap(centreOf(button));

  // The request is under way: the page shows it is loading, nothing is open.
  EXPECT_TRUE(screen()->isLoadPlayerList());
  EXPECT_EQ(screen()->selectServerId(), 3);
  EXPECT_TRUE(screen()->loadingMark());
  EXPECT_FALSE(screen()->listPlayer());
  // The tapped button says so in place of its name (and status), which
  // come back with the reply.
  EXPECT_EQ(faceShown(), 0);

  // Taps meanwhile are ignored.
  tap(centreOf(serverButton(0, 0)));
  EXPECT_EQ(screen()->selectServerId(), 3);

  // The reply (no list from a server without a game host) opens three creation slots.
  advance(0.25);
  EXPECT_FALSE(screen()->isLoadPlayerList());
  EXPECT_FALSE(screen()->loadingMark());
  EXPECT_EQ(faceShown(), face);
  ASSERT_TRUE(screen()->listPlayer());
  EXPECT_FALSE(screen()->isShowPlayerList());
  EXPECT_EQ(screen()->listPlayer()->scaleY(), 1);
  const auto opened = slots();
  ASSERT_EQ(opened.size(), 3u);
  for (auto* slot : opened) EXPECT_EQ(slot->tag(), 0);
  // Its own row moves up by 30 (r + 1) - 10 on a pad.
  EXPECT_EQ(button->position().y, home.y + 50);

  Ref<VxSprite> list = screen()->listPlayer();
  tap(centreOf(button));
  EXPECT_EQ(screen()->selectServerId(), -1);
  EXPECT_FALSE(screen()->listPlayer());
  advance(0.25);
  EXPECT_EQ(list->parent(), nullptr);
  EXPECT_FALSE(screen()->isHidePlayerList());
  EXPECT_EQ(button->position().y, home.y);
}

TEST_F(GameStartTest, ALateListOfAServerLeftBehindNeverFillsAnotherServersSlots) {
  // Server 1 answers at once; server 2 takes a while, so that server 1's
  // answer arrives while server 2's list is awaited.
  standin::WebEndpoint first(0), second(0);
  standin::servePlayerList(first, [](const std::string&, const std::string&) {
    return boost::json::array{boost::json::object{{"id", 501}, {"rid", 1}, {"level", 3}, {"name", "旧服"}}};
  });
  standin::servePlayerList(second, [](const std::string&, const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return boost::json::array{boost::json::object{{"id", 777}, {"rid", 2}, {"level", 9}, {"name", "新服"}}};
  });
  List servers;
  for (auto [id, endpoint] : {std::pair{1, &first}, std::pair{2, &second}}) {
    // The player list is asked of the port after the game port.
    servers.push_back(Value(Dict{{"id", id}, {"name", std::to_string(id) + "区"}, {"status", 1},
                                 {"host", "127.0.0.1"}, {"port", endpoint->port() - 1}}));
  }
  GameConnection::share().setServerInfo(Value(Dict{{"servers", servers}}));
  GameConnection::share().setCurrentServerId(1);

  GameStart::list();
  tap(centreOf(serverButton(0, 0)));
  EXPECT_TRUE(screen()->isLoadPlayerList());
  // Away to the title page and back, then the other server.
  screen()->showStart();
  screen()->showServer();
  tap(centreOf(serverButton(0, 1)));
  ASSERT_EQ(screen()->selectServerId(), 2);

  // The replies come over real sockets: turns of the run loop in real time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (screen()->isLoadPlayerList() && std::chrono::steady_clock::now() < deadline) {
    platform::RunLoop::main().runUntil([&] { return !screen()->isLoadPlayerList(); }, 0.01);
  }
  ASSERT_FALSE(screen()->isLoadPlayerList());
  advance(0.25);
  const auto shown = slots();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0]->tag(), 777);
  for (auto* slot : shown) EXPECT_NE(slot->tag(), 501);
}

TEST_F(GameStartTest, ALoggedOutAccountOpensTheChannelLoginInstead) {
  logined_ = false;
  setServers(2);
  GameStart::list();
  tap(centreOf(serverButton(0, 1)));
  advance(0.25);
  EXPECT_EQ(logins_, 1);
  EXPECT_EQ(screen()->selectServerId(), -1);
  EXPECT_FALSE(screen()->isLoadPlayerList());
  EXPECT_FALSE(screen()->listPlayer());
}

TEST_F(GameStartTest, SlotsShowTheFirstThreeCharactersAndAChoicePostsServerAndCharacter) {
  setServers(2);
  GameStart::list();
  VxNode* button = serverButton(0, 1);
  tap(centreOf(button));
  List players;
  for (int id : {101, 102, 103, 104})
    players.push_back(
        Value(Dict{{"id", id}, {"rid", 1}, {"level", 5}, {"name", "角色" + std::to_string(id)}}));
  screen()->didLoadPlayers(Value(players));
  advance(0.25);  // the empty reply of the request comes too late and changes nothing
  auto shown = slots();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0]->tag(), 101);
  EXPECT_EQ(shown[2]->tag(), 103);

  tapNode(shown[1]);
  ASSERT_EQ(listener_->selections.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(listener_->selections[0], "sid")), 2);
  EXPECT_EQ(platform::intValue(platform::get(listener_->selections[0], "pid")), 102);
  EXPECT_EQ(introResets_, 1);

  // In the world with that very character on that server: the screen only closes.
  inGame_ = true;
  GameConnection::share().setCurrentServerId(2);
  GameConnection::share().setCurrentPlayerId(103);
  tapNode(shown[2]);
  EXPECT_EQ(listener_->selections.size(), 1u);
  EXPECT_FALSE(GameStart::isOpen());
  EXPECT_EQ(showAlls_, 1);
}

TEST_F(GameStartTest, TheCreationSlotAsksForANewCharacter) {
  setServers(1);
  GameStart::list();
  tap(centreOf(serverButton(0, 0)));
  screen()->didLoadPlayers(Value(List{Value(Dict{{"id", 7}, {"rid", 2}, {"level", 1}, {"name", "甲"}})}));
  advance(0.25);
  auto shown = slots();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1]->tag(), 0);
  tapNode(shown[1]);
  ASSERT_EQ(listener_->selections.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(listener_->selections[0], "pid")), -1);
}

TEST_F(GameStartTest, TheNoticeLinkOpensTheWebAddressWithoutAShell) {
  std::vector<std::string> opened;
  platform::ScopedBrowserLauncher launcher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  setServers(1, "欢迎来到测试服|Text#www.x|Local#file:///etc/passwd");
  GameStart::show();
  ASSERT_TRUE(screen()->noteBoard());

  // The board's rich text carries the links the markup made.
  std::vector<std::string> actions;
  std::vector<VxNode*> pending{screen()->noteBoard()};
  while (!pending.empty()) {
    VxNode* node = pending.back();
    pending.pop_back();
    if (auto* text = dynamic_cast<gameui::StringSprite*>(node)) {
      for (const auto& link : text->layout().links)
        actions.push_back(link.key.substr(0, link.key.find(":::")));
    }
    if (node->children()) {
      for (std::uint32_t i = 0; i < node->children()->count(); ++i)
        pending.push_back(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)));
    }
  }
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.front(), "URLwww.x");

  for (const std::string& action : actions) {
    const auto [name, object] = gameui::EventLayer::notificationFor(action);
    platform::NotificationCenter::shared().post(name, Value(object));
  }
  EXPECT_EQ(opened, std::vector<std::string>{"http://www.x"});

  // Without a notice there is no board and no link is followed.
  opened.clear();
  setServers(1, "x");
  GameStart::show();
  EXPECT_FALSE(screen()->noteBoard());
  platform::NotificationCenter::shared().post("URL", Value("www.y"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(GameStartTest, TheStartButtonPostsOnlyForAnOpenServer) {
  setServers(2);
  GameStart::show();
  auto* startButton = screen()->menu()->getChildByTag(GameStart::kStartTag);
  ASSERT_TRUE(startButton);
  tapNode(startButton);
  EXPECT_EQ(listener_->starts, 1);
  GameConnection::share().setServerInfo(
      Value(Dict{{"servers", List{Value(Dict{{"id", 1}, {"name", "关"}, {"status", 3}})}}}));
  tapNode(startButton);
  EXPECT_EQ(listener_->starts, 1);
}

TEST_F(GameStartTest, RolesChooseTheirNamePoolAndTheTypedNameIsFiltered) {
  GameDB::shared()->writeDB(Dict{{"1", Value(Dict{{"sex", 0}, {"t", 2}, {"n", "通"}})},
                                {"2", Value(Dict{{"sex", 2}, {"t", 1}, {"n", "苏"}})},
                                {"3", Value(Dict{{"sex", 2}, {"t", 2}, {"n", "婉"}})}},
                           "names");
  setServers(1);
  GameStart::create();
  GameStart* start = screen();
  ASSERT_TRUE(start->layerCreate());
  EXPECT_EQ(start->selectRoleId(), 1);

  // A row of "sex" 0 only ever supplies family names, to both sets.
  EXPECT_EQ(start->namePool(0, true), (std::vector<std::string>{"通", "苏"}));
  EXPECT_EQ(start->namePool(0, false), std::vector<std::string>{"婉"});
  EXPECT_EQ(start->namePool(1, true).front(), "通");
  EXPECT_EQ(start->namePool(1, true).size(), 10u);
  EXPECT_EQ(start->namePool(1, false).size(), 9u);

  // Role 4 (even) draws from set 0; tapping the chosen role again draws anew.
  auto* toggle4 = start->menu()->getChildByTag(4);
  ASSERT_TRUE(toggle4);
  tapNode(toggle4);
  EXPECT_EQ(start->selectRoleId(), 4);
  EXPECT_EQ(start->sex(), 0);
  EXPECT_TRUE(start->selectRoleName() == "通婉" || start->selectRoleName() == "苏婉")
      << start->selectRoleName();
  tapNode(toggle4);
  EXPECT_EQ(start->selectRoleId(), 4);

  // The name field: typed text through the application, an emoji refused,
  // and a tap anywhere ends the editing. A screen keyboard slides the page up.
  platform::Application::shared().setScreenKeyboard(true);
  start->doShowInput();
  ASSERT_TRUE(start->nameInput());
  advance(0.25);
  EXPECT_EQ(start->layerCreate()->position().y, 380);
  struct ToView : platform::ApplicationDelegate {
    VxGLView* view;
    void textInput(const platform::TextInputEvent& event) override { view->textInput(event); }
  } toView;
  toView.view = view_.get();
  platform::Application::shared().setDelegate(&toView);
  auto type = [](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    platform::Application::shared().inject(e);
  };
  start->nameInput()->setText("");
  type("林");
  type("\xF0\x9F\x98\x80");
  type("动");
  platform::Application::shared().poll();
  platform::Application::shared().setDelegate(nullptr);
  EXPECT_EQ(start->nameInput()->text(), "林动");

  tap(CGPoint{10, 10});
  EXPECT_FALSE(start->nameInput());
  EXPECT_EQ(start->inputRoleName(), std::optional<std::string>("林动"));
  EXPECT_EQ(start->nameLabel()->string(), "林动");
  advance(0.25);
  EXPECT_EQ(start->layerCreate()->position().y, 0);
  EXPECT_FALSE(platform::Application::shared().isTextInputActive());
}

TEST_F(GameStartTest, ShowMakesANewScreenWhileCreateAndListReuseIt) {
  setServers(1);
  GameStart::show();
  Ref<GameStart> first(screen());  // held, so that a new one cannot take its address
  EXPECT_TRUE(first->layerStart());
  GameStart::list();
  EXPECT_EQ(screen(), first.get());
  EXPECT_TRUE(first->layerServer());
  EXPECT_FALSE(first->layerStart());
  GameStart::create();
  EXPECT_EQ(screen(), first.get());
  EXPECT_TRUE(first->layerCreate());
  GameStart::show();
  EXPECT_NE(screen(), first.get());
  EXPECT_EQ(first->parent(), nullptr);
  int screens = 0;
  for (std::uint32_t i = 0; i < scene_->children()->count(); ++i)
    screens += dynamic_cast<GameStart*>(scene_->children()->objectAtIndex(i)) != nullptr;
  EXPECT_EQ(screens, 1) << "one start screen at a time";
}

TEST_F(GameStartTest, TheServerLabelNamesTheConfiguredOrTheCurrentServer) {
  setServers(2);
  GameConnection::share().setCurrentServerId(2);
  GameStart::show();
  EXPECT_NE(screen()->serverLabelText().find("2区"), std::string::npos);
  GameConnection::share().setServerInfo(
      Value(Dict{{"servers", List{Value(Dict{{"id", 2}, {"name", "二"}, {"status", 0}})}}}));
  GameStart::show();
  EXPECT_EQ(screen()->serverLabelText(), gameui::localizedText("start_close"));
  GameConnection::share().setCurrentServerId(9);
  GameStart::show();
  EXPECT_FALSE(screen()->serverLabel());
}

}  // namespace

namespace {

// The create button: refused names are toasted and nothing is sent; a good
// one covers the screen with the loading screen while "new" goes out.
TEST_F(GameStartTest, CreatingRefusesBadNamesAndCoversTheScreenForAGoodOne) {
  setServers(1);
  GameStart::create();
  GameStart* start = screen();
  auto typeName = [&](const std::string& name) {
    start->doShowInput();
    ASSERT_TRUE(start->nameInput());
    start->nameInput()->setText(name);
    start->editRoleNameEnd(nullptr);
  };
  auto toasts = [] {
    return gameui::ShowItem::tipsOnScreen() + static_cast<int>(gameui::ShowItem::queuedCount());
  };

  struct Case {
    const char* name;
    bool refused;
  };
  const Case cases[] = {{"abc", true}, {"a(b)c", true}, {"林动天下无双", true}, {" 林 动 ", false}};
  for (const Case& c : cases) {
    typeName(c.name);
    const int before = toasts();
    tapNode(start->menu()->getChildByTag(GameStart::kStartTag));
    EXPECT_EQ(toasts(), before + (c.refused ? 1 : 0)) << c.name;
    EXPECT_EQ(GameLoading::isShowing(), !c.refused) << c.name;
    EXPECT_EQ(introResets_, c.refused ? 0 : 1) << c.name;
  }
  GameLoading::hide();
  gameui::ShowItem::removeAllTips();
  gameui::ShowItem::stopAll();
}

// The page makes room for a keyboard on the screen by sliding up; without
// one (a desktop) it stays. Either way the field lies over the name box,
// in the name label's place, and shows once the page stands.
TEST_F(GameStartTest, TheNameFormSlidesUpOnlyForAScreenKeyboard) {
  setServers(1);
  for (const bool keyboard : {true, false}) {
    GameStart::create();
    GameStart* start = screen();
    platform::Application::shared().setScreenKeyboard(keyboard);
    start->doShowInput();
    ASSERT_TRUE(start->nameInput());
    EXPECT_EQ(start->nameInput()->isHidden(), keyboard) << keyboard;
    advance(0.25);
    EXPECT_EQ(start->layerCreate()->position().y, keyboard ? 380 : 0) << keyboard;
    EXPECT_FALSE(start->nameInput()->isHidden()) << keyboard;
    VxNode* box = start->layerCreate()->getChildByTag(GameStart::kNameBoxTag);
    ASSERT_TRUE(box);
    const CGPoint low = box->convertToWorldSpace(CGPointZero);
    const CGPoint high = box->convertToWorldSpace(CGPoint{box->contentSize().width, box->contentSize().height});
    VxTextField* field = start->nameInput();
    const CGPoint middle =
        field->convertToWorldSpace(CGPoint{field->contentSize().width / 2, field->contentSize().height / 2});
    EXPECT_TRUE(middle.x > low.x && middle.x < high.x && middle.y > low.y && middle.y < high.y)
        << keyboard << ": field at " << middle.x << "," << middle.y << ", box " << low.x << "," << low.y
        << " to " << high.x << "," << high.y;
    // The name label beneath gives way to the field; a cleared field leaves
    // no name behind, and the end of the editing shows what was typed.
    EXPECT_FALSE(start->nameLabel()->visible()) << keyboard;
    field->setText("");
    start->editRoleNameEnd(nullptr);
    EXPECT_TRUE(start->nameLabel()->visible()) << keyboard;
    EXPECT_EQ(start->nameLabel()->string(), "") << keyboard;
  }
}

// The width rule that cuts the name when editing ends holds while typing:
// the field never takes more than fits, whether typed one by one or pasted
// at once, and ending the editing keeps what the field shows. An emoji typed
// through the input method reaches the filter and is refused.
TEST_F(GameStartTest, TheNameFieldKeepsTheWidthRuleWhileTypingAndRefusesEmoji) {
  setServers(1);
  GameStart::create();
  GameStart* start = screen();
  for (const bool pasted : {false, true}) {
    start->doShowInput();
    ASSERT_TRUE(start->nameInput());
    start->nameInput()->setText("");
    if (pasted) {
      typeText({"林动林动林动林动林动", "林动林动林动林动林动", "林动林动林动林动林动"});
    } else {
      for (int i = 0; i < 30; ++i) typeText({"林"});
    }
    const std::string shown = start->nameInput()->text();
    EXPECT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), 30u * 3) << "the field took more than fits";
    typeText({"\xF0\x9F\x98\x80", "\xE2\x9D\xA4"}, true);
    EXPECT_EQ(start->nameInput()->text(), shown) << "an emoji got in";
    EXPECT_EQ(start->nameInput()->markedText(), "");
    start->editRoleNameEnd(nullptr);
    EXPECT_EQ(start->inputRoleName(), std::optional<std::string>(shown)) << pasted;
  }

  // Room again after a deletion: a short name takes a typed emoji-free text.
  start->doShowInput();
  start->nameInput()->setText("");
  typeText({"\xF0\x9F\x98\x80", "动"}, true);
  EXPECT_EQ(start->nameInput()->text(), "动");
}

// Every button that has a click sound plays it through the toolkit's hook:
// the start button, the server button, a server, a role and create.
TEST_F(GameStartTest, ButtonsWithAClickSoundPlayItThroughTheToolkitsHook) {
  int clicks = 0;
  hooks_->playClick = [&clicks] { ++clicks; };
  setServers(2);
  GameStart::show();
  struct Case {
    const char* button;
    std::function<VxNode*()> find;
  };
  const Case cases[] = {
      {"start", [&] { return screen()->menu()->getChildByTag(GameStart::kStartTag); }},
      {"servers", [&] { return screen()->menu()->getChildByTag(GameStart::kServerTag); }},
      {"a server", [&] { return serverButton(0, 1); }},
  };
  for (const Case& c : cases) {
    VxNode* button = c.find();
    ASSERT_TRUE(button) << c.button;
    const int before = clicks;
    tapNode(button);
    EXPECT_EQ(clicks, before + 1) << c.button;
  }
  GameStart::create();
  for (const int tag : {3, GameStart::kStartTag}) {
    VxNode* button = screen()->menu()->getChildByTag(tag);
    ASSERT_TRUE(button) << tag;
    const int before = clicks;
    tapNode(button);
    EXPECT_EQ(clicks, before + 1) << tag;
  }
  gameui::ShowItem::removeAllTips();
  gameui::ShowItem::stopAll();
}

}  // namespace
