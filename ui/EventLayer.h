#pragma once
// The link layer of a rich text: for every link rectangle an underline in the
// link's colour and an invisible tap area in a menu. A tapped area posts the
// link's action on the shared notification centre:
//   "NAME::ARG"      -> NAME with the text ARG ("::" exactly once);
//   otherwise "NAMEarg" (four or more characters) -> its first three
//   characters with the rest; a shorter action posts nothing.
// Rectangles are in render-texture points and are lowered by clipHeight, the
// texture y of the text sprite's lower edge.

#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "ui/RichTextLayout.h"

class VxMenuItem;

namespace gameui {

// The action text a link's tap area carries as its user object.
class LinkAction : public platform::Object {
 public:
  explicit LinkAction(std::string text) : text(std::move(text)) {}
  const std::string text;
};

class EventLayer : public VxLayer {
 public:
  static Ref<EventLayer> create(CGSize size, int clip);

  // The layer, then the empty menu as its first child, placed by its anchor
  // point so that its items sit in the layer's coordinates.
  bool init() override;

  // An underline and a tap area for each rectangle of each entry whose key
  // splits at ":::" into an action and a colour. Underlines are w - 4 wide,
  // none for a rectangle of 4 points or less.
  void addMemuItem(const std::vector<LinkEntry>& links);
  // Posts the action of the tapped item (see above).
  void menuCallbackBack(platform::Object* sender);

  // The name and object a tap on `action` posts; an empty name posts nothing.
  static std::pair<std::string, std::string> notificationFor(const std::string& action);
  // The colour text of a link key: as colorFromHexString, opaque.
  static _vxColor4B linkColor(std::string_view text);

  VxMenu* memu() const { return memu_.get(); }
  float clipHeight() const { return clipHeight_; }
  void setClipHeight(float clip) { clipHeight_ = clip; }

 private:
  Ref<VxMenu> memu_;
  float clipHeight_ = 0;
};

}  // namespace gameui
