#pragma once
// Players the stand-in plays itself, so that a map has company: they enter
// the map, walk about, sit down and stand up, mount and dismount, and leave,
// one turn at a time, each turn told to the map's players by the world's
// "mapChange" pushes; and they chat, one line at a time, on the world
// channel and now and then on the horn. Everything they do follows from the seed: the same
// seed and the same turns give the same players, walks and pushes. Nothing
// here keeps time: a test calls turn() itself, and ./run.sh's stand-in runs
// a Ticker that calls it every so often.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/standin/MapGrid.h"
#include "tools/standin/World.h"

namespace standin {

class SimulatedPlayers {
 public:
  // Ids of simulated players count on from here, clear of the characters'.
  static constexpr std::int64_t kFirstId = 900001;
  // The farthest a walk goes, in tiles along each axis.
  static constexpr int kWalkReach = 6;

  // Up to `count` players on map `mapId` of `world`, which must have its
  // grid (World::mapGrid) and outlive this. Nobody is on the map until the
  // first turns.
  SimulatedPlayers(World& world, std::int64_t mapId, int count, std::uint32_t seed);
  // Every player still on the map leaves.
  ~SimulatedPlayers();
  SimulatedPlayers(const SimulatedPlayers&) = delete;
  SimulatedPlayers& operator=(const SimulatedPlayers&) = delete;

  // One thing happens: while fewer than `count` are on the map, a new one
  // enters on an open tile reachable from the start tile; otherwise one of
  // them, picked at random, walks to an open tile within kWalkReach that it
  // can reach (standing up first when sitting), sits down or stands up (on
  // foot only), mounts or dismounts, or leaves.
  void turn();

  // The players on the map now, in the order they came.
  std::vector<SimulatedPlayer> players() const;

  // Where their chat lines go: the channel (kChatWorld or kChatHorn of
  // SocialActions.h), the text and the name of the player saying it.
  using ChatSink = std::function<void(int channel, const std::string& text, const std::string& sender)>;
  void setChatSink(ChatSink sink);
  // One of the players on the map, picked at random, says a line with a
  // face in it ("{!NN}", faces 1 to 36): on the horn one time in
  // kHornEvery, else on the world channel. Nothing while nobody is there.
  // The lines follow from the seed too, on a generator of their own, so
  // that chatting leaves the walks as they were.
  void chat();
  static constexpr std::uint32_t kHornEvery = 6;

 private:
  std::uint32_t draw(std::uint32_t below);
  // The open tiles reachable from `from` (steps to the four neighbours)
  // within `reach` along each axis; every reachable one for reach < 0.
  std::vector<Tile> reachable(Tile from, int reach) const;

  World& world_;
  std::int64_t mapId_;
  int count_;
  std::mt19937 random_;
  std::mt19937 chatRandom_;
  ChatSink chatSink_;
  std::int64_t nextId_ = kFirstId;
  mutable std::mutex mutex_;
  std::vector<SimulatedPlayer> players_;
};

// Calls `tick` every `period` on a thread of its own until it is destroyed.
class Ticker {
 public:
  Ticker(std::chrono::milliseconds period, std::function<void()> tick);
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace standin
