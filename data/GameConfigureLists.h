#pragma once
// Helpers of the store's edits of record lists: entries are dictionaries
// named by the integer value of their "id" (the number 12 and the text "12"
// name the same entry).

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/foundation/Value.h"

namespace recordlist {

inline std::int32_t entryId(const platform::Value& entry) {
  return platform::intValue(platform::get(entry, "id"));
}

// The first entry of `list` whose `key` has the integer value `value`, or
// null.
inline const platform::Value* findBy(const platform::List& list, std::string_view key, std::int32_t value) {
  for (const platform::Value& entry : list) {
    if (entry.is_object() && platform::intValue(platform::get(entry, key)) == value) return &entry;
  }
  return nullptr;
}

inline const platform::Value* findById(const platform::List& list, std::int32_t id) {
  return findBy(list, "id", id);
}

// A copy of the entry, null when there is none.
inline platform::Value copyOf(const platform::Value* entry) { return entry ? *entry : platform::Value(); }

// Removes the first entry with that id; answers whether there was one.
inline bool removeFirstById(platform::List& list, std::int32_t id) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->is_object() && entryId(*it) == id) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

// Replaces the first entry of `list` whose `key` has the integer value
// `value` by a copy changed by `edit`, appended at the end; answers whether
// there was one.
template <typename Edit>
bool replaceFirst(platform::List& list, std::string_view key, std::int32_t value, Edit&& edit) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!it->is_object() || platform::intValue(platform::get(*it, key)) != value) continue;
    platform::Value changed = *it;
    edit(changed.as_object());
    list.erase(it);
    list.push_back(std::move(changed));
    return true;
  }
  return false;
}

}  // namespace recordlist
