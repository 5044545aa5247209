#pragma once
// The picture generators' output: files written under a resources folder,
// each reported on standard output with its size, failures on standard
// error; `ok` stays true only while every file was written.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/ui-images/Canvas.h"

namespace uiimages {

// "a/b.png" -> "a/b-ipad.png": the pad's own variant of a picture.
std::string padName(const std::string& name);

struct ImageWriter {
  std::filesystem::path root;
  std::string tool;       // the program's name, in front of every line
  Colour jpegBackground;  // what shows through where a JPEG's canvas is clear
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

// Pixels per point of the phone's images (a retina display).
inline constexpr int kPhoneScale = 2;

// An image drawn at a phone size in points and a pad size in pixels (pad 0:
// phone only).
struct Sized {
  std::string name;
  int pw, ph, dw, dh;
};

// Writes both sizes of an image; `draw` gets the canvas and the design unit,
// pixels per phone point (2 on both: the phone's retina images and the
// pad's, under padName).
void saveBothSizes(ImageWriter& out, const Sized& s, const std::function<void(Canvas&, double)>& draw);

}  // namespace uiimages
