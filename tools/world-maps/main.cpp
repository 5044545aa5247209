// vx_world_maps_tool: writes the sample world's maps into the stand-in's
// resources: for each map "gmaps/<name>-a.map" (logic), "gmaps/<name>-m.map"
// (display) and the pack "gmaps/<name>.qy" (a zip archive whose top folder
// <name> holds the tile-set pictures). With a second folder it also writes the
// plain TMX documents and pictures there, for a person to look at.

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "platform/foundation/FileIO.h"
#include "platform/image/PngCodec.h"
#include "platform/zip/ZipWriter.h"
#include "tools/world-maps/WorldMaps.h"
#include "world/MapCipher.h"

namespace fs = std::filesystem;

namespace {

// A map file under the client's default pass phrase ("GameMapPassPhrase").
platform::Bytes mapFile(const std::string& document) {
  return worldmap::encodeMapFile(platform::asView(document), kGameDefaultMapPassPhrase);
}

bool writeBytes(const fs::path& file, const platform::Bytes& bytes) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  return !error && platform::writeFileAtomically(file, bytes);
}

bool writeMap(const fs::path& root, const fs::path& plain, const worldmaps::MapDesign& design) {
  const worldmaps::MapFiles files = worldmaps::buildMapFiles(design);
  const std::string logic = worldmaps::writeTmx(files.logic);
  const std::string display = worldmaps::writeTmx(files.display);
  const fs::path gmaps = root / "gmaps";
  bool ok = writeBytes(gmaps / (design.name + "-a.map"), mapFile(logic));
  ok = writeBytes(gmaps / (design.name + "-m.map"), mapFile(display)) && ok;

  platform::zip::ZipWriter zip(gmaps / (design.name + ".qy"));
  ok = zip.addFolder(design.name + "/") && ok;
  for (const worldmaps::Picture& picture : files.pictures) {
    auto png = platform::encodePng(picture.rgba.data(), picture.width, picture.height,
                                   static_cast<std::size_t>(picture.width) * 4);
    if (!png) {
      ok = false;
      continue;
    }
    // PNG data is compressed already: stored, not deflated again.
    ok = zip.addFile(picture.name, *png, 0100644, false) && ok;
    if (!plain.empty()) ok = writeBytes(plain / picture.name, *png) && ok;
  }
  ok = zip.close() && ok;
  if (!plain.empty()) {
    ok = writeBytes(plain / (design.name + "-a.tmx"), platform::asBytes(logic)) && ok;
    ok = writeBytes(plain / (design.name + "-m.tmx"), platform::asBytes(display)) && ok;
  }
  fmt::print("vx_world_maps_tool: {} {}\n", design.name, ok ? "written" : "FAILED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    fmt::print(stderr, "Usage: vx_world_maps_tool RESOURCES_DIR [PLAIN_DIR]\n");
    return 2;
  }
  const fs::path root(argv[1]);
  const fs::path plain = argc == 3 ? fs::path(argv[2]) : fs::path();
  bool ok = writeMap(root, plain, worldmaps::townDesign());
  ok = writeMap(root, plain, worldmaps::fieldDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::guildDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::worldBossDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::unionBossDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::arenaDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::timeBoxDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::abyssHallDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::abyssFloorDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::fishingDesign()) && ok;
  ok = writeMap(root, plain, worldmaps::mineDesign()) && ok;
  return ok ? 0 : 1;
}
