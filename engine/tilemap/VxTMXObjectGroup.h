#pragma once
// One object group of a TMX map: its name, pixel offset, properties and its
// objects, each a dictionary of the object's attributes and properties
// ("name", "type", "width", "height", "gid" as texts, "x" and "y" as
// integers, "polygonPoints" / "polylinePoints", and one entry per property).

#include <string>
#include <string_view>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class VxTMXObjectGroup : public platform::Object {
 public:
  VxTMXObjectGroup() { objects_.reserve(10); }

  const std::string& groupName() const { return groupName_; }
  void setGroupName(std::string name) { groupName_ = std::move(name); }
  CGPoint positionOffset() const { return positionOffset_; }
  void setPositionOffset(CGPoint offset) { positionOffset_ = offset; }
  std::vector<platform::Dict>& objects() { return objects_; }
  const std::vector<platform::Dict>& objects() const { return objects_; }
  void setObjects(std::vector<platform::Dict> objects) { objects_ = std::move(objects); }
  platform::Dict& properties() { return properties_; }
  const platform::Dict& properties() const { return properties_; }
  void setProperties(platform::Dict properties) { properties_ = std::move(properties); }

  // The first object, in file order, whose "name" is the text `name`; null
  // when there is none.
  const platform::Dict* objectNamed(std::string_view name) const;
  // The group property of that name; null when there is none.
  const platform::Value* propertyNamed(std::string_view name) const;

 private:
  std::string groupName_;
  CGPoint positionOffset_{};
  std::vector<platform::Dict> objects_;
  platform::Dict properties_;
};
