#pragma once
// One buffer to load in the background: the buffer id and the file.

#include <string>

#include "platform/foundation/Object.h"

class VaBufferLoadRequest : public platform::Object {
 public:
  VaBufferLoadRequest() = default;

  virtual bool init(int soundId, const std::string& filePath);

  int soundId() const { return soundId_; }
  const std::string& filePath() const { return filePath_; }

 private:
  int soundId_ = 0;
  std::string filePath_;
};
