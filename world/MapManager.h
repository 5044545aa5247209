#pragma once
// The single owner of the map the player is on: it finds the map's row in the
// static data, makes sure the two map files are present (downloading what is
// missing), builds the logic map (AStartMap, child at z 2) and the display map
// (TiledMap, child at z 1) into itself, converts between map points and
// tiles, answers walkability questions, finds walking paths, places the map's
// NPCs, records the player's location and answers the rules that depend on
// the map's type. The world layer puts it into its content layer at z -1.
//
// Everything is main-thread only except the path search of a walk: the
// walk's state is taken on the main thread (runSnapshot) and searched on a
// serial queue "mapfinder" (findRunPath), which touches neither the manager
// nor any node; a map removed meanwhile cancels its finder and the walk's
// callback gets an empty path.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "world/AStarPathFinder.h"

class AStartMap;
class TiledMap;

class MapManager : public VxLayer {
 public:
  using Call = platform::Selector<>;

  // Point <-> tile arithmetic of one logic map: tile width and height and
  // content height in points (file units, halved on the phone) and the logic
  // map's y position.
  struct TileGeometry {
    float tileWidth = 0;
    float tileHeight = 0;
    float height = 0;
    float offsetY = 0;

    // (trunc(trunc(px) / tw), trunc(H / th - trunc(py - mY) / th)); (0, 0)
    // without a tile size.
    CGPoint positionToTile(const CGPoint& point) const;
    // The tile's centre in whole points:
    // (trunc(trunc(tx) * tw + tw / 2), trunc(H - trunc(ty) * th - (th / 2 - mY))).
    CGPoint tileToPosition(const CGPoint& tile) const;
  };

  // What a walk's search reads, taken on the main thread; safe on any thread.
  struct RunSnapshot {
    bool hasFinder = false;
    AStarPathFinder::Snapshot search;
    TileGeometry geometry;
    // tiledPointIsOpen over the layer it reads (null: every tile closed).
    std::shared_ptr<const AStarPathFinder::Grid> open;

    bool isOpen(const CGPoint& tile) const;
  };

  // A walking path: tiles from the start to the target, or, when the start
  // and all tiles near it are closed, one point text ("{x, y}") to walk to in
  // a straight line. Both empty: no walk.
  struct RunPath {
    AStarPathFinder::Path nodes;
    std::optional<std::string> pointText;

    bool empty() const { return nodes.empty() && !pointText; }
  };

  // Where the HUD's quest tracker goes when a map of the type is entered:
  // onto the HUD, off it, or left where it is.
  enum class TaskTracker { OnHud, OffHud, Unchanged };

  // Rules of a map type (see canSetLocation and the check... operations).
  // The only place the map types are told apart for these: the quest alert
  // and the quest tracker read them from here.
  struct TypeRules {
    bool setLocation;
    bool runTask;
    bool showTaskAlert;
    bool manyPeople;
    bool logParent;
    TaskTracker taskTracker;
  };
  static TypeRules rulesForType(std::int32_t mapType);
  // The rules of the current map's type; of no type (0) when there is no map.
  static TypeRules currentRules();

  MapManager();
  ~MapManager() override;
  static Ref<MapManager> node() { return makeNode<MapManager>(); }

  // ---- The single instance ----
  static MapManager* shared();
  // The instance when it exists, else null.
  static MapManager* existing();
  // Removes the instance from its parent with cleanup and forgets it.
  static void stopAll();

  // ---- Map files ----
  // Starts the download of whatever of the row's map is missing and answers
  // YES; NO when nothing is missing, the row has no (or an unsafe)
  // "tiledFile". `call` of `target` (not held) is performed once, when every
  // file of the group has been fetched.
  static bool checkDownloadMapSource(const platform::Value& row, platform::Object* target, const Call& call);
  // The files of a map row that are not on disk yet, as the download paths
  // checkDownloadMapSource asks for (the picture pack "<path>.qy" when its
  // folder is missing, "<path>-a.map", "<path>-m.map"); nothing for a row
  // without a usable "tiledFile". An empty list means the map is complete.
  static std::optional<std::vector<std::string>> missingMapFiles(const platform::Value& row);
  static bool checkDownloadMapSourceById(std::int32_t mapId, platform::Object* target, const Call& call);
  // Whether the map of a row can be shown once its files are on disk: the
  // row names a usable "tiledFile", the logic file reads and has a visible
  // "collide" layer with a tile set, and the display file reads and has a
  // visible layer with tiles and a tile set (one the display map builds).
  // The files are read, nothing is built and nothing is posted.
  struct MapCheck {
    bool canShow = false;
    // The map files that are there but do not read or lack their layer.
    std::vector<std::string> unreadableFiles;
  };
  static MapCheck checkMapCanShow(const platform::Value& row);

  // ---- Map life ----
  // Removes the current map, then loads the row of targetMapId (below 1: the
  // player's current map).
  void loadMap();
  // Builds both maps from "gmaps/<name>-a.map" and "gmaps/<name>-m.map"
  // (the name cut at its first ".tmx"); nothing for no name or a name that is
  // not a single safe file name.
  void loadMapByMapFile(const std::optional<std::string>& tiledFile);
  void removeMap();
  void setTargetMapId(std::int32_t mapId);
  std::int32_t getTargetMapId() const { return targetMapId_; }
  bool isShowMap() const { return isLoadMapOver_; }
  bool isEqualMapId(std::int32_t mapId) const { return mapId == mapId_; }
  // The row's "name"; "" without a row.
  std::string getMapName() const;
  // Hands the content layer's position to the display layers.
  void checkMapPoint(const CGPoint& point);

  std::int32_t mapId() const { return mapId_; }
  void setMapId(std::int32_t mapId) { mapId_ = mapId; }
  std::int32_t parentMapId() const { return parentMapId_; }
  void setParentMapId(std::int32_t mapId) { parentMapId_ = mapId; }
  std::int32_t mapType() const { return mapType_; }
  void setMapType(std::int32_t mapType) { mapType_ = mapType; }
  const CGPoint& startPoint() const { return startPoint_; }
  void setStartPoint(const CGPoint& tile) { startPoint_ = tile; }
  bool isBlock() const { return isBlock_; }
  void setIsBlock(bool isBlock);
  bool isLoadMapOver() const { return isLoadMapOver_; }
  void setIsLoadMapOver(bool over) { isLoadMapOver_ = over; }

  AStartMap* tiled() const { return tiled_.get(); }
  TiledMap* maper() const { return maper_.get(); }
  AStarPathFinder* finder() const { return finder_.get(); }

  // ---- Geometry ----
  // Per axis the smaller (maxSize: larger) of the two maps' content sizes,
  // truncated, halved by integer division on the phone.
  CGSize size() const;
  CGSize maxSize() const;
  // The logic map's tile size in file units.
  CGSize tileSize() const;
  TileGeometry tileGeometry() const;
  CGPoint getPositionToTile(const CGPoint& point) const;
  CGPoint getTileToPosition(const CGPoint& tile) const;

  // ---- Walking ----
  // With isBlock and a layer "block": its GID there is not 0; otherwise the
  // layer "collide"'s; NO without the layer.
  bool tiledPointIsOpen(const CGPoint& tile) const;
  bool targetPointIsOpen(const CGPoint& point) const;
  // The first open tile of the rings start .. start + length - 2 around the
  // tile (eight tiles a ring, in a fixed order); the tile itself when none is.
  CGPoint getNearOpenTiledPoint(const CGPoint& tile, std::int32_t start, std::int32_t length) const;
  static CGPoint getNearOpenTiledPoint(const RunSnapshot& snapshot, const CGPoint& tile, std::int32_t start,
                                       std::int32_t length);
  // The walking path between two map points, on the main thread.
  RunPath startRun(const CGPoint& from, const CGPoint& to) const;
  // The same on a snapshot, for any thread.
  static RunPath startRun(const RunSnapshot& snapshot, const CGPoint& from, const CGPoint& to);
  RunSnapshot runSnapshot() const;
  // Searches on a serial queue "mapfinder" of its own and calls `done` on the
  // main queue; an empty path when there is none or the map was removed meanwhile.
  void findRunPath(const CGPoint& from, const CGPoint& to, std::function<void(RunPath)> done) const;

  // ---- Location and rules ----
  // Type 5 stops sitting and answers NO; YES for every other type.
  bool canSetLocation(std::int32_t mapType) const;
  // Stores the tile as the player's position on this map (sending "move"
  // where the player record says so) and stops sitting, when the type allows it.
  void setPlayerLocation(const CGPoint& tile);
  // Leaving a map of type 1 (or of a type not among 2..10): "preMapUpdate",
  // then the player's last map id.
  void logParentMap();
  bool checkCanRunTask() const;
  bool checkMapCanShowTaskAlert() const;
  bool checkMapCanManyPeople() const;

  // ---- Objects of the logic map ----
  void loadStartPoint();
  void loadMapNPCData();
  void loadUserMapNPCData();
  // Rectangles (whole numbers, file units) of the group's objects of that
  // name, in file order; empty for no names or an unknown group.
  std::vector<CGRect> getFunctionRect(const std::optional<std::string>& group,
                                      const std::optional<std::string>& key) const;
  // The same objects' records.
  platform::List getFunctionData(const std::optional<std::string>& group,
                                 const std::optional<std::string>& key) const;

  // Whether the device is a pad (map files are in pad points, halved on a phone).
  static bool isPad();

 private:
  platform::Value currentRow() const;
  void invalidateOpenGrid() { openGrid_.reset(); }
  std::shared_ptr<const AStarPathFinder::Grid> openGrid() const;

  Ref<AStartMap> tiled_;
  Ref<TiledMap> maper_;
  Ref<AStarPathFinder> finder_;
  CGPoint startPoint_{};
  std::int32_t mapId_ = 0;
  std::int32_t targetMapId_ = 0;
  std::int32_t parentMapId_ = 0;
  std::int32_t mapType_ = 0;
  bool isBlock_ = false;
  bool isLoadMapOver_ = false;
  mutable std::shared_ptr<const AStarPathFinder::Grid> openGrid_;
};
