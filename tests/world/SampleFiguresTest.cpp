// The sample world's heroes and NPCs on a map as a player sees them, their
// frames from the packs the stand-in serves and their rows from its tables,
// on the pad and on the retina phone: their feet touch the point they stand
// on, in their shadow; a guild tag over the name reads on the sand, grass
// and stone of the maps, keeps close over the name and its rim close to its
// letters (a long name's, wrapped in lines, too), on the pad and both phones.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameDB.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "tests/world/RolesFixture.h"
#include "tests/world/SampleFigures.h"
#include "ui/StringSprite.h"
#include "world/AnimationHelper.h"
#include "world/AnimationNPC.h"
#include "world/AnimationRole.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"

namespace {

namespace fs = std::filesystem;

// Heroes 1 (offset 10) and 11 (12); NPCs 101 (10) and 303 (14), each its
// own figure.
const std::vector<int> kHeroes{1, 11};
const std::vector<int> kNpcs{101, 303};

class SampleFiguresTest : public worldtest::RolesFixture {
 protected:
  SampleFiguresTest() {
    bundleResources_ = true;
    ownName_ = "云中君";
  }
  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    platform::Dict heroes, npcs;
    ASSERT_TRUE(worldtest::sampleTableRows("role", kHeroes, heroes));
    ASSERT_TRUE(worldtest::sampleTableRows("npc", kNpcs, npcs));
    ASSERT_TRUE(GameDB::shared()->writeDB(heroes, "role"));
    ASSERT_TRUE(GameDB::shared()->writeDB(npcs, "npc"));
  }
  void TearDown() override {
    GameResourceLoader::purgeShared();
    RolesFixture::TearDown();
  }

  // The sample town on the device with the figures' packs in the store as
  // their downloads leave them; the own player at the start, hidden. Returns
  // his tile.
  CGPoint showTown(Idiom idiom) {
    // The world layer made anew: nothing of the other device's map stays.
    GameLayer::stopAll();
    start(idiom);
    EXPECT_TRUE(vxtest::useSampleStore(
        *hooks_, {{"images/animations/role", {"r1", "r11"}}, {"images/npcs", {"npc_101", "npc_303"}}}));
    RolePlayer* own = showSampleMap("town01", kMapId, 1);
    if (!own) return CGPointZero;
    own->setVisible(false);
    return MapManager::shared()->getPositionToTile(own->position());
  }

  // Steps until the figures' packs are unpacked and their frames shown.
  void waitForFigures() {
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [this] {
          step();
          return AnimationHelper::liveLoads().empty();
        },
        20.0));
    advance(0.25);
  }

  // Another hero, shown on the map at a tile.
  RolePlayer* hero(int roleId, CGPoint tile) {
    Ref<RolePlayer> role = RolePlayer::node();
    role->setPlayer_id(100 + roleId);
    role->setRole_id(roleId);
    role->setName("路人");
    role->setIsShow(true);
    role->setPosition(centre(tile.x, tile.y));
    GameLayer::shared()->content()->addChild(Ref<VxNode>(role), 1);
    role->start();
    return role.get();
  }

  // The screen drawn over `ground` (0..255 a channel).
  void draw(const _vxColor3B& ground) {
    clearScreen(ground.r / 255.0f, ground.g / 255.0f, ground.b / 255.0f, 1);
    scene_->visit();
    readScreen();
  }

  // The rows (pixels from the bottom) where `figure` draws: the screen drawn
  // with and without it, the pixels that change. Empty when it draws nothing.
  std::vector<bool> inkRows(VxNode* figure) {
    const _vxColor3B ground{40, 90, 60};
    figure->setVisible(false);
    draw(ground);
    const std::vector<std::uint8_t> without = pixels_;
    figure->setVisible(true);
    draw(ground);
    const int w = viewWidth_ * scale_;
    const int h = viewHeight_ * scale_;
    std::vector<bool> rows(static_cast<std::size_t>(h), false);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w && !rows[static_cast<std::size_t>(y)]; ++x) {
        const vxtest::Rgba a = vxtest::pixelAt(without, w, x, h - 1 - y);
        const vxtest::Rgba b = at(x, y);
        rows[static_cast<std::size_t>(y)] =
            std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
      }
    }
    return rows;
  }
  // The bottom edge of the lowest row `figure` draws, in window points.
  std::optional<float> feet(VxNode* figure) {
    const std::vector<bool> rows = inkRows(figure);
    const auto lowest = std::find(rows.begin(), rows.end(), true);
    if (lowest == rows.end()) return std::nullopt;
    return static_cast<float>(lowest - rows.begin()) / static_cast<float>(scale_);
  }
};

TEST_F(SampleFiguresTest, HeroesAndNpcsStandWithTheirFeetOnTheirPointInTheirShadow) {
  constexpr float kPoints = 2;
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    RoleManager::stopAll();
    NPCManager::stopAll();
    const CGPoint at = showTown(idiom);
    struct Figure {
      std::string name;
      VxNode* stander;  // the node at the point stood on
      VxNode* figure;   // its animated figure
      VxNode* shadow;
    };
    std::vector<Figure> figures;
    // Around the own player's tile, in view.
    for (std::size_t i = 0; i < kHeroes.size(); ++i) {
      RolePlayer* role = hero(kHeroes[i], CGPoint{at.x - 2 + 4 * static_cast<float>(i), at.y});
      figures.push_back({"hero " + std::to_string(kHeroes[i]), role, nullptr, nullptr});
    }
    for (std::size_t i = 0; i < kNpcs.size(); ++i) {
      const int id = kNpcs[i];
      GameNPC* npc =
          NPCManager::shared()->addNPCById(id, CGPoint{at.x - 2 + 4 * static_cast<float>(i), at.y + 2}, 1);
      ASSERT_NE(npc, nullptr);
      figures.push_back({"npc " + std::to_string(id), npc, nullptr, nullptr});
    }
    waitForFigures();
    for (Figure& f : figures) {
      if (auto* role = dynamic_cast<RolePlayer*>(f.stander)) {
        f.figure = role->viewer();
        f.shadow = role->shadowSpr();
        if (role->nameLabel()) role->nameLabel()->setVisible(false);
      } else if (auto* npc = dynamic_cast<GameNPC*>(f.stander)) {
        f.figure = npc->viewer();
        f.shadow = npc->shadowSpr();
        if (VxNode* name = npc->getChildByTag(GameNPC::kNameTag)) name->setVisible(false);
      }
    }
    // One at a time: the others hidden, so that only its own pixels change.
    for (const Figure& f : figures) {
      SCOPED_TRACE(f.name);
      ASSERT_NE(f.figure, nullptr);
      ASSERT_NE(f.shadow, nullptr);
      ASSERT_EQ(f.figure->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr) << "its frames are shown";
      for (const Figure& other : figures) other.figure->setVisible(&other == &f);
      const float point = f.stander->parent()->convertToWorldSpace(f.stander->position()).y;
      const std::optional<float> lowest = feet(f.figure);
      ASSERT_TRUE(lowest) << "the figure draws nothing";
      EXPECT_NEAR(*lowest, point, kPoints) << "the feet stand off the point stood on";
      const CGRect shadow = vxtest::worldBox(f.shadow);
      EXPECT_GT(*lowest, shadow.origin.y) << "the feet below the shadow";
      EXPECT_LT(*lowest, shadow.origin.y + shadow.size.height) << "the feet over the shadow";
    }
  }
}

// The ground of the sample maps (tools/world-maps): sand, grass, stone.
struct Ground {
  const char* name;
  _vxColor3B colour;
};
constexpr Ground kGrounds[] = {
    {"sand", {214, 196, 140}}, {"grass", {92, 150, 64}}, {"stone", {132, 128, 122}}};

// A player with his guild's name over his own, the figure hidden: only the
// name and the tag draw. Returns the tag.
gameui::StringSprite* guildTag(RolePlayer* role, const std::string& guild = "青龙会") {
  role->setVisible(true);
  role->setAllyName(guild);
  role->showName();
  if (role->viewer()) role->viewer()->setVisible(false);
  if (role->shadowSpr()) role->shadowSpr()->setVisible(false);
  VxNode* name = role->nameLabel();
  if (!name || !name->children()) return nullptr;
  for (std::uint32_t i = 0; i < name->children()->count(); ++i) {
    if (auto* tag = dynamic_cast<gameui::StringSprite*>(name->children()->objectAtIndex(i))) return tag;
  }
  return nullptr;
}

TEST_F(SampleFiguresTest, TheOwnGuildTagReadsOnSandGrassAndStone) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    RoleManager::stopAll();
    showTown(idiom);
    gameui::StringSprite* tag = guildTag(RoleManager::shared()->player());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->colorStr(), "ff7c24") << "the own guild's colour";
    advance(0.1);
    for (const Ground& ground : kGrounds) {
      SCOPED_TRACE(ground.name);
      // The map's pictures hidden: the tag over the ground's colour alone.
      MapManager::shared()->setVisible(false);
      draw(ground.colour);
      const double contrast = strokeContrast(vxtest::worldBox(tag));
      EXPECT_GE(contrast, 4.5) << "the tag's strokes on the ground";
    }
    MapManager::shared()->setVisible(true);
  }
}

// Another player's tag is pale where the own one is orange: its rim makes
// it read all the same.
TEST_F(SampleFiguresTest, AnotherPlayersGuildTagReadsOnSandGrassAndStone) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    RoleManager::stopAll();
    const CGPoint at = showTown(idiom);
    RolePlayer* other = hero(kHeroes[0], CGPoint{at.x + 2, at.y});
    gameui::StringSprite* tag = guildTag(other);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->colorStr(), "fff8e1") << "another guild's colour";
    advance(0.1);
    for (const Ground& ground : kGrounds) {
      SCOPED_TRACE(ground.name);
      MapManager::shared()->setVisible(false);
      draw(ground.colour);
      EXPECT_GE(strokeContrast(vxtest::worldBox(tag)), 4.5) << "the tag's strokes on the ground";
    }
    MapManager::shared()->setVisible(true);
  }
}

TEST_F(SampleFiguresTest, TheGuildTagStandsACoupleOfPointsOverTheName) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    RoleManager::stopAll();
    showTown(idiom);
    RolePlayer* own = RoleManager::shared()->player();
    gameui::StringSprite* tag = guildTag(own);
    ASSERT_NE(tag, nullptr);
    advance(0.1);
    MapManager::shared()->setVisible(false);
    // The rows where the name and the tag draw, inside the name's columns
    // and the tag's: the name's band, a clear gap, the tag's band.
    const std::vector<bool> rows = inkRows(own->nameLabel());
    MapManager::shared()->setVisible(true);
    const float k = static_cast<float>(scale_);
    const CGRect name = vxtest::worldBox(own->nameLabel());
    int y = static_cast<int>(name.origin.y * k);
    while (y < static_cast<int>(rows.size()) && !rows[static_cast<std::size_t>(y)]) ++y;
    while (y < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(y)]) ++y;
    const int nameTop = y;
    while (y < static_cast<int>(rows.size()) && !rows[static_cast<std::size_t>(y)]) ++y;
    ASSERT_LT(y, static_cast<int>(rows.size())) << "no tag over the name";
    const float gap = static_cast<float>(y - nameTop) / k;
    EXPECT_GE(gap, 1.0f) << "the tag touches the name";
    EXPECT_LE(gap, 3.0f) << "the tag floats over the name";
  }
}

// The tag's dark rim keeps close to its letters, and nothing of it, not the
// faintest fringe, reaches the name: a clear point of ground lies between
// them on every device, wherever between the screen's pixels the player
// stands (a walking player stands anywhere). A name long enough to wrap in
// the tag (on a phone, and one longer on the pad too) is rimmed line by
// line: every pixel the tag draws lies within the reach of its letters.
TEST_F(SampleFiguresTest, TheGuildTagsRimKeepsCloseToItsLettersAndClearOfTheName) {
  // How far past its letters the rim may draw, in points: on the pad a
  // point is a pixel, and its faint edge takes one of them.
  struct Device {
    const char* name;
    Idiom idiom;
    bool tall;
    float reach;
  };
  const Device devices[] = {
      {"pad", Idiom::Pad, false, 3},
      {"phone", Idiom::Phone, false, 2},
      {"phone-tall", Idiom::Phone, true, 2},
  };
  // Short; wrapping in two lines on a phone; in two lines on the pad and
  // three on a phone.
  const std::string guilds[] = {"青龙会", "青龙白虎朱雀玄武麒麟凤凰天地",
                                "青龙白虎朱雀玄武麒麟凤凰天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收"};
  for (const Device& device : devices) {
    SCOPED_TRACE(device.name);
    RoleManager::stopAll();
    GameLayer::stopAll();
    start(device.idiom, device.tall);
    // The player's figure and the town's NPCs' as the stand-in serves them.
    ASSERT_TRUE(worldtest::useSampleFigures(
        *hooks_, {{"images/animations/role", {"r1"}},
                  {"images/npcs", {"npc_101", "npc_102", "npc_103", "npc_104", "npc_105", "npc_106"}}}));
    RolePlayer* own = showSampleMap("town01", kMapId, 1);
    ASSERT_NE(own, nullptr);
    waitForFigures();
    for (std::size_t g = 0; g < std::size(guilds); ++g) {
      SCOPED_TRACE(guilds[g]);
      gameui::StringSprite* tag = guildTag(own, guilds[g]);
      ASSERT_NE(tag, nullptr);
      if (g == 2 || (g == 1 && device.idiom == Idiom::Phone)) {
        EXPECT_TRUE(tag->layout().wrapped) << "the long name keeps to one line";
      }
      advance(0.1);
      MapManager::shared()->setVisible(false);
      const CGPoint stand = own->position();
      const float k = static_cast<float>(scale_);
      const int w = viewWidth_ * scale_;
      const int h = viewHeight_ * scale_;
      const int reach = static_cast<int>(device.reach * k);
      for (const float shift : {0.0f, 0.25f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "standing " << shift << " points off the pixels");
        own->setPosition(CGPoint{stand.x + shift, stand.y + shift});
        const CGRect nameBox = vxtest::worldBox(own->nameLabel());
        const CGRect tagBox = vxtest::worldBox(tag);
        const float left = std::min(nameBox.origin.x, tagBox.origin.x);
        const float right =
            std::max(nameBox.origin.x + nameBox.size.width, tagBox.origin.x + tagBox.size.width);
        const int x0 = std::max(0, static_cast<int>((left - 8) * k));
        const int x1 = std::min(w, static_cast<int>((right + 8) * k));
        const int y0 = std::max(0, static_cast<int>((nameBox.origin.y - 8) * k));
        const int y1 = std::min(h, static_cast<int>((tagBox.origin.y + tagBox.size.height + 8) * k));
        // The pixels (rows from the bottom) where the screen differs from
        // the ground at all, and those showing the tag's letters in their
        // own colour; and the rows holding any of them.
        const _vxColor3B ground = kGrounds[0].colour;
        const auto marks = [&](const std::function<bool(const vxtest::Rgba&)>& pick) {
          draw(ground);
          std::vector<bool> marked(static_cast<std::size_t>(w) * h, false);
          for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) marked[static_cast<std::size_t>(y) * w + x] = pick(at(x, y));
          }
          return marked;
        };
        const auto rowsOf = [&](const std::vector<bool>& marked) {
          std::vector<bool> rows(static_cast<std::size_t>(h), false);
          for (int y = 0; y < h; ++y) {
            for (int x = x0; x < x1 && !rows[static_cast<std::size_t>(y)]; ++x) {
              rows[static_cast<std::size_t>(y)] = marked[static_cast<std::size_t>(y) * w + x];
            }
          }
          return rows;
        };
        const auto inked = [&](const vxtest::Rgba& p) {
          return std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 12;
        };
        const auto lettered = [](const vxtest::Rgba& p) {
          return std::abs(p.r - 0xff) + std::abs(p.g - 0x7c) + std::abs(p.b - 0x24) < 40;
        };
        tag->setVisible(false);
        const std::vector<bool> name = rowsOf(marks(inked));
        tag->setVisible(true);
        const std::vector<bool> bothPixels = marks(inked);
        const std::vector<bool> letters = rowsOf(marks(lettered));
        // The tag's letters as its rich text draws them (with their own thin
        // outline), its rim hidden.
        std::vector<VxNode*> rims;
        for (std::uint32_t i = 0; tag->children() && i < tag->children()->count(); ++i) {
          auto* child = dynamic_cast<VxNode*>(tag->children()->objectAtIndex(i));
          if (child && child != tag->textSprite() && child->visible()) rims.push_back(child);
        }
        for (VxNode* rim : rims) rim->setVisible(false);
        const std::vector<bool> letterPixels = marks(inked);
        for (VxNode* rim : rims) rim->setVisible(true);
        const std::vector<bool> both = rowsOf(bothPixels);
        // The overlong names are the test's own: only the world's guild's
        // tag is kept as a picture.
        if (shift == 0 && g == 0) {
          draw(ground);
          const std::filesystem::path shot =
              vxtest::testOutputDir() / "world" / (std::string("guild-tag-") + device.name + ".png");
          vxtest::expectFinishedScreen(scene_.get(), shot);
          writeScreen(shot);
        }
        const auto first = [](const std::vector<bool>& marked, int from) {
          for (int y = from; y < static_cast<int>(marked.size()); ++y) {
            if (marked[static_cast<std::size_t>(y)]) return y;
          }
          return -1;
        };
        const auto last = [](const std::vector<bool>& marked) {
          for (int y = static_cast<int>(marked.size()) - 1; y >= 0; --y) {
            if (marked[static_cast<std::size_t>(y)]) return y;
          }
          return -1;
        };
        const int nameTop = last(name);
        ASSERT_GE(nameTop, 0) << "no name drawn";
        const int lettersBottom = first(letters, nameTop + 1);
        ASSERT_GE(lettersBottom, 0) << "no tag letters over the name";
        // The tag's lowest row: the first drawn over the name's top.
        const int tagBottom = first(both, nameTop + 1);
        const int tagTop = last(both);
        const int lettersTop = last(letters);
        EXPECT_GE(static_cast<float>(tagBottom - nameTop - 1) / k, 1.0f) << "the tag's fringe touches the name";
        EXPECT_LE(static_cast<float>(lettersBottom - tagBottom) / k, device.reach)
            << "the rim reaches far under the letters";
        EXPECT_LE(static_cast<float>(tagTop - lettersTop) / k, device.reach)
            << "the rim reaches far over the letters";
        // Every pixel the tag draws over the name lies within the reach of
        // a pixel its letters draw (counted with a table of sums).
        std::vector<int> sums(static_cast<std::size_t>(w + 1) * (h + 1), 0);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            sums[static_cast<std::size_t>(y + 1) * (w + 1) + x + 1] =
                (letterPixels[static_cast<std::size_t>(y) * w + x] ? 1 : 0) +
                sums[static_cast<std::size_t>(y) * (w + 1) + x + 1] +
                sums[static_cast<std::size_t>(y + 1) * (w + 1) + x] - sums[static_cast<std::size_t>(y) * (w + 1) + x];
          }
        }
        const auto lettersAround = [&](int x, int y) {
          const int ax = std::max(0, x - reach), bx = std::min(w, x + reach + 1);
          const int ay = std::max(0, y - reach), by = std::min(h, y + reach + 1);
          const auto sum = [&](int sx, int sy) { return sums[static_cast<std::size_t>(sy) * (w + 1) + sx]; };
          return sum(bx, by) - sum(ax, by) - sum(bx, ay) + sum(ax, ay);
        };
        int strays = 0;
        int strayX = -1, strayY = -1;
        for (int y = nameTop + 1; y < h; ++y) {
          for (int x = x0; x < x1; ++x) {
            if (bothPixels[static_cast<std::size_t>(y) * w + x] && lettersAround(x, y) == 0) {
              if (strays++ == 0) strayX = x, strayY = y;
            }
          }
        }
        EXPECT_EQ(strays, 0) << "the rim strays from the letters, first at pixel (" << strayX << ", " << strayY
                             << ")";
      }
      own->setPosition(stand);
      MapManager::shared()->setVisible(true);
    }
  }
}

// The town's NPCs as the map places them, their figures and names from the
// sample world, on the pad and both phones: no NPC's name or marker (the
// function sign over the name) runs into another NPC's name, marker or
// figure. The tall phone's picture of the town goes to
// <build>/test-output/layout/<device>/town-npc-names.png.
TEST_F(SampleFiguresTest, TheTownsNpcNamesStandApartOnEveryDevice) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    GameLayer::stopAll();
    RoleManager::stopAll();
    NPCManager::stopAll();
    start(device.idiom, device.tall);
    // Their figures as the stand-in serves them: a name stands over its
    // figure's head.
    ASSERT_TRUE(worldtest::useSampleFigures(
        *hooks_, {{"images/npcs", {"npc_101", "npc_102", "npc_103", "npc_104", "npc_105", "npc_106"}}}));
    RolePlayer* own = showSampleMap("town01", kMapId, 1);
    ASSERT_NE(own, nullptr);
    ASSERT_GE(NPCManager::shared()->npcs().size(), 10u) << "the town's NPCs, placed as the map loads";
    waitForFigures();
    struct Part {
      std::int32_t npc;
      const char* what;
      CGRect box;
    };
    std::vector<Part> parts;
    for (const Ref<GameNPC>& npc : NPCManager::shared()->npcs()) {
      ASSERT_NE(npc->viewer(), nullptr);
      EXPECT_EQ(npc->viewer()->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr)
          << "NPC " << npc->npcId() << " shows its figure";
      VxNode* name = npc->getChildByTag(GameNPC::kNameTag);
      if (name && name->visible()) parts.push_back({npc->npcId(), "name", vxtest::worldBox(name)});
      if (VxNode* marker = npc->funcTips())
        parts.push_back({npc->npcId(), "marker", vxtest::worldBox(marker)});
      parts.push_back({npc->npcId(), "figure", vxtest::unitedWorldBox(npc->viewer(), [](VxNode* at) {
                         auto* sprite = dynamic_cast<VxSprite*>(at);
                         return sprite && sprite->texture() && at->contentSize().width > 0;
                       })});
    }
    ASSERT_GE(std::count_if(parts.begin(), parts.end(),
                            [](const Part& part) { return std::string_view(part.what) == "name"; }),
              10);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const Part& a = parts[i];
        const Part& b = parts[j];
        // Figures may stand close together; their words may not run on.
        if (a.npc == b.npc || (std::string_view(a.what) == "figure" && std::string_view(b.what) == "figure"))
          continue;
        EXPECT_FALSE(vxtest::overlap(a.box, b.box))
            << "the " << a.what << " of NPC " << a.npc << " (" << a.box.origin.x << ", " << a.box.origin.y
            << " size " << a.box.size.width << " x " << a.box.size.height << ") and the " << b.what
            << " of NPC " << b.npc << " (" << b.box.origin.x << ", " << b.box.origin.y << " size "
            << b.box.size.width << " x " << b.box.size.height << ")";
      }
    }
    if (device.tall) {
      clearScreen(0, 0, 0, 1);
      scene_->visit();
      readScreen();
      writeScreen(vxtest::testOutputDir() / "layout" / device.profile / "town-npc-names.png");
    }
  }
}

}  // namespace
