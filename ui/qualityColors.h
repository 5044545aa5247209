#pragma once
// Quality colours. Items, equipment, fates and heroes share the qualities 0
// to 5; names in a quality colour use the fixed table below (any other
// quality a pale gold), and rich text writes such a colour with
// colorHexString. The item detail boxes take their colours from the static
// data's "qcolors" setting instead ("quality:hex|quality:hex|...").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/support/vxTypes.h"

namespace gameui {

// The fixed colour of a quality.
_vxColor3B qualityColor(std::int32_t quality);

// The colour packed as red | green << 8 | blue << 16.
std::uint32_t packedColor(const _vxColor3B& color);

// "#" and six capital hexadecimal digits, red first, of a colour packed as
// red | green << 8 | blue << 16 (bits above the blue byte are ignored).
std::string colorHexString(std::uint32_t packed);

// The colour text that a "qcolors" setting gives a quality: the setting is
// split at "|", each part at ":"; a part of at least two pieces maps its
// first piece to its second (the last part naming a quality wins). Nothing
// when the quality has no entry.
std::optional<std::string> qualityColorHex(std::string_view qcolors, std::int32_t quality);

}  // namespace gameui
