/*
 * Packs and unpacks byte strings in memory: zlib compression and inflation, an MD5 digest as hex,
 * and two AES modes. Compression reuses one zlib state per thread, while inflating sets up and
 * frees its own on each call. Both AES functions check sizes, prepare a context and hand it to a
 * shared helper that runs it to the end. Bad input to inflating or AES gives an empty optional,
 * whereas a zlib failure while compressing throws.
 */
#include "tools/standin/StandinCodec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace standin {

namespace {

// One compressor per thread, kept between streams: its state (about 256 KiB)
// made and freed per frame costs more than the compression of a small reply,
// as the allocator hands it back to the system each time.
class KeptDeflater {
 public:
  KeptDeflater() {
    if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("zlib deflateInit failed");
  }
  ~KeptDeflater() { deflateEnd(&z_); }
  // The zlib state points back at its z_stream, so a copy would not work and would free the same
  // state twice.
  KeptDeflater(const KeptDeflater&) = delete;
  KeptDeflater& operator=(const KeptDeflater&) = delete;

  std::string deflate(std::string_view bytes) {
    // Resetting keeps the allocated memory but drops whatever the last stream left, even one that
    // stopped halfway.
    if (deflateReset(&z_) != Z_OK) throw std::runtime_error("zlib deflateReset failed");
    // deflateBound gives the worst-case size, so one Z_FINISH call can write the whole stream; the
    // unused tail is cut off below.
    std::string out(deflateBound(&z_, static_cast<uLong>(bytes.size())), '\0');
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z_.avail_in = static_cast<uInt>(bytes.size());
    z_.next_out = reinterpret_cast<Bytef*>(out.data());
    z_.avail_out = static_cast<uInt>(out.size());
    if (::deflate(&z_, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib compress failed");
    out.resize(out.size() - z_.avail_out);
    return out;
  }

 private:
  z_stream z_{};
};

}  // namespace

std::string deflateZlib(std::string_view bytes) {
  thread_local KeptDeflater deflater;
  return deflater.deflate(bytes);
}

std::optional<std::string> inflateStream(std::string_view bytes, Wrapping wrapping, std::size_t cap,
                                         Trailing trailing) {
  z_stream z{};
  // 15: the largest window; + 32: zlib or gzip, told by the header.
  if (inflateInit2(&z, wrapping == Wrapping::zlib ? 15 : 15 + 32) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::array<char, 16384> chunk{};
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = chunk.size() - z.avail_out;
    // Checked before appending, so out never grows past cap: with a cap of 20000, a full first
    // chunk of 16384 is kept and a full second one, making 32768, is refused.
    if (out.size() + produced > cap) {
      rc = Z_DATA_ERROR;
      break;
    }
    out.append(chunk.data(), produced);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the input ended before the stream did
  }
  // Input cut short leaves the loop with Z_BUF_ERROR, so only Z_STREAM_END counts as success;
  // avail_in then tells how many bytes follow the stream.
  const bool ended = rc == Z_STREAM_END && (trailing == Trailing::ignored || z.avail_in == 0);
  inflateEnd(&z);
  if (!ended) return std::nullopt;
  return out;
}

std::string md5Hex(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half goes first: byte 0x3f becomes "3f".
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0xf]);
  }
  return hex;
}

namespace {

using CodecCipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs the initialised cipher over all of `bytes`.
std::optional<std::string> runCipher(EVP_CIPHER_CTX* ctx, std::string_view bytes) {
  // Padding adds at most one 16-byte block: 5 bytes encrypt to 16, and 16 bytes to 32.
  std::string out(bytes.size() + 32, '\0');
  int written = 0;
  int last = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx, dst, &written, reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<int>(bytes.size())) != 1 ||
      EVP_CipherFinal_ex(ctx, dst + written, &last) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

std::optional<std::string> aes256Cbc(std::string_view bytes, std::string_view key, bool encrypt) {
  const std::array<unsigned char, 16> iv{};
  CodecCipher ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || key.size() != 32 || (!encrypt && (bytes.empty() || bytes.size() % 16 != 0)) ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                        reinterpret_cast<const unsigned char*>(key.data()), iv.data(),
                        encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  return runCipher(ctx.get(), bytes);
}

std::optional<std::string> aes128Ecb(std::string_view bytes, std::string_view key, bool encrypt) {
  if (bytes.size() % 16 != 0 || key.size() != 16) return std::nullopt;
  CodecCipher ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                        reinterpret_cast<const unsigned char*>(key.data()), nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    return std::nullopt;
  }
  // With padding off, the output is as long as the input; the size check above keeps the final
  // step from meeting a partial block.
  return runCipher(ctx.get(), bytes);
}

}  // namespace standin
