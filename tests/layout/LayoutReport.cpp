/*
 * Turns layout check results into files people and later runs can read: per device a Markdown
 * report, a list of finding keys and a contact sheet, plus one index joining the reports found in
 * the folder. Screens arrive with their findings, and their thumbnails must already be filled in
 * by the box-averaging step before a device is written. The text readers share one line format,
 * fields parted by bars, with blank lines and # lines skipped, so a written findings list can be
 * read back as a set of keys.
 */
#include "tests/layout/LayoutReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/image/PngCodec.h"

namespace vxlayout {

namespace {

// A carriage return is cut only after text, so lines from files with Windows line ends compare
// equal to plain ones.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// An empty field in the middle is kept, but nothing after a final bar counts: "a||c" gives three
// fields and "a|b|" gives two.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '|')) fields.push_back(trimmed(field));
  return fields;
}

// A file that can't be opened gives no lines and no error. Trimming comes first, so an indented #
// still marks a comment.
std::vector<std::string> meaningfulLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string findingKey(const std::string& device, const std::string& screen, const Finding& finding) {
  return device + " | " + screen + " | " + finding.kind + " | " + finding.node;
}

std::set<std::string> readFindingKeys(const std::filesystem::path& file) {
  std::set<std::string> keys;
  for (const std::string& line : meaningfulLines(file)) {
    const auto fields = fieldsOf(line);
    // Short lines are dropped silently. The others are rebuilt with " | " between fields, so
    // "a|b|c|d" yields the same key that findingKey makes.
    if (fields.size() < 4) continue;
    // The node's name may itself hold a bar: the rest of the line is it.
    std::string node = fields[3];
    for (std::size_t i = 4; i < fields.size(); ++i) node += " | " + fields[i];
    keys.insert(fields[0] + " | " + fields[1] + " | " + fields[2] + " | " + node);
  }
  return keys;
}

std::vector<Allowance> readAllowances(const std::filesystem::path& file) {
  std::vector<Allowance> allowances;
  for (const std::string& line : meaningfulLines(file)) {
    const auto fields = fieldsOf(line);
    // Needs exactly four fields, in the order Allowance declares its members; "a | b | c |" splits
    // into three and is skipped.
    if (fields.size() != 4) continue;
    allowances.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return allowances;
}

void makeThumbnail(const std::vector<std::uint8_t>& pixels, int width, int height, int maxWidth,
                   int maxHeight, ScreenResult& into) {
  // Both ratios round up and the larger wins, with 1 as the floor so small images are never
  // enlarged. For 1000x500 within 300x300 the ratios are 4 and 2, giving 250x125. Both limits must
  // be above zero.
  const int factor = std::max({1, (width + maxWidth - 1) / maxWidth, (height + maxHeight - 1) / maxHeight});
  into.thumbWidth = width / factor;
  into.thumbHeight = height / factor;
  into.thumbnail.assign(static_cast<std::size_t>(into.thumbWidth) * into.thumbHeight * 4, 0);
  for (int y = 0; y < into.thumbHeight; ++y) {
    for (int x = 0; x < into.thumbWidth; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          // Since the thumbnail size was rounded down, each block lies inside the source; leftover
          // columns and rows at the right and bottom are ignored. Rows must be tightly packed,
          // four bytes a pixel.
          const std::size_t at = (static_cast<std::size_t>(y * factor + dy) * width + (x * factor + dx)) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += pixels[at + c];
        }
      }
      const std::size_t to = (static_cast<std::size_t>(y) * into.thumbWidth + x) * 4;
      for (int c = 0; c < 4; ++c)
        into.thumbnail[to + c] = static_cast<std::uint8_t>(sum[c] / (factor * factor));
    }
  }
}

void writeDeviceReport(const std::filesystem::path& folder, const std::string& device,
                       const std::vector<ScreenResult>& screens) {
  std::filesystem::create_directories(folder);
  std::ofstream report(folder / (device + ".md"));
  std::ofstream found(folder / (device + "-findings.txt"));
  int passing = 0;
  for (const ScreenResult& r : screens) passing += r.findings.empty();
  report << fmt::format("## {}: {} of {} screens pass\n\n", device, passing, screens.size());
  for (const ScreenResult& r : screens) {
    if (r.findings.empty()) {
      report << "- " << r.screen << ": passes\n";
      continue;
    }
    report << "- " << r.screen << ": " << r.findings.size() << " findings\n";
    for (const Finding& f : r.findings) {
      report << "  - " << f.line() << "\n";
      found << findingKey(device, r.screen, f) << "\n";
    }
  }
  // The index below reads this file back from disk, so its buffered text must be written out
  // first.
  report.close();

  // The contact sheet: the screens in rows of four, in the report's order; a
  // red edge marks a screen with findings.
  constexpr int kColumns = 4;
  constexpr int kGap = 6;
  int cellW = 0, cellH = 0;
  for (const ScreenResult& r : screens) {
    cellW = std::max(cellW, r.thumbWidth);
    cellH = std::max(cellH, r.thumbHeight);
  }
  // Without any thumbnail there is no sheet to draw, and report.md is left untouched too.
  if (cellW == 0 || cellH == 0) return;
  // Rounds up, so five screens take two rows.
  const int rows = (static_cast<int>(screens.size()) + kColumns - 1) / kColumns;
  const int sheetW = kColumns * (cellW + kGap) + kGap;
  const int sheetH = rows * (cellH + kGap) + kGap;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetW) * sheetH * 4, 40);
  // Every fourth byte is alpha; the grey background has to be opaque.
  for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const ScreenResult& r = screens[i];
    const int ox = kGap + static_cast<int>(i % kColumns) * (cellW + kGap);
    const int oy = kGap + static_cast<int>(i / kColumns) * (cellH + kGap);
    if (!r.findings.empty()) {
      // Fills a whole rectangle three pixels larger on each side; the thumbnail copied afterwards
      // covers its middle and leaves the edge. Three is half of kGap, so neighbouring edges don't
      // overlap.
      for (int y = oy - 3; y < oy + r.thumbHeight + 3; ++y) {
        for (int x = ox - 3; x < ox + r.thumbWidth + 3; ++x) {
          if (x < 0 || y < 0 || x >= sheetW || y >= sheetH) continue;
          const std::size_t at = (static_cast<std::size_t>(y) * sheetW + x) * 4;
          sheet[at] = 220;
          sheet[at + 1] = 30;
          sheet[at + 2] = 30;
        }
      }
    }
    for (int y = 0; y < r.thumbHeight; ++y) {
      std::copy_n(r.thumbnail.begin() + static_cast<std::ptrdiff_t>(y) * r.thumbWidth * 4, r.thumbWidth * 4,
                  sheet.begin() + (static_cast<std::ptrdiff_t>(oy + y) * sheetW + ox) * 4);
    }
  }
  platform::writePng(folder / (device + ".png"), sheet.data(), sheetW, sheetH,
                     static_cast<std::size_t>(sheetW) * 4);

  // The index: every device's report that is there, in name order.
  std::vector<std::filesystem::path> parts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Leaving out report.md keeps the previous index from being copied into the new one.
    if (entry.path().extension() == ".md" && entry.path().filename() != "report.md")
      parts.push_back(entry.path());
  }
  // Directory iteration has no set order.
  std::sort(parts.begin(), parts.end());
  std::ofstream index(folder / "report.md");
  index << "# Layout check\n\n";
  for (const auto& part : parts) {
    std::ifstream in(part);
    index << in.rdbuf() << "\n";
  }
}

}  // namespace vxlayout
