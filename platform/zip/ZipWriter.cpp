/*
 * Builds an archive through one minizip handle: each addFile opens an entry, writes its data and
 * closes it, and close ends the archive. ok_ becomes true only when the open succeeds, and a
 * failed entry turns it false for good, so the answer of close covers earlier failures too.
 */
#include "platform/zip/ZipWriter.h"

#include <zip.h>

#include <string>

namespace platform::zip {

namespace {

constexpr unsigned kWrittenOnUnixHost = 3;

zip_fileinfo fixedInfo(std::uint32_t unixMode) {
  zip_fileinfo info{};
  info.tmz_date.tm_year = 2020;
  // Months count from 0, so the stamp is 1 January 2020.
  info.tmz_date.tm_mon = 0;
  info.tmz_date.tm_mday = 1;
  // The upper 16 bits are where isSpecialFile in Unzip.cpp reads the mode.
  info.external_fa = static_cast<uLong>(unixMode) << 16;
  return info;
}

}  // namespace

ZipWriter::ZipWriter(const std::filesystem::path& path) {
  zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ok_ = zip_ != nullptr;
}

ZipWriter::~ZipWriter() {
  if (zip_ != nullptr) close();
}

bool ZipWriter::addFile(std::string_view name, ByteView data, std::uint32_t unixMode, bool deflate) {
  if (zip_ == nullptr) return false;
  const std::string entry(name);
  const zip_fileinfo info = fixedInfo(unixMode);
  // Version made by: a Unix archiver (3 << 8), zip 2.0, so that the mode is read.
  if (zipOpenNewFileInZip4_64(zip_, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              deflate ? Z_DEFLATED : 0, deflate ? Z_BEST_COMPRESSION : 0, 0, -MAX_WBITS,
                              DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (kWrittenOnUnixHost << 8) | 20, 0,
                              data.size() >= 0xffffffffu ? 1 : 0) != ZIP_OK) {
    ok_ = false;
    return false;
  }
  const bool written =
      data.empty() || zipWriteInFileInZip(zip_, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
  const bool closed = zipCloseFileInZip(zip_) == ZIP_OK;
  ok_ = ok_ && written && closed;
  return written && closed;
}

bool ZipWriter::addFolder(std::string_view name) {
  std::string entry(name);
  // "a" becomes "a/", "a/" stays as it is, and an empty name becomes "/".
  if (entry.empty() || entry.back() != '/') entry.push_back('/');
  return addFile(entry, {}, 040755, false);
}

bool ZipWriter::close() {
  // A repeated call gives the first call's answer; a writer that never opened answers false.
  if (zip_ == nullptr) return ok_;
  const bool closed = zipClose(zip_, nullptr) == ZIP_OK;
  zip_ = nullptr;
  ok_ = ok_ && closed;
  return ok_;
}

}  // namespace platform::zip
