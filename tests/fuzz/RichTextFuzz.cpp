// The rich-text markup parser and layout on any bytes, with glyph sizes that
// follow the input, without GL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/RichTextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  for (bool pad : {false, true}) {
    gameui::RichTextStyle style;
    style.fontSize = 16;
    style.rowHeight = 20;
    style.viewWidth = size % 2 ? 0 : 120;
    style.pad = pad;
    auto measure = [](const std::string& glyph, const std::string&, float fontSize) {
      return CGSize{static_cast<float>(glyph.size()) * fontSize / 2, fontSize};
    };
    gameui::RichTextLayout laid = gameui::layoutRichText(markup, style, measure);
    laid.moveTop(512);
    (void)gameui::markupEscape(markup);
    (void)gameui::colorFromHexString(markup);
  }
  return 0;
}
