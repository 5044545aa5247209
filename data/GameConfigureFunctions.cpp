// Open functions ("player"."funcs" and the quests that open functions) and
// the main menu's buttons ("userMenu").

#include <algorithm>
#include <array>
#include <utility>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameRequestFormat.h"

using platform::List;
using platform::Value;

namespace {

struct MenuButton {
  std::int32_t function;
  std::int32_t button;
};

// Buttons present whatever is open: settings, then the hero panel.
constexpr std::array<std::int32_t, 2> kFixedButtons = {11, 10};

// The button each function adds to the main menu, in menu order: formations,
// recruitment, strengthening, weapon, star-gazing, chapter challenge,
// friends, union, sitting and arena. No two share a button.
constexpr std::array<MenuButton, 10> kFunctionButtons = {
    {{1, 7}, {2, 4}, {3, 6}, {6, 8}, {7, 5}, {8, 13}, {9, 12}, {12, 3}, {13, 2}, {21, 14}}};

// Buttons the main menu can hold in "userMenu".
constexpr std::int32_t kFirstMenuButton = 2;
constexpr std::int32_t kLastMenuButton = 15;

}  // namespace

bool GameConfigure::isCompleteTask(std::int64_t questId) const {
  return questStatus_.isCompleteTask && questStatus_.isCompleteTask(questId);
}

std::vector<std::uint32_t> GameConfigure::completedQuests() const {
  return questStatus_.completedQuests ? questStatus_.completedQuests() : std::vector<std::uint32_t>();
}

void GameConfigure::reloadNewTaskList() {
  if (questStatus_.reloadNewTaskList) questStatus_.reloadNewTaskList();
}

bool GameConfigure::checkPlayerFunction(std::int64_t functionId) const {
  const std::uint32_t mask =
      playerrecord::functionMask(platform::get(playerValue(), playerrecord::player::kFunctions));
  if (playerrecord::isFunctionOpen(mask, functionId)) return true;
  if (!staticRows_.funcs) return false;
  const std::int64_t questId = platform::int64Value(platform::get(staticRows_.funcs(functionId), "tid"));
  return questId != 0 && isCompleteTask(questId);
}

std::int32_t GameConfigure::menuButtonForFunction(std::int64_t functionId) {
  for (const MenuButton& entry : kFunctionButtons) {
    if (entry.function == functionId) return entry.button;
  }
  return 0;
}

std::vector<std::int32_t> GameConfigure::getUserMenuList() const {
  std::vector<std::int32_t> buttons(kFixedButtons.begin(), kFixedButtons.end());
  for (const MenuButton& entry : kFunctionButtons) {
    if (checkPlayerFunction(entry.function)) buttons.push_back(entry.button);
  }
  return buttons;
}

void GameConfigure::updateUserMenuList(std::int32_t buttonId) {
  if (buttonId < kFirstMenuButton || buttonId > kLastMenuButton) return;
  const Value& menu = getDataBykey(playerrecord::kUserMenu);
  if (!menu.is_array()) return;
  const List& buttons = menu.get_array();
  if (std::any_of(buttons.begin(), buttons.end(),
                  [buttonId](const Value& button) { return platform::intValue(button) == buttonId; })) {
    return;
  }
  List changed = buttons;
  changed.emplace_back(buttonId);
  addData(std::move(changed), playerrecord::kUserMenu);
}

void GameConfigure::updatePlayerFuncs(std::uint32_t mask, platform::Object* target, GameReplyCall call) {
  if (mask == 0) return;
  // Kept as the signed 32-bit number the server sends and takes.
  const auto value = static_cast<std::int32_t>(mask);
  setPlayerField(playerrecord::player::kFunctions, value);
  GameConnection::request("funcsUpdate", gameRequestFormat("funcs::{}", value), target, std::move(call));
}

std::uint32_t GameConfigure::withFunction(std::uint32_t mask, std::int64_t functionId) {
  if (functionId < 0 || functionId >= 32) return mask;
  return mask | std::uint32_t{1} << functionId;
}
