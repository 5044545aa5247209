/*
 * Holds its own copy of the path until the load job reads it.
 */
#include "engine/sound/VaBufferLoadRequest.h"

bool VaBufferLoadRequest::init(int soundId, const std::string& filePath) {
  soundId_ = soundId;
  filePath_ = filePath;
  return true;
}
