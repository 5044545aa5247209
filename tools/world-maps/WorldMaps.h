#pragma once
// The sample world's maps as the stand-in serves them: the town "town01",
// the field "field01", the guild map "guild01", the world boss's valley
// "boss01", the guild boss's courtyard "uboss01", the arena "arena01"
// (map 1007, whose master opens the arena window), the chapter challenge's
// "tbox01" and the abyss tower's "deep01" and "deep02", each a logic file
// (walkability layers "collide" and "block", object groups), a display file
// (picture layers, one tile set each, and a hidden grid layer) and a ".qy"
// pack with the tile-set pictures.
//
// A map is designed as a grid of ground kinds (grass, road, water, walls,
// houses, trees, ...). Its picture is drawn pixel by pixel from that grid and
// cut into regions; every region becomes one tile set and one display layer,
// as the display map expects (one picture per layer, loaded while near the
// view). Everything is plain arithmetic, so the same program writes the same
// bytes on every run.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Bytes.h"

namespace worldmaps {

inline constexpr int kTileSize = 64;  // iPad points = picture pixels

enum class Ground : std::uint8_t {
  Grass,
  Flowers,
  Road,
  Plaza,
  Bridge,
  Sand,
  Water,
  Wall,
  Roof,
  HouseWall,
  Door,
  Tree,
  Rock,
  Fence,
};

// Whether a figure may stand on the ground kind.
bool walkable(Ground ground);

struct Layout {
  int width = 0;
  int height = 0;
  std::vector<Ground> cells;  // row by row from the top-left

  Layout() = default;
  Layout(int w, int h, Ground fill) : width(w), height(h), cells(static_cast<std::size_t>(w) * h, fill) {}
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Ground at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
  void set(int x, int y, Ground g) {
    if (inside(x, y)) cells[static_cast<std::size_t>(y) * width + x] = g;
  }
  void fill(int x0, int y0, int x1, int y1, Ground g) {  // inclusive corners
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, g);
  }
};

// One object of a map, placed on a tile (its centre) or as a rectangle. An
// object without a group is not written: it only keeps its tile open (where
// the static data places a figure).
struct MapObject {
  std::string group;
  std::string name;
  int tileX = 0;
  int tileY = 0;
  int widthTiles = 0;  // 0: a point at the tile's centre
  int heightTiles = 0;
  std::vector<std::pair<std::string, std::string>> properties;
};

struct MapDesign {
  std::string name;  // the map row's "tiledFile"
  Layout layout;
  std::vector<MapObject> objects;
  // Tiles open in "collide" but closed in "block".
  std::vector<std::pair<int, int>> blockOnly;
  // Regions of the picture, in tiles (each one tile set and one layer).
  int regionWidth = 0;
  int regionHeight = 0;
};

MapDesign townDesign();
MapDesign fieldDesign();
MapDesign guildDesign();
MapDesign worldBossDesign();
MapDesign unionBossDesign();
MapDesign arenaDesign();
MapDesign timeBoxDesign();
// The fishing lake "fish01": spots in group "fish", NPCs 66 and 21.
MapDesign fishingDesign();
// The abyss tower: its hall "deep01" and its floors "deep02".
MapDesign abyssHallDesign();
MapDesign abyssFloorDesign();
// The mine "mine01": the vein ("stone") and the mining spots ("minig").
MapDesign mineDesign();

// ---- TMX documents ----

struct TmxTileset {
  std::string name;
  std::uint32_t firstGid = 1;
  int tileWidth = kTileSize;
  int tileHeight = kTileSize;
  std::string image;  // the source, relative to the map file's folder
  int imageWidth = 0;
  int imageHeight = 0;
};

struct TmxLayer {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> gids;
  bool visible = true;
  std::string compression = "gzip";  // "gzip", "zlib" or "" (plain base64)
};

struct TmxObject {
  std::string name;
  int x = 0;  // pixels, y downward from the map's top edge, as the editor writes
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<std::pair<std::string, std::string>> properties;
};

struct TmxObjectGroup {
  std::string name;
  std::vector<TmxObject> objects;
};

struct TmxMap {
  int width = 0;
  int height = 0;
  int tileWidth = kTileSize;
  int tileHeight = kTileSize;
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<TmxTileset> tilesets;
  std::vector<TmxLayer> layers;
  std::vector<TmxObjectGroup> groups;
};

// The document, layers as base64 of their little-endian words (compressed as
// each layer says).
std::string writeTmx(const TmxMap& map);

// ---- The files of one map ----

struct Picture {
  std::string name;  // inside the pack: "<map>/<file>.png"
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight RGBA rows, top first
};

struct MapFiles {
  TmxMap logic;
  TmxMap display;
  std::vector<Picture> pictures;
};

// The logic and display documents and the pictures of a design.
MapFiles buildMapFiles(const MapDesign& design);

// The picture of a rectangle of the map (tiles x0, y0, w x h), drawn from the
// layout.
Picture drawRegion(const Layout& layout, const std::string& name, int x0, int y0, int w, int h);

}  // namespace worldmaps
