#pragma once
// A small reader of TGA images, for the map images of VxTileMapAtlas. It
// reads uncompressed colour (type 2), uncompressed grey (type 3) and
// run-length colour (type 10) images whose 18-byte header is followed
// directly by the pixels (no image ID, no colour map). Loaded pixels have the
// bottom row first, colour pixels in red, green, blue (, alpha) order.
//
// TGA files are outside data: a header of no pixels, or of more pixel bytes
// than kVxMaxTGAPixelBytes, is refused before anything is allocated, and a
// file that ends before its pixels do is a failed read.

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Results of vxLoadTGAImage, in sImageTGA::status.
enum : std::int32_t {
  kVxTGAOk = 0,
  kVxTGAErrorFileOpen = 1,
  kVxTGAErrorRead = 2,  // a stream error, or the file ended early
  kVxTGAErrorIndexed = 3,
  kVxTGAErrorMemory = 4,       // no memory for the pixels or a row, or more than kVxMaxTGAPixelBytes
  kVxTGAErrorUnsupported = 5,  // another image type, or a size of no pixels
};

// The largest pixel buffer a TGA image may need (64 MiB).
inline constexpr std::size_t kVxMaxTGAPixelBytes = 64u * 1024 * 1024;

struct sImageTGA {
  std::int32_t status = kVxTGAOk;
  std::uint8_t imageType = 0;
  std::uint8_t bitsPerPixel = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  // width x (bitsPerPixel / 8) x height bytes from the C allocator; valid
  // only for status kVxTGAOk (a failed read leaves the unread rest zero).
  std::uint8_t* pixels = nullptr;
  // 1 while the rows are still in top-first order.
  std::int32_t needsFlip = 0;
};

// The image in the file at `path`, or null when the record itself cannot be
// allocated. Always check `status`. Free it with vxFreeTGAImage.
sImageTGA* vxLoadTGAImage(const char* path);
// Frees the pixels and the record; nothing for null.
void vxFreeTGAImage(sImageTGA* info);

// The steps of a load.
// Reads the header into `info` (type, depth, size, needsFlip); false when
// the stream fails or ends within the header.
bool vxReadTGAHeader(std::FILE* file, sImageTGA* info);
// Reads all of info->pixels in one read, turning blue-green-red pixels of 24
// bits or more into red-green-blue; false when the stream fails or ends early.
bool vxReadTGAPixels(std::FILE* file, sImageTGA* info);
// Reads run-length packets into info->pixels until every pixel is filled;
// false when the stream fails or ends before that (the pixels read so far stay).
bool vxReadTGARunLengthPixels(std::FILE* file, sImageTGA* info);
// Exchanges row i with row height - 1 - i and clears needsFlip; nothing when
// no row buffer can be allocated.
void vxFlipTGARows(sImageTGA* info);
