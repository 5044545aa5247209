/*
 * Encodes finished canvases, or plain text, into files under root and keeps a running tally. Each
 * writer makes the parent folder, writes, then either counts and reports the file or records a
 * failure. A failure prints a line and clears ok, which nothing here sets back, so later files are
 * still attempted.
 */
#include "tools/ui-images/ImageWriter.h"

#include <fstream>

#include <fmt/format.h>

#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"

namespace fs = std::filesystem;

namespace uiimages {

// Splits at the last dot, so earlier dots stay in the stem. The name must contain a dot, or the
// second substr throws std::out_of_range.
std::string padName(const std::string& name) {
  const auto dot = name.rfind('.');
  return name.substr(0, dot) + "-ipad" + name.substr(dot);
}

bool ImageWriter::prepare(const fs::path& file) {
  std::error_code ec;
  // A folder that already exists is no error, so repeated names in one folder pass.
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    fmt::print(stderr, "{}: cannot make {}\n", tool, file.parent_path().string());
    ok = false;
  }
  return !ec;
}

void ImageWriter::note(const fs::path& file, int w, int h) {
  ++files;
  bytes += fs::file_size(file);
  fmt::print("{}: wrote {} ({} x {})\n", tool, fs::relative(file, root).string(), w, h);
}

void ImageWriter::failed(const fs::path& file) {
  fmt::print(stderr, "{}: cannot write {}\n", tool, file.string());
  ok = false;
}

void ImageWriter::png(const std::string& name, const Canvas& c) {
  const fs::path file = root / name;
  if (!prepare(file)) return;
  const auto rgba = c.straightRgba();
  if (!platform::writePng(file, rgba.data(), c.width(), c.height(),
                          static_cast<std::size_t>(c.width()) * 4)) {
    failed(file);
    return;
  }
  note(file, c.width(), c.height());
}

void ImageWriter::jpeg(const std::string& name, const Canvas& c) {
  const fs::path file = root / name;
  if (!prepare(file)) return;
  // JPEG has no alpha channel, so the canvas is flattened onto jpegBackground before encoding.
  const auto rgba = c.opaqueRgba(jpegBackground);
  if (!platform::writeJpeg(file, rgba.data(), c.width(), c.height(), static_cast<std::size_t>(c.width()) * 4,
                           jpegQuality)) {
    failed(file);
    return;
  }
  note(file, c.width(), c.height());
}

void ImageWriter::save(const std::string& name, const Canvas& c) {
  if (fs::path(name).extension() == ".jpg") {
    jpeg(name, c);
  } else {
    png(name, c);
  }
}

void ImageWriter::text(const std::string& name, const std::string& content) {
  const fs::path file = root / name;
  if (!prepare(file)) return;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) {
    failed(file);
    return;
  }
  // Closing flushes the buffered text; measured before that, file_size could come out too small.
  out.close();
  ++files;
  bytes += fs::file_size(file);
  fmt::print("{}: wrote {}\n", tool, fs::relative(file, root).string());
}

// The pad size need not match the phone's: 136 x 275 points with a 290 x 590 pad gives canvases of
// 272 x 550 and 290 x 590, both drawn with unit 2, so draw has to take its extents from the
// canvas.
void saveBothSizes(ImageWriter& out, const Sized& s, const std::function<void(Canvas&, double)>& draw) {
  Canvas phone(s.pw * kPhoneScale, s.ph * kPhoneScale);
  draw(phone, kPhoneScale);
  out.save(s.name, phone);
  if (s.dw > 0) {
    Canvas pad(s.dw, s.dh);
    draw(pad, 2);
    out.save(padName(s.name), pad);
  }
}

}  // namespace uiimages
