#pragma once
// What the older bag window, its detail box and its grid ask of the older
// character panel. The panel lives in heroes/, above this folder; it
// implements this interface and registers itself while it exists. The
// registration is weak: once the panel's object is gone, `shared()` answers
// null without the panel having to say so.
//
// Every call runs on the main thread.

#include <cstdint>
#include <functional>

#include "platform/foundation/Object.h"

class CharacterPanelLink {
 public:
  // The open older character panel, null when none is open (or it has gone).
  static CharacterPanelLink* shared();
  // Registers `link`, whose lifetime is that of `owner` (normally the same
  // object). A later registration replaces an earlier one.
  static void setShared(platform::Object* owner, CharacterPanelLink* link);
  // Clears the registration only when it names `link`, so that a panel
  // leaving late does not unregister a newer one.
  static void clearShared(const CharacterPanelLink* link);

  // True while the character side is busy with equipment: a request on its
  // way, a re-sort running, or the bag sorting. heroes/ installs the answer;
  // without one the answer is false.
  static bool charactersIsEquiping();
  static void setEquipingProbe(std::function<bool()> probe);
  static std::function<bool()> equipingProbe();

  // Wears the owned piece `ueid` on the hero shown.
  virtual void wearChooseRoleEquip(std::int32_t ueid) = 0;
  // Highlights the slot of `part` with the selected frame of `quality` while
  // a bag card is dragged; `closeEqdes` removes the highlight.
  virtual void showEqdes(std::int32_t part, std::int32_t quality) = 0;
  virtual void closeEqdes() = 0;

 protected:
  CharacterPanelLink() = default;
  ~CharacterPanelLink() = default;
  CharacterPanelLink(const CharacterPanelLink&) = default;
  CharacterPanelLink& operator=(const CharacterPanelLink&) = default;
};
