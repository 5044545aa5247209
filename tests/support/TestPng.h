#pragma once
// PNG files for test bundles. Tests write the same pictures again and again
// (every test of a UI fixture fills its own bundle with the toolkit's images),
// so each distinct picture is encoded once per process and its bytes are
// kept; a file is written without the flush to disk that platform::writePng
// makes, which a scratch folder does not need.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vxtest {

// Writes `height` rows of `width` RGBA pixels (rows top first, each `stride`
// bytes after the previous one) to `file` as PNG, creating its folders. The
// bytes are those platform::encodePng makes. False when the picture cannot be
// encoded or the file cannot be written.
bool writeTestPng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height,
                  std::size_t stride);

// Writes a `width` x `height` picture all of one RGBA colour to `file` as
// PNG, as writeTestPng would; its pixels are made only the first time that
// size and colour are asked for (a test's own code, built without
// optimisation, would otherwise fill megabytes of pixels for every test).
bool writeSolidTestPng(const std::filesystem::path& file, int width, int height, std::uint8_t r, std::uint8_t g,
                       std::uint8_t b, std::uint8_t a);

// Pictures encoded so far in this process (each distinct one counts once).
std::size_t testPngEncodings();

}  // namespace vxtest
