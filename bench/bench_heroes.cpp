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
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "heroes/Attribute.h"
#include "heroes/PhalanxDetail.h"
#include "heroes/RecruitRoleList.h"
#include "heroes/Weapon.h"
#include "heroes/characterEquipment.h"
#include "items/PackagePanel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct FormationStage {
  HeadlessStage headless;
  Ref<VxScene> scene;
  fs::path home;
};

FormationStage* formationStage() {
  static FormationStage* made = [] {
    auto* s = new FormationStage{makeHeadlessStage(960, 640), nullptr, {}};
    if (!s->headless.gl) return s;
    std::string pattern = (fs::temp_directory_path() / "bench_heroes_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return s;
    s->home = pattern;
    setenv("VEXGAME_HOME", s->home.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(formationStage()->home, ignored);
    });
    VxFileUtils::sharedFileUtils()->setBundle(fs::path(vxbench::buildpaths::kSourceDir) / "resources");
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    s->scene = VxScene::node();
    gameui::gameHooks().gameScene = [] { return static_cast<VxNode*>(formationStage()->scene.get()); };
    VxDirector::sharedDirector()->runWithScene(s->scene);
    VxDirector::sharedDirector()->drawScene();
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
  if (!s) {
    state.SkipWithError("no headless GL context");
    return;
  }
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
  if (!s) {
    state.SkipWithError("no headless GL context");
    return;
  }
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
  if (!s) {
    state.SkipWithError("no headless GL context");
    return;
  }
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
  if (!formationStage()->headless.gl) {
    state.SkipWithError("no headless GL context");
    return;
  }
  olderBagPlayer();
  for (auto _ : state) {
    PackagePanel::Snapshot snapshot = PackagePanel::takeSnapshot();
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_OlderBagSnapshot)->Unit(benchmark::kMicrosecond);

void BM_OlderBagBuildAndSort(benchmark::State& state) {
  if (!formationStage()->headless.gl) {
    state.SkipWithError("no headless GL context");
    return;
  }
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
  if (!s->headless.gl) {
    state.SkipWithError("no headless GL context");
    return;
  }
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
  if (!formationStage()->headless.gl) {
    state.SkipWithError("no headless GL context");
    return;
  }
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
  if (!s) {
    state.SkipWithError("no headless GL context");
    return;
  }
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


}  // namespace

// ---- The recruitment list.

// RecruitListBuild: the recruitment window's hero list built and drawn once
// over 300 role rows (40 groups of seven indices, every group shown, and 20
// other heroes, some owned), each card with its frames, name, badge,
// picture and state, the hidden heroes with their condition lines. Goal:
// under 20 ms.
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
  if (!s) {
    state.SkipWithError("no headless GL context");
    return;
  }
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
