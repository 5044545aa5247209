#pragma once
// Localised texts of the application bundle, read from its ".strings" files:
// first "zh-Hans.lproj/<table>.strings", then "<table>.strings". A key found
// in neither answers itself.
//
// File format: `"key" = "value";` entries with /* */ and // comments;
// escapes \" \\ \n \t \r \a \b \f \v and \UXXXX or \uXXXX (UTF-16 units,
// surrogate pairs joined); keys and values of letters, digits and _ . - / :
// may stand without quotes; `"key";` alone maps the key to itself. Encodings:
// UTF-8 (a BOM is skipped), UTF-16 LE or BE with a BOM. A file that breaks
// these rules is refused whole and reported once on stderr: its keys then
// answer themselves rather than a table read halfway.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class LocalizedStrings {
 public:
  using Table = std::unordered_map<std::string, std::string>;

  // The process-wide instance, reading the bundle of FileLocations.
  static LocalizedStrings& shared();

  // The text of `key` in `table` ("Localizable" when empty), or `key` itself
  // when there is none.
  std::string text(std::string_view key, std::string_view table = "Localizable");

  // Forgets the tables read so far (tests change the bundle).
  void reset();

  // The entries of a ".strings" file, later entries winning over earlier
  // ones; nothing for a malformed file, with the reason in `problem`.
  static std::optional<Table> parse(std::string_view bytes, std::string* problem = nullptr);

  // The localisation looked in first.
  static constexpr std::string_view kLocalization = "zh-Hans";

 private:
  LocalizedStrings() = default;
  struct Tables {
    std::optional<Table> localized;
    std::optional<Table> base;
  };
  const Tables& tablesFor(std::string_view table);

  std::mutex mutex_;
  std::map<std::string, Tables, std::less<>> tables_;
};

}  // namespace platform
