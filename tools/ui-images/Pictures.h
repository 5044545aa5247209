#pragma once
// What the UI picture files share: the palette and faces, the two sizes every
// picture comes in, and the drawings several pictures use. Each group of
// pictures (a window, a HUD part) draws in its own file through a `Painter`
// and is called from drawAll in main.cpp.

#include <functional>
#include <numbers>
#include <string>

#include "platform/text/FontRasterizer.h"
#include "tools/ui-images/Canvas.h"
#include "tools/ui-images/ImageWriter.h"

namespace uiimages {

inline constexpr double kPi = std::numbers::pi;

// The palette.
inline constexpr Colour kWoodDark{58, 34, 18};
inline constexpr Colour kWood{112, 70, 38};
inline constexpr Colour kWoodLight{150, 100, 56};
inline constexpr Colour kGold{226, 188, 104};
inline constexpr Colour kGoldDark{160, 118, 52};
inline constexpr Colour kField{232, 214, 178};
inline constexpr Colour kFieldShade{214, 192, 150};
inline constexpr Colour kInk{52, 30, 14};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kClear{0, 0, 0, 0};

// The faces of the bundle's resources/fonts/aliases.json.
inline constexpr const char* kCjkFont = "STHeitiTC-Medium";
inline constexpr const char* kLatinBold = "Helvetica-Bold";

// Where the pictures go and the faces their texts use.
struct Painter {
  ImageWriter& out;
  platform::FontRasterizer& fonts;

  // Both sizes of an image; `draw` gets the canvas and the design unit,
  // pixels per phone point (2 on both: the phone's retina images and the
  // pad's).
  void both(const Sized& s, const std::function<void(Canvas&, double)>& draw);
};

// A wooden frame: dark rim, wood band with a gold trim, `field` inside,
// round corners and clear beyond them. `u` is the size of a point in pixels
// of the design (1 on the phone frames, 2 on the pad ones).
void drawFrame(Canvas& c, double u, double band, double radius, Colour field = kField);
// A label plate: ribbon-like dark red plate with a gold edge and gold text.
void drawCaption(Canvas& c, platform::FontRasterizer& fonts, const std::string& title, double u);
// A push button with a label: body colour, a darker lip under it; pressed,
// the body is darker and sits down on the lip. The letters are `letters` of
// the face's height: larger on the small buttons a window shows shrunk, so
// that their words still read.
inline constexpr double kButtonLetters = 0.62;
inline constexpr double kShrunkButtonLetters = 0.72;
void drawLabelButton(Canvas& c, platform::FontRasterizer& fonts, const std::string& label, Colour body,
                     bool pressed, double u, double letters = kButtonLetters);
// A round button; `glyph` draws its sign given the centre and the radius.
void drawRoundButton(Canvas& c, Colour body, bool pressed, double u,
                     const std::function<void(Vec, double)>& glyph);
void drawHelpButton(Canvas& c, platform::FontRasterizer& fonts, Colour body, bool pressed, double u);
void drawCloseButton(Canvas& c, double u);
void drawToggleBox(Canvas& c, double u);
void drawTick(Canvas& c, double u);
// The thin gold divider: bright in the middle, fading out at both ends.
void drawLine(Canvas& c, double u);
// A translucent dark band, gold hairlines above and below, fading out at the
// ends.
void drawBanner(Canvas& c, double u);
// The suggestion marker: a yellow pin with "!".
void drawTips(Canvas& c, platform::FontRasterizer& fonts, double u);
// A red count badge with a white rim.
void drawCountBadge(Canvas& c, double u);
// 9-slice frame: translucent dark brown field, dark rim and gold line.
void drawBound(Canvas& c, double u);
// The currency and experience icons (designed at 16 x 16): 1 silver, 2 gold
// ingot, 3 bound ingot, 4 experience, 5 sitting experience, 6 training.
void drawIcon(Canvas& c, platform::FontRasterizer& fonts, int kind, double u);

// The groups of pictures drawn in their own files (one line each).
void drawMenuPictures(Painter& p);
void drawIntroPictures(Painter& p);
void drawHeadPictures(Painter& p);
void drawChatPictures(Painter& p);
void drawBarPictures(Painter& p);
void drawCarPictures(Painter& p);
void drawWorldMapPictures(Painter& p);
void drawSitPictures(Painter& p);
void drawPracticeTeamPictures(Painter& p);
void drawQuestTalkPictures(Painter& p);
void drawQuestBoardPictures(Painter& p);
void drawQuestTrackerPictures(Painter& p);
void drawQuestWindowPictures(Painter& p);
void drawQuestEffectsPictures(Painter& p);
void drawSynthesisPictures(Painter& p);
void drawCardPictures(Painter& p);
void drawGuanXingRoomPictures(Painter& p);
void drawJewelShopPictures(Painter& p);
void drawHammerPictures(Painter& p);
void drawBagPictures(Painter& p);
void drawJewelPictures(Painter& p);
void drawHeroPanelPictures(Painter& p);
void drawFormationPictures(Painter& p);
void drawFatesPictures(Painter& p);
void drawWeaponPictures(Painter& p);
void drawOlderScreensPictures(Painter& p);
void drawHeroWidgetPictures(Painter& p);
void drawSacrificePictures(Painter& p);
void drawRecruitPictures(Painter& p);
void drawSocialityPictures(Painter& p);
void drawFriendsPictures(Painter& p);
void drawChatPanelPictures(Painter& p);
void drawRankPictures(Painter& p);
void drawArenaPictures(Painter& p);
void drawMailPictures(Painter& p);
void drawUnionWindowPictures(Painter& p);
void drawGuildListPictures(Painter& p);
void drawGuildMembersPictures(Painter& p);
void drawUnionPracticePictures(Painter& p);
void drawUnionActivityPictures(Painter& p);
void drawUnionPictures(Painter& p);
void drawUnionBossPictures(Painter& p);
void drawWorldBossPictures(Painter& p);
void drawTimeBoxPictures(Painter& p);
void drawFishRewardPictures(Painter& p);
void drawAbyssPictures(Painter& p);
void drawAbyssBuffPictures(Painter& p);
void drawBaitPictures(Painter& p);
void drawFishPictures(Painter& p);
void drawDailyPanelPictures(Painter& p);
void drawMerchantPictures(Painter& p);
void drawBannerPictures(Painter& p);
void drawVipPictures(Painter& p);
void drawAchievementPictures(Painter& p);
void drawMiningPictures(Painter& p);
void drawMiningBarPictures(Painter& p);
void drawFoodHallPictures(Painter& p);
void drawFishingPictures(Painter& p);
void drawActivityEDLoginPictures(Painter& p);
void drawSignInPictures(Painter& p);
void drawTicketPictures(Painter& p);

}  // namespace uiimages
