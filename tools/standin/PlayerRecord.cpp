/*
 * Builds the whole starting record of a character as one JSON object. playerRecord fills in the
 * player's fields and puts the hero, the formation, an empty bag and the first quest beside them.
 * The values come from the Character passed in, the account id and the start constants, so the
 * same input gives the same record. Nothing is stored here; the caller owns the result.
 */
#include "tools/standin/PlayerRecord.h"

#include <string>

#include <boost/json/array.hpp>

namespace standin {

namespace {

// The character's own hero: the main character, in the team, nothing worn.
boost::json::object startingHero(const Character& character) {
  // The hero is known by "rid", the character's role id, which startingFormation also puts in its
  // cell, so the two must stay the same.
  boost::json::object hero{
      {"id", 1}, {"rid", character.roleId}, {"status", 1}, {"armLevel", 1}, {"sk", 0}, {"quality", 0}};
  // Writes "eq1" to "eq6" and "fate1" to "fate6", with 0 for an empty slot.
  for (int slot = 1; slot <= 6; ++slot) {
    hero["eq" + std::to_string(slot)] = 0;
    hero["fate" + std::to_string(slot)] = 0;
  }
  return hero;
}

// The first formation, with the hero in its middle cell.
boost::json::object startingFormation(const Character& character) {
  boost::json::object formation{{"id", 1}, {"posId", kStartFormationId}, {"level", 1}};
  // All fifteen cells are written as 0 first; the hero must go in afterwards or the loop would
  // clear his cell. Cell 8 has seven cells before it and seven after.
  for (int cell = 1; cell <= 15; ++cell) formation["s" + std::to_string(cell)] = 0;
  formation["s8"] = character.roleId;
  return formation;
}

}  // namespace

// With chapter 1 and map 1 this is "1:1".
std::string startWorldMap() { return std::to_string(kStartChapterId) + ":" + std::to_string(kStartMapId); }

boost::json::object playerRecord(const Character& character, std::int64_t uid) {
  // The level is the character's own, while experience starts at 0. "chapter", "mapId", "pos" and
  // "wMap" describe one place together, so a change of the start map needs a start point that fits
  // it.
  boost::json::object player{
      {"id", character.id},
      {"uid", uid},
      {"name", character.name},
      {"rid", character.roleId},
      {"level", character.level},
      {"exp", 0},
      {"coin1", kStartCoins},
      {"coin2", 0},
      {"coin3", 0},
      {"train", 0},
      {"vip", 0},
      {"vipCoin", 0},
      {"Payed", 0},
      {"posId", 1},
      {"funcs", 0},
      {"chapter", kStartChapterId},
      {"wMap", startWorldMap()},
      {"mapId", kStartMapId},
      {"pos", kStartPoint},
      {"preMId", 0},
      {"state", 0},
      {"car", 0},
      {"stage", ""},
  };
  boost::json::object bag{{"equip", boost::json::array()},
                          {"item", boost::json::array()},
                          {"fate", boost::json::array()},
                          {"car", boost::json::array()},
                          {"gem", boost::json::array()}};
  boost::json::object firstQuest{
      {"id", 1}, {"tid", kFirstQuestId}, {"step", 0}, {"status", 0}, {"isRun", false}};
  // The player, bag and quest objects are moved into the result and must not be used after this.
  return boost::json::object{
      {"player", std::move(player)},
      {"roles", boost::json::array{startingHero(character)}},
      {"ilist", std::move(bag)},
      {"task", boost::json::object{{"tasks", boost::json::array{std::move(firstQuest)}}, {"taskIds", ""}}},
      {"map", boost::json::array()},
      {"position", boost::json::array{startingFormation(character)}},
      {"buff", boost::json::array()},
      {"userMenu", boost::json::array()},
      {"iwait", boost::json::array()},
      {"mail", boost::json::array()},
      {"vip", boost::json::object()},
      {"cliAttr", boost::json::object{{"World--map",
                                       std::to_string(kStartChapterId) + ":" + std::to_string(kStartMapId)}}},
  };
}

}  // namespace standin
