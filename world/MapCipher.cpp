/*
 * Decoding deciphers and then inflates, encoding compresses and then enciphers, both under the key
 * mapCipherKey derives, so both sides need the same pass phrase.
 */
#include "world/MapCipher.h"

#include "platform/crypto/Aes.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Zlib.h"

namespace worldmap {

std::string mapCipherKey(std::string_view passPhrase) { return platform::crypto::md5Hex(passPhrase); }

std::optional<platform::Bytes> decodeMapFile(platform::ByteView enciphered, std::string_view passPhrase) {
  if (enciphered.empty()) return std::nullopt;
  const std::string key = mapCipherKey(passPhrase);
  auto deciphered = platform::crypto::aes256CbcDecrypt(enciphered, platform::asView(key));
  // An empty plaintext is turned away here, since it holds no stream to inflate.
  if (!deciphered || deciphered->empty()) return std::nullopt;
  return platform::crypto::inflate(*deciphered, kMaxMapDocumentSize);
}

platform::Bytes encodeMapFile(platform::ByteView document, std::string_view passPhrase) {
  const std::string key = mapCipherKey(passPhrase);
  const platform::Bytes packed = platform::crypto::gzipCompress(document);
  // A failed encryption comes back as empty bytes, which decodeMapFile answers with nothing.
  return platform::crypto::aes256CbcEncrypt(packed, platform::asView(key)).value_or(platform::Bytes());
}

}  // namespace worldmap
