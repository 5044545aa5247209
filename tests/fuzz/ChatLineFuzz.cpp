// A chat push ("ConnPost_ChatPush", a JSON list of lines) turned into the
// markup the chat panels draw, on any bytes, then laid out without GL. A
// line from outside never gains a row, a blank row or a link of its own: a
// guild line has at most one link, "PRA::" digits "(" digits; any other line
// none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "social/ChatPanelBase.h"
#include "social/ListenChatData.h"
#include "ui/RichTextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = platform::parseJson(text);
  if (!parsed || !parsed->is_array()) return 0;
  const ChatPanelBase::ChatColors colors =
      ChatPanelBase::chatColorsFrom("chatW:aaaaaa|chatA:00ee00|chatT:ff66cc|chatP:ffcc00|chatH:ff3333");
  for (const platform::Value& entry : parsed->get_array()) {
    const ChatLinePtr line = ListenChatData::lineFromEntry(entry);
    if (!line) continue;
    for (bool pad : {false, true}) {
      const auto drawn = ChatPanelBase::chatLineMarkup(*line, colors, pad);
      if (!drawn) continue;
      if (drawn->markup.find('*') != std::string::npos || drawn->markup.find('^') != std::string::npos) {
        std::abort();
      }
      gameui::RichTextStyle style;
      style.fontSize = pad ? 18 : 11;
      style.rowHeight = pad ? 22 : 12;
      style.viewWidth = pad ? 380 : 190;
      style.pad = pad;
      style.colorStr = drawn->defaultColor;
      auto measure = [](const std::string& glyph, const std::string&, float fontSize) {
        return CGSize{static_cast<float>(glyph.size()) * fontSize / 2, fontSize};
      };
      const gameui::RichTextLayout laid = gameui::layoutRichText(drawn->markup, style, measure);
      const std::size_t allowed = line->channel == ListenChatData::kUnionChannel ? 1 : 0;
      if (laid.links.size() > allowed) std::abort();
      for (const gameui::LinkEntry& link : laid.links) {
        const std::string action = link.key.substr(0, link.key.find(":::"));
        if (action.rfind("PRA::", 0) != 0 || !ChatPanelBase::practiceLinkIds(action.substr(5))) std::abort();
      }
    }
  }
  return 0;
}
