#pragma once
// Reads a TMX tile map (XML) into a plain model: the map header, tilesets,
// tile layers with their GID arrays, object groups and the property
// dictionaries of each. The document is walked in order and handed to the
// element-start, character and element-end handlers, which build the model
// as the elements arrive, steered by the parse-state fields. Subclasses may
// replace the entry hooks (internalInit, parseXMLFile, parseXMLData) and the
// element-start handler and keep the rest.
//
// Outside data is refused rather than trusted: a document that does not parse
// whole adds nothing (a DOCTYPE is skipped); sources that are absolute or hold a
// ".." component are not followed; external tilesets may not refer back to a
// tileset being read; map and layer sides above kVxTMXMaxSide read as 0; a
// layer keeps a tile array only when it holds exactly width x height GIDs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/support/vxTypes.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXObjectGroup.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"
#include "engine/tilemap/vxTMXTypes.h"
#include "platform/foundation/Bytes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// The attributes of one element, in document order.
class VxTMXAttributes {
 public:
  void add(std::string name, std::string value) { items_.emplace_back(std::move(name), std::move(value)); }
  // The value of the first attribute of that name, or null.
  const std::string* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  // The value, or "" when absent.
  std::string text(std::string_view name) const;
  // The leading decimal integer (optional sign, saturated to 32 bits); 0 when
  // absent or not numeric.
  std::int32_t intValue(std::string_view name) const;
  // The leading decimal number; 0 when absent, not numeric or not finite.
  float floatValue(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

class VxTMXMapInfo : public platform::Object {
 public:
  using TileProperties = std::map<std::uint32_t, platform::Dict>;

  VxTMXMapInfo() = default;

  // A reader of class T over the named file, or over XML text with sources
  // resolved against `resourcePath`; null when T's initialiser refuses. A
  // subclass names itself: formatWithTMXFile<WorldMapInfo>(file).
  template <class T = VxTMXMapInfo>
  static Ref<T> formatWithTMXFile(const std::string& tmxFile) {
    auto info = make<T>();
    return info->initWithTMXFile(tmxFile) ? info : nullptr;
  }
  template <class T = VxTMXMapInfo>
  static Ref<T> formatWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto info = make<T>();
    return info->initWithXML(tmxString, resourcePath) ? info : nullptr;
  }

  // internalInit with the file name and no folder, then parseXMLFile.
  virtual bool initWithTMXFile(const std::string& tmxFile);
  // internalInit with no file name and the folder, then parseXMLString.
  virtual bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

  // ---- Hooks ----

  // Empties the model and resets the parse state.
  virtual void internalInit(const std::optional<std::string>& tmxFileName,
                            const std::optional<std::string>& resourcePath);
  // Resolves the name with the file utilities, reads it whole and hands it to
  // parseXMLData; a file that is missing or unreadable adds nothing.
  virtual void parseXMLFile(const std::string& xmlFilename);
  // The text's bytes to parseXMLData.
  virtual void parseXMLString(const std::string& xmlString);
  // Parses the document and, when it is well formed (a DOCTYPE is skipped),
  // delivers its elements and character data in document order.
  virtual void parseXMLData(platform::ByteView data);

  // ---- Parser callbacks ----

  virtual void parserDidStartElement(const std::string& elementName, const VxTMXAttributes& attributes);
  virtual void parserDidEndElement(const std::string& elementName);
  virtual void parserFoundCharacters(std::string_view string);

  // ---- Model ----

  int orientation() const { return orientation_; }
  void setOrientation(int orientation) { orientation_ = orientation; }
  CGSize mapSize() const { return mapSize_; }
  void setMapSize(CGSize size) { mapSize_ = size; }
  CGSize tileSize() const { return tileSize_; }
  void setTileSize(CGSize size) { tileSize_ = size; }
  std::vector<Ref<VxTMXLayerInfo>>& layers() { return layers_; }
  const std::vector<Ref<VxTMXLayerInfo>>& layers() const { return layers_; }
  void setLayers(std::vector<Ref<VxTMXLayerInfo>> layers) { layers_ = std::move(layers); }
  std::vector<Ref<VxTMXTilesetInfo>>& tilesets() { return tilesets_; }
  const std::vector<Ref<VxTMXTilesetInfo>>& tilesets() const { return tilesets_; }
  void setTilesets(std::vector<Ref<VxTMXTilesetInfo>> tilesets) { tilesets_ = std::move(tilesets); }
  std::vector<Ref<VxTMXObjectGroup>>& objectGroups() { return objectGroups_; }
  const std::vector<Ref<VxTMXObjectGroup>>& objectGroups() const { return objectGroups_; }
  void setObjectGroups(std::vector<Ref<VxTMXObjectGroup>> groups) { objectGroups_ = std::move(groups); }
  const std::optional<std::string>& filename() const { return filename_; }
  void setFilename(std::optional<std::string> filename) { filename_ = std::move(filename); }
  const std::optional<std::string>& resources() const { return resources_; }
  void setResources(std::optional<std::string> resources) { resources_ = std::move(resources); }
  platform::Dict& properties() { return properties_; }
  const platform::Dict& properties() const { return properties_; }
  void setProperties(platform::Dict properties) { properties_ = std::move(properties); }
  // GID -> that tile's properties.
  TileProperties& tileProperties() { return tileProperties_; }
  const TileProperties& tileProperties() const { return tileProperties_; }
  void setTileProperties(TileProperties properties) { tileProperties_ = std::move(properties); }

  // ---- Parse state ----

  std::string& currentString() { return currentString_; }
  bool storingCharacters() const { return storingCharacters_; }
  void setStoringCharacters(bool storing) { storingCharacters_ = storing; }
  int layerAttribs() const { return layerAttribs_; }
  void setLayerAttribs(int attribs) { layerAttribs_ = attribs; }
  int parentElement() const { return parentElement_; }
  void setParentElement(int element) { parentElement_ = element; }
  std::uint32_t parentGID() const { return parentGID_; }
  void setParentGID(std::uint32_t gid) { parentGID_ = gid; }
  std::uint32_t currentFirstGID() const { return currentFirstGID_; }
  void setCurrentFirstGID(std::uint32_t gid) { currentFirstGID_ = gid; }

  // The path a "source" attribute names: the folder of filename (or
  // resources when there is no file name) joined with the source. Nothing for
  // a source that platform::isAcceptableRelativeName refuses (empty, absolute,
  // starting with "~", holding a NUL byte or having a ".." component).
  std::optional<std::string> resolveSource(const std::string& source) const;

 protected:
  std::string currentString_;
  bool storingCharacters_ = false;
  int layerAttribs_ = kVxTMXLayerAttribNone;
  int parentElement_ = kVxTMXPropertyNone;
  std::uint32_t parentGID_ = 0;
  std::uint32_t currentFirstGID_ = 0;

 private:
  // One line on stderr for a "source" that resolveSource refused.
  void logRefusedSource(std::string_view what, std::string_view source) const;
  void startTileset(const VxTMXAttributes& attributes);
  void startLayer(const VxTMXAttributes& attributes);
  void startObject(const VxTMXAttributes& attributes);
  void startProperty(const VxTMXAttributes& attributes);
  void endData();

  std::optional<std::string> filename_;
  std::optional<std::string> resources_;
  int orientation_ = kVxTMXOrientationOrtho;
  CGSize mapSize_{};
  CGSize tileSize_{};
  std::vector<Ref<VxTMXLayerInfo>> layers_;
  std::vector<Ref<VxTMXTilesetInfo>> tilesets_;
  std::vector<Ref<VxTMXObjectGroup>> objectGroups_;
  platform::Dict properties_;
  TileProperties tileProperties_;
  // External tilesets being read, outermost first (refuses cycles).
  std::vector<std::string> tilesetFiles_;
};
