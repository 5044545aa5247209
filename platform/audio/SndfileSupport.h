#pragma once
// Helpers shared by the code that reads sound files through libsndfile.

#include <sndfile.h>

namespace platform::audio {

// libsndfile shortens a sample-data chunk that claims more bytes than the
// file holds to what is there, and says so only in its log ("data : 4000
// (should be 1000)"). True when the log of `file` tells of such a cut, that
// is, the file is truncated; a size of 0xffffffff, which streaming writers
// put when the length is unknown, is no cut.
bool sampleDataTruncated(SNDFILE* file);

}  // namespace platform::audio
