#include "world/TiledMapInfo.h"

#include <cstdlib>
#include <memory>

#include "engine/support/VxFileUtils.h"
#include "engine/support/vxCompressedReaders.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/UserDefaults.h"

std::string gameMapPassPhrase() {
  std::string phrase = platform::UserDefaults::standard().stringForKey("GameMapPassPhrase");
  return phrase.empty() ? std::string(kGameDefaultMapPassPhrase) : phrase;
}

namespace worldmap {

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

bool TiledMapInfo::initWithTMXFile(const std::string& tmxFile) {
  internalInit(tmxFile, std::nullopt);
  parseXMLFile(tmxFile);
  return true;
}

void TiledMapInfo::internalInit(const std::optional<std::string>& tmxFileName,
                                const std::optional<std::string>& resourcePath) {
  VxTMXMapInfo::internalInit(tmxFileName, resourcePath);
}

void TiledMapInfo::parseXMLFile(const std::string& xmlFilename) {
  auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
  if (!path) return;
  unsigned char* raw = nullptr;
  const std::int32_t length = vxReadWholeFile(path->c_str(), &raw);
  const std::unique_ptr<unsigned char, decltype(&std::free)> bytes(raw, &std::free);
  if (length <= 0 || !bytes) return;
  parseXMLData(platform::ByteView(bytes.get(), static_cast<std::size_t>(length)));
}

void TiledMapInfo::parseXMLData(platform::ByteView data) {
  auto document = worldmap::decodeMapFile(data, gameMapPassPhrase());
  if (!document || document->empty()) return;
  parseDocument(*document);
}

void TiledMapInfo::parseDocument(platform::ByteView document) { VxTMXMapInfo::parseXMLData(document); }

std::optional<std::string> TiledMapInfo::imagePath(const std::string& source) const {
  // A relative path of safe names: "town01/ground.png" is taken, "/x",
  // "a/../b", "a//b" and "a\\b" are not.
  if (source.empty()) return std::nullopt;
  std::string_view rest = source;
  while (true) {
    const std::size_t slash = rest.find('/');
    if (!platform::isSafeFileName(rest.substr(0, slash))) return std::nullopt;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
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
    setCurrentFirstGID(0);
    VxTMXMapInfo::parserDidStartElement(elementName, attributes);
  } else if (elementName == "image") {
    if (tilesets().empty()) return;
    VxTMXTilesetInfo& tileset = *tilesets().back();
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

void TiledMapInfo::parserDidEndElement(const std::string& elementName) {
  VxTMXMapInfo::parserDidEndElement(elementName);
  if (elementName == "data") {
    // The encoding and compression marks belong to one data element: a
    // compressed layer does not make the next plain one inflate.
    setStoringCharacters(false);
    setLayerAttribs(kVxTMXLayerAttribNone);
  }
}
