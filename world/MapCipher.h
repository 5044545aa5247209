#pragma once
// The cipher of the game's map files: a TMX document, gzip (or zlib)
// compressed and then enciphered with AES-256-CBC (zero IV, PKCS#7 padding)
// under the 32 ASCII bytes of the MD5 hex digest of the map pass phrase.
// Stands on the platform alone, so that the map generator shares it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Bytes.h"

// The default of the "GameMapPassPhrase" setting.
inline constexpr std::string_view kGameDefaultMapPassPhrase = "mpv3ka7trxb5wuy";

namespace worldmap {

// The largest TMX document a map file may inflate to.
inline constexpr std::size_t kMaxMapDocumentSize = 64u * 1024 * 1024;

// The cipher key of a pass phrase: the 32 lowercase hexadecimal characters of
// its MD5 digest, used as the key's 32 bytes.
std::string mapCipherKey(std::string_view passPhrase);
// The TMX document of an enciphered map file; nothing when the bytes do not
// decipher, are not one whole gzip or zlib stream, or inflate beyond
// kMaxMapDocumentSize.
std::optional<platform::Bytes> decodeMapFile(platform::ByteView enciphered, std::string_view passPhrase);
// The map file of a TMX document: gzip, then enciphered.
platform::Bytes encodeMapFile(platform::ByteView document, std::string_view passPhrase);

}  // namespace worldmap
