#pragma once
// The UI tests' bundle: the toolkit's images as solid PNGs of their real
// sizes in points (the phone image for a phone of 1 pixel a point, and the
// pad variant under the "-ipad" suffix), so
// that layouts computed from image sizes come out as in the game, and pixel
// probes can tell one image from another by its colour.

#include <string>
#include <vector>

#include "tests/engine/nodes/SpriteFixture.h"
#include "tests/support/TestPng.h"

namespace vxtest {

struct UiImage {
  const char* name;
  int phoneWidth, phoneHeight;  // points (the bundle's phone pictures are retina: twice in pixels)
  int padWidth, padHeight;      // 0: no pad variant
  Rgba colour;
  bool padOnly = false;  // only the pad shows it: its pad size under the plain name, in phoneWidth/Height
};

// The sizes of resources/ (tools/ui-images draws them).
inline const std::vector<UiImage>& uiImages() {
  static const std::vector<UiImage> images = {
      {"images/ui/bound.png", 16, 16, 32, 32, {60, 40, 20, 230}},
      {"images/ui/alert/line.png", 140, 2, 280, 4, {200, 170, 110, 255}},
      {"images/ui/alert/bt_ok_1.png", 60, 22, 140, 48, {40, 160, 60, 255}},
      {"images/ui/alert/bt_ok_2.png", 60, 22, 140, 48, {30, 120, 45, 255}},
      {"images/ui/alert/bt_cancel_1.png", 60, 22, 140, 48, {170, 50, 40, 255}},
      {"images/ui/alert/bt_cancel_2.png", 60, 22, 140, 48, {130, 40, 30, 255}},
      {"images/ui/alert/system_alert.png", 220, 44, 440, 88, {30, 30, 60, 220}},
      {"images/ui/alert/tips.png", 16, 20, 32, 40, {255, 220, 0, 255}},
      {"images/ui/common/tips-count.png", 16, 16, 32, 32, {220, 0, 0, 255}},
      {"images/ui/button/bt_close.png", 32, 32, 64, 64, {200, 40, 40, 255}},
      {"images/ui/button/bt_help_1.png", 30, 30, 60, 60, {40, 120, 200, 255}},
      {"images/ui/button/bt_help_2.png", 30, 30, 60, 60, {30, 90, 150, 255}},
      {"images/ui/button/bt_help_txt_1.png", 30, 30, 60, 60, {40, 200, 200, 255}},
      {"images/ui/button/bt_help_txt_2.png", 30, 30, 60, 60, {30, 150, 150, 255}},
      {"images/ui/button/bt_toggle01.png", 14, 14, 28, 28, {230, 220, 200, 255}},
      {"images/ui/button/bt_toggle02.png", 14, 14, 28, 28, {40, 180, 40, 255}},
      {"images/ui/object-icon/1.png", 16, 16, 32, 32, {200, 200, 200, 255}},
      {"images/ui/object-icon/2.png", 16, 16, 32, 32, {255, 215, 0, 255}},
      {"images/ui/object-icon/3.png", 16, 16, 32, 32, {255, 160, 0, 255}},
      {"images/ui/object-icon/4.png", 16, 16, 32, 32, {0, 200, 0, 255}},
      {"images/ui/object-icon/5.png", 16, 16, 32, 32, {0, 160, 200, 255}},
      {"images/ui/object-icon/6.png", 16, 16, 32, 32, {160, 0, 200, 255}},
      // Window frames: the pad frames, and the phone's full-screen ones.
      {"images/ui/panel/p1.png", 760, 600, 0, 0, {90, 60, 40, 255}, true},
      {"images/ui/panel/p2.png", 880, 640, 0, 0, {90, 60, 41, 255}, true},
      {"images/ui/panel/p3.png", 600, 430, 0, 0, {90, 60, 42, 255}, true},
      {"images/ui/panel/p4.png", 900, 660, 0, 0, {90, 60, 43, 255}, true},
      {"images/ui/panel/p5.png", 960, 600, 0, 0, {90, 60, 44, 255}, true},
      {"images/ui/panel/character_panel/bg.png", 960, 700, 0, 0, {90, 60, 45, 255}, true},
      {"images/ui/panel/GXRBack.jpg", 1024, 768, 0, 0, {20, 20, 60, 255}, true},
      {"images/ui/wback/fun_bg.jpg", 568, 320, 0, 0, {90, 60, 46, 255}},
      {"images/ui/wback/GXRBack.jpg", 568, 320, 0, 0, {20, 20, 61, 255}},
      {"images/ui/wback/p2.png", 440, 290, 0, 0, {90, 60, 47, 255}},
      // Captions.
      {"images/ui/panel/t17.png", 100, 26, 180, 44, {240, 200, 80, 255}},
      {"images/ui/panel/t73.png", 100, 26, 180, 44, {240, 200, 81, 255}},
      {"images/ui/panel/t10.png", 100, 26, 180, 44, {240, 200, 82, 255}},
      // The modal dialog's panel and buttons, the scroll bars' pieces.
      {"images/ui/panel/p8.png", 300, 150, 600, 300, {90, 60, 48, 255}},
      {"images/ui/button/bt_ok_1.png", 70, 24, 140, 48, {40, 160, 62, 255}},
      {"images/ui/button/bt_ok_2.png", 70, 24, 140, 48, {30, 120, 46, 255}},
      {"images/ui/button/bt_cancel_1.png", 70, 24, 140, 48, {170, 50, 42, 255}},
      {"images/ui/button/bt_cancel_2.png", 70, 24, 140, 48, {130, 40, 32, 255}},
      {"images/ui/common/scroll1.png", 8, 6, 16, 12, {255, 255, 0, 255}},
      {"images/ui/common/scroll2.png", 8, 4, 16, 8, {0, 255, 255, 255}},
      // Scrolling panels and page indicators.
      {"images/ui/common/scroll3.png", 32, 16, 32, 32, {250, 250, 120, 255}},
      {"images/ui/panel/pageBack.png", 80, 13, 160, 26, {30, 30, 90, 255}},
      {"images/ui/panel/pagePos01.png", 7, 7, 14, 14, {150, 150, 150, 255}},
      {"images/ui/panel/pagePos02.png", 9, 9, 18, 18, {255, 110, 0, 255}},
      {"images/ui/button/timebox/dot.png", 10, 9, 0, 0, {150, 150, 151, 255}},
      {"images/ui/button/timebox/dot_select.png", 14, 14, 0, 0, {255, 110, 1, 255}},
      // Placeholders of figures still downloading.
      {"images/defaultViewer.png", 50, 80, 100, 160, {120, 120, 130, 200}},
      {"images/defaultCar.png", 60, 40, 120, 80, {120, 120, 131, 200}},
      // Frames: the turning indicator, the fate-quality glows, the tap marker.
      {"images/animations/defaultItem/0.png", 20, 20, 40, 40, {250, 250, 250, 255}},
      {"images/animations/defaultItem/1.png", 20, 20, 40, 40, {250, 250, 251, 255}},
      {"images/animations/defaultItem/2.png", 20, 20, 40, 40, {250, 250, 252, 255}},
      {"images/animations/defaultItem/3.png", 20, 20, 40, 40, {250, 250, 253, 255}},
      {"images/animations/fate/green/0.png", 44, 44, 88, 88, {0, 200, 0, 160}},
      {"images/animations/fate/green/1.png", 44, 44, 88, 88, {0, 201, 0, 160}},
      {"images/animations/fate/blue/0.png", 44, 44, 88, 88, {0, 80, 220, 160}},
      {"images/animations/fate/blue/1.png", 44, 44, 88, 88, {0, 81, 220, 160}},
      {"images/animations/fate/purple/0.png", 44, 44, 88, 88, {160, 0, 200, 160}},
      {"images/animations/fate/purple/1.png", 44, 44, 88, 88, {161, 0, 200, 160}},
      {"images/animations/uicursorclick/0.png", 40, 40, 80, 80, {255, 255, 0, 200}},
      {"images/animations/uicursorclick/1.png", 40, 40, 80, 80, {255, 255, 1, 200}},
      {"images/animations/uicursorclick/2.png", 40, 40, 80, 80, {255, 255, 2, 200}},
      {"images/animations/uicursorclick/3.png", 40, 40, 80, 80, {255, 255, 3, 200}},
  };
  return images;
}

class UiImagesFixture : public SpriteFixture {
 protected:
  using SpriteFixture::SpriteFixture;

  // Writes every image of uiImages() into the test bundle (".jpg" names are
  // written as PNG data, which the image loader reads by its content).
  void writeUiImages() {
    for (const auto& image : uiImages()) {
      writeSolid(image.name, image.phoneWidth, image.phoneHeight, image.colour);
      if (image.padWidth > 0) {
        writeSolid(padName(image.name), image.padWidth, image.padHeight, image.colour);
      }
    }
  }

  void writeSolid(const std::string& name, int w, int h, Rgba colour) {
    ASSERT_TRUE(writeSolidTestPng(home_.path() / name, w, h, colour.r, colour.g, colour.b, colour.a));
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  static std::string padName(const std::string& name) {
    const auto dot = name.rfind('.');
    return name.substr(0, dot) + "-ipad" + name.substr(dot);
  }
};

}  // namespace vxtest
