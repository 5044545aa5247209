#pragma once
// Typed text as the application delivers it: committed text, the text an
// input method is still composing, and the two editing keys a one-line field
// needs. While text input is off the keyboard reports none of these.

#include <string>

namespace platform {

struct TextInputEvent {
  enum class Kind {
    Insert,     // `text` (UTF-8) is committed at the caret
    Editing,    // `text` is being composed; an empty text ends the composition
    Backspace,  // the character before the caret goes
    Return,     // the return (or keypad enter) key
  };
  Kind kind = Kind::Insert;
  std::string text;
};

}  // namespace platform
