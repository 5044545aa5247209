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

// Pictures encoded so far in this process (each distinct one counts once).
std::size_t testPngEncodings();

}  // namespace vxtest
