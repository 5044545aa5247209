#include "data/GameConnectionHelper.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

GameConnectionHelper::AppliedHook& connectionHelperAppliedHook() {
  static GameConnectionHelper::AppliedHook hook;
  return hook;
}

Ref<GameConnectionHelper>& sharedConnectionHelper() {
  static Ref<GameConnectionHelper> helper;
  return helper;
}

std::int32_t intOf(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

// Whether `dict` has `key`: a setter fed from a missing key is skipped.
bool has(const Value& dict, std::string_view key) {
  return dict.is_object() && dict.get_object().contains(key);
}

using Apply = std::function<void(GameConfigure&, const Value& d, const Value& arg)>;

void mergePackage(GameConfigure& store, const Value& d, const Value&) { store.updatePackage(d); }

void setMoney(GameConfigure& store, const Value& d) {
  if (has(d, "coin1")) store.updatePlayerMoney(intOf(d, "coin1"));
}

// The three values of a fate card action: the fate's id, the slot and the hero.
void wearFateCard(GameConfigure& store, const Value& arg) {
  store.wearFate(intOf(platform::get(arg, "touchCardDict"), "id"), intOf(arg, "cardPlace"),
                 intOf(arg, "cardRoleID"));
}

void mergeFates(GameConfigure& store, const Value& d, const Value& arg) {
  const List& merged = platform::listValue(platform::get(d, "fate"));
  // Without the one merged fate nothing is worn or taken off, but what the
  // reply deletes and adds still reaches the record.
  if (merged.size() != 1) {
    store.updatePackage(d);
    return;
  }
  const Value& target = platform::get(arg, "tagetCardDict");
  const Value& consumed = platform::get(arg, "touchCardDict");
  const std::int32_t heroId = intOf(arg, "cardRoleID");
  const std::int32_t newId = intOf(merged.front(), "id");
  store.tackOffFate(intOf(target, "id"), heroId);
  store.tackOffFate(intOf(consumed, "id"), heroId);
  store.removeFate(newId);
  store.updatePackage(d);
  if (intOf(target, "used") == 1) store.wearFate(newId, intOf(arg, "cardPlace"), heroId);
}

// The jewel `jewelId` inlaid in (or, with `inlaid` false, removed from) slot
// `index` of the piece `pieceId`: the piece's "gem" and the jewel's "used".
// Nothing without the three ids, or for a piece or jewel the record lacks.
void applyJewelSocket(GameConfigure& store, const Value& arg, bool inlaid) {
  const std::int32_t pieceId = intOf(arg, "eid");
  const std::int32_t jewelId = intOf(arg, "gid");
  const std::int32_t index = intOf(arg, "index");
  if (pieceId < 1 || jewelId < 1 || index < 1) return;
  List pieces = store.getPlayerEquipmentList();
  List jewels = store.getPlayerJewels();
  const auto byId = [](List& list, std::int32_t id) -> Dict* {
    for (Value& entry : list) {
      if (entry.is_object() && intOf(entry, "id") == id) return &entry.as_object();
    }
    return nullptr;
  };
  Dict* piece = byId(pieces, pieceId);
  Dict* jewel = byId(jewels, jewelId);
  if (!piece || !jewel) return;
  Dict gems = platform::dictValue(platform::get(*piece, "gem"));
  if (inlaid) {
    gems[std::to_string(index)] = jewelId;
  } else {
    gems.erase(std::to_string(index));
  }
  (*piece)["gem"] = std::move(gems);
  (*jewel)["used"] = inlaid ? 1 : 0;
  store.updateEquipmentArray(std::move(pieces));
  store.updateJewelArray(std::move(jewels));
}

// Actions whose reply carries nothing to merge: they apply from the argument
// alone, with or without "d".
bool appliesWithoutData(std::string_view action) { return action == "gemInlay" || action == "gemRemove"; }

const std::unordered_map<std::string_view, Apply>& actions() {
  static const std::unordered_map<std::string_view, Apply> table = [] {
    std::unordered_map<std::string_view, Apply> t;
    t["posActive"] = [](GameConfigure& store, const Value&, const Value& arg) {
      if (has(arg, "playerPhalanxId")) store.updatePlayerPosId(intOf(arg, "playerPhalanxId"));
    };
    t["posUpgrade"] = [](GameConfigure& store, const Value& d, const Value& arg) {
      if (has(arg, "posId") && has(arg, "level")) {
        store.updatePlayerPhalanxWithId(intOf(arg, "posId"), intOf(arg, "level") + 1);
      }
      setMoney(store, d);
    };
    t["posStudy"] = [](GameConfigure& store, const Value& d, const Value& arg) {
      Dict formation{
          {"id", intOf(d, "pid")}, {"pid", intOf(arg, "pid")}, {"posId", intOf(arg, "posId")}, {"level", 1}};
      for (std::string_view cell : playerrecord::formation::kCells) formation[cell] = 0;
      store.addPlayerPhalanx(Value(std::move(formation)));
      setMoney(store, d);
    };
    t["posSet"] = [](GameConfigure& store, const Value&, const Value& arg) {
      store.updatePlayerPhalanx(platform::get(arg, "dict"));
    };
    t["invite"] = [](GameConfigure& store, const Value& d, const Value&) {
      store.updatePackage(d);
      const List& roles = platform::listValue(platform::get(d, "role"));
      if (!roles.empty()) store.addPlayerRole(roles.front());
    };
    t["roleReturn"] = [](GameConfigure& store, const Value& d, const Value&) {
      store.updatePlayerRoleWithId(intOf(d, "rid"), 1);
    };
    t["bfTaskGet"] = [](GameConfigure& store, const Value& d, const Value&) {
      if (has(d, "task")) {
        store.addNewUserTasks(Value(List{platform::get(d, "task")}));
        store.reloadNewTaskList();
      }
      store.updatePackage(d);
    };
    t["armUpgrade"] = [](GameConfigure& store, const Value& d, const Value&) {
      if (has(d, "train")) store.updatePlayerTrain(intOf(d, "train"));
      if (has(d, "armLevel")) store.updateArmLevel(intOf(d, "rid"), intOf(d, "armLevel"));
      if (intOf(d, "armLevel") == 3) store.activePlayerRoleSkillWithType(intOf(d, "rid"), 1);
    };
    t["skillBack"] = [](GameConfigure& store, const Value& d, const Value&) {
      store.updateArmLevel(intOf(d, "rid"), 0);
      store.activePlayerRoleSkillWithType(intOf(d, "rid"), 0);
      store.updatePackage(d);
    };
    t["armSkill"] = [](GameConfigure& store, const Value& d, const Value&) {
      store.activePlayerRoleSkillWithId(intOf(d, "rid"), intOf(d, "sid"));
    };
    t["roleLeave"] = [](GameConfigure& store, const Value& d, const Value&) {
      store.removeTeamMember(intOf(d, "rid"));
    };
    t["wearFt"] = [](GameConfigure& store, const Value&, const Value& arg) { wearFateCard(store, arg); };
    t["tackOffFt"] = [](GameConfigure& store, const Value&, const Value& arg) {
      store.tackOffFate(intOf(platform::get(arg, "touchCardDict"), "id"), intOf(arg, "cardPlace"),
                        intOf(arg, "cardRoleID"));
    };
    t["mergeFt"] = mergeFates;
    t["foodEat"] = [](GameConfigure& store, const Value& d, const Value&) {
      const List& buffs = platform::listValue(platform::get(d, "buff"));
      if (!buffs.empty() && buffs.front().is_object()) store.setPlayerBuff(buffs.front().get_object(), 1);
      store.updatePackage(d);
    };
    // Riding ("pcid" the mount) or getting off ("pcid" 0).
    t["carDo"] = [](GameConfigure& store, const Value&, const Value& arg) {
      if (has(arg, "pcid")) store.setPlayerCar(Value(intOf(arg, "pcid")));
    };
    // Leaving or disbanding the guild is applied as the removal push is: the
    // guild record goes and the guild map lets the player go.
    const Apply leftGuild = [](GameConfigure& store, const Value&, const Value&) {
      store.removePlayerAlly();
      GameConnection::post(kConnPost_KickApply_success);
    };
    t["allyQuit"] = leftGuild;
    // A guild founded: the price paid, and the player leads the guild of the
    // name he asked for (its id comes with the guild window's next "allyOwn");
    // told as an accepted application is, so that his figure carries the name.
    t["allyCreate"] = [](GameConfigure& store, const Value& d, const Value& arg) {
      store.updatePackage(d);
      if (has(arg, "name")) {
        store.setPlayerAlly(platform::Dict{{"name", platform::get(arg, "name")}, {"duty", 1}});
        GameConnection::post(kConnPost_AllyApply_success);
      }
    };
    t["allyDismiss"] = leftGuild;
    // The notice and introduction sent ("ct", "inf") were saved.
    t["allyCPost"] = [](GameConfigure& store, const Value&, const Value& arg) {
      if (!store.getPlayerAlly().is_object()) return;
      store.setPlayerAlly(
          platform::Dict{{"post", platform::get(arg, "ct")}, {"info", platform::get(arg, "inf")}});
    };
    t["wearEq"] = [](GameConfigure& store, const Value& d, const Value&) {
      store.doEquipmentAction(intOf(d, "rid"), intOf(d, "uid"), intOf(d, "id"));
    };
    t["tackOffEq"] = [](GameConfigure& store, const Value&, const Value& arg) {
      store.doEquipmentAction(intOf(arg, "rid"), intOf(arg, "id"), 0);
    };
    t["eqMove"] = [](GameConfigure& store, const Value& d, const Value& arg) {
      store.updatePackage(d);
      store.doEquipmentMoveLevel(intOf(d, "eid1"), intOf(d, "eid2"));
      store.doEquipmentAction(intOf(arg, "rid"), intOf(d, "eid1"), intOf(d, "eid2"));
    };
    t["gemInlay"] = [](GameConfigure& store, const Value&, const Value& arg) {
      applyJewelSocket(store, arg, true);
    };
    t["gemRemove"] = [](GameConfigure& store, const Value&, const Value& arg) {
      applyJewelSocket(store, arg, false);
    };
    const Apply updateFromUpdate = [](GameConfigure& store, const Value& d, const Value&) {
      if (has(d, "update")) store.updatePackage(platform::get(d, "update"));
    };
    // The jewel shop's replies carry the player-state delta under "data".
    const Apply updateFromData = [](GameConfigure& store, const Value& d, const Value&) {
      if (has(d, "data")) store.updatePackage(platform::get(d, "data"));
    };
    for (std::string_view name : {"gemShopBuy", "gemShopAdd", "gemShopReset"}) t[name] = updateFromData;
    // The abyss tower's chest and automatic climb carry theirs under "data"
    // too (the chest's "box" and the climb's "wasteTimes" are the tower's).
    for (std::string_view name : {"deepBox", "deepAuto"}) t[name] = updateFromData;
    t["allybossCdEnd"] = updateFromUpdate;
    t["bossCdEnd"] = updateFromUpdate;
    t["dayLuckDraw"] = updateFromUpdate;
    // The arena's purchase: its currency totals, with "c" (the challenges
    // left) which the record does not keep.
    t["arenaBuy"] = mergePackage;
    for (std::string_view name :
         {"fete",      "bfTaskFinish", "bfTaskRe",  "bfTaskBox",    "shopBuy",    "carExchange",
          "waitFetch", "tBoxEnter",    "tBoxKill",  "tBoxReset",    "tBoxHitEnd", "sellAll",
          "useItem",   "mergeItem",    "eqStr",     "enterHitFate", "hitFate",    "mergeAllFt",
          "dshopBuy",  "allyCat",      "allyGrave", "rewardCode",   "achiReward", "fishUp"}) {
      t[name] = mergePackage;
    }
    // The cash cow's exchange: what was received and paid under "items" (the
    // rest of "d", the next rate, is the window's).
    t["ctreeExchange"] = [](GameConfigure& store, const Value& d, const Value&) {
      if (has(d, "items")) store.updatePackage(platform::get(d, "items"));
    };
    // A dig's price paid and ore gained.
    t["mine"] = mergePackage;
    return t;
  }();
  return table;
}

}  // namespace

GameConnectionHelper& GameConnectionHelper::shared() {
  Ref<GameConnectionHelper>& helper = sharedConnectionHelper();
  if (!helper) helper = make<GameConnectionHelper>();
  return *helper;
}

void GameConnectionHelper::stopAll() { sharedConnectionHelper().reset(); }

GameConnectionHelper::~GameConnectionHelper() { GameConnection::removePostTarget(this); }

void GameConnectionHelper::start() {
  GameConnection::addPost(kConnPost_writeDataSecurity, this, VX_SEL(GameConnectionHelper::writeDataSecurity));
}

void GameConnectionHelper::setAppliedHook(AppliedHook hook) {
  connectionHelperAppliedHook() = std::move(hook);
}

void GameConnectionHelper::writeDataSecurity(const platform::Notification& note) {
  const Value& reply = platform::get(note.value, "json");
  const Value& arg = platform::get(note.value, "arg");
  if (!apply(GameConfigure::shared(), reply, arg)) return;
  // A copy: the hook may replace itself.
  if (AppliedHook hook = connectionHelperAppliedHook()) {
    hook(platform::get(reply, "f").get_string(), platform::get(reply, "d"),
         arg.is_object() ? arg : Value(Dict()));
  }
}

bool GameConnectionHelper::apply(GameConfigure& store, const Value& reply, const Value& arg) {
  if (!has(reply, "f")) return false;
  // A failed reply reports what the server refused: nothing of it happened.
  if (intOf(reply, "s") != 1) return false;
  const Value& action = platform::get(reply, "f");
  if (!action.is_string()) return false;
  if (!has(reply, "d") && !appliesWithoutData(std::string_view(action.get_string()))) return false;
  const auto entry = actions().find(std::string_view(action.get_string()));
  if (entry == actions().end()) return false;
  entry->second(store, platform::get(reply, "d"), arg.is_object() ? arg : Value(Dict()));
  return true;
}
