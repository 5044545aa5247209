/*
 * Keeps the current map as two tile maps, a logic map with the walkable tiles and the objects and
 * a display map, and answers questions about places, walking and rules on it. setTargetMapId
 * chooses a map row, and loadMap takes the old map down and builds the new pair with its path
 * finder. Tile geometry and the open grid are derived from the logic map; the grid is cached, so a
 * change of map or of the block flag must drop it. A RunSnapshot bundles geometry, grid and finder
 * data so that a path can be searched on another queue without touching the manager.
 */
#include "world/MapManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "app/GameLoaderHelper.h"
#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "engine/tilemap/VxTMXLayer.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXObjectGroup.h"
#include "net/GameConnection.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/PathNames.h"
#include "world/AStartMap.h"
#include "world/NPCManager.h"
#include "world/PlayerSitManager.h"
#include "world/TiledLayer.h"
#include "world/TiledMap.h"
#include "world/TiledMapInfo.h"

namespace {

// Hands out the slot itself, not a copy, so that shared can fill it and stopAll can empty it.
Ref<MapManager>& mapManagerInstance() {
  static Ref<MapManager> shared;
  return shared;
}

// Resource type of map files (the folder "gmaps").
constexpr int kMapResourceType = 1;

// A float truncated to whole points, within the range of 32-bit integers.
std::int64_t wholePoints(float value) {
  // Only NaN differs from itself. It becomes 0 here because casting NaN to an integer is
  // undefined.
  if (!(value == value)) return 0;
  const double clamped = std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0);
  return static_cast<std::int64_t>(clamped);
}

// An object's "x" or "y" in points of the device: halved on the phone.
std::int32_t devicePoints(const platform::Value& value, bool pad) {
  const int v = platform::intValue(value);
  // Integer division drops the half point: 101 becomes 50 on the phone.
  return pad ? v : v / 2;
}

// The tile of a float tile point inside a grid, or false.
bool gridCell(const AStarPathFinder::Grid& grid, const CGPoint& tile, std::size_t* cell) {
  // The comparisons are negated so that a NaN coordinate fails them as well. Cells are stored row
  // by row: tile (3.7, 2) in a grid 10 wide is cell 2 * 10 + 3 = 23.
  if (!(tile.x >= 0) || !(tile.y >= 0) || !(tile.x < static_cast<float>(grid.width)) ||
      !(tile.y < static_cast<float>(grid.height)))
    return false;
  *cell = static_cast<std::size_t>(tile.y) * static_cast<std::size_t>(grid.width) +
          static_cast<std::size_t>(tile.x);
  return true;
}

}  // namespace

// ---- Tile geometry

CGPoint MapManager::TileGeometry::positionToTile(const CGPoint& point) const {
  if (!(tileWidth > 0) || !(tileHeight > 0)) return CGPointZero;
  // Points count upwards from the bottom and tile rows downwards from the top, hence the
  // subtraction. With 32 x 32 tiles, a height of 640 and no offset, point (100, 600) gives column
  // 3 (100 / 32) and row 1 (20 - 18.75 = 1.25, truncated).
  return CGPoint{std::trunc(std::trunc(point.x) / tileWidth),
                 std::trunc(height / tileHeight - std::trunc(point.y - offsetY) / tileHeight)};
}

CGPoint MapManager::TileGeometry::tileToPosition(const CGPoint& tile) const {
  // Answers the middle of the tile, not its corner. In the same 32 x 32 map of height 640, tile
  // (3, 1) gives (112, 592), and positionToTile turns that back into (3, 1).
  return CGPoint{std::trunc(std::trunc(tile.x) * tileWidth + tileWidth / 2),
                 std::trunc(height - std::trunc(tile.y) * tileHeight - (tileHeight / 2 - offsetY))};
}

bool MapManager::RunSnapshot::isOpen(const CGPoint& tile) const {
  // A snapshot without a grid and a tile outside the grid both count as closed.
  std::size_t cell = 0;
  return open && gridCell(*open, tile, &cell) && open->walkable[cell] != 0;
}

// ---- Rules by map type

MapManager::TypeRules MapManager::rulesForType(std::int32_t mapType) {
  // The values below are given by position, so a change to the order of the fields in TypeRules
  // must be carried through every row.
  constexpr TaskTracker on = TaskTracker::OnHud;
  constexpr TaskTracker off = TaskTracker::OffHud;
  switch (mapType) {
    case 1:
      return {true, true, true, true, true, on};
    case 2:
      return {true, true, true, false, false, on};
    case 3:
      return {true, true, true, true, false, on};
    case 4:
      return {true, false, false, true, false, off};
    case 5:
      return {false, false, false, false, false, off};
    case 6:
      return {true, false, false, true, false, off};
    case 7:
      return {true, true, false, true, false, off};
    case 8:
      return {true, false, false, true, false, off};
    case 9:
      return {true, false, false, true, false, off};
    case 10:
      return {true, true, true, false, false, off};
    default:
      // Type 0 lands here too: currentRules passes it when there is no manager, and loadMap sets
      // it when it finds no row. This is the one result that answers Unchanged for the task
      // tracker.
      return {true, true, true, false, true, TaskTracker::Unchanged};
  }
}

MapManager::TypeRules MapManager::currentRules() {
  // Asks existing and not shared, so that a question about the rules does not create a manager.
  const MapManager* map = existing();
  return rulesForType(map ? map->mapType() : 0);
}

// ---- The single instance

MapManager::MapManager() = default;
MapManager::~MapManager() = default;

MapManager* MapManager::shared() {
  // Also makes a new manager on the first call after stopAll.
  if (!mapManagerInstance()) mapManagerInstance() = node();
  return mapManagerInstance().get();
}

MapManager* MapManager::existing() { return mapManagerInstance().get(); }

void MapManager::stopAll() {
  // The slot is emptied before the clean-up, so code that runs during it finds no existing
  // manager, while the local reference keeps the object alive until the removal is done.
  Ref<MapManager> manager = std::move(mapManagerInstance());
  if (manager) manager->removeFromParentAndCleanup(true);
}

bool MapManager::isPad() {
  return VxConfiguration::sharedConfiguration()->deviceProfile().idiom() ==
         platform::DeviceProfile::Idiom::Pad;
}

// ---- Map files

std::optional<std::vector<std::string>> MapManager::missingMapFiles(const platform::Value& row) {
  // No list means that the row names no usable file; an empty list means that nothing is missing.
  const platform::Value& file = platform::get(row, "tiledFile");
  if (!file.is_string()) return std::nullopt;
  const std::string tiledFile = platform::stringValue(file);
  // The name comes from table data and becomes part of a path, so it is checked before the path is
  // built.
  if (!platform::isSafeFileName(tiledFile)) {
    std::fprintf(stderr, "MapManager: refused a map file name from the map table\n");
    return std::nullopt;
  }
  const std::string path = GameResourceLoader::getFilePathByType(kMapResourceType, tiledFile);
  if (path.empty()) return std::nullopt;
  std::vector<std::string> missing;
  // The path is looked up bare, but it is the pack that gets listed. If only "-a.map" is present
  // for path "p/m1", the answer is "p/m1.qy" and "p/m1-m.map".
  if (!VxFileUtils::hasFilePathByTarget(path)) missing.push_back(path + ".qy");
  for (const char* suffix : {"-a.map", "-m.map"}) {
    if (!VxFileUtils::hasFilePathByTarget(path + suffix)) missing.push_back(path + suffix);
  }
  return missing;
}

bool MapManager::checkDownloadMapSource(const platform::Value& row, platform::Object* target,
                                        const Call& call) {
  const std::optional<std::vector<std::string>> missing = missingMapFiles(row);
  // True is answered only once a download has been started. False covers both a row without a
  // usable file name and a map with nothing missing, so it does not tell whether the map can be
  // shown; checkMapCanShow does that.
  if (!missing) return false;
  std::vector<Ref<GameLoaderHelper>> helpers;
  for (const std::string& file : *missing) {
    // The pack is unpacked into the folder it stands for.
    helpers.push_back(file.ends_with(".qy") ? GameLoaderHelper::create(file, true)
                                            : GameLoaderHelper::create(file));
  }
  if (helpers.empty()) return false;
  // A second pass is needed because each helper is given the complete list, itself included, and
  // must be fully set up before the downloads start.
  for (const auto& helper : helpers) {
    helper->setTarget(target);
    helper->setCall(call);
    helper->setType(kMapResourceType);
    helper->bondOthers(helpers);
  }
  GameResourceLoader::shared()->syncDownloadHelpers(helpers);
  return true;
}

namespace {

// The map file reads and has a visible layer (of that name, when one is
// given) that has tiles and a tile set to draw them from.
bool mapFileHasLayer(const std::string& file, std::string_view name) {
  Ref<TiledMapInfo> info = TiledMapInfo::formatWithTMXFile(file);
  if (!info || info->tilesets().empty()) return false;
  for (const Ref<VxTMXLayerInfo>& layer : info->layers()) {
    if (!layer || !layer->visible()) continue;
    // An empty name accepts any visible layer; the display map is checked that way.
    if (!name.empty() && layer->name() != name) continue;
    if (VxTMXTiledMap::findTilesetForLayer(*layer, *info)) return true;
  }
  return false;
}

}  // namespace

MapManager::MapCheck MapManager::checkMapCanShow(const platform::Value& row) {
  MapCheck check;
  const platform::Value& file = platform::get(row, "tiledFile");
  if (!file.is_string()) return check;
  const std::string tiledFile = platform::stringValue(file);
  const std::optional<std::string> logicFile = worldmap::logicMapFile(tiledFile);
  const std::optional<std::string> displayFile = worldmap::displayMapFile(tiledFile);
  if (!logicFile || !displayFile) return check;
  check.canShow = true;
  // The logic map must have "collide", the layer the path finder is built on and openGrid falls
  // back to. For the display map one drawable layer of any name is enough.
  for (const auto& [path, layer] :
       {std::pair{*logicFile, std::string_view("collide")}, std::pair{*displayFile, std::string_view()}}) {
    if (mapFileHasLayer(path, layer)) continue;
    check.canShow = false;
    // A file that is there but fails the check is listed as unreadable. One that is absent only
    // clears canShow, so the caller can tell a bad file from one still to be downloaded.
    if (VxFileUtils::hasFilePathByTarget(path)) check.unreadableFiles.push_back(path);
  }
  return check;
}

bool MapManager::checkDownloadMapSourceById(std::int32_t mapId, platform::Object* target, const Call& call) {
  return checkDownloadMapSource(GameDB::shared()->getMapInfo(mapId), target, call);
}

// ---- Map life

platform::Value MapManager::currentRow() const {
  if (mapId_ == 0) return nullptr;
  return GameDB::shared()->getMapInfo(mapId_);
}

void MapManager::loadMap() {
  // The old map goes before the new row is looked at, so a failed load leaves no map rather than
  // the previous one.
  removeMap();
  // A target below 1 means that none was chosen, and the map from the player's configuration is
  // used.
  const platform::Value row =
      targetMapId_ < 1 ? GameConfigure::shared().getUserMapInfo() : GameDB::shared()->getMapInfo(targetMapId_);
  if (!row.is_object()) {
    mapId_ = parentMapId_ = mapType_ = 0;
    return;
  }
  // The ids are set before the files are loaded because loadUserMapNPCData looks up its NPCs by
  // mapId_.
  mapId_ = platform::intValue(platform::get(row, "id"));
  parentMapId_ = platform::intValue(platform::get(row, "pmid"));
  mapType_ = platform::intValue(platform::get(row, "type"));
  const platform::Value& file = platform::get(row, "tiledFile");
  loadMapByMapFile(file.is_string() ? std::optional<std::string>(platform::stringValue(file)) : std::nullopt);
}

// Takes down no earlier map: it overwrites tiled_ and maper_ and adds new children, so removeMap
// must have run first, as it does in loadMap. Either map may come back null, which the steps below
// check for.
void MapManager::loadMapByMapFile(const std::optional<std::string>& tiledFile) {
  if (!tiledFile) return;
  const std::optional<std::string> logicFile = worldmap::logicMapFile(*tiledFile);
  const std::optional<std::string> displayFile = worldmap::displayMapFile(*tiledFile);
  if (!logicFile || !displayFile) {
    std::fprintf(stderr, "MapManager: refused a map file name from the map table\n");
    return;
  }
  invalidateOpenGrid();

  tiled_ = AStartMap::tiledMapWithTMXFile(*logicFile);
  // The logic map is still at (0, 0) here: the start point and the NPCs'
  // tiles are taken before it may be moved below.
  loadStartPoint();
  loadMapNPCData();
  loadUserMapNPCData();
  maper_ = TiledMap::tiledMapWithTMXFile(*displayFile);
  // Path search works on "collide" alone, whereas openGrid may read "block" when the block flag is
  // set.
  finder_ = AStarPathFinder::finderWithTileMap(tiled_.get(), "collide");
  if (finder_) finder_->addCollideLayer("collide", tiled_.get());

  if (maper_) addChild(maper_, 1);
  if (tiled_) addChild(tiled_, 2);
  if (tiled_ && maper_) {
    const float logicHeight = tiled_->contentSize().height;
    const float displayHeight = maper_->contentSize().height;
    // Only a taller logic map is moved. Heights of 1000 and 900 put it at y = -100 on the pad and
    // -50 on the phone, and tileGeometry picks that shift up as offsetY.
    if (logicHeight > displayHeight) {
      // The tops of the two maps meet.
      tiled_->setPosition(CGPoint{0, (displayHeight - logicHeight) * (isPad() ? 1.0f : 0.5f)});
    }
  }
}

void MapManager::removeMap() {
  if (finder_) {
    // The finder is let go before the map it was built from. A search may still be running on its
    // data; findRunPath looks at the released flag in the snapshot and drops such a path.
    finder_->delayRelease();
    finder_ = nullptr;
  }
  if (tiled_) {
    tiled_->removeFromParentAndCleanup(true);
    tiled_ = nullptr;
  }
  if (maper_) {
    maper_->removeAllChildrenWithCleanup(true);
    maper_->removeFromParentAndCleanup(true);
    maper_ = nullptr;
  }
  invalidateOpenGrid();
  // These purges come after both maps are gone, since what a map still uses would not count as
  // unused. Frames go before textures because a cached frame keeps its texture in use.
  VxSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
  VxTextureCache::sharedTextureCache()->removeUnusedTextures();
  if (VxDirector* director = VxDirector::sharedDirector()) director->purgeCachedData();
  isLoadMapOver_ = false;
}

void MapManager::setTargetMapId(std::int32_t mapId) {
  targetMapId_ = mapId;
  const std::int32_t targetType =
      platform::intValue(platform::get(GameDB::shared()->getMapInfo(mapId), "type"));
  GameConfigure& configure = GameConfigure::shared();
  const CGPoint nowhere{-1, -1};
  // Sitting ends whichever way this goes: below when both types allow a location, otherwise inside
  // canSetLocation, which stops it for type 5.
  if (canSetLocation(mapType_) && canSetLocation(targetType)) {
    configure.setPlayerLocation(nowhere, mapId);
    PlayerSitManager::shared()->stopSit();
  }
  const std::int32_t recorded = platform::intValue(platform::get(configure.getPlayerInfo(), "mapId"));
  // Covers leaving a type 5 map, which the block above skips. Going from map 9 (type 5) to map 3
  // with map 2 recorded, this records map 3 with no tile yet. With map 3 already recorded nothing
  // is written, so the tile stored for it stays.
  if (recorded != mapId && recorded != mapId_ && canSetLocation(targetType)) {
    configure.setPlayerLocation(nowhere, mapId);
  }
}

std::string MapManager::getMapName() const {
  const platform::Value row = currentRow();
  if (!row.is_object()) return "";
  return platform::stringValue(platform::get(row, "name"));
}

void MapManager::checkMapPoint(const CGPoint& point) { TiledLayer::checkMapPoint(point); }

void MapManager::setIsBlock(bool isBlock) {
  // The flag decides which layer openGrid reads, so the cached grid is stale once it flips.
  if (isBlock != isBlock_) invalidateOpenGrid();
  isBlock_ = isBlock;
}

// ---- Geometry

CGSize MapManager::size() const {
  // The smaller side of the two maps counts, so the answer is zero while either is missing;
  // maxSize takes the larger side and needs only one of them.
  const CGSize logic = tiled_ ? tiled_->contentSize() : CGSizeZero;
  const CGSize display = maper_ ? maper_->contentSize() : CGSizeZero;
  std::int64_t w = wholePoints(std::min(logic.width, display.width));
  std::int64_t h = wholePoints(std::min(logic.height, display.height));
  // Halving is done on whole numbers: a width of 1025 becomes 512 on the phone.
  if (!isPad()) {
    w /= 2;
    h /= 2;
  }
  return CGSize{static_cast<float>(w), static_cast<float>(h)};
}

CGSize MapManager::maxSize() const {
  const CGSize logic = tiled_ ? tiled_->contentSize() : CGSizeZero;
  const CGSize display = maper_ ? maper_->contentSize() : CGSizeZero;
  std::int64_t w = wholePoints(std::max(logic.width, display.width));
  std::int64_t h = wholePoints(std::max(logic.height, display.height));
  if (!isPad()) {
    w /= 2;
    h /= 2;
  }
  return CGSize{static_cast<float>(w), static_cast<float>(h)};
}

CGSize MapManager::tileSize() const { return tiled_ ? tiled_->tileSize() : CGSizeZero; }

MapManager::TileGeometry MapManager::tileGeometry() const {
  TileGeometry geometry;
  // Without a logic map the geometry stays at its defaults.
  if (!tiled_) return geometry;
  const float scale = isPad() ? 1.0f : 0.5f;
  geometry.tileWidth = tiled_->tileSize().width * scale;
  geometry.tileHeight = tiled_->tileSize().height * scale;
  geometry.height = tiled_->contentSize().height * scale;
  // Not scaled like the sizes above, because loadMapByMapFile has already halved the shift for the
  // phone.
  geometry.offsetY = tiled_->position().y;
  return geometry;
}

CGPoint MapManager::getPositionToTile(const CGPoint& point) const {
  return tileGeometry().positionToTile(point);
}

CGPoint MapManager::getTileToPosition(const CGPoint& tile) const {
  return tileGeometry().tileToPosition(tile);
}

// ---- Walking

std::shared_ptr<const AStarPathFinder::Grid> MapManager::openGrid() const {
  // The cached grid is replaced and never altered once stored, so a snapshot on another queue can
  // go on reading the one it holds after the map has changed.
  if (openGrid_) return openGrid_;
  auto grid = std::make_shared<AStarPathFinder::Grid>();
  VxTMXLayer* layer = nullptr;
  if (tiled_) {
    if (isBlock_) layer = tiled_->layerNamed("block");
    // Serves both when the block flag is off and when the map has no "block" layer. With neither
    // layer the grid stays 0 x 0 and every tile is closed.
    if (layer == nullptr) layer = tiled_->layerNamed("collide");
  }
  if (layer != nullptr) {
    const CGSize size = layer->layerSize();
    // The clamp keeps an odd layer size from giving a negative dimension or one above 65536.
    grid->width = static_cast<std::int32_t>(std::clamp(size.width, 0.0f, 65536.0f));
    grid->height = static_cast<std::int32_t>(std::clamp(size.height, 0.0f, 65536.0f));
    grid->walkable.assign(static_cast<std::size_t>(grid->width) * static_cast<std::size_t>(grid->height), 0);
    for (std::int32_t y = 0; y < grid->height; ++y) {
      for (std::int32_t x = 0; x < grid->width; ++x) {
        // A painted tile means open ground and an empty one means closed, even in the layer called
        // "collide".
        if (layer->tileGIDAt(CGPoint{static_cast<float>(x), static_cast<float>(y)}) != 0) {
          grid->walkable[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid->width) +
                         static_cast<std::size_t>(x)] = 1;
        }
      }
    }
  }
  openGrid_ = std::move(grid);
  return openGrid_;
}

bool MapManager::tiledPointIsOpen(const CGPoint& tile) const {
  std::size_t cell = 0;
  const auto grid = openGrid();
  return gridCell(*grid, tile, &cell) && grid->walkable[cell] != 0;
}

bool MapManager::targetPointIsOpen(const CGPoint& point) const {
  return tiledPointIsOpen(getPositionToTile(point));
}

CGPoint MapManager::getNearOpenTiledPoint(const CGPoint& tile, std::int32_t start,
                                          std::int32_t length) const {
  return getNearOpenTiledPoint(runSnapshot(), tile, start, length);
}

CGPoint MapManager::getNearOpenTiledPoint(const RunSnapshot& snapshot, const CGPoint& tile,
                                          std::int32_t start, std::int32_t length) {
  const std::int64_t first = std::max<std::int64_t>(start, 1);
  // The end is exclusive: start 1 and length 30 try rings 1 to 29, and length 1 tries none. The
  // sum is made in 64 bits so that a large start and length cannot overflow.
  const std::int64_t last = std::max<std::int64_t>(first + length - 1, first);
  const float x = tile.x, y = tile.y;
  for (std::int64_t ring = first; ring < last; ++ring) {
    const auto r = static_cast<float>(ring);
    // Only the four straight and four diagonal points of a ring are tried, in this order. For ring
    // 2 around (10, 10) that begins with (10, 8), while (11, 8) is not looked at.
    const CGPoint candidates[8] = {{x, y - r},     {x, y + r},     {x + r, y},     {x - r, y},
                                   {x + r, y + r}, {x - r, y - r}, {x - r, y + r}, {x + r, y - r}};
    for (const CGPoint& candidate : candidates) {
      if (snapshot.isOpen(candidate)) return candidate;
    }
  }
  // Getting the same tile back is the sign that nothing open was found, which startRun tests for.
  return tile;
}

MapManager::RunSnapshot MapManager::runSnapshot() const {
  RunSnapshot snapshot;
  snapshot.hasFinder = finder_ != nullptr;
  // Everything a search needs is gathered here, because the static startRun has no access to the
  // manager or its nodes.
  if (finder_) snapshot.search = finder_->snapshot();
  snapshot.geometry = tileGeometry();
  snapshot.open = openGrid();
  return snapshot;
}

MapManager::RunPath MapManager::startRun(const CGPoint& from, const CGPoint& to) const {
  return startRun(runSnapshot(), from, to);
}

MapManager::RunPath MapManager::startRun(const RunSnapshot& snapshot, const CGPoint& from,
                                         const CGPoint& to) {
  RunPath path;
  if (!snapshot.hasFinder) return path;
  CGPoint a = snapshot.geometry.positionToTile(from);
  const CGPoint b = snapshot.geometry.positionToTile(to);
  // A closed destination is not moved to an open neighbour; the path comes back untouched.
  if (!snapshot.isOpen(b)) return path;
  // A start on a closed tile is moved to an open one nearby, so that a player standing there can
  // still walk off.
  if (!snapshot.isOpen(a)) {
    const CGPoint near = getNearOpenTiledPoint(snapshot, a, 1, 30);
    // With no open tile in reach there are no nodes, but the destination is passed on as text,
    // which sets this case apart from a closed destination.
    if (near == a) {
      path.pointText = platform::stringFromPoint(to);
      return path;
    }
    a = near;
  }
  path.nodes = AStarPathFinder::getBasePathFrom(snapshot.search, a, b);
  return path;
}

void MapManager::findRunPath(const CGPoint& from, const CGPoint& to,
                             std::function<void(RunPath)> done) const {
  // The snapshot is taken before the work is queued, so the search sees the map as it was at the
  // time of the call.
  RunSnapshot snapshot = runSnapshot();
  auto queue = make<platform::DispatchQueue>("mapfinder");
  // The completion function holds the queue as well, which keeps this local queue alive until the
  // result has been handed over.
  queue->async([snapshot, from, to] { return startRun(snapshot, from, to); },
               [released = snapshot.search.released, done = std::move(done), queue](RunPath path) {
                 // A map removed while the search ran: its finder was cancelled, no walk.
                 if (released && released->load()) path = RunPath{};
                 if (done) done(std::move(path));
               });
}

// ---- Location and rules

bool MapManager::canSetLocation(std::int32_t mapType) const {
  // More than a question: asking about type 5 also ends the player's sitting, so the call has an
  // effect even when its answer is ignored.
  if (mapType == 5) {
    PlayerSitManager::shared()->stopSit();
    return false;
  }
  return true;
}

void MapManager::setPlayerLocation(const CGPoint& tile) {
  if (!canSetLocation(mapType_)) return;
  GameConfigure::shared().setPlayerLocation(tile, mapId_);
  PlayerSitManager::shared()->stopSit();
}

void MapManager::logParentMap() {
  // Type 1 and the numbers that rulesForType leaves to its default are the ones recorded. On map
  // 12 the request text is "pmid::12": the current map is sent, not parentMapId_.
  if (mapType_ >= 2 && mapType_ <= 10) return;
  GameConnection::request("preMapUpdate", fmt::format("pmid::{}", mapId_), nullptr, GameReplyCall());
  GameConfigure::shared().updatePlayerLastMapId(mapId_);
}

bool MapManager::checkCanRunTask() const { return rulesForType(mapType_).runTask; }
bool MapManager::checkMapCanShowTaskAlert() const { return rulesForType(mapType_).showTaskAlert; }
bool MapManager::checkMapCanManyPeople() const { return rulesForType(mapType_).manyPeople; }

// ---- Objects of the logic map

void MapManager::loadStartPoint() {
  // Stays (0, 0) when the logic map, its "object" group or the "start" object is absent.
  CGPoint point{};
  if (tiled_) {
    if (const VxTMXObjectGroup* group = tiled_->objectGroupNamed("object")) {
      if (const platform::Dict* start = group->objectNamed("start")) {
        const bool pad = isPad();
        point = CGPoint{static_cast<float>(devicePoints(platform::get(*start, "x"), pad)),
                        static_cast<float>(devicePoints(platform::get(*start, "y"), pad))};
      }
    }
  }
  startPoint_ = getPositionToTile(point);
}

void MapManager::loadMapNPCData() {
  if (!tiled_) return;
  const VxTMXObjectGroup* group = tiled_->objectGroupNamed("object");
  if (group == nullptr) return;
  const bool pad = isPad();
  for (const platform::Dict& object : group->objects()) {
    // Other objects, such as "start", share this group and are passed over.
    if (platform::stringValue(platform::get(object, "name")) != "npc") continue;
    const CGPoint point{static_cast<float>(devicePoints(platform::get(object, "x"), pad)),
                        static_cast<float>(devicePoints(platform::get(object, "y"), pad))};
    NPCManager::shared()->addNPCById(platform::intValue(platform::get(object, "id")),
                                     getPositionToTile(point),
                                     platform::intValue(platform::get(object, "direction")));
  }
}

void MapManager::loadUserMapNPCData() {
  const platform::List npcs = GameConfigure::shared().getUserMapNPCByMapId(mapId_);
  for (const platform::Value& npc : npcs) {
    // The stored point is handed over as a tile without conversion, unlike the map's own objects,
    // whose points go through getPositionToTile.
    NPCManager::shared()->addNPCById(
        platform::intValue(platform::get(npc, "nid")),
        platform::pointFromString(platform::stringValue(platform::get(npc, "point"))),
        platform::intValue(platform::get(npc, "direction")));
  }
}

std::vector<CGRect> MapManager::getFunctionRect(const std::optional<std::string>& group,
                                                const std::optional<std::string>& key) const {
  std::vector<CGRect> rects;
  for (const platform::Value& object : getFunctionData(group, key)) {
    // The numbers stay in the map file's units; they are not halved on the phone as devicePoints
    // does for the start point and the NPCs.
    rects.push_back(CGRect{CGPoint{static_cast<float>(platform::intValue(platform::get(object, "x"))),
                                   static_cast<float>(platform::intValue(platform::get(object, "y")))},
                           CGSize{static_cast<float>(platform::intValue(platform::get(object, "width"))),
                                  static_cast<float>(platform::intValue(platform::get(object, "height")))}});
  }
  return rects;
}

platform::List MapManager::getFunctionData(const std::optional<std::string>& group,
                                           const std::optional<std::string>& key) const {
  platform::List found;
  if (!group || !key || !tiled_) return found;
  const VxTMXObjectGroup* objects = tiled_->objectGroupNamed(*group);
  if (objects == nullptr) return found;
  for (const platform::Dict& object : objects->objects()) {
    // Only a name that is really a string can match. Several objects may share the key, and all of
    // them are answered in the group's order.
    if (platform::get(object, "name").is_string() &&
        platform::stringValue(platform::get(object, "name")) == *key) {
      found.emplace_back(object);
    }
  }
  return found;
}
