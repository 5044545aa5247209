#pragma once
// The reader of the game's map files (enciphered TMX documents, see
// MapCipher.h).
//
// It fills the engine's TMX model (VxTMXMapInfo) with the elements the game's
// maps use: external tile sets are ignored, an image's "width" and "height"
// are kept (the display layers need them before their textures exist), and
// object positions are turned to count y upward from the map's bottom edge.
//
// Outside data is refused rather than trusted: a file that does not decipher,
// inflate (within kMaxMapDocumentSize) or parse gives a reader without tile
// sets; a tile-set image whose source is not a relative path of safe names
// keeps no image; a layer whose data does not hold exactly width x height
// words keeps no tiles (and is dropped when the map is built).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tilemap/VxTMXMapInfo.h"
#include "platform/foundation/Bytes.h"
#include "world/MapCipher.h"

// "GameMapPassPhrase": the pass phrase of the map cipher (default
// "mpv3ka7trxb5wuy"; an empty setting counts as the default). Never logged.
std::string gameMapPassPhrase();

class TiledMapInfo : public VxTMXMapInfo {
 public:
  TiledMapInfo() = default;

  // A reader of this class over the named map file (never null).
  static Ref<TiledMapInfo> formatWithTMXFile(const std::string& tmxFile) {
    return VxTMXMapInfo::formatWithTMXFile<TiledMapInfo>(tmxFile);
  }

  // Takes the enciphered bytes of a map file (the engine's initWithTMXFile
  // and parseXMLFile read them): deciphers, inflates and parses.
  void parseXMLData(platform::ByteView data) override;

  void parserDidStartElement(const std::string& elementName, const VxTMXAttributes& attributes) override;

  // The path of a tile-set image source: joined to the folder of the file
  // name; nothing when any component of the source is not a safe file name.
  std::optional<std::string> imagePath(const std::string& source) const;

 private:
  // The parsing of the deciphered document (the engine's XML walk).
  void parseDocument(platform::ByteView document);
};

namespace worldmap {

// The map files of a map row's "tiledFile": the base name is cut at its first
// ".tmx" and must then be a safe single file name (platform::isSafeFileName);
// nothing otherwise. Logic file "gmaps/<base>-a.map", display file
// "gmaps/<base>-m.map".
std::optional<std::string> logicMapFile(std::string_view tiledFile);
std::optional<std::string> displayMapFile(std::string_view tiledFile);
// The base name itself (cut and checked as above).
std::optional<std::string> mapBaseName(std::string_view tiledFile);

}  // namespace worldmap
