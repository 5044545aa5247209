/*
 * Builds a label from the localised "boss_rank_empty" text and sets its colour only if a label
 * came back.
 */
#include "ui/emptyListNote.h"

#include "ui/localizedFormat.h"

namespace gameui {

Ref<VxLabelTTF> emptyListNote(const std::string& font, float size) {
  Ref<VxLabelTTF> note = VxLabelTTF::labelWithString(localizedText("boss_rank_empty"), font, size);
  if (note) note->setColor(_vxColor3B{238, 228, 207});
  return note;
}

}  // namespace gameui
