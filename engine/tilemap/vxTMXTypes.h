#pragma once
// Constants of TMX tile maps: orientations, layer-data flags, the owners of
// "property" elements, GID flag bits and the size limits the reader enforces.

#include <cstdint>

// Map orientations.
inline constexpr int kVxTMXOrientationOrtho = 0;
inline constexpr int kVxTMXOrientationHex = 1;
inline constexpr int kVxTMXOrientationIso = 2;

// Layer-data flags of VxTMXMapInfo::layerAttribs.
inline constexpr int kVxTMXLayerAttribNone = 1;
inline constexpr int kVxTMXLayerAttribBase64 = 2;
inline constexpr int kVxTMXLayerAttribGzip = 4;
inline constexpr int kVxTMXLayerAttribZlib = 8;

// Owners of the next "property" element (VxTMXMapInfo::parentElement).
inline constexpr int kVxTMXPropertyNone = 0;
inline constexpr int kVxTMXPropertyMap = 1;
inline constexpr int kVxTMXPropertyLayer = 2;
inline constexpr int kVxTMXPropertyObjectGroup = 3;
inline constexpr int kVxTMXPropertyObject = 4;
inline constexpr int kVxTMXPropertyTile = 5;

// GID: three flip bits above a 29-bit tile id; 0 is an empty cell.
inline constexpr std::uint32_t kVxTMXTileHorizontalFlag = 0x80000000u;
inline constexpr std::uint32_t kVxTMXTileVerticalFlag = 0x40000000u;
inline constexpr std::uint32_t kVxTMXTileDiagonalFlag = 0x20000000u;
inline constexpr std::uint32_t kVxTMXFlippedAllFlags = 0xE0000000u;
inline constexpr std::uint32_t kVxTMXFlippedMask = 0x1FFFFFFFu;

// Limits on sizes read from map files: a map or layer side of more cells is
// read as 0, and a layer of more cells in all keeps no tile array.
inline constexpr std::int32_t kVxTMXMaxSide = 65536;
inline constexpr std::uint64_t kVxTMXMaxCells = 16u * 1024 * 1024;
// How deep external tilesets may refer to further external tilesets.
inline constexpr int kVxTMXMaxTilesetDepth = 8;
