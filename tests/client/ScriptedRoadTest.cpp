// The road a player takes, scripted: from the start screen to the server
// page, a tap on the stand-in's server and its character slots, the creation
// slot, a name typed on the keyboard (through the application's text input,
// as SDL delivers it), the create button, and the town map, where a tap
// walks the player. Nothing but injected touches and typed text drives it.
// The screens are kept as pictures under <build>/test-output/client-road/.

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/ApplicationDelegate.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/VxScrollLayer.h"
#include "ui/VxSimpleButton.h"
#include "ui/VxTextField.h"
#include "world/RoleManager.h"

namespace {

class ScriptedRoadTest : public vxtest::ClientRoadFixture {
 protected:
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  void tapNode(VxNode* node) {
    ASSERT_TRUE(node);
    tap(centreOf(node));
    step();
  }

  // Text as the keyboard sends it: an SDL event through the application to
  // the view, which hands it to the field being edited.
  void type(const char* text) {
    struct ToView : platform::ApplicationDelegate {
      VxGLView* view = nullptr;
      void textInput(const platform::TextInputEvent& event) override { view->textInput(event); }
    } toView;
    toView.view = view_.get();
    platform::Application& app = platform::Application::shared();
    app.setDelegate(&toView);
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    app.inject(event);
    app.poll();
    app.setDelegate(nullptr);
  }

  // Draws the scene as a player sees it once it is still, keeps the
  // picture, and answers how many points of a coarse grid differ from the
  // first one (a blank screen answers 0).
  int shoot(const std::string& name) {
    saveScreen(name);
    const int w = static_cast<int>(width_);
    const int h = static_cast<int>(height_);
    const vxtest::Rgba first = at(8, 8);
    int differing = 0;
    for (int y = 8; y < h; y += 32) {
      for (int x = 8; x < w; x += 32) {
        const vxtest::Rgba p = at(x, y);
        differing += p.r != first.r || p.g != first.g || p.b != first.b;
      }
    }
    return differing;
  }
};

TEST_F(ScriptedRoadTest, FromTheStartScreenToTheMapByTouchesAndTypedText) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  advance(1.0);  // the loading screen's delayed hide
  ASSERT_FALSE(GameLoading::existing());
  GameStart* start = GameStart::current();
  ASSERT_TRUE(start);
  EXPECT_GT(shoot("1-start-screen"), 100);

  // The server page, then the stand-in's first server: its character slots
  // come once the account's list has arrived.
  tapNode(start->menu()->getChildByTag(GameStart::kServerTag));
  ASSERT_TRUE(start->scrollLayer());
  VxNode* page = start->scrollLayer()->pages().at(0).get();
  VxNode* serverMenu = nullptr;
  for (std::uint32_t i = 0; page->children() && i < page->children()->count(); ++i) {
    if (auto* menu = dynamic_cast<VxMenu*>(page->children()->objectAtIndex(i))) serverMenu = menu;
  }
  ASSERT_TRUE(serverMenu && serverMenu->children() && serverMenu->children()->count() > 0);
  tapNode(dynamic_cast<VxNode*>(serverMenu->children()->objectAtIndex(0)));
  ASSERT_TRUE(pumpUntil([start] { return start->listPlayer() && !start->isLoadPlayerList(); }));
  advance(0.5);
  VxSimpleButton* createSlot = nullptr;
  int slots = 0;
  for (std::uint32_t i = 0; i < start->listPlayer()->children()->count(); ++i) {
    if (auto* slot = dynamic_cast<VxSimpleButton*>(start->listPlayer()->children()->objectAtIndex(i))) {
      ++slots;
      if (slot->tag() == 0 && !createSlot) createSlot = slot;
    }
  }
  EXPECT_EQ(slots, 3);
  EXPECT_GT(shoot("2-slot-screen"), 100);

  // The creation slot: the login finds no character and opens creation.
  ASSERT_TRUE(createSlot);
  tapNode(createSlot);
  ASSERT_TRUE(pumpUntil([] { return GameStart::current() && GameStart::current()->layerCreate(); }));
  advance(1.0);  // the loading screen's delayed hide
  ASSERT_FALSE(GameLoading::existing());
  start = GameStart::current();

  // A name typed on the keyboard into the name field, then a tap elsewhere
  // ends the editing.
  tapNode(start->layerCreate()->getChildByTag(GameStart::kNameBoxTag));
  ASSERT_TRUE(start->nameInput()) << "the name box opens the field";
  advance(0.25);
  start->nameInput()->setText("");
  type("云");
  type("中客");
  EXPECT_EQ(start->nameInput()->text(), "云中客");
  tap(CGPoint{10, 10});
  advance(0.25);
  EXPECT_FALSE(start->nameInput());
  EXPECT_GT(shoot("3-creation"), 100);

  // Create: the new character enters the town, drawn around him.
  tapNode(start->menu()->getChildByTag(GameStart::kStartTag));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_EQ(platform::stringValue(platform::get(platform::Value(GameConfigure::shared().getPlayerInfo()), "name")),
            "云中客");
  advance(1.5);
  EXPECT_GT(shoot("4-town"), 100);

  // A tap on an open tile a few steps away walks him there.
  MapManager* map = MapManager::existing();
  RolePlayer* player = RoleManager::shared()->player();
  VxNode* content = GameLayer::shared()->content();
  const CGPoint from = map->getPositionToTile(player->position());
  const CGPoint tile = map->getNearOpenTiledPoint(CGPoint{from.x + 4, from.y + 2}, 1, 30);
  const CGPoint target = map->getTileToPosition(tile);
  tap(CGPoint{target.x + content->position().x, target.y + content->position().y});
  ASSERT_TRUE(pumpUntil([player] { return player->isMoving(); }));
  ASSERT_TRUE(pumpUntil([player] { return !player->isMoving(); }));
  EXPECT_FLOAT_EQ(player->position().x, target.x);
  EXPECT_FLOAT_EQ(player->position().y, target.y);
  EXPECT_GT(shoot("5-town-walked"), 100);
}

}  // namespace
