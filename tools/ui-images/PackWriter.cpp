/*
 * Encodes canvases as PNGs into one zip archive. Failures clear the shared out_.ok instead of
 * throwing, and close() must come last, as it finishes the archive and updates out_'s totals.
 */
#include "tools/ui-images/PackWriter.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "platform/image/PngCodec.h"

namespace fs = std::filesystem;

namespace uiimages {

namespace {

// Runs in the constructor's initializer list, so the parent directories are created before zip_
// receives the path.
const fs::path& prepared(const fs::path& file) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  return file;
}

}  // namespace

PackWriter::PackWriter(ImageWriter& out, const std::string& folder, const std::string& name)
    : out_(out), name_(name), file_(out.root / folder / (name + ".qy")), zip_(prepared(file_)) {
  this->folder(name_ + "/");
}

void PackWriter::add(const std::string& path, const Canvas& c) {
  // With name_ "x", "a/b/c.png" gives "x/a/", then "x/a/b/"; a path without a slash adds no
  // folder.
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    folder(name_ + "/" + path.substr(0, slash + 1));
  }
  const auto rgba = c.straightRgba();
  auto png = platform::encodePng(rgba.data(), c.width(), c.height(), static_cast<std::size_t>(c.width()) * 4);
  if (!png) {
    out_.ok = false;
    return;
  }
  if (!zip_.addFile(name_ + "/" + path, *png, 0100644, false)) out_.ok = false;
}

void PackWriter::close() {
  if (!zip_.close()) {
    fmt::print(stderr, "{}: cannot write {}\n", out_.tool, file_.string());
    out_.ok = false;
    return;
  }
  std::error_code error;
  const auto size = fs::file_size(file_, error);
  ++out_.files;
  // If the size can't be read, the archive still counts as a file, with 0 bytes.
  out_.bytes += error ? 0 : size;
  fmt::print("{}: wrote {} ({} bytes)\n", out_.tool, fs::relative(file_, out_.root).string(), error ? 0 : size);
}

void PackWriter::folder(const std::string& entry) {
  if (std::find(folders_.begin(), folders_.end(), entry) != folders_.end()) return;
  // Recorded before the write, so a failed folder isn't retried.
  folders_.push_back(entry);
  if (!zip_.addFolder(entry)) out_.ok = false;
}

}  // namespace uiimages
