/*
 * Files member records under the decimal text of their id; storing and removing both go through
 * memberId and memberKey, so they agree on the key.
 */
#include "social/socialMembers.h"

#include <fmt/format.h>

namespace socialmembers {

std::string memberKey(std::int32_t id) { return fmt::format("{}", id); }

std::int32_t memberId(const platform::Value& record) {
  return record.is_object() ? platform::intValue(platform::get(record, "id")) : 0;
}

platform::Dict dictionaryWithInt(std::int32_t value, std::string_view key) {
  platform::Dict dict;
  dict[key] = value;
  return dict;
}

void addMembersWithArray(platform::Dict& store, const platform::Value& list) {
  if (!list.is_array()) return;
  for (const platform::Value& record : list.get_array()) {
    const std::int32_t id = memberId(record);
    // Of two records with one id in the list, the later one stays.
    if (id > 0) store[memberKey(id)] = record;
  }
}

bool removeMember(platform::Dict& store, const platform::Value& member) {
  const std::int32_t id = memberId(member);
  // Without a usable id the store isn't searched.
  if (id <= 0) return false;
  // Keeps the others in their order (erase would move the last into the gap).
  return store.stable_erase(memberKey(id)) > 0;
}

}  // namespace socialmembers
