#pragma once
// The contract of a node that shows a text: the text can be set and read back.

#include <string>

class VxLabelProtocol {
 public:
  virtual ~VxLabelProtocol() = default;

  // Shows `text` (UTF-8).
  virtual void setString(const std::string& text) = 0;
  // The text shown; "" when there is none.
  virtual std::string string() const = 0;

  // Optional: shows a C string. Answers false, doing nothing, when the class
  // does not support it (the default) or `text` is null.
  virtual bool setCString(const char* text) {
    (void)text;
    return false;
  }

 protected:
  VxLabelProtocol() = default;
  VxLabelProtocol(const VxLabelProtocol&) = default;
  VxLabelProtocol& operator=(const VxLabelProtocol&) = default;
};
