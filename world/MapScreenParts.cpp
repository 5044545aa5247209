/*
 * Builds a map screen's back button in two steps: mapBackFaces makes the normal and pressed looks
 * with the map's name on each, then mapBackMenuItem turns them into a menu item scaled and placed
 * for the device. Pad and phone differ in the button's scale, the name's shift and the halving of
 * map file coordinates. Nothing is kept between calls.
 */
#include "world/MapScreenParts.h"

#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "ui/uiDevice.h"

namespace gameworld {

namespace {

// The map's name on a look of `size`, a little left of its middle.
void addMapName(VxNode& face, const std::string& mapName, CGSize size) {
  Ref<VxLabelFX> label =
      VxLabelFX::labelWithString(mapName, CGSize{0, 0}, 1, "Verdana-Bold", 21, CGSize{-1.5f, -1.5f}, 1.0f,
                                 _vxColor4B{160, 100, 20, 128}, _vxColor4B{230, 180, 60, 255});
  if (!label) return;
  label->setPosition(CGPoint{size.width / 2 - (gameui::onPad() ? 10.0f : 5.0f), size.height * 0.6f});
  face.addChild(label);
}

}  // namespace

MapBackFaces mapBackFaces(const std::string& mapName) {
  MapBackFaces faces;
  // Two sprites of the same image, since a node can have only one parent and each look needs its
  // own.
  Ref<VxSprite> picture = VxSprite::spriteWithFile(kMapBackImage);
  Ref<VxSprite> pressed = VxSprite::spriteWithFile(kMapBackImage);
  if (picture && pressed) {
    const CGSize size = picture->contentSize();
    faces.normal = VxNode::node();
    faces.normal->setContentSize(CGSize{size.width * kMapBackGrowth, size.height * kMapBackGrowth});
    // Centred where a button puts its looks (a menu item sets its own anchor).
    faces.normal->setAnchorPoint(CGPoint{0.5f, 0.5f});
    picture->setAnchorPoint(CGPoint{0, 0});
    // With growth 1.1 a 100 x 60 picture sits at (5, 3) in its 110 x 66 box, so the pressed look
    // grows evenly around it.
    picture->setPosition(
        CGPoint{(kMapBackGrowth - 1) / 2 * size.width, (kMapBackGrowth - 1) / 2 * size.height});
    faces.normal->addChild(picture);
    pressed->setScale(kMapBackGrowth);
    faces.selected = pressed;
    faces.pictured = true;
  } else {
    faces.normal = VxNode::node();
    faces.selected = VxNode::node();
  }
  for (VxNode* face : {faces.normal.get(), faces.selected.get()}) {
    // The pressed picture carries the name at its own size and grows it.
    addMapName(*face, mapName, face->contentSize());
  }
  return faces;
}

float mapBackScale() { return gameui::onPad() ? 1.0f : kPhoneMapBackScale; }

Ref<VxMenuItem> mapBackMenuItem(const MapBackFaces& faces, platform::Object* target,
                                const VxMenuItem::Action& action) {
  Ref<VxMenuItemImage> item =
      VxMenuItemImage::itemWithNormalSprite(faces.normal, faces.selected, target, action);
  if (!item) return nullptr;
  const CGSize win = gameui::windowSize();
  const float scale = mapBackScale();
  item->setScale(scale);
  const CGSize size = item->contentSize();
  // Counted from the screen's centre: an item 80 wide at scale 1 in a 1024 wide window gets x 512
  // - 40 = 472, which puts its right edge on the screen's.
  item->setPosition(
      CGPoint{win.width / 2 - size.width * scale / 2, win.height / 2 - size.height * scale / 2});
  return item;
}

CGPoint mapRectCentre(const CGRect& rect) {
  // A 64 x 32 rectangle at (100, 200) gives (132, 216) on the pad and (66, 108) on a phone.
  const float half = gameui::onPad() ? 1.0f : 0.5f;
  return CGPoint{(rect.origin.x + rect.size.width / 2) * half, (rect.origin.y + rect.size.height / 2) * half};
}

}  // namespace gameworld
