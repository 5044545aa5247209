#pragma once
// The byte codecs the stand-in's formats share: zlib streams, MD5 hex keys
// and AES-256-CBC. Written over OpenSSL and zlib directly, never the client's.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// `bytes` as one zlib stream at zlib's default level.
std::string deflateZlib(std::string_view bytes);

// Which headers inflateStream accepts, and whether bytes may follow the stream.
enum class Wrapping { zlib, zlibOrGzip };
enum class Trailing { ignored, refused };

// Inflates one stream at the start of `bytes`. Nothing when the stream is
// broken, cut short, wrapped otherwise, inflates to more than `cap` bytes, or
// (with Trailing::refused) does not end where `bytes` ends.
std::optional<std::string> inflateStream(std::string_view bytes, Wrapping wrapping, std::size_t cap,
                                         Trailing trailing = Trailing::ignored);

// The lowercase hex MD5 digest of `text`: 32 ASCII characters, used as an
// AES-256 key.
std::string md5Hex(std::string_view text);

// AES-256-CBC with a zero IV and PKCS#7 padding under a 32-byte `key`.
// Nothing when deciphering fails (a length that is no multiple of 16, bad
// padding) or the key is not 32 bytes.
std::optional<std::string> aes256Cbc(std::string_view bytes, std::string_view key, bool encrypt);

// AES-128-ECB of `bytes` (a multiple of 16) under `key` (16 bytes), without
// padding; nothing for other sizes or when OpenSSL refuses.
std::optional<std::string> aes128Ecb(std::string_view bytes, std::string_view key, bool encrypt);

}  // namespace standin
