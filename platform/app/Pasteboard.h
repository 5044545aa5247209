#pragma once
// The general pasteboard: plain text that a screen copies for the player to
// paste elsewhere. With a window (SDL's video running) the text goes to the
// desktop's clipboard through SDL and is read back from it; without one
// (headless runs, tests) the pasteboard keeps the text itself, so copying
// never fails and reads back what was copied last. Main thread only.

#include <string>
#include <string_view>

namespace platform {

class Pasteboard {
 public:
  // The process's general pasteboard.
  static Pasteboard& general();

  // Puts the text on the pasteboard as plain text, replacing what it held.
  // A text with a NUL byte is cut there (the clipboard holds C strings).
  void setString(std::string_view text);
  // The plain text on the pasteboard; empty when it holds none.
  std::string string() const;
  // Whether the desktop's clipboard is in use (SDL's video is running).
  static bool usesSystemClipboard();

 private:
  std::string text_;
};

}  // namespace platform
