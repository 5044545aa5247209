#pragma once
// The heroes' actions: recruitment ("invite" {"rid": role id}, "roleReturn"
// {"rid": hero record id}), the fates worn in a hero's six slots ("wearFt",
// "tackOffFt" {"id": fate id, "rid": hero record id, "place": 1-6}), fate
// merging ("mergeFt" {"id1": the dragged fate, "id2": the fate it was dropped
// on}, "mergeAllFt"), the star-gazing draws ("enterHitFate", "hitFate"
// {"type": 1 silver, 2 ingots, 3 free, "isBatch": 0 or 1}) and the
// sacrifice ("enterFete", "fete" {"type": 1 free, 2 paid}). Everything is
// read from the record and the sample world's rows; of the request only the
// ids it names count. A refusal changes nothing and answers "s" 0 with an
// "error" code as "m".
//
// Recruitment. A role is recruited when its row has an "index" (the
// recruitment list's place; 0: never listed) and an id of at most
// kMostRecruitRoleId, the character does not own it yet, its group of seven
// indexes is shown (the level reaches the "disLV" of the group's first index)
// and its own "disLV" is reached; an ordinary role (an index that is no
// multiple of 7) wants the level "invLV" and the quest of an "invs" text
// "tid:<quest>" done (0: none), a hidden one (a multiple of 7) every "invs"
// entry "lv:<level>", "rid:<role owned>" and "tid:<quest done>[:text]"
// ("vip" and "max" entries only inform). The team (heroes of "status" 1)
// must hold fewer than the setting "rolesMax", checked before the seals:
// "useNum" of item "useId" are taken.
//
// Fates. A slot is open while the character's level reaches its part of the
// setting "fateLevels" (six "|"-joined levels; otherwise every slot is
// closed). The experience fate (kExpFateFid) is never worn, and a hero wears
// no two fates of one kind: fates of one static id, or whose "fate_level"
// rows at their levels raise the same attributes. Taking a fate off needs a
// free bag entry. A merge keeps one of the two fates and feeds it the other
// (its gathered "exp" and its worth: the "exp" of its level-1 row, or the
// fate row's "feedExp" for a fate without level rows), up to the keeper's
// most experience (the largest "exp" of its level rows); the keeper is the
// experience fate's partner, else the one of higher quality, the target on a
// tie. The merged fate sits where the target was: worn in its slot, or free.
// Merging all takes the free fates: each group of one quality and kind is
// fed into its first fate (by quality, then static id, both descending), and
// the free experience fates into the first fate left that has room; a
// keeper stops taking fates once it is full.
//
// The day's counts live in the record, so that they survive "init" and a
// new entry, and are renewed on the next day (UTC): "hitFateDay" {"day",
// "coin1", "coin2", "free": draws made, "gen": draws' seed counter} and
// "feteDay" {"day", "free", "paid", "gen"}. The allowances come from the
// settings "hitFateCoin1Max", "hitFateCoin2Max", "hitFateFreeMax",
// "feteFreeMax" and "feteCoin2Max" ("vip:count|...": the entry of the
// character's VIP level, else the one of VIP 0). A draw of the day's n-th
// silver or ingot draw costs the "fate_cost" row n ("coin1", or "coin2" +
// "coin3" paid with the gift ingots first); a batch of "hitFateBatchNum"
// draws (from VIP "hitFateBatchVip") costs that many times the row of its
// first draw; ingot draws open at VIP "hitFateCoin2Vip". Each draw picks a
// "fate_rate" row by its "rate" and waits as a list entry of type 1. A paid
// sacrifice costs "feteCoin2Num" ingots and picks a "fete_rate" row by its
// "rate", giving "num" of its item "iid". The draws use a generator seeded
// by the character and the counter "gen".
//
// Replies ("d"):
//   invite       {"rid", "role": [the new hero], "item", "delIids"}
//   roleReturn   {"rid": the hero record id}
//   wearFt       {"id", "rid"}
//   tackOffFt    {"uid": the fate id}
//   mergeFt      {"delFids": [the fate fed], "fate": [the merged fate]}
//   mergeAllFt   {"delFids", "fate": [every keeper changed]}
//   enterHitFate {"num1": silver, "num2": ingot, "num3": free draws left}
//   hitFate      {"wait": [new entries], "coin1", "coin2", "coin3",
//                 "num1", "num2", "num3"}
//   enterFete    {"num1": free, "num2": paid sacrifices left}
//   fete         {"frid", "item": [the stack changed] (none for nothing),
//                 "coin2", "coin3", "num1", "num2"}

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// The experience fate: merged into others, never worn.
inline constexpr std::int64_t kExpFateFid = 37;
// Roles above this id are never recruited.
inline constexpr std::int64_t kMostRecruitRoleId = 20000;

// Error codes ("error" table) of the heroes' refusals.
inline constexpr int kErrorFateSlotClosed = 71;
inline constexpr int kErrorExpFateWorn = 72;
inline constexpr int kErrorFateKindWorn = 73;
inline constexpr int kErrorFateFull = 74;
inline constexpr int kErrorTeamFull = 75;
inline constexpr int kErrorRecruitLocked = 76;
inline constexpr int kErrorNoDrawsLeft = 77;
inline constexpr int kErrorNoSacrificeLeft = 78;

// The actions answerHeroAction knows.
std::span<const std::string_view> heroActions();

// Answers a hero action for the record at time `now` (Unix seconds),
// changing the record only when it accepts; nothing for another action.
std::optional<Reply> answerHeroAction(std::string_view action, const boost::json::object& data,
                                      boost::json::object& record, const SampleWorld* tables,
                                      std::int64_t now);

// The allowance of a "vip:count|..." setting for a VIP level: the entry of
// that level, else the last entry of level 0, else 0.
std::int64_t vipAllowance(std::string_view setting, std::int64_t vip);

}  // namespace standin
