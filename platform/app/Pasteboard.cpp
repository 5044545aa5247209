#include "platform/app/Pasteboard.h"

#include <SDL.h>

namespace platform {

Pasteboard& Pasteboard::general() {
  static Pasteboard pasteboard;
  return pasteboard;
}

bool Pasteboard::usesSystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void Pasteboard::setString(std::string_view text) {
  text_.assign(text.substr(0, text.find('\0')));
  if (usesSystemClipboard()) SDL_SetClipboardText(text_.c_str());
}

std::string Pasteboard::string() const {
  if (!usesSystemClipboard()) return text_;
  char* text = SDL_GetClipboardText();
  if (!text) return text_;
  std::string out(text);
  SDL_free(text);
  // A clipboard that cannot be read answers an empty text: ours then.
  return out.empty() ? text_ : out;
}

}  // namespace platform
