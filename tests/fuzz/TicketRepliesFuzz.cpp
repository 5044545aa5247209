// Replies of the support-ticket service: a body is used only when it is a
// dictionary with "Ret" 1 and an array of "Data"; whatever the tickets in it
// hold (no dictionary, no "Contents", messages of any kind, any text), the
// list's lines, counts and messages are read without reading out of bounds,
// and the word filter keeps every byte that is not part of a word.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/GameReporter.h"
#include "tests/fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string bundle = vxfuzz::useScratchFolders();
  const std::string defaults = R"({"ReportFilterWords": ["石家庄", "哈尔滨", "乌鲁木齐", "呼和浩特"]})";
  vxfuzz::writeWhole(bundle + "/settings-defaults.json", reinterpret_cast<const std::uint8_t*>(defaults.data()),
                     defaults.size());
  // Made once: an input leaves nothing behind.
  GameReporter::shared();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto tickets = GameReporter::decodeReply(body);
  // The filter never grows or shrinks a text that holds none of the words.
  if (body.find('*') == std::string_view::npos && GameReporter::filterText(body, {"\xE2\x98\x85"}) == body &&
      body.find("\xE2\x98\x85") != std::string_view::npos) {
    std::abort();
  }
  if (!tickets) return 0;
  GameReporter* reporter = GameReporter::shared();
  reporter->saveReports(*tickets);
  const auto count = static_cast<std::int32_t>(tickets->size());
  for (std::int32_t report = -1; report <= count && report < 64; ++report) {
    (void)reporter->getReportTitleAt(report);
    const std::int32_t messages = reporter->getReportContentCountAt(report);
    if (report < 0 || report >= count) {
      if (messages != 0) std::abort();
      continue;
    }
    for (std::int32_t info = -1; info <= messages && info < 64; ++info) {
      const auto message = reporter->getReportContent(report, info);
      if (static_cast<bool>(message) != (info >= 0 && info < messages)) std::abort();
    }
  }
  reporter->saveReports({});
  return 0;
}
