#pragma once
// A figure or effect pack being written by a picture generator: a zip
// archive at `<root>/<folder>/<name>.qy` whose entries sit under the top
// folder `<name>/`, the way the client's on-demand download unpacks a pack
// into the pack's own folder. PNG data is stored, not deflated again; the
// archive carries a fixed date, so the same pictures give the same bytes.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/zip/ZipWriter.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"

namespace uiimages {

class PackWriter {
 public:
  PackWriter(ImageWriter& out, const std::string& folder, const std::string& name);

  // Adds `<name>/<path>` with the canvas as a PNG; the folders on the way are
  // added once each, before their files.
  void add(const std::string& path, const Canvas& c);
  // Finishes the archive and reports it on the writer's output.
  void close();

 private:
  void folder(const std::string& entry);

  ImageWriter& out_;
  std::string name_;
  std::filesystem::path file_;
  platform::zip::ZipWriter zip_;
  std::vector<std::string> folders_;
};

}  // namespace uiimages
