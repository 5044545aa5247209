/*
 * Turns an enciphered map file into the engine's TMX model and works out which files belong to a
 * map. parseXMLData deciphers the bytes with the configured pass phrase and passes the plain
 * document to the engine's walk, which reports opening tags to parserDidStartElement. There tile
 * sets and images get the game's own handling, and elements not named there go on to the engine.
 */
#include "world/TiledMapInfo.h"

#include "platform/foundation/PathNames.h"
#include "platform/foundation/UserDefaults.h"

std::string gameMapPassPhrase() {
  std::string phrase = platform::UserDefaults::standard().stringForKey("GameMapPassPhrase");
  return phrase.empty() ? std::string(kGameDefaultMapPassPhrase) : phrase;
}

namespace worldmap {

// "town01.tmx" gives "town01"; a name without ".tmx" is kept whole, since find then answers npos
// and substr takes all of it.
std::optional<std::string> mapBaseName(std::string_view tiledFile) {
  std::string_view base = tiledFile.substr(0, tiledFile.find(".tmx"));
  if (!platform::isSafeFileName(base)) return std::nullopt;
  return std::string(base);
}

std::optional<std::string> logicMapFile(std::string_view tiledFile) {
  auto base = mapBaseName(tiledFile);
  if (!base) return std::nullopt;
  return "gmaps/" + *base + "-a.map";
}

std::optional<std::string> displayMapFile(std::string_view tiledFile) {
  auto base = mapBaseName(tiledFile);
  if (!base) return std::nullopt;
  return "gmaps/" + *base + "-m.map";
}

}  // namespace worldmap

void TiledMapInfo::parseXMLData(platform::ByteView data) {
  auto document = worldmap::decodeMapFile(data, gameMapPassPhrase());
  // A file that fails to decipher, or is empty, leaves the model as it was.
  if (!document || document->empty()) return;
  parseDocument(*document);
}

// The base class is named explicitly: a plain parseXMLData call would reach this class's override
// and try to decipher the plain text.
void TiledMapInfo::parseDocument(platform::ByteView document) { VxTMXMapInfo::parseXMLData(document); }

std::optional<std::string> TiledMapInfo::imagePath(const std::string& source) const {
  // A relative path of safe names: "town01/ground.png" is taken, "/x",
  // "a/../b", "a//b" and "a\\b" are not.
  if (source.empty()) return std::nullopt;
  std::string_view rest = source;
  while (true) {
    const std::size_t slash = rest.find('/');
    // Without a further slash substr takes the whole rest, so the last component is checked too
    // before the loop ends.
    if (!platform::isSafeFileName(rest.substr(0, slash))) return std::nullopt;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // The file name's folder wins over the resources folder; with neither the source stands alone.
  std::string folder;
  if (filename())
    folder = platform::deletingLastPathComponent(*filename());
  else if (resources())
    folder = *resources();
  return platform::appendingPathComponent(folder, source);
}

void TiledMapInfo::parserDidStartElement(const std::string& elementName, const VxTMXAttributes& attributes) {
  if (elementName == "tileset") {
    // External tile sets are not supported: nothing is added.
    if (attributes.has("source")) return;
    // Cleared first, so no number set earlier is still there when the engine reads this tile set.
    setCurrentFirstGID(0);
    VxTMXMapInfo::parserDidStartElement(elementName, attributes);
  } else if (elementName == "image") {
    if (tilesets().empty()) return;
    VxTMXTilesetInfo& tileset = *tilesets().back();
    // A refused path leaves only the image unset; the size is stored all the same, negative
    // numbers as 0.
    if (auto path = imagePath(attributes.text("source"))) tileset.setSourceImage(*path);
    const std::int32_t width = attributes.intValue("width");
    const std::int32_t height = attributes.intValue("height");
    tileset.setImageSize(CGSize{static_cast<float>(width > 0 ? width : 0), static_cast<float>(height > 0 ? height : 0)});
  } else if (elementName == "tileoffset") {
    // Not honoured by the game's maps.
  } else {
    VxTMXMapInfo::parserDidStartElement(elementName, attributes);
  }
}
