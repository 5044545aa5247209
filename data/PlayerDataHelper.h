#pragma once
// The working model of the player's heroes and bag that the hero, jewel and
// bag panels use while they are open: copies of the record's lists with the
// static rows that describe them, the equipment of each body part sorted
// best first, and each party hero's attributes and battle power, computed on
// a background queue and announced with "PlayerDataHelper_Event_Update_Power".
//
// Threads: everything here is called on the main thread. The part lists are
// sorted on a serial queue "PlayerDataHelper.loadPart" and the power pass
// runs on a serial queue "PlayerDataHelper.loadPower"; both work on copies
// taken on the main thread and hand their results to the main run loop. The
// power pass reads a snapshot that carries copies of the store's row getters
// and never holds the store; the main thread does not wait for it.
// Writing back into the record happens on the main thread and merges by
// "id" only what the model changed, so entries that pushes and replies
// brought into the record meanwhile are kept.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/BaseAttribute.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class GameConfigure;

// Lookups of the model's row dictionaries (keyed by decimal ids).
namespace playerhelper {
// The value under the decimal text of `id`; null when none.
const platform::Value& objectForId(const platform::Dict& dict, std::int64_t id);
// The integer value under `key`; 0 when none.
std::int32_t intForKey(const platform::Value& dict, std::string_view key);
// The distinct values under `key` of a list of dictionaries or of the
// dictionary values of a dictionary; empty for anything else.
platform::List distinctValuesForKey(const platform::Value& list, std::string_view key);
}  // namespace playerhelper

inline constexpr std::string_view kPlayerDataHelper_Event_Update_Power =
    "PlayerDataHelper_Event_Update_Power";

class PlayerDataHelper : public platform::Object {
 public:
  // The model, null before start() and after stopAll().
  static PlayerDataHelper* shared();
  // Makes the model over the shared store and loads it; nothing when there
  // is one.
  static void start();
  // The same over `store`, which must outlive the model.
  static void start(GameConfigure& store);
  // Reports the last powers ("CBEUpdate"), writes the lists back, frees the
  // data and drops the model. Work still queued finishes on its own copies
  // and publishes nothing.
  static void stopAll();

  explicit PlayerDataHelper(GameConfigure& store);
  ~PlayerDataHelper() override;

  void loadData();
  void loadPart();
  // Starts a power pass; asked while one runs, one more pass starts when it
  // ends, and only that one publishes its result.
  void updateAllPower();
  void postBattlePower();
  // Merges the model's changes into the record (main thread).
  void writeData();
  // What a power pass reads, taken from the record on the main thread after
  // the write-back: the party's heroes, the chosen formation, the pieces and
  // fates those heroes wear, the level and the food buff.
  struct PowerSnapshot;
  std::shared_ptr<const PowerSnapshot> takePowerSnapshot() const;
  void freeData();

  bool isReady() const { return isReady_; }
  bool isChecking() const { return isChecking_; }
  std::int32_t totalPower() const { return totalPower_; }
  std::int32_t getTotalPower() const { return totalPower(); }
  const platform::List& roles() const { return roles_; }
  const platform::List& equips() const { return equips_; }
  const platform::List& fates() const { return fates_; }
  const platform::List& items() const { return items_; }
  const platform::List& jewels() const { return jewels_; }
  const platform::Dict& powers() const { return powers_; }
  const platform::Dict& batchs() const { return batchs_; }
  // The sorted owned pieces of body part `part` (1 to 6).
  const platform::List& partEquips(std::int32_t part) const;

  std::vector<std::int32_t> getRoleWithStatus(std::int32_t status) const;
  // The role's 21 attributes from the last pass (empty when none); nothing
  // for a negative rid.
  std::optional<platform::Dict> getRoleDescribetion(std::int32_t rid) const;
  // Name, player level, skill name, power, "job" and "office".
  platform::List getRoleCaption(std::int32_t rid) const;
  // The power of one hero from its attributes.
  static std::int32_t rolePower(const BaseAttribute& attribute) { return BaseAttributePower(attribute); }

  // ---- Heroes and equipment.
  platform::Value getRole(std::int32_t rid) const;
  platform::Value getRoleById(std::int32_t id) const;
  std::int32_t getUserRoleId(std::int32_t rid) const;
  std::int32_t getWeaponLevel(std::int32_t rid) const;
  std::optional<std::string> getWeaponName(std::int32_t rid) const;
  std::int32_t getFateExperience(std::int32_t rid) const;
  bool fallOut(std::int32_t id);
  void updateRoleByDict(const platform::Value& role);

  platform::Value getEquipmentById(std::int32_t id) const;
  platform::Value getEquipInfoByEquipId(std::int32_t eid) const;
  platform::Value getEquipSetInfoByEquipId(std::int32_t eid) const;
  std::int32_t getEquipmentQuality(std::int32_t eid) const;
  std::int32_t getEquipmentPart(std::int32_t id) const;
  std::int32_t getEquipmentLevel(std::int32_t id) const;
  platform::Value getEquipForRole(std::int32_t rid, std::int32_t partIndex) const;
  std::int32_t getEquipIdForRole(std::int32_t rid, std::int32_t partIndex) const;
  platform::List getEquipmentsEach(std::int32_t rid) const;
  platform::Dict getRoleSuit(std::int32_t rid) const;
  bool checkEquipmentCanKitUp(std::int32_t id) const;
  std::int32_t getEquipmentMoveCost(std::int32_t levelA, std::int32_t levelB) const;
  std::optional<platform::Dict> getEquipmentGemById(std::int32_t id) const;

  void doEquipmentAction(std::int32_t roleId, std::int32_t offId, std::int32_t onId);
  void doEquipmentMoveLevel(std::int32_t id1, std::int32_t id2);
  void updateEquipmentByDict(const platform::Value& equipment);
  void updateEquipmentJewel(std::int32_t id, const platform::Dict& jewels);
  void gemInlay(std::int32_t id, std::int32_t jewelId, std::int32_t socket);
  void gemRemove(std::int32_t id, std::int32_t socket);

  // Appends a piece gained while the model is loaded and fetches its rows;
  // it is no candidate of the search until the next load.
  void addEquipmentWithData(const platform::Value& equipment);

  // {"action": 0} nothing better; 1 "data" is better; 2 "data" is better but
  // the worn piece has the higher level (a level transfer is offered).
  platform::Dict getNewEquipForRole(std::int32_t rid, std::int32_t partIndex) const;

  // ---- Bag, counts and batch sale.
  platform::Value getItem(std::int32_t id) const;
  platform::Value getFate(std::int32_t id) const;
  platform::Value getJewelBy(std::int32_t id) const;
  platform::Value getJewelInfoBy(std::int32_t gid) const;
  std::int32_t getJewelQuality(std::int32_t gid) const;
  std::int32_t getFateQuality(std::int32_t fid) const;
  std::int32_t getItemQuality(std::int32_t iid) const;
  std::int32_t getItemType(std::int32_t id) const;
  std::int32_t getItemUseLevel(std::int32_t id) const;
  bool checkCanUseItem(std::int32_t id) const;
  void removeItemsWithArray(const platform::List& ids);
  // Replaces known stacks in place; unknown ones are not added.
  void updateItemsWithArray(const platform::List& stacks);
  // Merges a reward's "equip", "item" and "fate" by id and its "delEids",
  // "delIids" and "delFids", and fetches the rows of what it brings.
  void updateALL(const platform::Value& reward);
  std::int32_t getItemCountById(std::int32_t id) const;
  platform::List getItemArrayWithType(std::int32_t group) const;
  std::int32_t getTotalPackageAmount() const;
  std::int32_t getPackageAmount(std::int32_t page) const;
  std::int32_t getPackageAmount() const;

  void addBatchItem(std::int32_t id, std::int32_t kind);
  void deleteBatchItem(std::int32_t id, std::int32_t kind);
  std::int32_t checkBatchSell() const;
  void cleanupBatchData();
  // After the server confirmed the sale: the sold entries leave the lists
  // (and the part lists, so that no sold piece is offered again).
  void updateDataByBatchEnd();
  // The same for the ids of a sale as it was sent ({"equip", "fate",
  // "item"}), whatever the list holds by the time the reply comes; the list
  // is emptied.
  void updateDataByBatchEnd(const platform::Dict& soldIds);

  // ---- Tooltips (PlayerDataHelperTooltips.cpp): rich-text markup of an
  // owned piece, jewel, item stack or fate; nothing when the entry or its
  // row is missing. Sizes are the pad's; elsewhere "#14#" and "#16#" become
  // "#18#" and "#20#" "#22#".
  // Kind 1 equipment (no set section), 2 fate, 3 and 4 item, 6 jewel.
  std::optional<std::string> getDescribetion(std::int32_t id, std::int32_t kind) const;
  // With a role above 0, the set section counts the pieces it wears.
  std::optional<std::string> getEquipDescribe(std::int32_t id, std::int32_t rid) const;
  std::optional<std::string> getJewelDescribe(std::int32_t id) const;
  std::optional<std::string> getItemDescribe(std::int32_t id) const;
  std::optional<std::string> getFateDescribe(std::int32_t id) const;
  // Whether the texts are for the pad (the device's idiom unless set).
  static void setIsPad(std::function<bool()> isPad);

  bool removeJewelBy(std::int32_t id);
  void setJewelStatus(std::int32_t id, std::int32_t status);

 private:
  struct PowerResult {
    platform::Dict powers;
    platform::Dict attributes;
    std::int32_t total = 0;
  };

  static PowerResult computePowers(const PowerSnapshot& snapshot);
  platform::Value roleRow(std::int32_t rid) const;
  platform::Value equipRowOf(const platform::Value& piece) const;
  platform::Value setRowOf(const platform::Value& equipRow) const;
  void sortPart(platform::List& part) const;
  // Best first: higher set "quality", then set "lv", then "level". Reads
  // only what it is given (the load sorts copies on its queue).
  static void sortEquipment(platform::List& part, const platform::Dict& equipInfos,
                            const platform::Dict& equipSetInfos);
  std::string qualityColorHex(std::int32_t quality) const;
  std::string finishTooltip(std::string text) const;
  // The model's lists as it last read or wrote them, by id: what writeData
  // compares with to find its own changes.
  using Baseline = std::map<std::int32_t, platform::Value>;
  static Baseline baselineOf(const platform::List& list);
  // What the model changed since its baseline: the entries (by id, the
  // first of an id) new or different, and the ids it no longer has.
  struct Changes {
    std::vector<std::pair<std::int32_t, const platform::Value*>> changed;  // by id, ascending
    std::set<std::int32_t> removed;
  };
  static Changes changesOf(const platform::List& model, const Baseline& baseline);
  // The record's list with the changes merged in: removed ids left out,
  // a changed entry in place of the first record entry of its id, the
  // others appended; `differs` tells whether it differs from the record.
  static platform::List mergeInto(const platform::List& record, const Changes& changes, bool& differs);

  GameConfigure& store_;
  // The serial queues of the equipment loads and of the power passes, each
  // made by its first use.
  Ref<platform::DispatchQueue> partQueue_;
  Ref<platform::DispatchQueue> powerQueue_;
  bool isReady_ = false;
  bool isChecking_ = false;
  bool powerAgain_ = false;
  bool stopped_ = false;
  platform::List roles_, equips_, fates_, items_, jewels_;
  platform::Dict roleInfos_, equipInfos_, equipSetInfos_, fateInfos_, itemInfos_, jewelInfos_,
      equipStrengInfos_, armInfos_, skillInfos_;
  std::array<platform::List, 6> partEquips_;
  std::int32_t totalPower_ = 0;
  platform::Dict powers_, attributes_, batchs_;
  Baseline rolesBase_, equipsBase_, fatesBase_, itemsBase_, jewelsBase_;
};
