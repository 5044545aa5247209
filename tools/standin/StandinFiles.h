#pragma once
// Files the stand-in reads whole: its sample world's tables, its map files
// and the resources its web endpoint serves.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace standin {

// The whole content of `file`, read in blocks; nothing when it cannot be read
// or holds more than `maxBytes` bytes, with the reason in `fault` ("cannot be
// read", "is longer than N bytes").
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& fault);

}  // namespace standin
