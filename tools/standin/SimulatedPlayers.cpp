/*
 * Plays a small crowd on one map: each turn changes one player and shows the result to the world,
 * and chat lets one of them say a line. Walks and chat draw from two generators, so the number of
 * chat lines has no effect on the walks. The list here follows the world: a player is added or
 * changed in it after the world has taken the change. Ticker is the clock that can drive either
 * from its own thread.
 */
#include "tools/standin/SimulatedPlayers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

namespace standin {

namespace {

constexpr std::array<std::string_view, 8> kNames{"柳如烟", "陆小川", "白云生", "秦少游",
                                                 "苏晚晴", "唐青衫", "林听雨", "叶知秋"};
// The sample world's mounts (rows of the "car" table) and starting roles.
constexpr std::array<std::int64_t, 2> kMounts{1, 2};
constexpr std::int64_t kRoles = 6;
constexpr std::int64_t kHighestLevel = 30;
// What they say; a face follows each.
constexpr std::array<std::string_view, 10> kSayings{
    "有人一起去落雁坡打狼吗？", "新人报到，请多关照！", "山贼头目好难打，求组队",
    "谁知道星魂怎么合成？",     "青石镇今天真热闹",     "收大还丹，价格好商量",
    "刚抽到一颗好星魂，开心",   "铁匠铺的装备挺实惠的", "坐骑跑得真快",
    "有没有帮会收人？"};
// The faces a line may show, "face1" to "face36".
constexpr std::uint32_t kFaces = 36;

}  // namespace

SimulatedPlayers::SimulatedPlayers(World& world, std::int64_t mapId, int count, std::uint32_t seed)
    : world_(world),
      mapId_(mapId),
      count_(std::max(count, 0)),
      random_(seed),
      chatRandom_(seed ^ 0x9e3779b9u) {
  // The turns use the map's grid without asking again whether it exists, so a map without one is
  // refused here.
  if (!world_.mapGrid(mapId_)) throw std::invalid_argument("simulated players need a map with a grid");
}

// The lock waits for a turn in progress but cannot hold off a later one. Whatever calls turn or
// chat, such as a Ticker, must be stopped before this object goes.
SimulatedPlayers::~SimulatedPlayers() {
  std::lock_guard lock(mutex_);
  for (const SimulatedPlayer& player : players_) world_.removeSimulated(player.id);
}

std::uint32_t SimulatedPlayers::draw(std::uint32_t below) {
  // Plain modulo of the engine's own output: the same on every library.
  return below == 0 ? 0 : static_cast<std::uint32_t>(random_() % below);
}

std::vector<Tile> SimulatedPlayers::reachable(Tile from, int reach) const {
  const MapGrid& grid = *world_.mapGrid(mapId_);
  std::vector<Tile> found;
  if (!grid.open(from)) return found;
  std::vector<bool> seen(static_cast<std::size_t>(grid.width()) * grid.height(), false);
  auto index = [&](Tile t) { return static_cast<std::size_t>(t.y) * grid.width() + t.x; };
  std::deque<Tile> queue{from};
  seen[index(from)] = true;
  while (!queue.empty()) {
    Tile tile = queue.front();
    queue.pop_front();
    found.push_back(tile);
    for (Tile next : {Tile{tile.x + 1, tile.y}, Tile{tile.x - 1, tile.y}, Tile{tile.x, tile.y + 1},
                      Tile{tile.x, tile.y - 1}}) {
      // The grid is asked first because `index` makes sense just for tiles on the map; this counts
      // on `open` refusing those beyond the edge.
      if (!grid.open(next) || seen[index(next)]) continue;
      // Tiles outside the square are not searched through either, so a tile inside it that can be
      // reached only by a detour outside is left out.
      if (reach >= 0 && (std::abs(next.x - from.x) > reach || std::abs(next.y - from.y) > reach)) continue;
      seen[index(next)] = true;
      queue.push_back(next);
    }
  }
  // Row by row, so that a draw picks the same tile whatever the search order.
  std::sort(found.begin(), found.end(), [](Tile a, Tile b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return found;
}

void SimulatedPlayers::turn() {
  std::lock_guard lock(mutex_);
  if (static_cast<int>(players_.size()) < count_) {
    std::vector<Tile> tiles = reachable(world_.mapGrid(mapId_)->start(), -1);
    if (tiles.empty()) return;
    SimulatedPlayer player;
    player.id = nextId_++;
    const std::size_t n = static_cast<std::size_t>(player.id - kFirstId);
    player.name = std::string(kNames[n % kNames.size()]);
    // Ids are not used again, so names go round with a number: the ninth player, n = 8, takes the
    // first name with 8 / 8 + 1 = 2 after it.
    if (n >= kNames.size()) player.name += std::to_string(n / kNames.size() + 1);
    player.level = 1 + draw(kHighestLevel);
    player.roleId = 1 + draw(kRoles);
    player.mapId = mapId_;
    player.tile = tiles[draw(static_cast<std::uint32_t>(tiles.size()))];
    if (world_.putSimulated(player)) players_.push_back(player);
    return;
  }
  if (players_.empty()) return;
  const std::size_t who = draw(static_cast<std::uint32_t>(players_.size()));
  // The changes are made on a copy, which replaces the entry at the end if the world accepts it.
  // Of ten draws, 0 to 5 walk, 6 sits or stands, 7 and 8 mount or dismount, and 9 leaves.
  SimulatedPlayer player = players_[who];
  const std::uint32_t what = draw(10);
  if (what < 6) {
    // A walk; a sitting player first stands up.
    if (player.state == 1) {
      player.state = 0;
    } else {
      std::vector<Tile> tiles = reachable(player.tile, kWalkReach);
      // The player's own tile is among those found; without this a walk could end where it began.
      std::erase(tiles, player.tile);
      if (tiles.empty()) return;
      player.tile = tiles[draw(static_cast<std::uint32_t>(tiles.size()))];
    }
  } else if (what == 6) {
    // Sits down or stands up; a mounted player dismounts first.
    if (player.carId > 0) {
      player.carId = 0;
    } else {
      player.state = player.state == 1 ? 0 : 1;
    }
  } else if (what < 9) {
    // Mounts or dismounts; a sitting player stands up first.
    if (player.state == 1) {
      player.state = 0;
    } else {
      player.carId = player.carId > 0 ? 0 : kMounts[draw(kMounts.size())];
    }
  } else {
    world_.removeSimulated(player.id);
    players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(who));
    return;
  }
  if (world_.putSimulated(player)) players_[who] = player;
}

void SimulatedPlayers::setChatSink(ChatSink sink) {
  std::lock_guard lock(mutex_);
  chatSink_ = std::move(sink);
}

void SimulatedPlayers::chat() {
  std::lock_guard lock(mutex_);
  if (players_.empty() || !chatSink_) return;
  auto pick = [this](std::size_t below) { return static_cast<std::size_t>(chatRandom_() % below); };
  const SimulatedPlayer& speaker = players_[pick(players_.size())];
  const int channel = pick(kHornEvery) == 0 ? 3 : 1;
  std::string text(kSayings[pick(kSayings.size())]);
  char face[8];
  // The number is 1 to 36, so the face takes five characters and the closing zero, as in "{!05}",
  // and fits the eight bytes.
  std::snprintf(face, sizeof face, "{!%02u}", static_cast<unsigned>(1 + pick(kFaces)));
  text += face;
  // The sink runs with the mutex held, so it must not call back into this object: turn, players
  // and setChatSink would wait for ever.
  chatSink_(channel, text, speaker.name);
}

std::vector<SimulatedPlayer> SimulatedPlayers::players() const {
  std::lock_guard lock(mutex_);
  return players_;
}

Ticker::Ticker(std::chrono::milliseconds period, std::function<void()> tick) {
  thread_ = std::thread([this, period, tick = std::move(tick)] {
    std::unique_lock lock(mutex_);
    // The wait comes before the tick, so the first tick is one period after the start, and the
    // time a tick takes is added to the period.
    while (!stop_.wait_for(lock, period, [this] { return stopping_; })) {
      // The lock is let go during the tick so that the destructor can set its flag meanwhile. The
      // destructor still waits for that tick to end, so a tick must not destroy its own Ticker.
      lock.unlock();
      tick();
      lock.lock();
    }
  });
}

Ticker::~Ticker() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set under the lock, so it cannot change between the thread's look at it and its
    // going to sleep, when the wake-up would be missed.
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

}  // namespace standin
