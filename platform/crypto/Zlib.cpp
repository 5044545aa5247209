#include "platform/crypto/Zlib.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>

#define ZLIB_CONST
#include <zlib.h>

namespace platform::crypto {
namespace {

static_assert(kDefaultCompression == Z_DEFAULT_COMPRESSION);

// zlib counts bytes in uInt, so longer buffers go through in slices.
constexpr std::size_t kSlice = UINT_MAX;
// Pieces in which files are read, and the first output size for file content.
constexpr std::size_t kFileChunk = 64 * 1024;
// Bounds of the first output size for content inflated from memory.
constexpr std::size_t kMinFirstOutput = 16 * 1024;
constexpr std::size_t kMaxFirstOutput = 4 * 1024 * 1024;

constexpr int kZlibWindow = 15;
constexpr int kGzipWindow = 15 + 16;
constexpr int kAutoWindow = 15 + 32;  // zlib or gzip, told by the header

bool beginsGzipMember(ByteView bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

uInt sliceOf(std::size_t n) {
  return static_cast<uInt>(std::min(n, kSlice));
}

// Makes room for at least `needed` bytes (needed <= cap): the capacity at
// least doubles, starts at `first`, and never exceeds `cap`. reserve()
// allocates exactly what it is asked for, unlike growth by resize().
void reserveFor(Bytes& out, std::size_t needed, std::size_t cap, std::size_t first) {
  if (needed <= out.capacity()) return;
  const std::size_t doubled = out.capacity() > cap / 2 ? cap : out.capacity() * 2;
  out.reserve(std::min(cap, std::max({needed, doubled, first})));
}

struct StreamEnd {
  z_stream* stream;
  bool inflating;
  ~StreamEnd() {
    if (inflating) {
      inflateEnd(stream);
    } else {
      deflateEnd(stream);
    }
  }
};

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// Input for the inflater, from memory or read from a file piece by piece.
class ByteSource {
 public:
  explicit ByteSource(ByteView data) : view_(data) {}
  explicit ByteSource(std::FILE* file) : file_(file) {}

  ByteView pending() const { return view_.subspan(pos_); }
  void consume(std::size_t n) { pos_ += n; }

  // Reads on until at least `n` bytes are pending or the input ends. False
  // on a read error.
  bool fill(std::size_t n) {
    if (!file_ || view_.size() - pos_ >= n) return true;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ = 0;
    bool ok = true;
    while (buffer_.size() < n) {
      const std::size_t old = buffer_.size();
      buffer_.resize(old + kFileChunk);
      const std::size_t got = std::fread(buffer_.data() + old, 1, kFileChunk, file_);
      buffer_.resize(old + got);
      if (got < kFileChunk && std::ferror(file_)) ok = false;
      if (got == 0 || !ok) break;
    }
    view_ = buffer_;
    return ok;
  }

 private:
  ByteView view_;
  std::size_t pos_ = 0;
  std::FILE* file_ = nullptr;
  Bytes buffer_;
};

// Inflates the stream that `in` holds with `zs`, a stream that inflateInit2
// has set up for kAutoWindow and that is at the start of a stream (fresh or
// reset).
std::optional<Bytes> inflateSource(z_stream& zs, ByteSource& in, std::size_t maxOutput,
                                   std::size_t firstOutput) {
  if (!in.fill(2)) return std::nullopt;
  const bool gzip = beginsGzipMember(in.pending());

  Bytes out;
  std::size_t produced = 0;
  std::uint8_t spill = 0;  // output room past the cap: a byte landing here refuses the stream
  for (;;) {
    if (in.pending().empty() && !in.fill(1)) return std::nullopt;
    const ByteView input = in.pending();
    if (produced == out.size() && out.size() < maxOutput) {
      reserveFor(out, produced + 1, maxOutput, firstOutput);
      out.resize(out.capacity());
    }
    const bool atCap = produced == out.size();

    zs.next_in = input.data();
    zs.avail_in = sliceOf(input.size());
    zs.next_out = atCap ? &spill : out.data() + produced;
    zs.avail_out = atCap ? 1 : sliceOf(out.size() - produced);
    const uInt inBefore = zs.avail_in;
    const uInt outBefore = zs.avail_out;
    const int ret = ::inflate(&zs, Z_NO_FLUSH);
    const std::size_t used = inBefore - zs.avail_in;
    const std::size_t made = outBefore - zs.avail_out;
    in.consume(used);
    if (atCap && made > 0) return std::nullopt;
    produced += atCap ? 0 : made;

    if (ret == Z_STREAM_END) {
      if (!gzip) break;
      if (!in.fill(2)) return std::nullopt;
      if (!beginsGzipMember(in.pending())) break;
      if (inflateReset(&zs) != Z_OK) return std::nullopt;
      continue;
    }
    if (ret != Z_OK && ret != Z_BUF_ERROR) return std::nullopt;  // dictionary, data or memory error
    // With input and room at hand inflate always moves on; standing still
    // means the input ran out before the end of the stream.
    if (used == 0 && made == 0) return std::nullopt;
  }
  out.resize(produced);
  return out;
}

Bytes compress(ByteView data, int level, int windowBits) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  StreamEnd end{&zs, false};

  Bytes out(deflateBound(&zs, data.size()));
  std::size_t inPos = 0;
  std::size_t outPos = 0;
  for (;;) {
    if (outPos == out.size()) out.resize(out.size() + out.size() / 2 + 64);  // beyond the bound: not expected
    const std::size_t inLeft = data.size() - inPos;
    zs.next_in = data.data() + inPos;
    zs.avail_in = sliceOf(inLeft);
    zs.next_out = out.data() + outPos;
    zs.avail_out = sliceOf(out.size() - outPos);
    const uInt inBefore = zs.avail_in;
    const uInt outBefore = zs.avail_out;
    const int ret = deflate(&zs, inLeft <= kSlice ? Z_FINISH : Z_NO_FLUSH);
    inPos += inBefore - zs.avail_in;
    outPos += outBefore - zs.avail_out;
    if (ret == Z_STREAM_END) break;
    if (ret != Z_OK && ret != Z_BUF_ERROR) return {};
  }
  out.resize(outPos);
  return out;
}

}  // namespace

Bytes deflateZlib(ByteView data, int level) {
  if (level != kDefaultCompression && (level < 0 || level > 9)) return {};
  return compress(data, level, kZlibWindow);
}

Bytes gzipCompress(ByteView data) {
  return compress(data, Z_DEFAULT_COMPRESSION, kGzipWindow);
}

namespace {

std::optional<Bytes> inflateSource(ByteSource& in, std::size_t maxOutput, std::size_t firstOutput) {
  z_stream zs{};
  if (inflateInit2(&zs, kAutoWindow) != Z_OK) return std::nullopt;
  StreamEnd end{&zs, true};
  return inflateSource(zs, in, maxOutput, firstOutput);
}

std::size_t firstOutputFor(ByteView data) {
  return std::clamp(data.size() * 4, kMinFirstOutput, kMaxFirstOutput);
}

}  // namespace

struct Inflater::State {
  z_stream zs{};
  bool ready = false;  // inflateInit2 succeeded; inflateEnd is owed
  ~State() {
    if (ready) inflateEnd(&zs);
  }
};

Inflater::Inflater() : state_(std::make_unique<State>()) {}

Inflater::~Inflater() = default;

std::optional<Bytes> Inflater::inflate(ByteView data, std::size_t maxOutput) {
  State& state = *state_;
  if (state.ready) {
    // A stream refused half-way leaves the state anywhere: start clean.
    if (inflateReset(&state.zs) != Z_OK) return std::nullopt;
  } else {
    state.zs = z_stream{};
    if (inflateInit2(&state.zs, kAutoWindow) != Z_OK) return std::nullopt;
    state.ready = true;
  }
  ByteSource in(data);
  return inflateSource(state.zs, in, maxOutput, firstOutputFor(data));
}

std::optional<Bytes> inflate(ByteView data, std::size_t maxOutput) {
  ByteSource in(data);
  return inflateSource(in, maxOutput, firstOutputFor(data));
}

std::optional<Bytes> readGzipFile(const std::filesystem::path& path, std::size_t maxOutput) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  ByteSource in(file.get());
  if (!in.fill(2)) return std::nullopt;
  if (beginsGzipMember(in.pending())) return inflateSource(in, maxOutput, kFileChunk);

  // Not gzip: the file as it stands.
  Bytes out;
  for (;;) {
    const ByteView piece = in.pending();
    if (piece.empty()) break;
    if (piece.size() > maxOutput - out.size()) return std::nullopt;
    reserveFor(out, out.size() + piece.size(), maxOutput, kFileChunk);
    out.insert(out.end(), piece.begin(), piece.end());
    in.consume(piece.size());
    if (!in.fill(1)) return std::nullopt;
  }
  return out;
}

}  // namespace platform::crypto
