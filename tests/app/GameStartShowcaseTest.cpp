// The start screen drawn with the application's own pictures on a retina
// phone and a pad: the title page with its server label and notice board, the server
// page with a player list open, and the creation page. Each picture is kept
// under <build>/test-output/start-screen/<device>/ for a person to look at;
// the probes here only check that the pages drew something where they should.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppHooks.h"
#include "app/GameResourceLoader.h"
#include "app/GameStart.h"
#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "net/GameConnection.h"
#include "platform/app/Application.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Strings.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/VxTextField.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;
using platform::Dict;
using platform::List;
using platform::Value;

class GameStartShowcaseTest : public vxtest::OverlayFixture,
                              public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  GameStartShowcaseTest() { bundleResources_ = true; }

  void SetUp() override {
    platform::FileLocations::shared().reset();
    GameDB::stopAll();
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(GetParam().idiom, GetParam().tall);
    // The role heads come from the bundle through the resource folders.
    hooks_->resourcePath = [](int type, const std::string& name) {
      return GameResourceLoader::getFilePathByType(type, name);
    };
    gameapp::AppHooks hooks;
    hooks.gameScene = [this]() -> VxScene* { return scene_.get(); };
    appHooks_ = std::make_unique<gameapp::ScopedAppHooks>(std::move(hooks));
    GameStart::account().userInfo = [] {
      return Dict{{"isLogined", true},      {"isGuest", true}, {"SNSID", 8},
                  {"username", "玩家一号"}, {"sid", "u1"},     {"session", "s1"}};
    };
    List servers;
    const char* names[] = {"青龙", "白虎", "朱雀", "玄武", "麒麟", "凤凰", "昆仑", "蓬莱", "瀛洲", "方丈"};
    for (int i = 1; i <= 10; ++i)
      servers.push_back(
          Value(Dict{{"id", i}, {"name", std::to_string(i) + "区 " + names[i - 1]}, {"status", 1 + i % 3}}));
    GameConnection::share().setServerInfo(Value(Dict{{"servers", servers},
                                                     {"notice",
                                                      "亲爱的玩家：欢迎来到测试服务器，本服务器每周二上午维护"
                                                      "。|详情请访问官网#www.example.org|祝您游戏愉快！"}}));
    GameConnection::share().setCurrentServerId(2);
    GameConnection::share().setRecommendServerId(3);

    // The class descriptions of the creation page.
    Dict roles;
    Dict skills;
    const char* offices[] = {"剑客", "术士", "游侠"};
    const char* jobs[] = {"近战", "法术", "远程"};
    const char* infos[] = {"擅长近身搏杀，攻守兼备。", "驱使五行之力，群体伤害。", "百步穿杨，身法灵动。"};
    const char* skillNames[] = {"破军斩", "烈焰符", "流星箭"};
    for (int role = 1; role <= 6; ++role) {
      const int kind = (role - 1) / 2;
      roles.emplace(std::to_string(role), Value(Dict{{"id", role},
                                                     {"office", offices[kind]},
                                                     {"job", jobs[kind]},
                                                     {"info", infos[kind]},
                                                     {"sk", kind + 1}}));
    }
    for (int skill = 1; skill <= 3; ++skill)
      skills.emplace(std::to_string(skill), Value(Dict{{"id", skill}, {"name", skillNames[skill - 1]}}));
    GameDB::shared()->writeDB(roles, "role");
    GameDB::shared()->writeDB(skills, "skill");
  }

  void TearDown() override {
    GameStart::hide();
    GameStart::account() = {};
    GameConnection::stopAll();
    GameConnection::share().setServerInfo(Value());
    GameConnection::share().setCurrentServerId(0);
    GameConnection::share().setRecommendServerId(0);
    appHooks_.reset();
    OverlayFixture::TearDown();
    GameDB::stopAll();
    platform::FileLocations::shared().reset();
  }

  std::string device() const { return GetParam().picture; }

  // Draws the scene, keeps the picture and answers how many probe points
  // (a grid over the screen) are not the clear colour.
  int shoot(const std::string& name) {
    clearScreen(1, 0, 1, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(width_) * scale_;
    const int h = static_cast<int>(height_) * scale_;
    const auto folder = vxtest::testOutputDir() / "start-screen" / device();
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(
        platform::writePng(folder / (name + ".png"), pixels_.data(), w, h, static_cast<std::size_t>(w) * 4));
    int drawn = 0;
    for (int y = 8 * scale_; y < h; y += 16 * scale_) {
      for (int x = 8 * scale_; x < w; x += 16 * scale_) {
        const vxtest::Rgba p = at(x, y);
        drawn += !(p.r == 255 && p.g == 0 && p.b == 255);
      }
    }
    return drawn;
  }
  // Typed text as the keyboard reports it, through the application and the
  // view to the field that has the keyboard.
  void typeText(const std::string& text) {
    struct ToView : platform::ApplicationDelegate {
      VxGLView* view = nullptr;
      void textInput(const platform::TextInputEvent& event) override { view->textInput(event); }
    };
    ToView toView;
    toView.view = view_.get();
    platform::Application::shared().setDelegate(&toView);
    // One character at a time, as keys give them.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t length = std::max<std::size_t>(platform::decodeUtf8(text, at).size, 1);
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      std::snprintf(e.text.text, sizeof e.text.text, "%s", text.substr(at, length).c_str());
      platform::Application::shared().inject(e);
      at += length;
    }
    platform::Application::shared().poll();
    platform::Application::shared().setDelegate(nullptr);
  }
  int probes() const { return (static_cast<int>(width_) / 16) * (static_cast<int>(height_) / 16); }

  vxtest::ScopedHome homeDir_;
  std::unique_ptr<gameapp::ScopedAppHooks> appHooks_;
};

TEST_P(GameStartShowcaseTest, TitleServerListAndCreationPages) {
  GameStart::show();
  advance(0.5);
  ASSERT_TRUE(GameStart::current()->noteBoard());
  EXPECT_GT(shoot("1-title"), probes() * 9 / 10) << "the background covers the screen";
  // The notice board's frame stands wholly on the screen, clear of its edges,
  // and the start button keeps clear of the ship's picture (which only bobs
  // upward from where it was put).
  {
    GameStart* title = GameStart::current();
    const CGRect board = vxtest::worldBox(title->noteBoard());
    const float margin = 4;
    EXPECT_GE(board.origin.x, margin);
    EXPECT_GE(board.origin.y, margin);
    EXPECT_LE(board.origin.x + board.size.width, static_cast<float>(width_) - margin);
    EXPECT_LE(board.origin.y + board.size.height, static_cast<float>(height_) - margin);
    ASSERT_TRUE(title->ship());
    VxNode* start = title->menu()->getChildByTag(GameStart::kStartTag);
    ASSERT_TRUE(start);
    const CGRect ship = vxtest::worldBox(title->ship());
    const CGRect button = vxtest::worldBox(start);
    EXPECT_FALSE(vxtest::overlap(ship, button))
        << "the ship from " << ship.origin.y << ", the button up to " << button.origin.y + button.size.height;
  }

  GameStart::list();
  GameStart* screen = GameStart::current();
  auto* page = screen->scrollLayer()->pages().at(0)->getChildByTag(GameStart::kBackgroundTag);
  auto* button = dynamic_cast<VxNode*>(page->children()->objectAtIndex(2));
  ASSERT_TRUE(button);
  const CGSize size = button->contentSize();
  tap(button->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  EXPECT_EQ(shoot("2-servers-loading"), shoot("2-servers-loading")) << "drawing twice gives the same picture";
  // The version stands beside the server window, never on its panel or
  // frame: left or right of the frame, or above or under it on the screen
  // (the frame is its bars and body, as wide as its bottom bar; the
  // narrower heading plates over its top are not).
  VxNode* version = screen->getChildByTag(GameStart::kVersionTag);
  VxNode* bar = screen->bottomBar();
  ASSERT_TRUE(version && bar && screen->content());
  const CGRect versionBox = vxtest::worldBox(version);
  CGRect frame = vxtest::worldBox(bar);
  for (std::uint32_t i = 0; i < screen->content()->children()->count(); ++i) {
    auto* part = dynamic_cast<VxNode*>(screen->content()->children()->objectAtIndex(i));
    if (!part) continue;
    const CGRect box = vxtest::worldBox(part);
    if (box.size.width < frame.size.width - 1) continue;
    const float right = std::max(frame.origin.x + frame.size.width, box.origin.x + box.size.width);
    const float top = std::max(frame.origin.y + frame.size.height, box.origin.y + box.size.height);
    frame.origin.x = std::min(frame.origin.x, box.origin.x);
    frame.origin.y = std::min(frame.origin.y, box.origin.y);
    frame.size = CGSize{right - frame.origin.x, top - frame.origin.y};
  }
  EXPECT_FALSE(vxtest::overlap(versionBox, frame))
      << "the version at (" << versionBox.origin.x << ", " << versionBox.origin.y << ") size "
      << versionBox.size.width << " x " << versionBox.size.height << ", the frame from (" << frame.origin.x
      << ", " << frame.origin.y << ") size " << frame.size.width << " x " << frame.size.height;
  EXPECT_GE(versionBox.origin.x, 0);
  EXPECT_LE(versionBox.origin.x + versionBox.size.width, static_cast<float>(width_));
  EXPECT_LE(versionBox.origin.y + versionBox.size.height, static_cast<float>(height_));
  // While the characters load, the tapped button says so in place of its
  // name, readable (no smaller than the phone's 15 points), and the text
  // lies on that button, not squeezed into the gap between two rows.
  VxNode* loading = screen->loadingMark();
  ASSERT_TRUE(loading);
  const CGRect loadingBox = vxtest::worldBox(loading);
  EXPECT_GE(loadingBox.size.height, 15);
  const CGRect tapped = vxtest::worldBox(button);
  EXPECT_GE(loadingBox.origin.x, tapped.origin.x);
  EXPECT_LE(loadingBox.origin.x + loadingBox.size.width, tapped.origin.x + tapped.size.width);
  EXPECT_GE(loadingBox.origin.y, tapped.origin.y);
  EXPECT_LE(loadingBox.origin.y + loadingBox.size.height, tapped.origin.y + tapped.size.height);
  for (std::uint32_t i = 0; i < page->children()->count(); ++i) {
    auto* other = dynamic_cast<VxNode*>(page->children()->objectAtIndex(i));
    if (other && other != button) {
      EXPECT_FALSE(vxtest::overlap(loadingBox, vxtest::worldBox(other))) << i;
    }
  }
  screen->didLoadPlayers(Value(List{Value(Dict{{"id", 11}, {"rid", 1}, {"level", 32}, {"name", "林动"}}),
                                    Value(Dict{{"id", 12}, {"rid", 4}, {"level", 7}, {"name", "苏柔"}})}));
  advance(0.5);
  ASSERT_TRUE(screen->listPlayer());
  EXPECT_GT(shoot("3-player-slots"), probes() * 9 / 10);
  // The slot that creates a character shows a mark in its middle, not a
  // bare tile: its middle differs from the tile's body beside it.
  {
    VxArray* slots = screen->listPlayer()->children();
    ASSERT_TRUE(slots && slots->count() == 3);
    const CGRect tile = vxtest::worldBox(dynamic_cast<VxNode*>(slots->objectAtIndex(2)));
    const float middleY = tile.origin.y + tile.size.height / 2;
    const vxtest::Rgba middle = atPoint(tile.origin.x + tile.size.width * 0.46f, middleY);
    const vxtest::Rgba body =
        atPoint(tile.origin.x + tile.size.width * 0.12f, middleY + tile.size.height * 0.25f);
    EXPECT_GT(std::abs(middle.r - body.r) + std::abs(middle.g - body.g) + std::abs(middle.b - body.b), 90)
        << "a bare creation tile";
  }
  // The three slots, with their names and levels, lie on the strip, the
  // middle one at its middle, on a wide screen as on the others.
  {
    VxSprite* strip = screen->listPlayer();
    const CGRect onStrip = vxtest::worldBox(strip);
    // The strip lies inside the window's frame, leaving its sides to show.
    const CGRect sides = vxtest::worldBox(screen->bottomBar());
    EXPECT_GT(onStrip.origin.x, sides.origin.x);
    EXPECT_LT(onStrip.origin.x + onStrip.size.width, sides.origin.x + sides.size.width);
    VxArray* slots = strip->children();
    ASSERT_TRUE(slots && slots->count() == 3);
    const CGRect middle = vxtest::worldBox(dynamic_cast<VxNode*>(slots->objectAtIndex(1)));
    EXPECT_NEAR(middle.origin.x + middle.size.width / 2, onStrip.origin.x + onStrip.size.width / 2, 0.5f);
    for (std::uint32_t i = 0; i < slots->count(); ++i) {
      auto* slot = dynamic_cast<VxNode*>(slots->objectAtIndex(i));
      ASSERT_TRUE(slot);
      std::vector<VxNode*> parts{slot};
      if (VxArray* children = slot->children()) {
        for (std::uint32_t c = 0; c < children->count(); ++c)
          parts.push_back(dynamic_cast<VxNode*>(children->objectAtIndex(c)));
      }
      for (VxNode* part : parts) {
        if (!part) continue;
        const CGRect box = vxtest::worldBox(part);
        EXPECT_GE(box.origin.x, onStrip.origin.x) << "slot " << i;
        EXPECT_LE(box.origin.x + box.size.width, onStrip.origin.x + onStrip.size.width) << "slot " << i;
      }
    }
  }

  GameStart::create();
  advance(0.5);
  EXPECT_GT(shoot("4-create"), probes() * 9 / 10);
  screen->doShowInput();
  advance(0.5);
  EXPECT_TRUE(screen->nameInput());
  EXPECT_GT(shoot("5-create-typing"), probes() / 2);
}

// The server page's dots stand on their pill, and the pill stands on the
// bottom bar's gold rule (the bar's top), not across it, and under the
// lowest row of a full page of servers.
TEST_P(GameStartShowcaseTest, ThePageDotsPillStandsOnTheBottomRule) {
  GameStart::show();
  advance(0.5);
  GameStart::list();
  advance(0.5);
  GameStart* screen = GameStart::current();
  ASSERT_TRUE(screen && screen->pageMark() && screen->bottomBar() && screen->scrollLayer());
  const CGRect pill = vxtest::worldBox(screen->pageMark());
  const CGRect bar = vxtest::worldBox(screen->bottomBar());
  EXPECT_GE(pill.origin.y, bar.origin.y + bar.size.height - 0.01f)
      << "the pill from " << pill.origin.y << " across the rule at " << bar.origin.y + bar.size.height;
  VxScrollLayer* pages = screen->scrollLayer();
  ASSERT_TRUE(pages->parent());
  const CGPoint dots = pages->parent()->convertToWorldSpace(pages->pagesIndicatorPosition());
  EXPECT_NEAR(dots.y, pill.origin.y + pill.size.height / 2, 1.0f) << "the dots off their pill";
  EXPECT_NEAR(dots.x, pill.origin.x + pill.size.width / 2, 1.0f) << "the dots off their pill";
  VxNode* page = pages->pages().at(0)->getChildByTag(GameStart::kBackgroundTag);
  ASSERT_TRUE(page && page->children() && page->children()->count() == GameStart::kServersPerPage);
  for (std::uint32_t i = 0; i < page->children()->count(); ++i) {
    const CGRect button = vxtest::worldBox(static_cast<VxNode*>(page->children()->objectAtIndex(i)));
    EXPECT_FALSE(vxtest::overlap(pill, button)) << "server " << i;
  }
}

// On the creation page the chosen role's portrait stands above the name box:
// the box, drawn over it, hid its feet on the phones.
TEST_P(GameStartShowcaseTest, ThePortraitStandsAboveTheNameBox) {
  GameStart::create();
  advance(0.5);
  GameStart* screen = GameStart::current();
  ASSERT_TRUE(screen);
  VxNode* box = screen->layerCreate()->getChildByTag(GameStart::kNameBoxTag);
  VxNode* portrait = screen->portrait();
  ASSERT_TRUE(box);
  ASSERT_TRUE(portrait);
  const CGRect boxArea = vxtest::worldBox(box);
  const CGRect figure = vxtest::worldBox(portrait);
  EXPECT_GE(figure.origin.y, boxArea.origin.y + boxArea.size.height)
      << "the box covers the portrait's lowest " << boxArea.origin.y + boxArea.size.height - figure.origin.y
      << " points";
}

// On the creation page the name field lies over the name box and a long name
// stops short of the dice button, both while it is typed and once it shows
// in the box. The name is cut only where the box has no room for its next
// character, as the label draws it (on a retina phone the label's size
// counts pixels, so its letters are half as many points wide), and every
// name the game allows shows whole.
TEST_P(GameStartShowcaseTest, TheNameStaysInItsBoxClearOfTheDice) {
  GameStart::create();
  advance(0.5);
  GameStart* screen = GameStart::current();
  ASSERT_TRUE(screen);
  VxNode* box = screen->layerCreate()->getChildByTag(GameStart::kNameBoxTag);
  VxNode* dice = screen->diceButton();
  ASSERT_TRUE(box);
  ASSERT_TRUE(dice);
  const float boxLeft = box->convertToWorldSpace(CGPoint{0, 0}).x;
  const float boxRight = box->convertToWorldSpace(CGPoint{box->contentSize().width, 0}).x;
  const float diceLeft = dice->convertToWorldSpace(CGPoint{0, 0}).x;

  screen->doShowInput();
  advance(0.5);
  VxTextField* field = screen->nameInput();
  ASSERT_TRUE(field);
  const CGRect frame = field->frame();  // view points; the page has not moved without a keyboard
  EXPECT_GE(frame.origin.x, boxLeft);
  EXPECT_LE(frame.origin.x + frame.size.width, diceLeft);
  // Inside the box from top to bottom too, and in the frames' parchment, not
  // a white box with a grey border.
  const CGPoint boxTop = box->convertToWorldSpace(CGPoint{0, box->contentSize().height});
  const CGPoint boxBottom = box->convertToWorldSpace(CGPoint{0, 0});
  const float viewHeight = VxDirector::sharedDirector()->winSize().height;
  EXPECT_GE(frame.origin.y, viewHeight - boxTop.y);
  EXPECT_LE(frame.origin.y + frame.size.height, viewHeight - boxBottom.y);
  EXPECT_EQ(field->borderStyle(), VxTextField::BorderStyle::None);
  EXPECT_NE(field->color(), (_vxColor3B{255, 255, 255}));

  // A long name typed in: the field takes what the box can show.
  const std::string longName = "云长风云长风云长风云长风云长风云长风";
  field->setText("");
  typeText(longName);
  const std::string typed = field->text();
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(longName.compare(0, typed.size(), typed), 0) << typed;
  // The field shows all of it: its first characters are not scrolled away.
  ASSERT_TRUE(field->label());
  EXPECT_GE(field->label()->position().x, 0) << "the field scrolled " << typed;
  shoot("6-create-long-name-typing");

  screen->editRoleNameEnd(nullptr);
  advance(0.5);
  VxLabelFX* label = screen->nameLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->string(), typed) << "the name shown is the name typed";

  // Put in at once, bypassing the keys, the name is cut when editing ends.
  screen->doShowInput();
  ASSERT_TRUE(screen->nameInput());
  screen->nameInput()->setText(longName);
  screen->editRoleNameEnd(nullptr);
  advance(0.5);
  const std::string shown = label->string();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(longName.compare(0, shown.size(), shown), 0) << shown;
  EXPECT_LT(shown.size(), longName.size());
  const float labelLeft = label->convertToWorldSpace(CGPoint{0, 0}).x;
  const float labelRight = label->convertToWorldSpace(CGPoint{label->contentSize().width, 0}).x;
  EXPECT_GE(labelLeft, boxLeft);
  EXPECT_LE(labelRight, diceLeft);
  // Every character is as wide as the next: the room left after the name
  // is narrower than one more (give or take the few points the name keeps
  // clear of the dice).
  const float characterWidth = (labelRight - labelLeft) / static_cast<float>(shown.size() / 3);
  const float leftOver = std::min(boxRight, diceLeft) - labelRight;
  EXPECT_LT(leftOver, characterWidth + 6) << "the name " << shown << " is cut with room for "
                                          << leftOver / characterWidth << " characters more";
  shoot("7-create-long-name");

  // The longest names the game allows (15 bytes, within its width rule).
  for (const char* allowed : {"林动天下无", "WWWWW", "iiiiiiiiiiiiiii", "abcd林动天"}) {
    ASSERT_TRUE(GameStart::checkName(allowed).refusal.empty()) << allowed;
    screen->doShowInput();
    ASSERT_TRUE(screen->nameInput());
    screen->nameInput()->setText(allowed);
    screen->editRoleNameEnd(nullptr);
    EXPECT_EQ(label->string(), allowed);
    EXPECT_LE(label->convertToWorldSpace(CGPoint{label->contentSize().width, 0}).x, diceLeft) << allowed;
  }
}

// The title page's standing figures are whole in their pictures, on the
// phones' pictures and the pad's: nothing is drawn on a picture's bottom
// row, where their feet would be cut off.
TEST(GameStartFiguresTest, TheFiguresFeetEndInsideTheirPictures) {
  for (const char* figure : {"p1", "p2"}) {
    for (int frame = 0; frame < 4; ++frame) {
      for (const char* suffix : {"", "-ipad"}) {
        const std::filesystem::path file = vxtest::resourcesDir() / "images/start/start-bg" / figure /
                                           (std::to_string(frame) + suffix + ".png");
        const auto bytes = platform::readFileLimited(file, 1 << 22);
        ASSERT_TRUE(bytes) << file;
        const auto image = platform::decodePng(platform::asView(*bytes));
        ASSERT_TRUE(image) << file;
        const std::size_t bottom = static_cast<std::size_t>(image->height - 1) * image->width * 4;
        int drawn = 0;
        for (int x = 0; x < image->width; ++x) drawn += image->rgba[bottom + x * 4 + 3] != 0;
        EXPECT_EQ(drawn, 0) << file;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, GameStartShowcaseTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
