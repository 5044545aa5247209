#pragma once
// RoleManager: the players on the current map. The own player is made from
// the player record when the world layer shows a map; the other players come
// from the server ("mapPlayers" once the map has loaded, then the map pushes
// "ConnPost_MapPush": enters, leaves, moves and changes, applied in that
// order, whole or not at all). At most maxPlayerCount other players are drawn
// (the user default "qy_people_count_value"; none while it is not stored).
// Other players never send paths: a move names a tile and the role walks
// there with its own search.

#include <cstdint>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "world/RolePlayer.h"
#include "world/otherPlayerData.h"

class AnimationViewer;

class RoleManager : public platform::Object {
 public:
  using Call = platform::Selector<>;

  static constexpr const char* kMaxPlayerCountKey = "qy_people_count_value";
  // Seconds between two players of a batch showing up, and before the first.
  static constexpr float kShowStep = 0.05f;
  static constexpr float kShowDelay = 0.1f;

  RoleManager();
  ~RoleManager() override;

  // The manager, made on first use.
  static RoleManager* shared();
  static RoleManager* existing();
  // Takes the players off the map and forgets the manager.
  static void stopAll();
  // When the manager exists: the other players are loaded again.
  static void reloadPlayers();

  // ---- The own player (null while no map is shown)
  RolePlayer* player() const { return player_.get(); }
  void setPlayer(Ref<RolePlayer> player) { player_ = std::move(player); }
  // Makes the own player on the world layer's content layer; nothing when
  // he exists or no map is shown.
  void loadPlayer();
  void movePlayerToStartPoint();
  void movePlayerTo(const CGPoint& point);
  // Next to the point (one tile, diagonals too): a walk under way loses its
  // arrival call (and stops, when a call is given here); then the call at
  // once, no walk, no request. Otherwise the own player's walk.
  void movePlayerTo(const CGPoint& point, platform::Object* target, const Call& call);
  // A tap at the point that starts no walk of its own (on an NPC that a tap
  // only selects): the walk under way goes on without its arrival call, as
  // after a tap beside the player, and a quest walk that does not lead
  // there is no longer under way.
  void dropPlayerArrival(const CGPoint& point);
  void stopMovePlayer();
  // The own player's tile and the point's differ by at most 1 in x and in y.
  bool playerIsOnPoint(const CGPoint& point) const;
  static bool pointIsOnPoint(const CGPoint& a, const CGPoint& b);
  // Points from the point to the own player; 0 without him.
  float getPointDistanceWithPlayer(const CGPoint& point) const;
  void showPlayerUplevel();
  void showPlayerSuitWithFinishChapter();
  void updatePlayerViewer();
  void playerSit();
  // The own hero standing and facing down, looping.
  Ref<AnimationViewer> getMyImages() const;

  // ---- Other players
  // Asks for "mapPlayers" when the map is shown and its type has other players.
  void loadOtherPlayers();
  void didLoadPlayers(const platform::Value& reply, const platform::Value& args);
  void doReloadPlayers();
  // Applies a map push (the notification's value).
  void pushPlayerInfo(const platform::Notification& note);
  void pushPlayerInfo(const platform::Value& push);
  void loadOtherPlayers(const std::vector<OtherPlayerEntry>& entries);
  void loadPlayerByData(const OtherPlayerEntry& entry, std::size_t index);
  void removeOtherPlayers(const std::vector<std::int32_t>& playerIds);
  void moveOtherPlayers(const std::vector<OtherPlayerMove>& moves);
  void updateOtherPlayers(const std::vector<OtherPlayerEntry>& entries);
  RolePlayer* getOtherPlayerByPid(std::int32_t playerId) const;
  bool isOtherPlayerVisible() const { return otherVisible_; }
  void otherPlayerVisible(bool visible);
  std::vector<RolePlayer*> getOtherPlayerShow() const;
  std::size_t getOtherPlayerShowCount() const { return getOtherPlayerShow().size(); }
  // Hides the first players beyond the limit; shows all while under it.
  void checkOtherPlayers();
  std::int32_t maxPlayerCount() const { return maxPlayerCount_; }
  // Stores the limit (and saves it as the user default), then checkOtherPlayers.
  void setMaxPlayerCount(std::int32_t count);
  // Every player off the map; no own player remains.
  void clearAllPlayer();
  // The first point no other player stands on (within one tile); (-1, -1)
  // for none or when every point is taken.
  CGPoint getFreePoint(const std::vector<CGPoint>& points) const;
  const std::vector<Ref<RolePlayer>>& players() const { return players_; }

 private:
  void removeOther(const Ref<RolePlayer>& role);
  void onPlayerUplevel(const platform::Notification& note);
  void onFinishChapter(const platform::Notification& note);
  void onAllyChanged(const platform::Notification& note);

  std::vector<Ref<RolePlayer>> players_;
  bool otherVisible_ = true;
  std::int32_t maxPlayerCount_ = 0;
  Ref<RolePlayer> player_;
};
