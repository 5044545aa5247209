#pragma once
// What the map file and display map tests share: TMX documents written in the
// test, enciphered as the game's map files, and a bundle to put them in.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/Bytes.h"
#include "world/TiledMapInfo.h"

namespace worldtest {

// The words of a layer as base64 of their little-endian bytes, compressed
// as asked ("gzip", "zlib" or "" for none).
inline std::string layerData(const std::vector<std::uint32_t>& gids, const std::string& compression = "gzip") {
  platform::Bytes bytes;
  for (std::uint32_t gid : gids)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(gid >> shift));
  if (compression == "gzip") bytes = platform::crypto::gzipCompress(bytes);
  if (compression == "zlib") bytes = platform::crypto::deflateZlib(bytes);
  return platform::crypto::base64Encode(bytes);
}

// A <layer> element with base64 data.
inline std::string layerXml(const std::string& name, int w, int h, const std::vector<std::uint32_t>& gids,
                            const std::string& extra = "", const std::string& compression = "gzip") {
  std::string data = "<data encoding=\"base64\"";
  if (!compression.empty()) data += " compression=\"" + compression + "\"";
  data += ">" + layerData(gids, compression) + "</data>";
  return "<layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" " +
         extra + ">" + data + "</layer>";
}

// A tile set with an image of the given size.
inline std::string tilesetXml(const std::string& name, int firstGid, const std::string& image, int imageWidth,
                              int imageHeight, int tile = 64) {
  return "<tileset name=\"" + name + "\" firstgid=\"" + std::to_string(firstGid) + "\" tilewidth=\"" +
         std::to_string(tile) + "\" tileheight=\"" + std::to_string(tile) + "\"><image source=\"" + image +
         "\" width=\"" + std::to_string(imageWidth) + "\" height=\"" + std::to_string(imageHeight) +
         "\"/></tileset>";
}

// A whole document around `body`.
inline std::string mapXml(int w, int h, const std::string& body, int tile = 64) {
  return "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"" + std::to_string(w) +
         "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" + std::to_string(tile) + "\" tileheight=\"" +
         std::to_string(tile) + "\">" + body + "</map>";
}

// The document as a map file under the default pass phrase.
inline platform::Bytes mapFile(const std::string& document) {
  return worldmap::encodeMapFile(platform::asView(document), kGameDefaultMapPassPhrase);
}

// A reader over the bytes of a map file, as if read from "gmaps/<name>".
inline Ref<TiledMapInfo> readMapBytes(platform::ByteView bytes, const std::string& name = "test-a.map") {
  auto info = make<TiledMapInfo>();
  info->internalInit("gmaps/" + name, std::nullopt);
  info->parseXMLData(bytes);
  return info;
}

inline Ref<TiledMapInfo> readMap(const std::string& document, const std::string& name = "test-a.map") {
  const platform::Bytes bytes = mapFile(document);
  return readMapBytes(bytes, name);
}

}  // namespace worldtest
