#pragma once
// Where a figure may stand on a map of the sample world, as the stand-in
// reads it from the logic file it serves ("gmaps/<tiledFile>-a.map"): the
// tiles of the layer "collide" (open where its tile id is not 0, the layer
// the client's path search walks on), the tile of the object "start" of
// the group "object" and the NPCs its objects "npc" place (their property
// "id"). The file is read with OpenSSL and zlib directly: an
// AES-256-CBC cipher (PKCS#7 padding, a zero initialisation vector) whose
// key is the lowercase hexadecimal MD5 digest of the map pass phrase, over a
// gzip (or zlib) stream of the map's XML document, whose layers are base64
// of little-endian 32-bit words, compressed the same way.
//
// Tiles are whole numbers, x from the left and y from the top row; their
// text is the point text "{x, y}".

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standin/SampleWorld.h"

namespace standin {

// The pass phrase every map file of the sample world is enciphered under.
inline constexpr std::string_view kMapPassPhrase = "mpv3ka7trxb5wuy";

struct Tile {
  int x = 0;
  int y = 0;
  bool operator==(const Tile&) const = default;
};

// "{x, y}" of whole numbers (blanks around the numbers allowed; "20.0" is 20),
// or nothing for any other text.
std::optional<Tile> tileFromText(std::string_view text);
// "{x, y}".
std::string tileText(Tile tile);

class MapGrid {
 public:
  // A grid of `rows` (top row first, all of one length): '.' marks an open
  // tile, anything else a closed one; `start` is the start tile.
  static MapGrid fromRows(const std::vector<std::string>& rows, Tile start);
  // The grid of a logic file as served; nothing, with the reason in `error`
  // when it is given, when the file does not decipher, inflate or read, or
  // has no layer "collide" or no start object.
  static std::optional<MapGrid> read(std::string_view fileBytes, std::string* error = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  Tile start() const { return start_; }
  bool inside(Tile tile) const { return tile.x >= 0 && tile.y >= 0 && tile.x < width_ && tile.y < height_; }
  // Inside the map and open.
  bool open(Tile tile) const;
  // The open tiles, row by row from the top-left.
  std::vector<Tile> openTiles() const;
  // The NPCs the file places, in its order (an id more than once when it
  // places him more than once).
  const std::vector<std::int64_t>& npcs() const { return npcs_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<bool> open_;  // row by row from the top-left
  Tile start_;
  std::vector<std::int64_t> npcs_;
};

// The grids of the maps of the "map" table of `tables`, by map id, read from
// "<resourcesFolder>/gmaps/<tiledFile>-a.map"; nothing, with the reason in
// `error`, when a map's file is missing or does not read.
std::optional<std::map<std::int64_t, MapGrid>> loadMapGrids(const SampleWorld& tables,
                                                            const std::string& resourcesFolder,
                                                            std::string* error = nullptr);

}  // namespace standin
