// Object group lookups.
#include "engine/tilemap/VxTMXObjectGroup.h"

// Looks up objects and properties by key; objects whose name is missing or not text are skipped,
// and results point into the group's own storage.
const platform::Dict* VxTMXObjectGroup::objectNamed(std::string_view name) const {
  for (const auto& object : objects_) {
    const auto* value = object.if_contains("name");
    if (value && value->is_string() && value->get_string() == name) return &object;
  }
  return nullptr;
}

const platform::Value* VxTMXObjectGroup::propertyNamed(std::string_view name) const {
  return properties_.if_contains(name);
}
