#pragma once
// The quality colours of the item detail boxes, which come from the static
// data's "qcolors" setting ("quality:hex|quality:hex|..."). The fixed name
// colours and their markup form are ui/itemColors.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gameui {

// The colour text that a "qcolors" setting gives a quality: the setting is
// split at "|", each part at ":"; a part of at least two pieces maps its
// first piece to its second (the last part naming a quality wins). Nothing
// when the quality has no entry.
std::optional<std::string> qualityColorHex(std::string_view qcolors, std::int32_t quality);

// qualityColorHex for a markup text: an entry that is not six hex digits,
// which would break the markup or read as a wrong colour, gives the
// quality's fixed colour (itemQualityHexString without its "#"). Nothing
// when the quality has no entry.
std::optional<std::string> markupQualityColorHex(std::string_view qcolors, std::int32_t quality);

}  // namespace gameui
