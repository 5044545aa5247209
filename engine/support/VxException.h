#pragma once
// The one exception the engine raises: a programming error it names (an
// abstract operation called on a base class, a grid of the wrong size, an
// unsupported pixel format, ...). Nothing in the engine catches it.

#include <stdexcept>
#include <string>

class VxException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
