#pragma once
// Checks of the names players type: validContract() refuses a name holding
// a token of the rich-text markup names are shown in or one of a fixed set
// of special characters. A ban-word table (word -> mask of "$") masks chat
// texts and finds ban words in names once loaded; the static data supplies
// no ban words yet.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class GameFilter : public platform::Object {
 public:
  // The one filter, made on first use (loading nothing).
  static GameFilter& share();
  static void stopAll();

  // False for no text and for a text holding "*", "|", "#", "^", "{!", "}"
  // or one of ~ ! @ # $ % ^ & * ( ) + _ - = < > ? : anywhere; true
  // otherwise, the empty text included.
  static bool validContract(std::optional<std::string_view> text);

  // Where the ban-word rows come from ({"banword": text} rows); none by default.
  static void setBanWordRows(std::function<platform::Dict()> rows);

  ~GameFilter() override;

  // Builds the table on a serial queue "com.game.loadKeyword" when there is
  // none; the main run loop installs it.
  void loadKeyword();
  // Every ban word in the text replaced by its mask, longest words first.
  std::string chatFilter(std::string_view text) const;
  // Whether the name, in lower case, holds a ban word.
  bool nameFilter(std::string_view name) const;
  void freeKeyword();

  const std::optional<platform::Dict>& filterKeyWord() const { return filterKeyWord_; }
  void setFilterKeyWord(platform::Dict table);
  // The length of the longest ban word, in characters (0 until loaded).
  static std::size_t maxKeywordLength();

 private:
  std::optional<platform::Dict> filterKeyWord_;
};
