/*
 * Loads a TGA image into a heap record in fixed steps: read the header, check type and size,
 * allocate zeroed pixels, read them raw or run-length coded, and reverse the rows if the header
 * marks them top-first. Problems are reported through the record's status, not by a null result,
 * so the caller owns a record to free even after a failed load. The returns after the record is
 * allocated pass through finish, which closes the file.
 */
#include "engine/tilemap/vxTGA.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 18;

// Whole bytes only: 24 bits give 3, 15 bits give 1, and fewer than 8 give 0, which the callers
// refuse.
std::size_t bytesPerPixel(const sImageTGA& info) { return info.bitsPerPixel / 8u; }

// Bytes of the whole picture; 0 for a size of no pixels or one above the cap.
// The product is formed in size_t from checked factors, so it cannot wrap.
std::size_t pictureBytes(const sImageTGA& info) {
  if (info.width <= 0 || info.height <= 0 || bytesPerPixel(info) == 0) return 0;
  const std::size_t bytes =
      static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * bytesPerPixel(info);
  return bytes <= kVxMaxTGAPixelBytes ? bytes : 0;
}

// The file's blue-green-red(-alpha) pixel as red-green-blue(-alpha).
void swapRedAndBlue(std::uint8_t* pixel, std::size_t bytes) {
  // Grey and two-byte pixels are left as they are, and a fourth byte keeps its place.
  if (bytes >= 3) std::swap(pixel[0], pixel[2]);
}

// Closes the file and records the status.
sImageTGA* finish(sImageTGA* info, std::FILE* file, std::int32_t status) {
  if (file) std::fclose(file);
  info->status = status;
  return info;
}

}  // namespace

bool vxReadTGAHeader(std::FILE* file, sImageTGA* info) {
  std::uint8_t header[kHeaderSize];
  if (std::fread(header, 1, kHeaderSize, file) != kHeaderSize) return false;
  // Bytes 0 (image ID length), 1 (colour map type), 3-7 (colour map) and
  // 8-11 (origin) are not used.
  info->imageType = header[2];
  // Sizes are stored low byte first: 0x2C, 0x01 is 300. A stored value of 32768 or more turns
  // negative here and is caught by the loader's size check.
  info->width = static_cast<std::int16_t>(header[12] | header[13] << 8);
  info->height = static_cast<std::int16_t>(header[14] | header[15] << 8);
  info->bitsPerPixel = header[16];
  // Bit 0x20 of the descriptor byte means the top row comes first, the reverse of the order the
  // loaded image promises.
  info->needsFlip = (header[17] & 0x20) ? 1 : 0;
  return true;
}

bool vxReadTGAPixels(std::FILE* file, sImageTGA* info) {
  const std::size_t total = pictureBytes(*info);
  if (!info->pixels || total == 0) return false;
  const std::size_t read = std::fread(info->pixels, 1, total, file);
  const std::size_t b = bytesPerPixel(*info);
  if (b >= 3) {
    // Runs on a short read too, but only over complete pixels, so a cut-off last pixel keeps its
    // file order.
    for (std::size_t i = 0; i + b <= read; i += b) swapRedAndBlue(info->pixels + i, b);
  }
  return read == total;
}

bool vxReadTGARunLengthPixels(std::FILE* file, sImageTGA* info) {
  const std::size_t total = pictureBytes(*info);
  const std::size_t b = bytesPerPixel(*info);
  if (!info->pixels || total == 0) return false;

  std::uint8_t pixel[32];  // at most 255 / 8 bytes
  unsigned remaining = 0;  // pixels left in the current packet after this one
  bool run = false;
  // The total is a multiple of b, so each copy ends inside the buffer. A packet that promises more
  // pixels than the picture has is simply cut off when the buffer is full.
  for (std::size_t offset = 0; offset < total; offset += b) {
    bool read = true;
    if (remaining > 0) {
      --remaining;
      // In a run the pixel buffer still holds the repeated value, so nothing is read; in a raw
      // packet each pixel comes from the file.
      read = !run;
    } else {
      // Kept as an int so that EOF differs from a data byte of 0xFF.
      const int header = std::fgetc(file);
      if (header == EOF) return false;
      run = (header & 0x80) != 0;
      // The low seven bits hold the packet's length minus one, and this pass handles the first
      // pixel. Header 0x82 reads one pixel and repeats it twice; header 0x02 reads three separate
      // pixels.
      remaining = run ? static_cast<unsigned>(header - 0x80) : static_cast<unsigned>(header);
    }
    if (read) {
      if (std::fread(pixel, 1, b, file) != b) return false;
      swapRedAndBlue(pixel, b);
    }
    std::memcpy(info->pixels + offset, pixel, b);
  }
  return true;
}

void vxFlipTGARows(sImageTGA* info) {
  if (!info || !info->pixels || info->width <= 0 || info->height <= 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(info->width) * bytesPerPixel(*info);
  std::vector<std::uint8_t> row;
  try {
    // At least one byte, so row.data() is a real pointer even when the depth gives rows of no
    // bytes.
    row.resize(rowBytes ? rowBytes : 1);
  } catch (const std::bad_alloc&) {
    return;  // needsFlip stays set
  }
  const auto height = static_cast<std::size_t>(info->height);
  // Going halfway swaps each pair once; going further would swap them back. With height 5, rows 0
  // and 4, then 1 and 3, change places and row 2 stays.
  for (std::size_t y = 0; y < height / 2; ++y) {
    std::uint8_t* top = info->pixels + y * rowBytes;
    std::uint8_t* bottom = info->pixels + (height - 1 - y) * rowBytes;
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
  info->needsFlip = 0;
}

sImageTGA* vxLoadTGAImage(const char* path) {
  auto* info = new (std::nothrow) sImageTGA{};
  if (!info) return nullptr;

  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  // A null path ends here as well, with the same status as a file that cannot be opened.
  if (!file) return finish(info, nullptr, kVxTGAErrorFileOpen);

  if (!vxReadTGAHeader(file, info)) return finish(info, file, kVxTGAErrorRead);
  if (info->imageType == 1) return finish(info, file, kVxTGAErrorIndexed);
  if (info->imageType != 2 && info->imageType != 3 && info->imageType != 10)
    return finish(info, file, kVxTGAErrorUnsupported);

  // The size is checked before anything is allocated.
  if (info->width <= 0 || info->height <= 0 || bytesPerPixel(*info) == 0)
    return finish(info, file, kVxTGAErrorUnsupported);
  const std::size_t total = pictureBytes(*info);
  // Sides and depth were checked above, so 0 can now only mean a picture over the size cap.
  if (total == 0) return finish(info, file, kVxTGAErrorMemory);
  // Zeroed, so that pixels a short file leaves unread are black.
  info->pixels = static_cast<std::uint8_t*>(std::calloc(total, 1));
  if (!info->pixels) return finish(info, file, kVxTGAErrorMemory);

  const bool read =
      info->imageType == 10 ? vxReadTGARunLengthPixels(file, info) : vxReadTGAPixels(file, info);
  if (!read) return finish(info, file, kVxTGAErrorRead);

  // The file is finished with before the flip, which works in memory. The Ok status is
  // provisional: if the flip could not get its row buffer, needsFlip is still set and the status
  // is replaced below.
  finish(info, file, kVxTGAOk);
  if (info->needsFlip) {
    vxFlipTGARows(info);
    if (info->needsFlip) info->status = kVxTGAErrorMemory;
  }
  return info;
}

void vxFreeTGAImage(sImageTGA* info) {
  if (!info) return;
  // Each part goes back the way it came: the pixels from calloc, the record from new. After an
  // early failure the pixels are null, which free accepts.
  std::free(info->pixels);
  delete info;
}
