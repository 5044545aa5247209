#pragma once
// The picture generators' output: files written under a resources folder,
// each reported on standard output with its size, failures on standard
// error; `ok` stays true only while every file was written.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/ui-images/Canvas.h"

namespace uiimages {

// "a/b.png" -> "a/b-ipad.png": the pad's own variant of a picture.
std::string padName(const std::string& name);

struct ImageWriter {
  std::filesystem::path root;
  std::string tool;             // the program's name, in front of every line
  Colour jpegBackground;        // what shows through where a JPEG's canvas is clear
  int jpegQuality = 85;
  bool ok = true;
  int files = 0;
  std::uintmax_t bytes = 0;

  void png(const std::string& name, const Canvas& c);
  void jpeg(const std::string& name, const Canvas& c);
  // A JPEG for a ".jpg" name, else a PNG.
  void save(const std::string& name, const Canvas& c);
  void text(const std::string& name, const std::string& content);

 private:
  bool prepare(const std::filesystem::path& file);
  void note(const std::filesystem::path& file, int w, int h);
  void failed(const std::filesystem::path& file);
};

}  // namespace uiimages
