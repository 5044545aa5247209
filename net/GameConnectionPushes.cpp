// What the server's pushes do: each updates the player state and tells the
// subsystems that observe it.

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "data/GameConfigure.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"

using platform::Dict;
using platform::Value;

namespace {

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char above 127 can give. Folding lets a push named "chatMsg" match the "CHATMSG" entry.
std::string upperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// Pushes that only pass their data on, as the notification named beside them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kForwarded{{
    {"ADDSITEXP", kConnPost_playerSit},
    {"CHATMSG", kConnPost_ChatPush},
    {"BOSSNOTICE", kConnPost_WorldBoss_Start},
    {"BOSSHP", kConnPost_WorldBoss_Hurts},
    {"BOSSRANK", kConnPost_WorldBoss_Rank},
    {"ALLYBOSSNOTICE", kConnPost_allyBossRank_Start},
    {"ALLYBOSSHP", kConnPost_allyBossRank_Hurts},
    {"ALLYBOSSRANK", kConnPost_allyBossRank_Rank},
    {"ACHIUPDATE", kConnPost_achiUpdate},
    {"TEAMINFO", kConnPost_AllyParTeamInfo},
    {"TEAMDISBAND", kConnPost_AllyParTeamDisband},
    {"ALLYTTBOXEND", kConnPost_AllyParTeamFigthInfo},
    {"MAPCHANGE", kConnPost_MapPush},
}};

// Works out the gain as the pushed coin2 total less the total the store holds, so it must run
// before the package reaches the store. With 500 in the store and 620 in the push, getCoin is 120.
void goodsGive(GameConfigure& store, const Value& data) {
  const Value& package = platform::get(data, "data");
  // Without a new total in the push nothing was received.
  const Value& coin2 = platform::get(package, "coin2");
  // Both totals are 64-bit before the subtraction, so it cannot overflow in a narrower type. A
  // pushed total below the stored one gives a negative gain.
  const std::int64_t received =
      coin2.is_null() ? 0 : platform::int64Value(coin2) - std::int64_t{store.getPlayerCoin2()};
  GameConnection::post(kConnPost_goodsGive, Value(Dict{{"getCoin", received}}));
  store.updatePackage(package);
  store.updatePlayerInfo(platform::get(data, "player"));
  store.updateVipConfig(platform::get(data, "vipData"));
}

// Handles one change per push: "apply" is tested first, so a "kick" beside it is ignored, and a
// push with neither key changes and posts nothing.
void allyUpdate(GameConfigure& store, const Value& data) {
  const Dict& fields = platform::dictValue(data);
  if (fields.contains("apply")) {
    const Dict& apply = platform::dictValue(fields.at("apply"));
    // An application without "ally" leaves the store as it is and posts no success.
    if (!apply.contains("ally")) return;
    store.setPlayerAlly(apply.at("ally"));
    GameConnection::post(kConnPost_AllyApply_success);
  } else if (fields.contains("kick")) {
    store.removePlayerAlly();
    GameConnection::post(kConnPost_KickApply_success);
  }
}

}  // namespace

// Acts on a push only when "s" is 1 and "f" is a string; the branches then work on "d".
void GameConnection::didReceivePush(const Value& reply, const Value& /*args*/) {
  // Keeps the link alive through the posts, since an observer may drop the last other reference
  // and pushHandler_ is still read at the end.
  Ref<GameConnection> self(this);
  const Value& name = platform::get(reply, "f");
  if (platform::intValue(platform::get(reply, "s")) == 1 && name.is_string()) {
    const std::string push = upperCase(name.get_string());
    const Value& data = platform::get(reply, "d");
    GameConfigure& store = GameConfigure::shared();
    if (push == "INIT") {
      // A record that is no dictionary would replace the player's with nothing.
      if (data.is_object()) {
        store.initPlayerData(data.get_object());
        post(kConnPost_init, data);
      }
    } else if (push == "TASKPUSH") {
      store.addNewUserTasks(data);
      post(kConnPost_taskPush, data);
    } else if (push == "MAILPUSH") {
      post(kConnPost_MailPush, data);
    } else if (push == "UPLEVEL") {
      store.updatePlayerInfo(platform::get(data, "player"));
      post(kConnPost_updatePlayerInfo);
      post(kConnPost_updatePlayerUpLevel);
    } else if (push == "UPDATE") {
      // Unlike the branches above, this one posts before the store changes: an observer called
      // during the post finds the new package in its data and the old one in the store.
      post(kConnPost_updatePackageLuck, data);
      store.updatePackage(data);
    } else if (push == "GOODSGIVE") {
      goodsGive(store, data);
    } else if (push == "ALLYUPDATE") {
      allyUpdate(store, data);
    } else {
      auto forwarded = std::find_if(kForwarded.begin(), kForwarded.end(),
                                    [&push](const auto& entry) { return entry.first == push; });
      if (forwarded != kForwarded.end()) post(forwarded->second, data);
    }
  }
  // Runs for every reply, including those with another "s" or a name that no branch knows, and
  // gets the whole reply, not just "d".
  if (pushHandler_) pushHandler_(reply);
}
