// The static data: storing a whole generated table set (about 8 MB of JSON,
// 3,000 group records) as the reload does, and reading a table of 1 MB from
// its record file (cold) and from the memory cache (warm). The hero model:
// attributes of a party of 8 heroes with 6 pieces of equipment and 6 fates
// each, over cold and warm tables, and a power pass over 15 heroes and 300
// pieces of equipment with its main-thread write-back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ScratchHome.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/PlayerDataHelper.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/FileIO.h"
#include "platform/store/Keychain.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTableKey = "Tpa9Wn2kEu6yHj4r";

const std::set<std::string, std::less<>> kGrouped = {"role_level",    "fate_level", "arm_level", "eq_level",
                                                     "monster_level", "pos_level",  "gem_level", "task",
                                                     "daily",         "tips"};

// One row of about a hundred bytes of JSON.
std::string row(std::string_view key, int id, std::string_view table) {
  return "{\"" + std::string(key) + "\":" + std::to_string(id) + ",\"name\":\"" + std::string(table) +
         " row " + std::to_string(id) + "\",\"hp\":" + std::to_string(100 + id % 900) +
         ",\"atk\":" + std::to_string(id % 77) + ",\"desc\":\"a line of text\",\"skills\":[1,2,3]}";
}

std::string rows(std::string_view key, int count, std::string_view table) {
  std::string out = "[";
  for (int i = 1; i <= count; ++i) {
    if (i > 1) out += ',';
    out += row(key, i, table);
  }
  return out + "]";
}

// The JSON of every table: 3,000 groups of ten rows over the ten grouped
// tables, a thousand rows in each plain table, and "item" of about 1 MB.
std::map<std::string, std::string> generatedTables(std::size_t* jsonBytes) {
  std::map<std::string, std::string> tables;
  *jsonBytes = 0;
  for (std::string_view table : GameDB::tableNames()) {
    std::string json;
    if (table == "setting") {
      json = R"([{"key":"mapRolesMax","value":40},{"key":"qcolors","value":["white","green","blue"]}])";
    } else if (kGrouped.contains(table)) {
      json = "{";
      for (int group = 1; group <= 300; ++group) {
        if (group > 1) json += ',';
        json += "\"" + std::to_string(group) + "\":" + rows(table == "tips" ? "stype" : "level", 10, table);
      }
      json += "}";
    } else {
      json = rows("id", table == "item" ? 10000 : 900, table);
    }
    *jsonBytes += json.size();
    tables.emplace(table, std::move(json));
  }
  return tables;
}

std::string encode(std::string_view json) {
  platform::Bytes body = platform::crypto::deflateZlib(platform::asView(json));
  body.resize((body.size() + 15) / 16 * 16, 0);
  auto sealed = platform::crypto::aes128EcbEncrypt(body, platform::asView(kTableKey));
  return std::string(sealed->begin(), sealed->end());
}

class CountingKeychain : public platform::Keychain {
 public:
  using Keychain::Keychain;
  int saves = 0;

 protected:
  bool replaceFile(const fs::path& temporary, const fs::path& target) override {
    ++saves;
    return Keychain::replaceFile(temporary, target);
  }
};

struct Scratch {
  fs::path dir;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "vx-bench-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
  }
  ~Scratch() {
    std::error_code error;
    fs::remove_all(dir, error);
  }
};

struct Store {
  std::unique_ptr<CountingKeychain> keychain;
  Ref<GameDB> db;

  explicit Store(const fs::path& dir) : keychain(std::make_unique<CountingKeychain>(dir / "keychain.json")) {
    GameDB::Sources sources;
    sources.libraryDir = dir / "Library";
    sources.keychain = keychain.get();
    db = make<GameDB>(std::move(sources));
  }
};

const std::map<std::string, std::string>& encodedTables(std::size_t* jsonBytes = nullptr) {
  static std::size_t bytes = 0;
  static const std::map<std::string, std::string> encoded = [] {
    std::map<std::string, std::string> out;
    for (const auto& [name, json] : generatedTables(&bytes)) out.emplace(name, encode(json));
    return out;
  }();
  if (jsonBytes) *jsonBytes = bytes;
  return encoded;
}

void placeDownloads(const fs::path& library) {
  const fs::path folder = library / "Caches" / "_tmp_";
  fs::create_directories(folder);
  for (const auto& [name, body] : encodedTables()) platform::writeFileAtomically(folder / name, body);
}

// A first install: an empty folder and keychain, the sixty downloads waiting.
void BM_FullReload(benchmark::State& state) {
  std::size_t jsonBytes = 0;
  encodedTables(&jsonBytes);
  std::uint64_t records = 0;
  int saves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scratch = std::make_unique<Scratch>();
    placeDownloads(scratch->dir / "Library");
    Store store(scratch->dir);
    state.ResumeTiming();
    if (!store.db->storeDownloads(1, kTableKey, nullptr)) state.SkipWithError("not every table was stored");
    state.PauseTiming();
    records = store.db->fileWrites();
    saves = store.keychain->saves;
    store.db.reset();
    store.keychain.reset();
    scratch.reset();
    state.ResumeTiming();
  }
  state.counters["json_MB"] = static_cast<double>(jsonBytes) / 1e6;
  state.counters["file_writes"] = static_cast<double>(records);
  state.counters["keychain_items"] = static_cast<double>(2 * records);
  state.counters["keychain_saves"] = saves;
}
BENCHMARK(BM_FullReload)->Unit(benchmark::kMillisecond)->UseRealTime();

// One stored set shared by the reading benchmarks.
struct StoredSet {
  Scratch scratch;
  Store store{scratch.dir};
  StoredSet() {
    placeDownloads(scratch.dir / "Library");
    if (!store.db->storeDownloads(1, kTableKey, nullptr)) std::abort();
  }
};

StoredSet& storedSet() {
  static StoredSet set;
  return set;
}

// "item": 10,000 rows, about 1 MB of JSON.
void BM_ReadTableCold(benchmark::State& state) {
  GameDB& db = *storedSet().store.db;
  for (auto _ : state) {
    db.emptyMemoryCache();
    benchmark::DoNotOptimize(db.readDB("item"));
  }
}
BENCHMARK(BM_ReadTableCold)->Unit(benchmark::kMillisecond);

void BM_ReadTableWarm(benchmark::State& state) {
  GameDB& db = *storedSet().store.db;
  db.readDB("item");
  for (auto _ : state) benchmark::DoNotOptimize(db.readDB("item"));
}
BENCHMARK(BM_ReadTableWarm);

// A hero's worth of rows from warm tables: the hero, its level row, five
// items and its skills.
void BM_HeroRowsWarm(benchmark::State& state) {
  GameDB& db = *storedSet().store.db;
  const platform::List items{1, 20, 300, 4000, 5000};
  const platform::List skills{1, 2, 3};
  db.getRoleInfo(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.getRoleInfo(7));
    benchmark::DoNotOptimize(db.getRoleLevelInfo(7, 5));
    benchmark::DoNotOptimize(db.getItemInfoByIds(items));
    benchmark::DoNotOptimize(db.getSkillInfoByIds(skills));
  }
}
BENCHMARK(BM_HeroRowsWarm);

// ---- The hero model, over the stored set's rows.

GameConfigure::StaticRows storedRows(GameDB& db) {
  GameConfigure::StaticRows rows;
  rows.role = [&db](std::int64_t id) { return db.getRoleInfo(id); };
  rows.arm = [&db](std::int64_t id) { return db.getArmInfo(id); };
  rows.equipment = [&db](std::int64_t id) { return db.getEquipmentInfo(id); };
  rows.equipmentSet = [&db](std::int64_t id) { return db.getEquipmentSetInfo(id); };
  rows.roleLevel = [&db](std::int64_t rid, std::int64_t level) { return db.getRoleLevelInfo(rid, level); };
  rows.armLevel = [&db](std::int64_t arm, std::int64_t level) { return db.getArmLevelInfo(arm, level); };
  rows.equipmentLevel = [&db](std::int64_t part, std::int64_t level) {
    return db.getEquipmentLevelInfo(part, level);
  };
  rows.fateLevel = [&db](std::int64_t fid, std::int64_t level) { return db.getFateLevelInfo(fid, level); };
  rows.positionLevel = [&db](std::int64_t pos, std::int64_t level) {
    return db.getPositionLevelInfo(pos, level);
  };
  return rows;
}

// `heroes` heroes in the line-up, each wearing six pieces and six fates;
// the bag holds `pieces` pieces in all; formation 1 holds the first nine.
platform::Dict partyRecord(int heroes, int pieces) {
  platform::List roles, equips, fates;
  platform::Dict formation{{"id", 1}, {"posId", 1}, {"level", 1}};
  for (int cell = 1; cell <= 15; ++cell)
    formation["s" + std::to_string(cell)] = cell <= std::min(heroes, 9) ? cell : 0;
  for (int hero = 1; hero <= heroes; ++hero) {
    platform::Dict role{{"id", hero}, {"rid", hero}, {"status", 1}, {"armLevel", 2}};
    for (int slot = 1; slot <= 6; ++slot) {
      const int piece = (hero - 1) * 6 + slot;
      role["eq" + std::to_string(slot)] = piece;
      role["fate" + std::to_string(slot)] = piece;
      fates.push_back(
          platform::Dict{{"id", piece}, {"fid", 1 + piece % 50}, {"level", 1 + piece % 9}, {"used", 1}});
    }
    roles.push_back(std::move(role));
  }
  for (int piece = 1; piece <= pieces; ++piece) {
    equips.push_back(platform::Dict{{"id", piece},
                                    {"eid", 1 + piece % 900},
                                    {"level", piece % 12},
                                    {"used", piece <= heroes * 6 ? 1 : 0}});
  }
  return platform::Dict{{"player", platform::Dict{{"id", 1}, {"level", 30}, {"posId", 1}, {"rid", 1}}},
                        {"roles", std::move(roles)},
                        {"ilist", platform::Dict{{"equip", std::move(equips)}, {"fate", std::move(fates)}}},
                        {"position", platform::List{std::move(formation)}}};
}

Ref<GameConfigure> partyStore(int heroes, int pieces) {
  Ref<GameConfigure> store = make<GameConfigure>();
  store->setStaticRows(storedRows(*storedSet().store.db));
  store->initPlayerData(partyRecord(heroes, pieces));
  return store;
}

void attributesOfParty(const GameConfigure& store, int heroes) {
  for (int rid = 1; rid <= heroes; ++rid) benchmark::DoNotOptimize(store.getRoleAttribute(rid, true));
}

// Per hero: a party of 8 with the tables read from their record files.
void BM_PartyAttributesCold(benchmark::State& state) {
  Ref<GameConfigure> store = partyStore(8, 48);
  GameDB& db = *storedSet().store.db;
  for (auto _ : state) {
    state.PauseTiming();
    db.emptyMemoryCache();
    state.ResumeTiming();
    attributesOfParty(*store, 8);
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_PartyAttributesCold)->Unit(benchmark::kMillisecond);

void BM_PartyAttributesWarm(benchmark::State& state) {
  Ref<GameConfigure> store = partyStore(8, 48);
  attributesOfParty(*store, 8);
  for (auto _ : state) attributesOfParty(*store, 8);
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_PartyAttributesWarm)->Unit(benchmark::kMicrosecond);

// The background part of a power pass: 15 heroes over 300 pieces, powers
// and the formation total.
void BM_PowerPassBackground(benchmark::State& state) {
  Ref<GameConfigure> store = partyStore(15, 300);
  const platform::Value formation = store->getUserChoosePosition();
  const platform::List equips = store->getPlayerEquipmentList();
  const platform::List fates = store->getPlayerFateList();
  attributesOfParty(*store, 15);
  for (auto _ : state) {
    platform::Dict powers;
    for (int rid = 1; rid <= 15; ++rid) {
      const BaseAttribute attribute = store->getRoleAttributeWith(
          store->getPlayerRoleFromListById(rid), formation, equips, fates, 30, platform::Value(), true);
      powers[std::to_string(rid)] = BaseAttributePower(attribute);
    }
    benchmark::DoNotOptimize(GameConfigure::getPowerResult(formation, powers));
  }
}
BENCHMARK(BM_PowerPassBackground)->Unit(benchmark::kMillisecond);

// The main-thread part before a pass: the write-back of one changed piece
// among 300 and the snapshot the pass reads.
void BM_PowerPassHandOff(benchmark::State& state) {
  Ref<GameConfigure> store = partyStore(15, 300);
  Ref<PlayerDataHelper> helper = make<PlayerDataHelper>(*store);
  helper->loadData();
  int level = 0;
  for (auto _ : state) {
    platform::Value piece = helper->getEquipmentById(200);
    piece.as_object()["level"] = ++level % 12;
    helper->updateEquipmentByDict(piece);
    helper->writeData();
    benchmark::DoNotOptimize(helper->takePowerSnapshot());
  }
}
BENCHMARK(BM_PowerPassHandOff)->Unit(benchmark::kMicrosecond);

}  // namespace
