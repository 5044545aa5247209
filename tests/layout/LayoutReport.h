#pragma once
// What the layout check leaves for a person: a report of every screen on
// every device (passes, or its findings), a contact sheet of each device's
// screens, and the list of findings in the form the open-findings file keeps.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/layout/LayoutProbe.h"

namespace vxlayout {

struct ScreenResult {
  std::string screen;
  std::vector<Finding> findings;  // allowed ones already left out
  // The screen's picture, scaled down for the contact sheet (RGBA, top row
  // first).
  std::vector<std::uint8_t> thumbnail;
  int thumbWidth = 0;
  int thumbHeight = 0;
};

// The key an open finding is kept under: device, screen, kind and node,
// without the box (which moves with every small change).
std::string findingKey(const std::string& device, const std::string& screen, const Finding& finding);

// The lines of a findings file: "#" comments and blank lines left out.
std::set<std::string> readFindingKeys(const std::filesystem::path& file);

// Allowed pairs from their file: "kind | node has | other has | reason".
std::vector<Allowance> readAllowances(const std::filesystem::path& file);

// A picture (RGBA, top row first) scaled down by box filtering to fit
// `maxWidth` x `maxHeight`.
void makeThumbnail(const std::vector<std::uint8_t>& pixels, int width, int height, int maxWidth,
                   int maxHeight, ScreenResult& into);

// One device's report (<device>.md), contact sheet (<device>.png) and found
// keys (<device>-findings.txt) written into `folder`, and the index of every
// device's report there (report.md).
void writeDeviceReport(const std::filesystem::path& folder, const std::string& device,
                       const std::vector<ScreenResult>& screens);

}  // namespace vxlayout
