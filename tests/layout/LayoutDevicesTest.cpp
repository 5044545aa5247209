// The same screen on the three devices: the layout check's device shards each
// leave the texts of every screen (<device>-signature.txt beside the
// report); a text the two other devices show and one does not is a finding
// ("devices differ", under the device that lacks it), failing the test unless
// open-findings.txt lists it. CTest runs this after the shards; run alone
// without their files, it is skipped.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "tests/layout/LayoutReport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"

namespace {

// Screen -> its lines, from one device's file.
std::map<std::string, std::set<std::string>> readSignature(const std::filesystem::path& file) {
  std::map<std::string, std::set<std::string>> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto bar = line.find(" | ");
    if (bar == std::string::npos) continue;
    // Numbers as "#": a clock or a count that moved between the runs is not
    // a difference of the screens.
    std::string text = line.substr(bar + 3);
    std::string shape;
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        if (shape.empty() || shape.back() != '#') shape.push_back('#');
      } else {
        shape.push_back(c);
      }
    }
    out[line.substr(0, bar)].insert(shape);
  }
  return out;
}

TEST(LayoutDevices, EveryScreenShowsTheSameTextsOnEveryDevice) {
  const auto folder = vxtest::testOutputDir() / "layout";
  std::map<std::string, std::map<std::string, std::set<std::string>>> devices;
  for (const auto& device : vxtest::kEveryDevice) {
    const auto file = folder / (std::string(device.profile) + "-signature.txt");
    if (!std::filesystem::exists(file))
      GTEST_SKIP() << "no texts of " << device.profile << " (run its shard first)";
    devices[device.profile] = readSignature(file);
  }
  const auto open = vxlayout::readFindingKeys(vxtest::sourceDir() / "tests" / "layout" / "open-findings.txt");
  std::set<std::string> found;
  for (const auto& [device, screens] : devices) {
    for (const auto& [screen, lines] : screens) {
      // The creation screen offers a name drawn at random on each device.
      if (screen == "start-creation") continue;
      // The formation window's hint is a phone's alone: the pad's window
      // shows the bonuses without it.
      if (screen == "window-6-PhalanxPanel" && device == "pad") continue;
      // Screens every device shows; a line both other devices show that this
      // one lacks (a text drawn by chance, such as a random name, differs
      // everywhere and is not one).
      std::map<std::string, int> elsewhere;
      bool everywhere = true;
      for (const auto& [other, theirs] : devices) {
        if (other == device) continue;
        auto it = theirs.find(screen);
        if (it == theirs.end()) {
          everywhere = false;
          break;
        }
        for (const std::string& line : it->second) ++elsewhere[line];
      }
      if (!everywhere) continue;
      for (const auto& [line, count] : elsewhere) {
        if (count < static_cast<int>(devices.size()) - 1 || lines.count(line)) continue;
        const vxlayout::Finding finding{"devices differ", line, {}, {}};
        const std::string key = vxlayout::findingKey(device, screen, finding);
        found.insert(key);
        EXPECT_TRUE(open.count(key)) << "new layout finding: " << key;
      }
    }
  }
  for (const std::string& key : open) {
    if (key.find(" | devices differ | ") == std::string::npos) continue;
    EXPECT_TRUE(found.count(key)) << "mended, remove it from open-findings.txt: " << key;
  }
}

}  // namespace
