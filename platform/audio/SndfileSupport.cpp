#include "platform/audio/SndfileSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace platform::audio {

bool sampleDataTruncated(SNDFILE* file) {
  std::vector<char> log(16384, '\0');
  sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  log.back() = '\0';
  std::istringstream lines(log.data());
  // The sample-data chunk is "data" in WAV and CAF files, "SSND" in AIFF.
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(' '));  // AIFF chunks are indented
    if ((line.rfind("data", 0) != 0 && line.rfind("SSND", 0) != 0) ||
        line.find("(should be") == std::string::npos) {
      continue;
    }
    // Writers that stream a file of unknown length put the largest size in
    // the header; the samples then run to the end of the file.
    if (line.find(": 4294967295 ") != std::string::npos) continue;
    return true;
  }
  return false;
}

}  // namespace platform::audio
