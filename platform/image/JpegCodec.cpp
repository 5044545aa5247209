#include "platform/image/JpegCodec.h"

#include <array>
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/foundation/FileIO.h"

namespace platform {
namespace {

// Progressive files may hold any number of scans, each a full pass over the
// coefficients; a crafted file can make decoding take very long. Real files
// have a dozen or so.
constexpr int kMaxProgressiveScans = 500;

// libjpeg reports errors through error_exit, which must not return: we jump
// back to the setjmp in guarded(). Messages are never printed.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr) {}

// Runs `body` under the error manager's jump buffer: true when it finished,
// false when libjpeg reported an error. `body` and the callbacks it reaches
// must hold only trivially destructible locals, because a longjmp skips their
// frames.
template <class Body>
bool guarded(ErrorManager& errors, Body&& body) {
  if (setjmp(errors.jump)) return false;
  body();
  return true;
}

void installErrorManager(ErrorManager& errors) {
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = onJpegError;
  errors.pub.output_message = onJpegMessage;
}

// Reading from memory. Unlike jpeg_mem_src, the end of the data is an error:
// a file cut short is refused instead of being completed with a fake end marker.
void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<unsigned long>(count) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void termSource(j_decompress_ptr) {}

void limitScans(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->progressive_mode && dinfo->input_scan_number > kMaxProgressiveScans) {
    ERREXIT(cinfo, JERR_BAD_PROGRESSION);
  }
}

// Writing into a byte vector through a fixed chunk.
struct MemoryDestination {
  jpeg_destination_mgr pub;
  Bytes* out;
  std::array<JOCTET, 4096> chunk;
};

// Appends `count` bytes of the chunk to the output; false when memory runs out.
bool appendChunk(MemoryDestination* dest, std::size_t count) {
  try {
    dest->out->insert(dest->out->end(), dest->chunk.data(), dest->chunk.data() + count);
  } catch (...) {
    return false;
  }
  return true;
}

void initDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->chunk.data();
  dest->pub.free_in_buffer = dest->chunk.size();
}

boolean emptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  // libjpeg asks for the whole chunk to be taken, whatever free_in_buffer says.
  if (!appendChunk(dest, dest->chunk.size())) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  dest->pub.next_output_byte = dest->chunk.data();
  dest->pub.free_in_buffer = dest->chunk.size();
  return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  if (!appendChunk(dest, dest->chunk.size() - dest->pub.free_in_buffer)) {
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
}

struct Decompressor {
  ErrorManager errors;
  jpeg_decompress_struct cinfo;
  jpeg_source_mgr source;
  jpeg_progress_mgr progress;
  bool created = false;
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

struct Compressor {
  ErrorManager errors;
  jpeg_compress_struct cinfo;
  MemoryDestination destination;
  bool created = false;
  ~Compressor() {
    if (created) jpeg_destroy_compress(&cinfo);
  }
};

}  // namespace

std::optional<Bytes> encodeJpeg(const std::uint8_t* rgba, int width, int height, std::size_t stride,
                                int quality) {
  if (!rgba || width <= 0 || height <= 0 || quality < 1 || quality > 100) return std::nullopt;
  // JPEG stores sides as 16-bit values.
  if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return std::nullopt;
  if (stride < static_cast<std::uint64_t>(width) * 4) return std::nullopt;

  Bytes out;
  Compressor c;
  installErrorManager(c.errors);
  c.cinfo.err = &c.errors.pub;
  bool ok = guarded(c.errors, [&] {
    jpeg_create_compress(&c.cinfo);
    c.created = true;
    c.destination.out = &out;
    c.destination.pub.init_destination = initDestination;
    c.destination.pub.empty_output_buffer = emptyOutputBuffer;
    c.destination.pub.term_destination = termDestination;
    c.cinfo.dest = &c.destination.pub;

    c.cinfo.image_width = static_cast<JDIMENSION>(width);
    c.cinfo.image_height = static_cast<JDIMENSION>(height);
    c.cinfo.input_components = 4;
    c.cinfo.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, quality, TRUE);
    jpeg_start_compress(&c.cinfo, TRUE);
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
      // libjpeg does not write through the row pointer.
      JSAMPROW row = const_cast<JSAMPROW>(rgba + static_cast<std::size_t>(c.cinfo.next_scanline) * stride);
      jpeg_write_scanlines(&c.cinfo, &row, 1);
    }
    jpeg_finish_compress(&c.cinfo);
  });
  if (!ok) return std::nullopt;
  return out;
}

bool writeJpeg(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height,
               std::size_t stride, int quality) {
  if (file.empty() || !file.has_filename()) return false;
  const std::optional<Bytes> encoded = encodeJpeg(rgba, width, height, stride, quality);
  return encoded && writeFileAtomically(file, *encoded);
}

std::optional<JpegImage> decodeJpeg(ByteView data) {
  // Every JPEG starts with the start-of-image marker.
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;

  JpegImage image;
  Decompressor d;
  installErrorManager(d.errors);
  d.cinfo.err = &d.errors.pub;
  bool ok = guarded(d.errors, [&] {
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.source.next_input_byte = data.data();
    d.source.bytes_in_buffer = data.size();
    d.source.init_source = initSource;
    d.source.fill_input_buffer = fillInputBuffer;
    d.source.skip_input_data = skipInputData;
    d.source.resync_to_restart = jpeg_resync_to_restart;
    d.source.term_source = termSource;
    d.cinfo.src = &d.source;
    d.progress.progress_monitor = limitScans;
    d.cinfo.progress = &d.progress;

    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) ERREXIT(&d.cinfo, JERR_NO_IMAGE);
    const JDIMENSION width = d.cinfo.image_width;
    const JDIMENSION height = d.cinfo.image_height;
    if (width == 0 || height == 0 || width > kMaxJpegDimension || height > kMaxJpegDimension) {
      ERREXIT(&d.cinfo, JERR_IMAGE_TOO_BIG);
    }
    // libjpeg-turbo converts grey, RGB and YCbCr to RGBA; CMYK it cannot.
    if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK) {
      ERREXIT(&d.cinfo, JERR_CONVERSION_NOTIMPL);
    }
    d.cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d.cinfo);
    if (d.cinfo.output_width != width || d.cinfo.output_height != height || d.cinfo.output_components != 4) {
      ERREXIT(&d.cinfo, JERR_BAD_DCTSIZE);
    }

    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 4;
    bool allocated = true;
    try {
      image.rgba.resize(static_cast<std::size_t>(rowBytes * height));
    } catch (...) {
      allocated = false;
    }
    if (!allocated) ERREXIT1(&d.cinfo, JERR_OUT_OF_MEMORY, 0);

    while (d.cinfo.output_scanline < height) {
      JSAMPROW row = image.rgba.data() + rowBytes * d.cinfo.output_scanline;
      if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) ERREXIT(&d.cinfo, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(&d.cinfo);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
  });
  if (!ok) return std::nullopt;
  return image;
}

}  // namespace platform
