// The heroes' hot paths.
//
// FormationDragFrame: one frame of the formation grid while a hero is
// dragged over the five open slots of a formation (the bundle's pictures,
// a 960 x 640 stage): the figure moves, the slot under it lights and its
// bonus tip is filled and placed, a slot left goes dark, and the frame is
// drawn. Goals: under 1 ms of the main thread's CPU, under 8 ms a frame.
//
// WeaponWindowOpen: the weapons window put on the stage and drawn once for a
// player with 100 heroes in the party (a card each, the first hero shown).
// Goal: under 30 ms.
// WeaponSwitchHero: the open window shows another hero (menu, labels,
// properties, requirement, runes and skill name rebuilt). Goal: under 3 ms.
//
// Fates*: the fates window's lists, grid, kinds and drag (see below).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/PlayerDataHelper.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/VxTouch.h"
#include "engine/support/VxFileUtils.h"
#include "heroes/Attribute.h"
#include "heroes/GXCardLayer.h"
#include "heroes/GXRCardLayer.h"
#include "heroes/GuanXing.h"
#include "heroes/PhalanxDetail.h"
#include "heroes/PlayerPanel.h"
#include "heroes/RecruitRoleList.h"
#include "heroes/Weapon.h"
#include "heroes/characterEquipment.h"
#include "heroes/fateMerge.h"
#include "heroes/fateRules.h"
#include "heroes/starGazing.h"
#include "items/PackagePanel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct FormationStage : BenchSceneStage {
  fs::path home;
};

FormationStage* formationStage() {
  static FormationStage* made = [] {
    auto* s = new FormationStage{};
    s->home = benchScratchHome();
    if (s->home.empty() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene))
      return s;
    GameDB& db = *GameDB::shared();
    db.writeDB(platform::Dict{{"1", platform::Dict{{"id", 1}, {"name", "一字阵"}, {"info", "攻守平衡|第二行"}, {"eye", 8}}}},
               "position");
    platform::Dict row{{"level", 1}};
    for (int slot = 1; slot <= 15; ++slot) row["s" + std::to_string(slot)] = "";
    row["s2"] = "STR:12|HIT:1.5";
    row["s5"] = "DEF:5|SPD_P:2|SPD_P:3";
    row["s7"] = "HP:30|ATK:8";
    row["s8"] = "HP:5|CRI:2|MIS:1.5|BOK:2";
    row["s10"] = "ATK:10";
    db.writeDB(platform::Dict{{"1", row}}, "pos_level_1");
    platform::Dict formation{{"id", 5}, {"posId", 1}, {"level", 1}};
    for (int slot = 1; slot <= 15; ++slot) formation["s" + std::to_string(slot)] = 0;
    formation["s8"] = 11;
    GameConfigure::shared().initPlayerData(platform::Dict{
        {"player", platform::Dict{{"id", 7}, {"rid", 11}, {"level", 30}, {"posId", 5}}},
        {"roles", platform::List{platform::Dict{{"id", 1}, {"rid", 11}, {"status", 1}}}},
        {"position", platform::List{formation}}});
    return s;
  }();
  return made->scene ? made : nullptr;
}

void BM_FormationDragFrame(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  Ref<PhalanxDetail> grid = PhalanxDetail::node();
  grid->setPosition(CGPoint{200, 120});
  s->scene->addChild(grid);
  grid->setPhalanxId(1);
  grid->updateDetailByPhalanxLevel(GameDB::shared()->getPositionLevelInfo(1, 1), 1);
  std::vector<CGPoint> points;
  for (const Ref<PhalanxIcon>& icon : grid->phalanxIconArray()) {
    if (icon->tag() > 0) points.push_back(CGPoint{icon->position().x, icon->position().y + 20});
  }
  if (points.size() != 5) {
    state.SkipWithError("the formation did not open five slots");
    return;
  }
  grid->initSelectedRoleWithRoleId(11, points[0]);
  std::size_t next = 0;
  for (auto _ : state) {
    // A slot and the way to the next one, so that both lighting and leaving
    // happen.
    grid->moveDraggedTo(points[next % points.size()]);
    grid->moveDraggedTo(CGPoint{points[next % points.size()].x + 1, points[next % points.size()].y});
    ++next;
    drawFrame(s->scene.get());
  }
  grid->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_FormationDragFrame)->Unit(benchmark::kMicrosecond);

// The weapon tables and a player with 100 party heroes of roles 1001-1100,
// each carrying one of two weapons at levels 0-12; the formation stays as
// the formation benchmark set it.
void weaponBenchPlayer() {
  GameDB& db = *GameDB::shared();
  platform::Dict roles, arms{{"1", platform::Dict{{"id", 1}, {"name", "青锋剑"}, {"sk1", 201}, {"sk2", 202}}},
                             {"2", platform::Dict{{"id", 2}, {"name", "穿云弓"}, {"sk1", 202}, {"sk2", 201}}}};
  platform::List heroes{platform::Dict{{"id", 1}, {"rid", 11}, {"status", 1}, {"armLevel", 6}, {"sk", 201}}};
  roles["11"] = platform::Dict{{"id", 11}, {"name", "主角"}, {"armId", 1}, {"quality", 3}, {"sk2", 100}};
  for (int k = 1; k < 100; ++k) {
    const int rid = 1000 + k;
    roles[std::to_string(rid)] =
        platform::Dict{{"id", rid}, {"name", "英雄"}, {"armId", 1 + k % 2}, {"quality", k % 6}, {"sk2", 100}};
    heroes.push_back(platform::Dict{{"id", 1 + k}, {"rid", rid}, {"status", 1}, {"armLevel", k % 13}, {"sk", 201}});
  }
  db.writeDB(roles, "role");
  db.writeDB(arms, "arm");
  db.writeDB(platform::Dict{{"100", platform::Dict{{"id", 100}, {"name", "固守"}, {"info", "守住阵脚"}}},
                            {"201", platform::Dict{{"id", 201}, {"name", "疾风"}, {"info", "快如疾风"}}},
                            {"202", platform::Dict{{"id", 202}, {"name", "烈火"}, {"info", "烈火燎原"}}}},
             "skill");
  platform::Dict exp;
  for (int level = 1; level <= 13; ++level) {
    exp[std::to_string(level)] = platform::Dict{{"level", level}, {"exp", 100 * level * level}, {"limit", 5 * level}};
  }
  db.writeDB(exp, "arm_exp");
  for (int arm = 1; arm <= 2; ++arm) {
    platform::Dict levels;
    for (int level = 0; level <= 12; ++level) {
      levels[std::to_string(level)] = platform::Dict{
          {"level", level}, {"ATK", 10 * level}, {"HIT", level}, {"hurt_p", 2 * level}, {"addHp", 5 * level}};
    }
    db.writeDB(levels, "arm_level_" + std::to_string(arm));
  }
  platform::Dict formation{{"id", 5}, {"posId", 1}, {"level", 1}};
  for (int slot = 1; slot <= 15; ++slot) formation["s" + std::to_string(slot)] = 0;
  formation["s8"] = 11;
  GameConfigure::shared().initPlayerData(platform::Dict{
      {"player", platform::Dict{{"id", 7}, {"rid", 11}, {"level", 30}, {"posId", 5}, {"train", 5000}}},
      {"roles", heroes},
      {"position", platform::List{formation}}});
}

void BM_WeaponWindowOpen(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  weaponBenchPlayer();
  for (auto _ : state) {
    Ref<Weapon> window = Weapon::node();
    window->setWindowType(Weapon::kWindowType);
    s->scene->addChild(window, 10);
    drawFrame(s->scene.get());
    state.PauseTiming();
    window->removeFromParentAndCleanup(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WeaponWindowOpen)->Unit(benchmark::kMillisecond);

void BM_WeaponSwitchHero(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  weaponBenchPlayer();
  Ref<Weapon> window = Weapon::node();
  window->setWindowType(Weapon::kWindowType);
  s->scene->addChild(window, 10);
  int k = 0;
  for (auto _ : state) {
    // Heroes of both weapons and all levels in turn.
    window->updatePanel(1000 + 1 + k % 99);
    ++k;
  }
  window->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_WeaponSwitchHero)->Unit(benchmark::kMicrosecond);

// ---- The fates window.

// Fates*: a player owning 1,000 fates of 60 kinds (36 worn, by six
// heroes), each kind raising one or two of the 24 attributes, on the
// 960 x 640 stage.
// FatesSnapshot: what a list build reads, taken on the main thread. Goal:
// under 0.3 ms.
// FatesBuildLists: both lists built from it (the part that runs on the
// window's queue). Goal: under 1 ms.
// FatesGrid120: the window's grid made anew for 120 unworn fates (ten
// pages) and its first frame drawn. Goal: under 16 ms.
// FatesKindMasks1000: the kind masks of a grid of 1,000 fates, each read
// once (what a walk over the grid's fates compares). Goal, with the walk of
// isOwnOutExpFate over them: under 2 ms.
// FatesDragFrame: one frame of a fate dragged over a grid of 20 pages: the
// touch moves, the icon follows, the scene is visited (the main thread's
// CPU; the GL's finish is reported as finish_ms). Goal: under 1 ms.
void fatesBenchPlayer(int fates, int wornEvery) {
  GameDB& db = *GameDB::shared();
  const char* columns[] = {"STR", "DEX", "VIT", "INT", "HP",  "MP",     "ATK",   "STK",
                           "DEF", "SPD", "MPS", "MPT", "HIT", "MIS",    "BOK",   "COT",
                           "CRI", "CPR", "PEN", "TUF", "COB", "hurt_p", "addHp", "addHp_p"};
  platform::Dict rows, roles;
  for (int kind = 0; kind < 60; ++kind) {
    const int fid = 100 + kind;
    rows[std::to_string(fid)] = platform::Dict{{"id", fid}, {"quality", kind % 6}, {"name", "命格"}};
    platform::Dict levels;
    for (int level = 1; level <= 10; ++level) {
      platform::Dict row{{"level", level}, {"exp", 100 * (level - 1) * level}};
      row[columns[kind % 24]] = 3 * level;
      if (kind % 3 == 0) row[columns[(kind + 5) % 24]] = level;
      levels[std::to_string(level)] = row;
    }
    db.writeDB(levels, "fate_level_" + std::to_string(fid));
  }
  db.writeDB(rows, "fate");
  platform::List heroes, owned;
  for (int k = 0; k < 6; ++k) {
    roles[std::to_string(11 + k)] =
        platform::Dict{{"id", 11 + k}, {"name", "英雄"}, {"armId", 0}, {"sk2", 0}};
    heroes.push_back(platform::Dict{{"id", 1 + k}, {"rid", 11 + k}, {"status", 1}});
  }
  db.writeDB(roles, "role");
  int worn = 0;
  for (int k = 0; k < fates; ++k) {
    const bool used = wornEvery > 0 && k % wornEvery == 0 && worn < 36;
    platform::Dict fate{{"id", 50000 + k},       {"fid", 100 + (k * 7) % 60}, {"level", 1 + k % 10},
                        {"exp", (k * 13) % 900}, {"used", used ? 1 : 0},      {"isTrade", 1}};
    if (used) {
      heroes[static_cast<std::size_t>(worn / 6)].as_object()["fate" + std::to_string(1 + worn % 6)] =
          50000 + k;
      ++worn;
    }
    owned.push_back(fate);
  }
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7}, {"rid", 11}, {"level", 60}}},
                     {"roles", heroes},
                     {"ilist", platform::Dict{{"equip", platform::List()},
                                              {"item", platform::List()},
                                              {"fate", owned},
                                              {"car", platform::List()},
                                              {"gem", platform::List()}}}});
  GameConfigure::StaticRows staticRows = GameConfigure::defaultStaticRows();
  staticRows.setting = [](std::string_view key) {
    return key == "fateLevels" ? platform::Value("1|1|1|1|1|1") : platform::Value();
  };
  GameConfigure::shared().setStaticRows(staticRows);
}

void BM_FatesSnapshot(benchmark::State& state) {
  if (!readyOrSkip(state, formationStage()->headless.gl)) return;
  fatesBenchPlayer(1000, 4);
  for (auto _ : state) {
    fates::FateListSnapshot snapshot = GuanXing::takeFateSnapshot();
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_FatesSnapshot)->Unit(benchmark::kMicrosecond);

void BM_FatesBuildLists(benchmark::State& state) {
  if (!readyOrSkip(state, formationStage()->headless.gl)) return;
  fatesBenchPlayer(1000, 4);
  const fates::FateListSnapshot snapshot = GuanXing::takeFateSnapshot();
  std::size_t unworn = 0;
  for (auto _ : state) {
    fates::FateLists lists = fates::buildFateLists(snapshot);
    unworn = lists.unused.size();
    benchmark::DoNotOptimize(lists);
  }
  state.counters["unworn"] = static_cast<double>(unworn);
}
BENCHMARK(BM_FatesBuildLists)->Unit(benchmark::kMicrosecond);

// The fates window on the stage with its lists applied.
Ref<GuanXing> fatesBenchWindow(FormationStage* s) {
  Ref<GuanXing> window = GuanXing::create();
  window->setWindowType(GuanXing::kWindowType);
  s->scene->addChild(window, 10);
  window->loadFateList();
  platform::RunLoop::main().runUntil([&] { return !window->unUsedFateArray().empty(); }, 10.0);
  return window;
}

void BM_FatesGrid120(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  fatesBenchPlayer(120, 0);
  Ref<GuanXing> window = fatesBenchWindow(s);
  const platform::List cards = window->unUsedFateArray();
  for (auto _ : state) {
    window->updateFatePackage(&cards);
    drawFrame(s->scene.get());
  }
  window->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_FatesGrid120)->Unit(benchmark::kMillisecond);

void BM_FatesKindMasks1000(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  fatesBenchPlayer(1000, 0);
  Ref<GuanXing> window = fatesBenchWindow(s);
  window->getFateLevels();
  for (auto _ : state) {
    std::vector<fates::FateKindMask> masks = window->gridKindMasks();
    benchmark::DoNotOptimize(masks);
    benchmark::DoNotOptimize(window->isOwnOutExpFate());
  }
  window->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_FatesKindMasks1000)->Unit(benchmark::kMicrosecond);

void BM_FatesDragFrame(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  fatesBenchPlayer(240, 0);
  Ref<GuanXing> window = fatesBenchWindow(s);
  GXCardLayer* grid = window->grid();
  if (!grid || grid->getPagesCount() != 20) {
    state.SkipWithError("the grid does not hold 20 pages");
    return;
  }
  // A touch down on the ring's centre (no part claims it), then a fate of
  // the grid lifted under it.
  const CGPoint centre = window->convertToWorldSpace(window->heroPoint());
  const CGSize view = VxDirector::sharedDirector()->winSize();
  platform::Touch record;
  record.id = 1;
  record.phase = platform::TouchPhase::Began;
  record.location = record.previousLocation = {centre.x, view.height - centre.y};
  Ref<VxTouch> touch = make<VxTouch>(record);
  window->vxTouchBegan(touch.get(), nullptr);
  window->setIsTouchGXItem(true);
  window->changeTouchGXCard(grid->getLayerItemArray().front(), touch.get());
  double finishSeconds = 0;
  int k = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    record.phase = platform::TouchPhase::Moved;
    record.location = {centre.x + static_cast<float>(k % 200),
                       view.height - centre.y - static_cast<float>(k % 50)};
    // The same finger (id 1) at its new place.
    Ref<VxTouch> moved = make<VxTouch>(record);
    window->vxTouchMoved(moved.get(), nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    s->scene->visit();
    const auto visited = std::chrono::steady_clock::now();
    glFinish();
    finishSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - visited).count();
    state.SetIterationTime(std::chrono::duration<double>(visited - start).count());
    ++k;
  }
  state.counters["finish_ms"] = benchmark::Counter(finishSeconds * 1000, benchmark::Counter::kAvgIterations);
  window->changeTouchGXCard(nullptr);
  window->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_FatesDragFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- The hero panel.

// HeroPanelOpenFirstFrame: the hero panel (window 2) put on the 960 x 640
// stage for a player with seven heroes in the team, each wearing six
// pieces, and 500 bag entries (300 free pieces of 60 kinds, 150 item stacks,
// 50 fates), until its first frame with the tabs and the first hero is
// drawn: the hero data loaded and its part lists sorted, the tabs, figure,
// captions, slots and the bag's first page made. Goal: under 30 ms.
// HeroPanelSwitchHero: the open panel shows another hero (figure, fate and
// weapon lines, captions, attributes, power or send-out, six slots with
// their advice). Goal: under 3 ms.
void heroPanelBenchPlayer() {
  GameDB& db = *GameDB::shared();
  platform::Dict roles, equip, sets, items, fates;
  platform::List heroes, pieces, stacks, souls;
  for (int sid = 1; sid <= 10; ++sid) {
    sets[std::to_string(sid)] =
        platform::Dict{{"id", sid}, {"quality", sid % 6}, {"lv", 10 * (sid % 4)}, {"cond", 0}};
  }
  for (int kind = 0; kind < 60; ++kind) {
    const int eid = 5000 + kind;
    equip[std::to_string(eid)] =
        platform::Dict{{"id", eid},      {"part", 1 + kind % 6}, {"sid", 1 + kind % 10}, {"limit", 1},
                       {"name", "装备"}, {"ATK", 5 + kind},      {"HP", 20 + kind}};
  }
  for (int kind = 0; kind < 20; ++kind) {
    const int iid = 700 + kind;
    items[std::to_string(iid)] = platform::Dict{
        {"id", iid}, {"type", 1 + kind % 5}, {"quality", kind % 6}, {"stack", 10}, {"name", "材料"}};
  }
  for (int fid = 1; fid <= 10; ++fid) {
    fates[std::to_string(fid)] = platform::Dict{{"id", fid}, {"quality", fid % 6}, {"name", "命魂"}};
  }
  int next = 30000;
  for (int h = 0; h < 7; ++h) {
    const int rid = h == 0 ? 1 : 1000 + h;
    roles[std::to_string(rid)] = platform::Dict{{"id", rid},  {"name", "英雄"}, {"armId", 0},
                                                {"sk2", 100}, {"job", "武将"},  {"office", "先锋"}};
    platform::Dict hero{{"id", 1 + h}, {"rid", rid}, {"status", 1}, {"armLevel", 0}};
    for (int part = 1; part <= 6; ++part) {
      const int id = next++;
      pieces.push_back(platform::Dict{
          {"id", id}, {"eid", 5000 + part - 1 + 6 * h}, {"level", h}, {"used", 1}, {"isTrade", 1}});
      hero["eq" + std::to_string(part)] = id;
    }
    heroes.push_back(hero);
  }
  for (int k = 0; k < 300; ++k) {
    pieces.push_back(platform::Dict{
        {"id", next++}, {"eid", 5000 + (k * 7) % 60}, {"level", k % 13}, {"used", 0}, {"isTrade", 1}});
  }
  for (int k = 0; k < 150; ++k) {
    stacks.push_back(
        platform::Dict{{"id", 40000 + k}, {"iid", 700 + k % 20}, {"count", 1 + k % 10}, {"isTrade", 1}});
  }
  for (int k = 0; k < 50; ++k) {
    souls.push_back(platform::Dict{
        {"id", 50000 + k}, {"fid", 1 + k % 10}, {"level", 1}, {"exp", 0}, {"used", 0}, {"isTrade", 1}});
  }
  db.writeDB(roles, "role");
  db.writeDB(equip, "equip");
  db.writeDB(sets, "eq_set");
  db.writeDB(items, "item");
  db.writeDB(fates, "fate");
  db.writeDB(platform::Dict{{"100", platform::Dict{{"id", 100}, {"name", "固守"}, {"info", "守住阵脚"}}}},
             "skill");
  platform::Dict formation{{"id", 5}, {"posId", 1}, {"level", 1}};
  for (int slot = 1; slot <= 15; ++slot) formation["s" + std::to_string(slot)] = 0;
  formation["s8"] = 1;
  GameConfigure::shared().initPlayerData(platform::Dict{
      {"player",
       platform::Dict{{"id", 7}, {"rid", 1}, {"level", 30}, {"posId", 5}, {"vip", 10}, {"name", "林动"}}},
      {"roles", heroes},
      {"position", platform::List{formation}},
      {"ilist", platform::Dict{{"equip", pieces},
                               {"item", stacks},
                               {"fate", souls},
                               {"car", platform::List()},
                               {"gem", platform::List()}}}});
}

// Turns the main loop and draws frames until the panel shows its first hero.
bool heroPanelFirstFrame(FormationStage* s, PlayerPanel* panel) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    platform::RunLoop::main().runOnce();
    VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    drawFrame(s->scene.get());
    if (panel->roleId() != 0) return true;
  }
  return false;
}

void BM_HeroPanelOpenFirstFrame(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  heroPanelBenchPlayer();
  for (auto _ : state) {
    Ref<PlayerPanel> panel = PlayerPanel::node();
    panel->setWindowType(PlayerPanel::kWindowType);
    s->scene->addChild(panel, 11, PlayerPanel::kWindowType);
    if (!heroPanelFirstFrame(s, panel.get())) {
      state.SkipWithError("the hero panel showed no hero");
      break;
    }
    state.PauseTiming();
    // The power pass the opening started ends before the panel goes.
    platform::RunLoop::main().runUntil(
        [] {
          PlayerDataHelper* h = PlayerDataHelper::shared();
          return !h || !h->isChecking();
        },
        10.0);
    panel->removeFromParentAndCleanup(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeroPanelOpenFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeroPanelSwitchHero(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  heroPanelBenchPlayer();
  Ref<PlayerPanel> panel = PlayerPanel::node();
  panel->setWindowType(PlayerPanel::kWindowType);
  s->scene->addChild(panel, 11, PlayerPanel::kWindowType);
  if (!heroPanelFirstFrame(s, panel.get())) {
    state.SkipWithError("the hero panel showed no hero");
    return;
  }
  platform::RunLoop::main().runUntil(
      [] {
        PlayerDataHelper* h = PlayerDataHelper::shared();
        return h && !h->isChecking();
      },
      10.0);
  const std::vector<std::int32_t> tabs = panel->tabRoles();
  std::size_t k = 0;
  for (auto _ : state) {
    panel->activationTab(tabs[++k % tabs.size()]);
  }
  state.counters["tabs"] = static_cast<double>(tabs.size());
  panel->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_HeroPanelSwitchHero)->Unit(benchmark::kMicrosecond);

// ---- The older bag window.

// OlderBag*: the older bag window's equipment tab for a player owning 1,000
// cards' worth of it (800 unworn pieces of 60 kinds over 10 sets and 200
// fragment stacks), on a 960 x 640 stage.
// OlderBagSnapshot: the player state copied on the main thread. Goal: under
// 0.5 ms.
// OlderBagBuildAndSort: the tab's 1,000 card dictionaries built and sorted
// from it (the part that runs on the panel's queue). Goal: under 3 ms.
// OlderBagApply: the main-queue step, the grid of 63 pages filled with them
// (the previous fill emptied first). Goal: under 8 ms. The frame drawn after
// it is reported as frame_ms.
void olderBagPlayer() {
  GameDB& db = *GameDB::shared();
  platform::Dict equip, sets, items;
  for (int sid = 1; sid <= 10; ++sid) {
    sets[std::to_string(sid)] = platform::Dict{{"id", sid}, {"quality", sid % 6}, {"lv", 10 * (sid % 4)}};
  }
  for (int kind = 0; kind < 60; ++kind) {
    const int eid = 5000 + kind;
    equip[std::to_string(eid)] = platform::Dict{
        {"id", eid}, {"part", 1 + kind % 6}, {"sid", 1 + kind % 10}, {"limit", 10 * (kind % 5)}, {"name", "装备"}};
  }
  for (int kind = 0; kind < 20; ++kind) {
    const int iid = 700 + kind;
    items[std::to_string(iid)] =
        platform::Dict{{"id", iid}, {"type", 3}, {"quality", kind % 6}, {"stack", 10}, {"name", "碎片"}};
  }
  db.writeDB(equip, "equip");
  db.writeDB(sets, "eq_set");
  db.writeDB(items, "item");
  platform::List pieces, stacks;
  for (int k = 0; k < 800; ++k) {
    pieces.push_back(platform::Dict{
        {"id", 30000 + k}, {"eid", 5000 + (k * 7) % 60}, {"level", k % 13}, {"used", 0}, {"isTrade", 1}});
  }
  for (int k = 0; k < 200; ++k) {
    stacks.push_back(platform::Dict{{"id", 40000 + k}, {"iid", 700 + k % 20}, {"count", 1 + k % 10}, {"isTrade", 1}});
  }
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7}, {"rid", 11}, {"level", 30}}},
                     {"ilist", platform::Dict{{"equip", pieces},
                                              {"item", stacks},
                                              {"fate", platform::List()},
                                              {"car", platform::List()},
                                              {"gem", platform::List()}}}});
}

void BM_OlderBagSnapshot(benchmark::State& state) {
  if (!readyOrSkip(state, formationStage()->headless.gl)) return;
  olderBagPlayer();
  for (auto _ : state) {
    PackagePanel::Snapshot snapshot = PackagePanel::takeSnapshot();
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_OlderBagSnapshot)->Unit(benchmark::kMicrosecond);

void BM_OlderBagBuildAndSort(benchmark::State& state) {
  if (!readyOrSkip(state, formationStage()->headless.gl)) return;
  olderBagPlayer();
  const PackagePanel::Snapshot snapshot = PackagePanel::takeSnapshot();
  std::size_t cards = 0;
  for (auto _ : state) {
    platform::List list = PackagePanel::getArrayWithType(snapshot, PackagePanel::kTypeEquipment, -1);
    cards = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_OlderBagBuildAndSort)->Unit(benchmark::kMicrosecond);

void BM_OlderBagApply(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s->headless.gl)) return;
  olderBagPlayer();
  Ref<PackagePanel> panel = PackagePanel::node();
  s->scene->addChild(panel, 10);
  // The panel's own first rebuild lands first.
  platform::RunLoop::main().runUntil([] { return !PackagePanel::isSortingObjects(); }, 10.0);
  const platform::List cards =
      PackagePanel::getArrayWithType(PackagePanel::takeSnapshot(), PackagePanel::kTypeEquipment, -1);
  // The step's time is the fill on the main thread; the frame that follows
  // (the nearby pages' cards making their pictures, drawn by the software
  // rasteriser) is reported beside it.
  double frameSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    panel->showCards(cards);
    const auto filled = std::chrono::steady_clock::now();
    drawFrame(s->scene.get());
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - filled).count();
    state.SetIterationTime(std::chrono::duration<double>(filled - start).count());
  }
  state.counters["frame_ms"] = benchmark::Counter(frameSeconds * 1000, benchmark::Counter::kAvgIterations);
  panel->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_OlderBagApply)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The older character panel: its equipment re-sort.

// CharactersEquipmentResort: the older character panel's re-sort of a player
// owning 1,000 pieces (60 kinds over the six parts, 10 sets, a quarter worn):
// the snapshot taken on the main thread and the six lists built and sorted
// from it (the part that runs on the panel's queue). Goal: under 2 ms.
void charactersResortPlayer() {
  GameDB& db = *GameDB::shared();
  platform::Dict equip, sets;
  for (int sid = 1; sid <= 10; ++sid) {
    sets[std::to_string(sid)] = platform::Dict{{"id", sid}, {"quality", sid % 6}, {"lv", 10 * (sid % 4)}};
  }
  for (int kind = 0; kind < 60; ++kind) {
    const int eid = 5000 + kind;
    equip[std::to_string(eid)] = platform::Dict{{"id", eid},
                                                {"part", 1 + kind % 6},
                                                {"sid", 1 + kind % 10},
                                                {"limit", 10 * (kind % 5)},
                                                {"name", "装备"}};
  }
  db.writeDB(equip, "equip");
  db.writeDB(sets, "eq_set");
  platform::List pieces;
  for (int k = 0; k < 1000; ++k) {
    pieces.push_back(platform::Dict{
        {"id", 20000 + k}, {"eid", 5000 + (k * 7) % 60}, {"level", k % 13}, {"used", k % 4 == 0 ? 1 : 0}});
  }
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7}, {"rid", 11}, {"level", 30}}},
                     {"ilist", platform::Dict{{"equip", pieces},
                                              {"item", platform::List()},
                                              {"fate", platform::List()},
                                              {"car", platform::List()},
                                              {"gem", platform::List()}}}});
}

void BM_CharactersEquipmentResort(benchmark::State& state) {
  if (!readyOrSkip(state, formationStage()->headless.gl)) return;
  charactersResortPlayer();
  for (auto _ : state) {
    characterequipment::SortedEquipLists lists = characterequipment::makeSortEqList(
        characterequipment::takeEquipmentSnapshot(GameConfigure::shared()));
    benchmark::DoNotOptimize(lists);
  }
}
BENCHMARK(BM_CharactersEquipmentResort)->Unit(benchmark::kMicrosecond);

// ---- The older character panel: the attribute sheet.

// AttributeShow: the attribute sheet rebuilt for another hero: its twenty
// labels removed and made again with new texts (the whole numbers and the
// percentages of the values), on the 960 x 640 stage. Goal: under 2 ms.
void BM_AttributeShow(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  BaseAttribute values;
  for (std::size_t field = 0; field < BaseAttribute::kCount; ++field) values[field] = 10.5f * (field + 1);
  Ref<Attribute> sheet = Attribute::create(values);
  s->scene->addChild(sheet, 10);
  int k = 0;
  for (auto _ : state) {
    // Values that change every time, so that every label renders anew.
    values.STR = static_cast<float>(k);
    values.HP = 1000.0f + static_cast<float>(k);
    values.HIT = 0.5f * static_cast<float>(k % 200);
    sheet->showAttribute(values);
    ++k;
  }
  sheet->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_AttributeShow)->Unit(benchmark::kMicrosecond);

// ---- The fates window: merge all's overflow check.

// MergeAllOverflowCheck: whether merging all unworn fates would overflow,
// over a grid of 1,000 fates of 20 static ids in four kinds, every one of
// quality 2 and no sum reaching a maximum (the whole walk): each cell's
// kind mask made once from its level row (24 attribute columns), then the
// check. Goal: under 2 ms.
void BM_MergeAllOverflowCheck(benchmark::State& state) {
  const std::vector<std::string> columns{"STR", "DEX", "VIT", "INT", "HP",  "MP",     "ATK",   "STK",
                                         "DEF", "SPD", "MPS", "MPR", "HIT", "MIS",    "BOK",   "COT",
                                         "CRI", "CPR", "PEN", "TUF", "COB", "HURT_P", "ADDHP", "ADDHP_P"};
  std::vector<platform::Value> rows;
  for (int fid = 0; fid < 20; ++fid) {
    platform::Dict row{{"level", 1}, {"exp", 0}};
    for (std::size_t c = 0; c < columns.size(); ++c)
      row[columns[c]] = c % 4 == static_cast<std::size_t>(fid % 4) ? 5 : 0;
    rows.emplace_back(std::move(row));
  }
  for (auto _ : state) {
    std::vector<fates::MergeAllCell> cells(1000);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      fates::MergeAllCell& cell = cells[k];
      cell.holdsFate = true;
      cell.fid = static_cast<std::int32_t>(k % 20);
      cell.exp = 0;
      cell.quality = 2;
      cell.kind = fates::fateKindMask(rows[k % 20], columns);
    }
    const bool overflows =
        fates::mergeAllOverflows(cells, [](std::int32_t) -> std::int64_t { return 1000000; });
    benchmark::DoNotOptimize(overflows);
  }
}
BENCHMARK(BM_MergeAllOverflowCheck)->Unit(benchmark::kMicrosecond);
// ---- The star-gazing room's strip of waiting results.

// A strip in a room-sized node on the 960 x 640 stage, its start where the
// room puts it, the fate table of three fates; `cards` fate records of as
// many wait entries, each of the three fates in turn, every third with a
// count of 2 and every fifth tradeable.
struct StarStrip {
  Ref<VxNode> room;
  Ref<GXRCardLayer> strip;
  platform::List records;
};

StarStrip starStrip(FormationStage* s, int cards) {
  GameDB::shared()->writeDB(
      platform::Dict{{"1", platform::Dict{{"id", 1}, {"name", "天机"}, {"quality", 1}}},
                     {"21", platform::Dict{{"id", 21}, {"name", "破军"}, {"quality", 2}}},
                     {"31", platform::Dict{{"id", 31}, {"name", "贪狼"}, {"quality", 3}}}},
      "fate");
  stargazing::stage().stripStart = CGPoint{145, 72.5f};
  stargazing::stage().fates = GameDB::shared()->readDB("fate");
  StarStrip made{VxNode::node(), GXRCardLayer::node(), {}};
  s->scene->addChild(made.room);
  made.room->addChild(made.strip);
  const int fates[] = {1, 21, 31};
  for (int i = 0; i < cards; ++i) {
    made.records.push_back(platform::Dict{{"type", 2},
                                          {"id", i + 1},
                                          {"bid", fates[i % 3]},
                                          {"count", i % 3 == 0 ? 2 : 1},
                                          {"isTrade", i % 5 == 0 ? 1 : 0}});
  }
  return made;
}

// StarStripFill: the strip emptied and filled anew from 300 wait records
// (the room's reload), the cards made and sent to their slots. Goal: under
// 5 ms. StarStripFillFirstFrame: the same and the first frame drawn, which
// renders the names of the cards whose slots lie in the window and draws
// all 300 cards leaving the strip start.
void starStripFill(benchmark::State& state, bool draw) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  StarStrip star = starStrip(s, 300);
  for (auto _ : state) {
    star.strip->removeAllItem();
    star.strip->updateItemWithDictArr(star.records);
    if (draw) drawFrame(s->scene.get());
  }
  if (star.strip->getCardsCount() != 300) state.SkipWithError("the strip did not take 300 cards");
  star.room->removeFromParentAndCleanup(true);
  stargazing::stage() = {};
}
void BM_StarStripFill(benchmark::State& state) { starStripFill(state, false); }
BENCHMARK(BM_StarStripFill)->Unit(benchmark::kMicrosecond);
void BM_StarStripFillFirstFrame(benchmark::State& state) { starStripFill(state, true); }
BENCHMARK(BM_StarStripFillFirstFrame)->Unit(benchmark::kMicrosecond);

// StarStripDragFrame: one frame of a finger dragging a strip of 200 cards
// (the strip follows the touch, its cards clipped to the window), drawn.
// Goal: under 1 ms of the main thread's CPU (the GL finish apart).
void BM_StarStripDragFrame(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  StarStrip star = starStrip(s, 200);
  star.strip->updateItemWithDictArr(star.records);
  // The cards at their slots before the drag.
  for (const Ref<GXRCard>& card : star.strip->cards()) card->stopAllActions();
  for (std::size_t i = 0; i < star.strip->cards().size(); ++i) {
    star.strip->cards()[i]->setPosition(star.strip->slotOf(i));
  }
  const float height = VxDirector::sharedDirector()->winSize().height;
  const auto touchAt = [height](float x) {
    platform::Touch record;
    record.id = 1;
    record.location = record.previousLocation = {x, height - 72.5f};
    return platform::make<VxTouch>(record);
  };
  const Ref<VxTouch> began = touchAt(300);
  if (!star.strip->vxTouchBegan(began.get(), nullptr)) {
    state.SkipWithError("the strip did not take the touch");
    return;
  }
  // The time counted is the main thread's: the move and the visit that
  // issues the frame's drawing; the GL finish (the renderer's work) is the
  // counter finish_ms.
  double finishSeconds = 0;
  int k = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Back and forth over some forty slots.
    const float x = 300 - static_cast<float>(k % 1200);
    const Ref<VxTouch> moved = touchAt(x);
    star.strip->vxTouchMoved(moved.get(), nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    s->scene->visit();
    const auto visited = std::chrono::steady_clock::now();
    glFinish();
    finishSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - visited).count();
    state.SetIterationTime(std::chrono::duration<double>(visited - start).count());
    ++k;
  }
  state.counters["finish_ms"] = benchmark::Counter(finishSeconds * 1000, benchmark::Counter::kAvgIterations);
  star.room->removeFromParentAndCleanup(true);
  stargazing::stage() = {};
}
BENCHMARK(BM_StarStripDragFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- The recruitment list.

// RecruitListBuild: the recruitment window's hero list built and drawn once
// over 300 role rows (40 groups of seven indices, every group shown, and 20
// other heroes, some owned), each card with its frames, badge, picture and
// state; the cards in the list's view drawn, rendering their names and the
// hidden heroes' condition lines. Goal: under 20 ms.
void recruitBenchRows() {
  platform::Dict roles;
  for (int index = 1; index <= 280; ++index) {
    const int id = 100 + index;
    platform::Dict row{{"id", id},     {"index", index},       {"name", "英雄"},   {"disLV", 1},
                       {"invLV", 1},   {"quality", index % 5}, {"office", "剑客"}, {"type", 1},
                       {"useId", 501}, {"useNum", 3},          {"invs", ""}};
    if (index % 7 == 0) row["invs"] = "lv:10|rid:101|tid:5:击败山贼|vip:3|max:40";
    if (index % 7 == 3) row["invs"] = "tid:5";
    roles[std::to_string(id)] = row;
  }
  for (int j = 0; j < 20; ++j) {
    roles[std::to_string(20001 + j)] = platform::Dict{{"id", 20001 + j}, {"index", 0}, {"name", "外援"}};
  }
  GameDB::shared()->writeDB(roles, "role");
  GameDB::shared()->writeDB(platform::Dict{{"recruitType", "1:猛将|2:谋士"}, {"rolesMax", 8}}, "setting");
  platform::List heroes{platform::Dict{{"id", 1}, {"rid", 11}, {"status", 1}}};
  for (int k = 0; k < 10; ++k) {
    heroes.push_back(platform::Dict{{"id", 2 + k}, {"rid", 101 + 9 * k}, {"status", k % 2}});
  }
  heroes.push_back(platform::Dict{{"id", 20}, {"rid", 20003}, {"status", 0}});
  GameConfigure::shared().initPlayerData(platform::Dict{
      {"player", platform::Dict{{"id", 7}, {"rid", 11}, {"level", 30}, {"vip", 0}}}, {"roles", heroes}});
}

void BM_RecruitListBuild(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!readyOrSkip(state, s)) return;
  recruitBenchRows();
  for (auto _ : state) {
    Ref<RecruitRoleList> list = RecruitRoleList::node();
    s->scene->addChild(list, 10);
    drawFrame(s->scene.get());
    state.PauseTiming();
    if (list->heroPages() != 40 || list->otherPages() != 3) state.SkipWithError("the list lacks pages");
    list->removeFromParentAndCleanup(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RecruitListBuild)->Unit(benchmark::kMillisecond);
