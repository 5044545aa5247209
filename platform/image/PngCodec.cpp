/*
 * Connects libpng's callbacks to memory buffers: encoding appends to a byte vector, decoding reads
 * through a cursor over the caller's data. Errors from libpng or the callbacks jump back into
 * pngGuarded, which turns them into false and then an empty result. Whatever needs a destructor,
 * such as the libpng structs and the pixel buffers, therefore lives in the function that calls
 * pngGuarded, outside the frames a jump skips. Both structs must exist before pngGuarded runs,
 * since the jump buffer belongs to the png struct.
 */
#include "platform/image/PngCodec.h"

#include <cstring>

#include <png.h>

#include "platform/foundation/FileIO.h"

namespace platform {
namespace {

// libpng reports errors by calling the error function, which must not return.
// We jump back to the setjmp in pngGuarded() without printing anything.
[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// Runs `body` under libpng's jump buffer: true when it finished, false when
// libpng reported an error. `body` and the callbacks it reaches must hold only
// trivially destructible locals, because a longjmp skips their frames.
template <class Body>
bool pngGuarded(png_structp png, Body&& body) {
  // setjmp answers 0 when first called and 1 when onPngError jumps back to it.
  if (setjmp(png_jmpbuf(png))) return false;
  body();
  return true;
}

// Cursor over borrowed bytes. The offset never passes size, which the subtraction in
// readFromMemory relies on.
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Comparing with what is left avoids the overflow that offset + count could have. With 100 bytes
  // and offset 90, a count of 10 passes and 11 is an error.
  if (count > reader->size - reader->offset) png_error(png, "unexpected end of data");
  std::memcpy(out, reader->data + reader->offset, count);
  reader->offset += count;
}

void writeToMemory(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    out->insert(out->end(), data, data + count);
  } catch (...) {
    stored = false;
  }
  // Raised only after the catch block has ended, because a longjmp out of a handler would skip the
  // end of the exception's handling.
  if (!stored) png_error(png, "out of memory");
}

// Nothing to do, as writeToMemory stores each piece at once.
void flushMemory(png_structp) {}

struct ReadStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStruct() {
    // Also runs on the early return where the info struct could not be created, hence the null
    // test on info.
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

struct WriteStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteStruct() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

}  // namespace

std::optional<Bytes> encodePng(const std::uint8_t* rgba, int width, int height, std::size_t stride) {
  if (!rgba || width <= 0 || height <= 0) return std::nullopt;
  if (stride < static_cast<std::uint64_t>(width) * 4) return std::nullopt;

  WriteStruct ws;
  ws.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!ws.png) return std::nullopt;
  ws.info = png_create_info_struct(ws.png);
  if (!ws.info) return std::nullopt;

  Bytes out;
  png_set_write_fn(ws.png, &out, writeToMemory, flushMemory);
  bool ok = pngGuarded(ws.png, [&] {
    png_set_IHDR(ws.png, ws.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(ws.png, ws.info);
    for (int y = 0; y < height; ++y) {
      // Stepping by stride skips any padding after the row's width * 4 bytes.
      png_write_row(ws.png, rgba + static_cast<std::size_t>(y) * stride);
    }
    png_write_end(ws.png, nullptr);
  });
  if (!ok) return std::nullopt;
  return out;
}

bool writePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height,
              std::size_t stride) {
  if (file.empty() || !file.has_filename()) return false;
  const std::optional<Bytes> encoded = encodePng(rgba, width, height, stride);
  return encoded && writeFileAtomically(file, *encoded);
}

std::optional<PngImage> decodePng(ByteView data) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return std::nullopt;

  ReadStruct rs;
  rs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!rs.png) return std::nullopt;
  rs.info = png_create_info_struct(rs.png);
  if (!rs.info) return std::nullopt;

  MemoryReader reader{data.data(), data.size(), 0};
  png_set_read_fn(rs.png, &reader, readFromMemory);
  // libpng refuses a larger header itself; the check below keeps the limit ours.
  png_set_user_limits(rs.png, kMaxPngDimension, kMaxPngDimension);

  PngImage image;
  bool ok = pngGuarded(rs.png, [&] {
    png_structp png = rs.png;
    png_infop info = rs.info;
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > kMaxPngDimension || height > kMaxPngDimension) {
      png_error(png, "image too large");
    }
    // Read before png_read_update_info, which changes the info to describe the converted rows;
    // hasAlpha below needs the file's own type.
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // These conversions bring every colour type to four 8-bit channels. A 4-bit grey image without
    // tRNS grows to one byte per pixel, then three equal ones, then gets 0xFF as the fourth; with
    // tRNS the fourth byte comes from the transparency instead.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTransparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Gives 7 passes for an interlaced file and 1 otherwise. It has to be asked for before
    // png_read_update_info.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 4;
    // Rows are written straight into the buffer, so a longer row than planned would run past its
    // end.
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    bool allocated = true;
    try {
      image.rgba.resize(static_cast<std::size_t>(rowBytes * height));
    } catch (...) {
      allocated = false;
    }
    // Outside the handler for the same reason as in writeToMemory.
    if (!allocated) png_error(png, "out of memory");

    for (int pass = 0; pass < passes; ++pass) {
      // Each pass visits all rows and adds its pixels to those already there, so the buffer must
      // keep its contents between passes.
      for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, image.rgba.data() + rowBytes * y, nullptr);
      }
    }
    // Reads on to the end chunk, so a file cut off after its last pixel row is refused too.
    png_read_end(png, nullptr);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
  });
  if (!ok) return std::nullopt;
  return image;
}

}  // namespace platform
