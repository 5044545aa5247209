/*
 * Puts one combatant on the battlefield and plays the record's entries on it. show builds the
 * figure, shadow, name and bar from a member text, and action then starts entries one at a time,
 * holding a single further text while one is running. An entry gives two separate signals:
 * actionOver frees the combatant for its next entry, and handBack lets the playback go on, which
 * for an attack happens at the hit and not at the end. Once isDie_ is set no new entry starts,
 * though the visible death may wait for a running one-off play. The shadow and the info box live
 * in the parent node, so they are moved and removed by hand.
 */
#include "battle/FightCharacter.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/FightGroup.h"
#include "battle/FightPlayer.h"
#include "battle/FightRecord.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/GeometryText.h"
#include "platform/image/ImageDecoder.h"
#include "ui/BaseLoaderViewerContent.h"

namespace {

constexpr const char* kFightNameFont = "Verdana-Bold";
constexpr float kFightNameSize = 20;
constexpr const char* kFightInfoFont = "STHeitiTC-Medium";
constexpr float kFightInfoSize = 15;

bool fightCharacterOnPad() { return gameui::BaseLoaderViewerContent::isPad(); }

FightCharacter::HandBack& fightHandBackProbe() {
  // A function-local static is built on first use, so the probe does not depend on the order in
  // which static objects start up. Left empty, it has no effect.
  static FightCharacter::HandBack probe;
  return probe;
}

// Empty parts are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty part.
// Callers therefore check the number of parts and their content themselves.
std::vector<std::string> fightCharacterSplit(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// A name from the record that names a file or folder: plain, else nothing.
std::string fightCharacterPlainName(const std::string& name) {
  return gameui::BaseLoaderViewerContent::isPlainName(name) ? name : std::string();
}

VxTouchDispatcher* fightCharacterTouches() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

// Without a director the size is zero, so positions computed from it are still defined.
CGSize fightCharacterWinSize() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->winSize() : CGSize{};
}

// The name's outline: the label's text drawn black 24 times round a circle
// of 2 points into a texture 4 points larger. The copies are laid over each
// other with the label's own blending: adding them instead (source alpha,
// one) looks the same once the ring is opaque, but leaves a texture that the
// software renderer copies at every draw. The copies are a plain sprite of
// the label's texture, so that the label itself (its scale, its place, what
// it has judged of the scale it is drawn at) is left as it is.
//
// The ring is drawn once into a render texture and its pixels are copied
// into a plain texture, shown by a sprite set up as the render texture's own
// (flipped, premultiplied blend, nearest filtering) inside a node standing
// where the render texture would: the same pixels on the screen, while
// drawing from a render target's texture every frame made the software
// renderer send its queued work to its threads at many such draws.
Ref<VxNode> fightNameOutline(VxLabelTTF* label) {
  const CGSize size = label->contentSize();
  // The extra 4 points leave 2 on each side for the ring. A text 37.3 points wide gets a target of
  // 38 + 4 = 42.
  const int width = static_cast<int>(std::ceil(size.width)) + 4;
  const int height = static_cast<int>(std::ceil(size.height)) + 4;
  // An empty size rounds to 0 and gives exactly 4, so anything below 5 means there is no text to
  // outline.
  if (!label->texture() || width < 5 || height < 5) return nullptr;
  Ref<VxSprite> stamp = VxSprite::spriteWithTexture(Ref<VxTexture2D>(label->texture()), label->textureRect());
  if (!stamp) return nullptr;
  stamp->setBlendFunc(label->blendFunc());
  stamp->setColor(_vxColor3B{0, 0, 0});
  const CGPoint anchor = label->anchorPoint();
  stamp->setAnchorPoint(anchor);
  Ref<VxRenderTexture> target = VxRenderTexture::renderTextureWithWidth(width, height);
  if (!target || !target->sprite() || !target->sprite()->texture()) return nullptr;
  target->begin();
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const double a = degrees * M_PI / 180.0;
    // The stamp sits where the label's anchor falls inside the target, moved in by the 2-point
    // margin and then out along the circle. For a text 40 points wide with anchor (0.5, 0), the
    // copy at 0 degrees lands at x = 20 + 2 + 0 = 22 and y = 0 + 2 + 2 = 4.
    stamp->setPosition(CGPoint{static_cast<float>(size.width * anchor.x + 2 + 2 * std::sin(a)),
                               static_cast<float>(size.height * anchor.y + 2 + 2 * std::cos(a))});
    stamp->visit();
  }
  target->end();

  VxSprite* drawn = target->sprite();
  Ref<VxTexture2D> copy = target->newPlainTexture();
  if (!copy) return nullptr;
  // Only the part drawn on: a render texture is at least 32 points on a
  // side, and the ring, drawn from its lower-left corner, would otherwise sit
  // off the name's centre by the rest.
  Ref<VxSprite> ring = VxSprite::spriteWithTexture(
      copy, CGRect{CGPointZero, CGSize{static_cast<float>(width), static_cast<float>(height)}});
  if (!ring) return nullptr;
  ring->setScaleY(drawn->scaleY());
  ring->setBlendFunc(drawn->blendFunc());
  ring->setOpacityModifyRGB(true);
  // Opaque: a lighter ring let the battlefield's grey through between the
  // letters, and a green or gold name faded into it.
  ring->setOpacity(255);
  // The wrapper takes the scale that the caller sets. Applied to the ring itself, setScale would
  // overwrite the vertical flip held in its scaleY.
  Ref<VxNode> outline = VxNode::node();
  outline->addChild(ring);
  return outline;
}

// The HP bar's four pictures (background, left end, middle, right end) in
// one texture, so that the bar and its pieces draw as one run of quads: each
// picture's pixels with a copy of its edge pixels round it, so that
// filtering at its edges reads what its own texture (clamped at its edges)
// would. The texture goes into the texture cache under a key naming the
// files the lookup picked; its layout is kept beside the key. Nothing when a
// picture is missing, unreadable or without alpha (the pieces are then
// drawn from their own files).
struct FightBarPieces {
  Ref<VxTexture2D> texture;
  // Each rectangle covers the picture alone, without the copied border round it, in the order
  // background, left end, middle, right end.
  std::array<CGRect, 4> rects{};  // points
};

std::optional<FightBarPieces> fightBarPieces() {
  static constexpr const char* kFiles[] = {FightCharacter::kBarBg, FightCharacter::kBar1, FightCharacter::kBar2,
                                           FightCharacter::kBar3};
  // The bound keeps the size sums small: four pictures of 4096 pixels with their borders make an
  // atlas at most 16392 wide and 4098 high, which fits an int.
  static constexpr std::size_t kMaxBarPiecePixels = 4096;
  VxFileUtils* files = VxFileUtils::sharedFileUtils();
  VxTextureCache* cache = VxTextureCache::sharedTextureCache();
  std::array<std::string, 4> paths;
  std::string key = "fight-bar-pieces";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::optional<std::string> path = files->fullPathForFilename(kFiles[i]);
    if (!path) return std::nullopt;
    paths[i] = *path;
    // The resolved paths are part of the key, so if the lookup later picks other files, the old
    // atlas and its rectangles are not used for them.
    key += "|" + *path;
  }
  static std::string layoutKey;
  static std::array<CGRect, 4> layout{};
  if (layoutKey == key) {
    // The kept layout is of use only while the cache still holds the texture. If it is gone, the
    // atlas is put together again below.
    if (Ref<VxTexture2D> texture = cache->textureForKey(key)) return FightBarPieces{texture, layout};
  }

  std::array<platform::DecodedImage, 4> images;
  std::size_t atlasWidth = 0;
  std::size_t atlasHeight = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::optional<std::string> bytes = platform::readFileLimited(paths[i], 1 << 20);
    if (!bytes) return std::nullopt;
    std::optional<platform::DecodedImage> image = platform::decodeImage(platform::asView(*bytes));
    // The copy loop further down indexes the pixels by width and height without checks, so the
    // buffer must hold exactly four bytes for each pixel.
    if (!image || !image->hasAlpha || image->width < 1 || image->height < 1 ||
        static_cast<std::size_t>(image->width) > kMaxBarPiecePixels ||
        static_cast<std::size_t>(image->height) > kMaxBarPiecePixels ||
        image->rgba.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4) {
      return std::nullopt;
    }
    // One column on each side for the copied edge: pictures 10 and 20 pixels wide take 12 and 22
    // columns.
    atlasWidth += static_cast<std::size_t>(image->width) + 2;
    atlasHeight = std::max(atlasHeight, static_cast<std::size_t>(image->height) + 2);
    images[i] = std::move(*image);
  }
  platform::DecodedImage atlas;
  atlas.width = static_cast<int>(atlasWidth);
  atlas.height = static_cast<int>(atlasHeight);
  atlas.hasAlpha = true;
  // Pictures shorter than the tallest leave transparent rows above their end of the strip, because
  // the buffer starts out as zeros.
  atlas.rgba.assign(atlasWidth * atlasHeight * 4, 0);
  std::array<CGRect, 4> rects{};
  std::size_t left = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const platform::DecodedImage& image = images[i];
    const auto w = static_cast<std::ptrdiff_t>(image.width);
    const auto h = static_cast<std::ptrdiff_t>(image.height);
    // Both loops start one before the picture and end one after it. Clamping turns x = -1 into
    // column 0 and x = w into column w - 1, which makes the border a copy of the nearest edge
    // pixel, corners included.
    for (std::ptrdiff_t y = -1; y <= h; ++y) {
      for (std::ptrdiff_t x = -1; x <= w; ++x) {
        const std::size_t from = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(y, 0, h - 1) * w +
                                                          std::clamp<std::ptrdiff_t>(x, 0, w - 1)) * 4;
        const std::size_t to = (static_cast<std::size_t>(y + 1) * atlasWidth + left + static_cast<std::size_t>(x + 1)) * 4;
        std::memcpy(atlas.rgba.data() + to, image.rgba.data() + from, 4);
      }
    }
    const float scale = vxContentScaleFactor;
    // Turns pixels into points and steps over the border. At a scale factor of 2, the first
    // picture, 20 pixels wide, gets x = 0.5 and width 10.
    rects[i] = CGRect{{static_cast<float>(left + 1) / scale, 1 / scale},
                      {static_cast<float>(w) / scale, static_cast<float>(h) / scale}};
    left += static_cast<std::size_t>(w) + 2;
  }
  Ref<VxTexture2D> texture = cache->addCGImage(&atlas, key);
  // The layout is recorded only after this test, so an atlas that was turned down cannot come back
  // through the early return above.
  if (!texture || !texture->hasPremultipliedAlpha()) return std::nullopt;
  layoutKey = key;
  layout = rects;
  return FightBarPieces{texture, rects};
}

// A text of the HP/power box: eight black copies 1.2 points around it and
// the coloured text on top.
Ref<VxSprite> fightInfoText(const std::string& text, const _vxColor3B& colour) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kFightInfoFont, kFightInfoSize);
  if (!label || !label->texture()) return nullptr;
  const CGSize size = label->contentSize();
  const int width = static_cast<int>(std::ceil(size.width));
  const int height = static_cast<int>(std::ceil(size.height));
  if (width < 1 || height < 1) return nullptr;
  Ref<VxRenderTexture> target = VxRenderTexture::renderTextureWithWidth(width, height);
  if (!target || !target->sprite()) return nullptr;
  static constexpr float k = 1.2f;
  // The offset (0, 0) must stay last: it is the coloured copy, and a black copy drawn after it
  // would cover it.
  static constexpr CGPoint kAround[] = {{k, 0}, {0, -k}, {-k, 0}, {0, k}, {k, k}, {-k, k}, {-k, -k}, {k, -k}, {0, 0}};
  const CGPoint centre{size.width / 2, size.height / 2};
  target->begin();
  for (const CGPoint& offset : kAround) {
    const bool inColour = offset.x == 0 && offset.y == 0;
    label->setColor(inColour ? colour : _vxColor3B{0, 0, 0});
    label->setPosition(CGPoint{centre.x + offset.x, centre.y + offset.y});
    label->visit();
  }
  target->end();
  // Drawn once, shown every frame: from a plain copy of the target.
  Ref<VxTexture2D> copy = target->newPlainTexture();
  if (!copy) return nullptr;
  // Cut to the text's own size, because the render target can be larger than the text.
  Ref<VxSprite> sprite = VxSprite::spriteWithTexture(copy, CGRect{CGPointZero, size});
  if (!sprite) return nullptr;
  // A render target holds its picture upside down compared with a loaded file.
  sprite->setFlipY(true);
  return sprite;
}


// The name: it tells the character whenever it is drawn anew (a new text or
// size, a phone raising its letters once the battle's scale is known), so
// that the ring follows it then.
class FightNameLabel : public VxLabelTTF {
 public:
  using VxLabelTTF::setTextureRect;
  // A new text's texture is shown by its rectangle, set after the texture.
  void setTextureRect(const CGRect& rect, bool rotated, const CGSize& untrimmedSize) override {
    // The base goes first, so that whoever is told below already finds the new texture and size.
    VxLabelTTF::setTextureRect(rect, rotated, untrimmedSize);
    // Someone told of the change could remove the label, so it is held until the call returns.
    Ref<VxNode> held(this);
    vxTellResized(this);
  }
};

}  // namespace

// Passing an empty function restores the normal hand-back to the player.
void FightCharacter::setHandBackForTesting(HandBack handBack) { fightHandBackProbe() = std::move(handBack); }

// For a hand-back that no combatant makes; the probe is given null to tell it apart. A missing
// group or player is passed over.
void FightCharacter::handBackOf(FightGroup* group) {
  if (fightHandBackProbe()) {
    fightHandBackProbe()(nullptr);
    return;
  }
  if (FightPlayer* layer = group ? group->player() : nullptr) layer->actionFight();
}

// ---- Pure rules

CGPoint FightCharacter::standPosition(std::int32_t index, bool isCurrentUser, float w, float h, bool pad) {
  const std::int32_t column = index % 3;
  const std::int32_t row = index / 3;
  CGPoint p;
  if (isCurrentUser) {
    p = pad ? CGPoint{w / 2 + 68, h / 2 - 93} : CGPoint{w / 2 + 34, h / 2 - 46};
    const CGPoint c = pad ? CGPoint{145, 90} : CGPoint{72, 45};
    if (column == 0) p = CGPoint{p.x - c.x, p.y - c.y};
    if (column == 2) p = CGPoint{p.x + c.x, p.y + c.y};
  } else {
    p = pad ? CGPoint{w / 2 - 87, h / 2 + 17} : CGPoint{w / 2 - 43, h / 2 + 8};
    const CGPoint c = pad ? CGPoint{120, 75} : CGPoint{60, 37};
    if (column == 0) p = CGPoint{p.x + c.x, p.y + c.y};
    if (column == 2) p = CGPoint{p.x - c.x, p.y - c.y};
  }
  // A negative index has no place in the grid and is parked far outside the window. For -1 the row
  // is 0, so the point stays exactly (-1000, -1000).
  if (index < 0) p = CGPoint{-1000, -1000};
  const CGPoint r = isCurrentUser ? (pad ? CGPoint{85, -52} : CGPoint{42, -26})
                                  : (pad ? CGPoint{-84, 51} : CGPoint{-42, 25});
  return CGPoint{p.x + r.x * static_cast<float>(row), p.y + r.y * static_cast<float>(row)};
}

// Reads entries such as "1:#ffffff|2:0x00ff00". Nothing comes back when the quality has no entry
// or its colour is malformed, and showName then uses white.
std::optional<_vxColor3B> FightCharacter::qualityColor(const std::string& qcolors, std::int32_t quality) {
  const std::string key = std::to_string(quality);
  std::string found;
  bool has = false;
  for (const std::string& part : fightCharacterSplit(qcolors, '|')) {
    const std::vector<std::string> pair = fightCharacterSplit(part, ':');
    if (pair.size() < 2 || pair[0] != key) continue;
    // A later entry of the same quality replaces an earlier one.
    found = pair[1];
    has = true;
  }
  if (!has) return std::nullopt;
  std::string text;
  // Trimmed only at the ends: inner white space stays and makes the entry malformed.
  const auto first = found.find_first_not_of(" \t\r\n");
  const auto last = found.find_last_not_of(" \t\r\n");
  text = first == std::string::npos ? std::string() : found.substr(first, last - first + 1);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Shorter texts cannot become six digits by losing a prefix, so they go straight to the length
  // check and fail there.
  if (text.size() > 5) {
    if (text.rfind("0X", 0) == 0) {
      text.erase(0, 2);
    } else if (text.rfind("#", 0) == 0) {
      text.erase(0, 1);
    }
  }
  // Six hexadecimal digits are required before the conversion, so std::stoul can neither throw nor
  // overflow. "FF8000" then gives 255, 128, 0.
  if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  const unsigned long rgb = std::stoul(text, nullptr, 16);
  return _vxColor3B{static_cast<GLubyte>((rgb >> 16) & 0xff), static_cast<GLubyte>((rgb >> 8) & 0xff),
                    static_cast<GLubyte>(rgb & 0xff)};
}

// These figures ignore the offset from the record. The amounts are already per device, while the
// offset passed in has been halved for a phone by the caller, so the result must not be halved
// again.
std::int32_t FightCharacter::figureOffset(std::int32_t type, std::int32_t targetId, std::int32_t offset, bool pad) {
  if (type != 2) return offset;
  switch (targetId) {
    case 42:
      return pad ? 140 : 70;
    case 43:
      return pad ? 265 : 132;
    case 1004:
      return pad ? 350 : 175;
    case 1005:
      return pad ? 125 : 62;
    case 1006:
      return pad ? 120 : 60;
    default:
      return offset;
  }
}

// A match makes show draw the figure at twice its size and double the measured size with it, which
// moves the bar, the name and the touch area too.
bool FightCharacter::isBigBoss(std::int32_t type, std::int32_t targetId) {
  if (type != 3) return false;
  switch (targetId) {
    case 28: case 29: case 38: case 39: case 43: case 45: case 46: case 1001: case 1004: case 1005: case 1006:
      return true;
    default:
      return false;
  }
}

// ---- Building

void FightCharacter::show(const std::string& memberText) {
  const bool pad = fightCharacterOnPad();
  // A text too short to read builds an empty member, which still plays its
  // entries and hands back.
  const FightMemberText m = FightRecord::readMemberText(memberText).value_or(FightMemberText{});
  index_ = m.index;
  aniName_ = fightCharacterPlainName(m.animation);
  totalHP_ = m.totalHP;
  // A member text with no HP left starts at full strength: current 0 of 500 becomes 500.
  currentHP_ = m.currentHP >= 1 ? m.currentHP : m.totalHP;
  id_atk_ = m.id_atk;
  id_skl_ = m.id_skl;
  name_ = m.name;
  currentPower_ = m.currentPower;
  totalPower_ = m.totalPower;
  targetId_ = m.targetId;
  type_ = m.type;
  std::int32_t offset = m.offset;
  // Offsets in the record are in pad points. Integer division drops the half, so 25 becomes 12 on
  // a phone.
  if (!pad) offset /= 2;

  // A second show replaces the figure instead of laying another one over it.
  if (animation_) animation_->removeFromParentAndCleanup(true);
  animation_ = FightAnimation::node();
  animation_->setTarget(this);
  animation_->setAnchorPoint(CGPoint{0.5f, 0});
  offset = figureOffset(type_, targetId_, offset, pad);
  // A positive offset lowers the picture below the combatant's own position, which stays the
  // standing point.
  animation_->setPosition(CGPoint{0, static_cast<float>(-offset)});
  animation_->setDir(isCurrentUser() ? 2 : 1);
  addChild(animation_, 0);

  // Comes before the shadow is made, since the shadow copies this position.
  setPosition(getStandPosition());

  show_skl_id_ = m.show_skl_id;
  quality_ = m.quality;
  isShake_ = m.isShake;
  suit_id_ = m.suit_id;
  if (suit_id_ >= 1 && !aniName_.empty() && animation_->chkeckHasAnimation(aniName_, suit_id_)) {
    // The new name stays in aniName_, so attack, block and hurt plays come from the suit's folders
    // too. Only the standing folder was checked for it.
    aniName_ = fmt::format("{}_{}", aniName_, suit_id_);
  }

  // The first standing frame is loaded and shown inside this call. Reading the size before it
  // would measure a figure without a picture.
  showStand();
  animationSize_ = animation_->contentSize();
  if (type_ == 3) {
    const bool big = isBigBoss(type_, targetId_);
    animation_->setScale(big ? 2.0f : 1.0f);
    if (big) animationSize_ = CGSize{animationSize_.width * 2, animationSize_.height * 2};
  }
  // The figure was lowered by the offset, so its head is lower as well: a height of 200 with an
  // offset of 30 counts as 170. Never below 0.
  animationSize_.height = std::max(0.0f, animationSize_.height - static_cast<float>(offset));

  float body = m.body;
  // The negated comparison also catches a value that is not a number, which a plain "body <= 0"
  // would let through.
  if (!(body > 0) || !std::isfinite(body)) body = 1;
  if (shadow_) shadow_->removeFromParentAndCleanup(true);
  shadow_ = VxSprite::spriteWithFile(kShadowImage);
  if (shadow_) {
    shadow_->setPosition(position());
    shadow_->setScale(body);
    // The shadow is a sibling at z 0, beneath the combatants, whose z is 5000 minus their height
    // on the field. The combatant must already have a parent here, or the shadow is never put on
    // show.
    if (VxNode* layer = parent()) layer->addChild(shadow_, 0);
  }
  // Scale of the death effects: a body of 2 or more uses 1.5, and a smaller one is used as it is.
  tScale_ = body >= 2 ? 1.5f : body;

  barOffset_ = CGPoint{};
  if (m.barOffset && std::isfinite(m.barOffset->x) && std::isfinite(m.barOffset->y)) barOffset_ = *m.barOffset;

  showName();
  showHP();
  // The bar is made at full width, so the starting HP has to be applied separately.
  updateHP();
  // A combatant that enters with full power shows its aura at once, without waiting for entry 4.
  if (currentPower_ >= totalPower_) readySkill();
}

CGPoint FightCharacter::getStandPosition() const {
  const CGSize win = fightCharacterWinSize();
  return standPosition(index_, isCurrentUser(), win.width, win.height, fightCharacterOnPad());
}

bool FightCharacter::isCurrentUser() const { return group_ && group_->isCurrentUser(); }

FightPlayer* FightCharacter::player() const { return group_ ? group_->player() : nullptr; }

// An offset from the record wins over the measured height and is in pad points, so a phone halves
// the whole sum: (10, 200) with 20 added gives (10, 220) on a pad and (5, 110) on a phone. An
// offset of (0, 0) counts as none given.
CGPoint FightCharacter::aboveHead(float padAmount, float phoneAmount) const {
  const bool pad = fightCharacterOnPad();
  if (barOffset_.x != 0 || barOffset_.y != 0) {
    const CGPoint p{barOffset_.x, barOffset_.y + padAmount};
    return pad ? p : CGPoint{p.x / 2, p.y / 2};
  }
  return CGPoint{0, animationSize_.height + (pad ? padAmount : phoneAmount)};
}

void FightCharacter::handBack() {
  if (fightHandBackProbe()) {
    fightHandBackProbe()(this);
    return;
  }
  if (FightPlayer* layer = player()) layer->actionFight();
}

Ref<VxFiniteTimeAction> FightCharacter::overAction() {
  return VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::actionOver));
}

// The child list owns the node once it is added. The returned pointer is good for setting it up at
// once, but should not be kept, because effects remove themselves.
FightAnimation* FightCharacter::addEffectNode(const CGPoint& anchor, const CGPoint& at, int z) {
  Ref<FightAnimation> node = FightAnimation::node();
  node->setAnchorPoint(anchor);
  node->setPosition(at);
  addChild(node, z);
  return node.get();
}

FightAnimation* FightCharacter::addFloatingNode(CGPoint at, float height, int z) {
  // Forgets texts that have finished. The list holds weak references, so it does not keep a
  // removed node alive.
  std::erase_if(floating_, [](const FloatingText& text) {
    Ref<VxNode> node = text.node.lock();
    return !node || !node->parent();
  });
  const float gap = fightCharacterOnPad() ? 2.0f : 1.0f;
  // Each move goes above a band, so the search ends.
  for (bool moved = true; moved;) {
    moved = false;
    for (const FloatingText& text : floating_) {
      // Two bands clash when they overlap or come closer than the gap. On a pad, a text 49 high
      // starting at 110 clashes with a band from 100 to 149 and moves to 151. The list is then
      // read again, because the new place may clash with a band passed over before.
      if (at.y < text.top + gap && at.y + height + gap > text.bottom) {
        at.y = text.top + gap;
        moved = true;
      }
    }
  }
  FightAnimation* node = addEffectNode(CGPoint{0.5f, 0.5f}, at, z);
  floating_.push_back(FloatingText{platform::WeakRef<VxNode>(node), at.y, at.y + height});
  return node;
}

// ---- Name, bar, box

void FightCharacter::showName() {
  // A hidden name is only shown again. Text and colour are not read anew; that takes removeName
  // first.
  if (auto* label = getChildByTag(kNameTag)) {
    label->setVisible(true);
    if (auto* outline = getChildByTag(kNameOutlineTag)) outline->setVisible(true);
    updateNameOutline();
    return;
  }
  const bool pad = fightCharacterOnPad();
  auto label = make<FightNameLabel>();
  if (!label->initWithString(name_, kFightNameFont, kFightNameSize)) return;
  label->setAnchorPoint(CGPoint{0.5f, 0});
  std::string qcolors;
  if (GameRecord setting = GameDB::shared()->getGlobalConfig()) {
    qcolors = platform::stringValue(platform::get(*setting, "qcolors"));
  }
  label->setColor(qualityColor(qcolors, quality_).value_or(_vxColor3B{255, 255, 255}));
  label->setPosition(aboveHead(20, 10));
  // The font size is the same on both devices, and the phone shows it at half scale.
  if (!pad) label->setScale(0.5f);
  addChild(label, kNameTag, kNameTag);
  updateNameOutline();
}

void FightCharacter::updateNameOutline() {
  auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(kNameTag));
  if (!label) return;
  // The ring is drawn from the name's texture: made once there is one, and
  // again when the label draws its text anew (its size may have changed);
  // one try per texture, so that a ring that cannot be made is not tried
  // again at every frame.
  VxTexture2D* texture = label->texture();
  if (!texture || texture == nameOutlineFrom_.get()) return;
  // Holding the texture keeps its address from being reused, so comparing pointers tells reliably
  // whether the text was drawn anew. It is set before the attempt, so a failed ring counts as
  // tried.
  nameOutlineFrom_ = Ref<VxTexture2D>(texture);
  removeChildByTag(kNameOutlineTag, true);
  Ref<VxNode> outline = fightNameOutline(label);
  if (!outline) return;
  // Centred on the name (whose anchor is its bottom centre): on a phone
  // both are drawn at half size, the ring then 6 points above the name's
  // position for the name's usual 24 points of height.
  const CGPoint at = label->position();
  const float scale = fightCharacterOnPad() ? 1.0f : 0.5f;
  outline->setScale(scale);
  outline->setPosition(CGPoint{at.x, at.y + label->contentSize().height * scale / 2});
  // The text may be drawn anew while the name is hidden for a walk, and its ring must not appear
  // alone.
  outline->setVisible(label->visible());
  addChild(outline, kNameOutlineTag, kNameOutlineTag);
}

void FightCharacter::descendantResized(VxNode* node) {
  // The name was drawn anew: the ring follows.
  if (node && node == getChildByTag(kNameTag)) {
    updateNameOutline();
    return;
  }
  vxTellResized(node, this);
}

void FightCharacter::hideName() {
  if (auto* label = getChildByTag(kNameTag)) label->setVisible(false);
  if (auto* outline = getChildByTag(kNameOutlineTag)) outline->setVisible(false);
}

void FightCharacter::removeName() {
  removeChildByTag(kNameTag, true);
  removeChildByTag(kNameOutlineTag, true);
  // Without this, a new label that gets the same texture would be taken as already outlined and
  // stay without its ring.
  nameOutlineFrom_ = nullptr;
}

void FightCharacter::showHP() {
  if (bar_hp_) {
    // The pieces keep whatever updateHP last set, since it works on a hidden bar too.
    bar_hp_->setVisible(true);
    return;
  }
  const bool pad = fightCharacterOnPad();
  // The bar and its pieces from one texture when it can be had, so that they
  // draw as one; else each from its file.
  const std::optional<FightBarPieces> atlas = fightBarPieces();
  auto piece = [&atlas](std::size_t i, const char* file) {
    return atlas ? VxSprite::spriteWithTexture(atlas->texture, atlas->rects[i]) : VxSprite::spriteWithFile(file);
  };
  bar_hp_ = piece(0, kBarBg);
  if (!bar_hp_) return;
  bar_hp_->setAnchorPoint(CGPoint{0.5f, 0.5f});
  bar_hp_->setPosition(aboveHead(10, 5));
  addChild(bar_hp_, kBarTag, kBarTag);
  auto piece1 = piece(1, kBar1);
  auto piece2 = piece(2, kBar2);
  auto piece3 = piece(3, kBar3);
  const float y = pad ? 3.0f : 1.5f;
  float x = pad ? 1.0f : 0.5f;
  if (piece1) {
    piece1->setAnchorPoint(CGPoint{0, 0.5f});
    piece1->setPosition(CGPoint{x, y});
    bar_hp_->addChild(piece1, 1, kBarPiece1Tag);
    x += piece1->contentSize().width;
  }
  if (piece2) {
    piece2->setAnchorPoint(CGPoint{0, 0.5f});
    // The middle and the right end start at the same x. updateHP then moves the right end to where
    // the scaled middle stops, so a new bar needs that call to look right.
    piece2->setPosition(CGPoint{x, y});
    bar_hp_->addChild(piece2, 2, kBarPiece2Tag);
  }
  if (piece3) {
    piece3->setAnchorPoint(CGPoint{0, 0.5f});
    piece3->setPosition(CGPoint{x, y});
    bar_hp_->addChild(piece3, 3, kBarPiece3Tag);
  }
}

void FightCharacter::updateHP() {
  if (!bar_hp_) return;
  VxNode* pieces[] = {bar_hp_->getChildByTag(kBarPiece1Tag), bar_hp_->getChildByTag(kBarPiece2Tag),
                      bar_hp_->getChildByTag(kBarPiece3Tag)};
  // Below 1 HP the three coloured pieces are hidden and the empty background stays.
  const bool alive = currentHP_ >= 1;
  for (VxNode* piece : pieces) {
    if (piece) piece->setVisible(alive);
  }
  if (!alive) return;
  // 150 of 600 gives 0.25. HP above the total is held at 1, and a total of 0 counts as a full bar,
  // which avoids a division by zero.
  const float ratio =
      totalHP_ > 0 ? std::min(1.0f, static_cast<float>(currentHP_) / static_cast<float>(totalHP_)) : 1.0f;
  if (VxNode* piece2 = pieces[1]) {
    piece2->setScaleX(ratio);
    if (VxNode* piece3 = pieces[2]) {
      // The content size is the unscaled width, so it is multiplied by the ratio: a middle of 40
      // points at 0.25 puts the right end 10 points after its start.
      piece3->setPosition(CGPoint{piece2->position().x + piece2->contentSize().width * ratio,
                                  fightCharacterOnPad() ? 3.0f : 1.5f});
    }
  }
}

void FightCharacter::hideHP() {
  if (bar_hp_) bar_hp_->setVisible(false);
}

void FightCharacter::removeHP() {
  if (bar_hp_) bar_hp_->removeFromParentAndCleanup(true);
  // Lets showHP build a new bar instead of showing the removed one.
  bar_hp_ = nullptr;
}

void FightCharacter::showInfo() {
  FightPlayer* layer = FightPlayer::shared();
  // Calling this with the box open closes it, so a second tap works as a switch. The same path
  // keeps it shut for the dead and after the end of the playback.
  if (characterInfo_ || isDie_ || !layer || layer->isEndPlay() || !parent()) {
    hideInfo();
    return;
  }
  const bool pad = fightCharacterOnPad();
  const CGSize box = pad ? CGSize{150, 50} : CGSize{75, 25};
  Ref<VxNode> info = VxNode::node();
  info->setContentSize(box);
  info->setAnchorPoint(CGPoint{0.5f, 1});
  if (auto bg = VxSprite::spriteWithFile(kInfoBg)) {
    const CGSize size = bg->contentSize();
    bg->setAnchorPoint(CGPointZero);
    // An empty picture would otherwise cause a division by zero.
    if (size.width > 0 && size.height > 0) bg->setScaleX(box.width / size.width);
    if (size.width > 0 && size.height > 0) bg->setScaleY(box.height / size.height);
    info->addChild(bg, 0);
  }
  const CGSize icon = pad ? CGSize{50, 20} : CGSize{25, 10};
  const std::pair<const char*, CGPoint> icons[] = {{kInfoHp, pad ? CGPoint{0, 28} : CGPoint{0, 14}},
                                                   {kInfoPower, pad ? CGPoint{0, 4} : CGPoint{0, 2}}};
  for (const auto& [file, at] : icons) {
    if (auto sprite = VxSprite::spriteWithFile(file)) {
      const CGSize size = sprite->contentSize();
      sprite->setAnchorPoint(CGPointZero);
      if (size.width > 0 && size.height > 0) {
        sprite->setScaleX(icon.width / size.width);
        sprite->setScaleY(icon.height / size.height);
      }
      sprite->setPosition(at);
      info->addChild(sprite, 1);
    }
  }
  characterInfo_ = info;
  // The box is new and has no texts yet. Forgetting the last ones makes updateInfo draw them even
  // when the numbers are unchanged.
  infoTexts_.clear();
  // The box belongs to the parent, so it does not follow the combatant or leave with it.
  // updateInfo moves it and onExit takes it away.
  parent()->addChild(info, kInfoZ);
  updateInfo();
  scheduleOnce(VX_SEL(FightCharacter::hideInfo), kInfoTime);
}

void FightCharacter::hideInfo(float) {
  // The box can be closed by a tap or by death before its time is up. A timer left running would
  // then close a box opened later too early.
  unschedule(VX_SEL(FightCharacter::hideInfo));
  if (!characterInfo_) return;
  characterInfo_->stopAllActions();
  characterInfo_->removeFromParentAndCleanup(true);
  characterInfo_ = nullptr;
}

void FightCharacter::updateInfo() {
  if (!characterInfo_) return;
  const bool pad = fightCharacterOnPad();
  const CGSize win = fightCharacterWinSize();
  const CGSize box = characterInfo_->contentSize();
  CGPoint at = position();
  // Anchor (0.5, 1): kept inside the window.
  at.y = std::max(at.y, box.height);
  // With a box 150 wide in a window of 1024, x stays between 75 and 949. The top edge is at y, so
  // y is at least the box height.
  at.x = std::min(std::max(at.x, box.width / 2), win.width - box.width / 2);
  characterInfo_->setPosition(at);
  const std::string texts[] = {fmt::format("{}/{}", currentHP_, totalHP_),
                               fmt::format("{}/{}", currentPower_, totalPower_)};
  // This runs at each timer tick, and each text costs nine draws into a render target, so
  // unchanged numbers are not drawn again.
  if (infoTexts_.size() == 2 && infoTexts_[0] == texts[0] && infoTexts_[1] == texts[1]) return;
  infoTexts_.assign(std::begin(texts), std::end(texts));
  const int tags[] = {kInfoHpTag, kInfoPowerTag};
  const _vxColor3B colours[] = {{0, 255, 0}, {0, 200, 200}};
  const float ys[] = {pad ? 43.0f : 21.5f, pad ? 19.0f : 9.5f};
  for (int i = 0; i < 2; ++i) {
    characterInfo_->removeChildByTag(tags[i], true);
    Ref<VxSprite> text = fightInfoText(texts[i], colours[i]);
    if (!text) continue;
    // Half the width plus 55 puts the left edge at 55 whatever the length of the text, just right
    // of the 50-point icon. On a phone both the place and the text are halved.
    const float x = text->contentSize().width / 2 + 55;
    text->setPosition(CGPoint{pad ? x : x / 2, ys[i]});
    if (!pad) text->setScale(0.5f);
    characterInfo_->addChild(text, 2, tags[i]);
  }
}

// ---- Action queue

void FightCharacter::action(const std::string& actionText) {
  if (isDie_) return;
  if (isAction_) {
    // There is one waiting place: a text that arrives while another waits replaces it.
    actionData_ = actionText;
    return;
  }
  actionStart(actionText);
}

void FightCharacter::actionStart(const std::string& actionText) {
  if (isDie_) return;
  // Stays set until actionOver. A new case below must lead to actionOver as well as handBack:
  // without the first, all later entries stay waiting.
  isAction_ = true;
  const FightEntry f = FightRecord::readEntry(actionText);
  switch (f.code()) {
    case 1:
      cutHP(f.intAt(2), f.intAt(3), f.boolAt(4), f.boolAt(5), f.boolAt(6));
      break;
    case 2:
      showPower(f.intAt(2));
      break;
    case 3:
      showDie();
      break;
    case 4:
      showReadySkill();
      break;
    case 5:
      showRemoveReadySkill();
      break;
    case 11:
      moveTo(f.text(2));
      break;
    case 12:
      goBack();
      break;
    case 21:
      showAttack();
      break;
    case 22:
      showSkill();
      break;
    case 31:
      addStatus(f.intAt(2), f.intAt(3), f.text(4));
      break;
    case 32:
      updateStatus(f.intAt(2), f.intAt(3));
      break;
    case 33:
      removeStatus(f.intAt(2), f.intAt(3));
      break;
    case 41:
      showEffect(f.intAt(2), f.intAt(3));
      break;
    case 51:
      showEffectAdd();
      break;
    case 52:
      showEffectBok();
      break;
    case 53:
      showEffectCob();
      break;
    case 54:
      showEffectCot();
      break;
    case 55:
      showEffectCpr();
      break;
    case 56:
      showEffectMis();
      break;
    case 57:
      showEffectPen();
      break;
    default:
      // A code no character plays: nothing to show, and the playback goes on.
      actionOver();
      handBack();
      break;
  }
}

void FightCharacter::actionOver() {
  if (isDie_) return;
  if (actionData_) {
    // The next entry starts from the scheduler and not from inside the one now ending. isAction_
    // stays set meanwhile, so an entry arriving in between waits too.
    scheduleOnce(VX_SEL(FightCharacter::actionNext), 0.001f);
  } else {
    isAction_ = false;
  }
}

void FightCharacter::actionNext(float) {
  if (isDie_ || !actionData_) return;
  std::string next = std::move(*actionData_);
  // Emptied before the start, because an entry that ends at once calls actionOver, which would
  // find the same text and schedule it again.
  actionData_.reset();
  actionStart(next);
}

// ---- HP, power, skill aura

void FightCharacter::cutHP(std::int32_t change, std::int32_t hp, bool isBok, bool isCpr, bool isPen) {
  // hp is the new value itself. change only decides the number shown and the reaction, so a change
  // of 0 just updates the bar.
  currentHP_ = hp;
  updateHP();
  if (change != 0) {
    const bool pad = fightCharacterOnPad();
    addFloatingNode(aboveHead(50, 25), FightAnimation::numberHeight(pad), kNumberZ)->showCut(change, 0);
    if (change < 0) {
      if (animation_) {
        isHurting_ = true;
        const auto over = VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::cutHpOver));
        if (isBok) {
          // false, because this function frees the combatant itself below. The tip's end would do
          // it a second time, perhaps in the middle of the next entry.
          showActionEffect(52, false);
          animation_->showAnimationBokByName(aniName_, nullptr, over);
        } else {
          animation_->showAnimationHurtByName(aniName_, nullptr, over);
        }
      }
      // When both flags are set, isCpr decides the picture.
      const char* hit = isCpr ? "images/fight/eff/cpr/%d.png"
                              : (isPen ? "images/fight/eff/wreck/%d.png" : "images/fight/eff/hit/%d.png");
      addEffectNode(CGPoint{0.5f, 0}, pad ? CGPoint{0, -50} : CGPoint{0, -25}, kNumberZ)->showEffect(hit);
    }
  }
  // The entry counts as over while the hurt play is still running. The combatant is freed before
  // the hand-back, so if the playback answers with an entry for it at once, that entry starts
  // instead of waiting.
  actionOver();
  handBack();
}

void FightCharacter::cutHpOver() {
  isHurting_ = false;
  afterOneOff();
}

// Common end of the one-off plays. A combatant that was told to die during the play starts its
// death here, unless one has already begun; a living one goes back to standing.
void FightCharacter::afterOneOff() {
  if (isDie_) {
    if (deathPlays_ == 0 && animation_ && animation_->visible()) viewDie();
    return;
  }
  showStand();
}

void FightCharacter::showPower(std::int32_t power) {
  currentPower_ = power;
  // Only takes the aura away. Power reaching its total adds none here; entry 4 does that.
  if (currentPower_ < totalPower_) removeReady();
  actionOver();
  handBack();
}

void FightCharacter::showReadySkill() {
  readySkill();
  actionOver();
  handBack();
}

void FightCharacter::showRemoveReadySkill() {
  removeReady();
  actionOver();
  handBack();
}

void FightCharacter::readySkill() {
  if (id_skl_ < 1) return;
  // These four targets show no aura while the player is on a chapter, even at full power.
  if ((type_ == 2 || type_ == 3) && targetId_ >= 40 && targetId_ <= 43 &&
      GameConfigure::shared().isPlayerOnChapter()) {
    return;
  }
  const bool pad = fightCharacterOnPad();
  // Each half is looked for by its tag, so repeated calls do not pile up loops and a missing half
  // is filled in.
  if (!getChildByTag(kReadyUpTag)) {
    Ref<FightAnimation> up = FightAnimation::node();
    up->setAnchorPoint(CGPoint{0.5f, 0});
    up->setPosition(pad ? CGPoint{0, -50} : CGPoint{0, -25});
    addChild(up, kReadyUpZ, kReadyUpTag);
    up->showEffectForever("images/fight/eff/skill_u/%d.png");
  }
  if (!getChildByTag(kReadyDownTag)) {
    Ref<FightAnimation> down = FightAnimation::node();
    down->setAnchorPoint(CGPoint{0.5f, 0.5f});
    down->setPosition(CGPointZero);
    addChild(down, kReadyDownZ, kReadyDownTag);
    down->showEffectForever("images/fight/eff/skill_d/%d.png");
  }
}

void FightCharacter::removeReady() {
  removeChildByTag(kReadyUpTag, true);
  removeChildByTag(kReadyDownTag, true);
}

// ---- Walks

void FightCharacter::moveTo(const std::string& targetPosition) {
  hideName();
  hideHP();
  const bool pad = fightCharacterOnPad();
  CGPoint to{};
  if (FightPlayer* layer = player()) {
    if (FightCharacter* target = layer->getTargetCharacter(targetPosition)) to = target->position();
  }
  // The walk stops beside the target and not on it: the current user's side on a pad stops 100 to
  // the right of it and 50 below, the other side mirrored.
  const CGPoint shift = isCurrentUser() ? (pad ? CGPoint{100, -50} : CGPoint{50, -25})
                                        : (pad ? CGPoint{-100, 50} : CGPoint{-50, 25});
  to = CGPoint{to.x + shift.x, to.y + shift.y};
  if (!actionMove_) onEnterWalker();
  // Distances on a phone are about half of those on a pad, so half the speed keeps the walk about
  // as long.
  actionMove_->setSpeed(FightPlayer::checkSpeed(kMoveSpeed) / (pad ? 1.0f : 2.0f));
  // The walker is shared by the approach, the way back and the dodge, so each sets its own
  // callback before it starts.
  actionMove_->setCall(VX_SEL(FightCharacter::moveEnd));
  actionMove_->moveTo({ActionMove::Item(platform::stringFromPoint(to))});
}

void FightCharacter::moveEnd() {
  actionOver();
  handBack();
}

// Waits a quarter of a second at factor 1 before turning back. The combatant stays busy through
// the wait, since nothing calls actionOver until backEnd.
void FightCharacter::goBack() { scheduleOnce(VX_SEL(FightCharacter::goBackStart), FightPlayer::checkTime(0.25f)); }

void FightCharacter::goBackStart(float) {
  const bool pad = fightCharacterOnPad();
  if (!actionMove_) onEnterWalker();
  actionMove_->setSpeed(FightPlayer::checkSpeed(kMoveSpeed) / (pad ? 1.0f : 2.0f));
  actionMove_->setCall(VX_SEL(FightCharacter::backEnd));
  actionMove_->moveTo({ActionMove::Item(platform::stringFromPoint(getStandPosition()))});
}

void FightCharacter::backEnd() {
  if (!isDie_) {
    showName();
    showHP();
    // Status loops hidden by showAttack come back here, because attackOver leaves them hidden for
    // the way home.
    showEff();
  }
  // For a combatant that died on the way this does nothing, but the hand-back below still happens.
  actionOver();
  handBack();
}

// ---- Attack and skill

void FightCharacter::showAttack() {
  hideName();
  hideHP();
  hideEff();
  // Without a figure no action will ever fire, so both signals are given at once.
  if (!animation_) {
    handBack();
    actionOver();
    return;
  }
  animation_->showAnimationFightByName(aniName_, VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::attackTarget)),
                                       VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::attackOver)));
}

// Runs at the middle frame, so the target's reaction can play while the attacker finishes its
// swing. The attacker itself is freed only in attackOver.
void FightCharacter::attackTarget() { handBack(); }

void FightCharacter::attackOver() {
  if (!isDie_) {
    showName();
    showHP();
  }
  // Standing or the delayed death is settled first, so that an entry which was waiting starts from
  // a settled figure.
  afterOneOff();
  actionOver();
}

void FightCharacter::showSkill() {
  hideName();
  hideHP();
  removeReady();
  const std::string file = fmt::format("images/fight/sname/skilltxt{}.png", show_skl_id_);
  Ref<VxSprite> title;
  // The name picture is optional. Without one the skill starts at once, with no pause in its
  // place.
  if (show_skl_id_ >= 1 && VxFileUtils::sharedFileUtils()->fullPathForFilename(file).has_value()) {
    title = VxSprite::spriteWithFile(file);
  }
  if (!title) {
    skillStart();
    return;
  }
  const bool pad = fightCharacterOnPad();
  const float rise = pad ? 30.0f : 15.0f;
  CGPoint at = aboveHead(10, 5);
  // A caster high on the screen (a boss at the back of its side, its bar far
  // over its figure) has its skill's name start lower, so that the name ends
  // its rise whole under the screen's top.
  const float top = convertToWorldSpace(CGPoint{0, at.y + rise + title->contentSize().height * title->scaleY()}).y;
  const float over = top - fightCharacterWinSize().height;
  if (over > 0) at.y -= over;
  title->setAnchorPoint(CGPoint{0.5f, 0});
  title->setPosition(at);
  addChild(title, kSkillNameZ, kSkillNameTag);
  title->runAction(VxSequence::actions(
      VxMoveBy::actionWithDuration(FightPlayer::checkTime(0.8f), CGPoint{0, rise}),
      VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::skillStart))));
}

void FightCharacter::skillStart() {
  // Status loops stay visible while the skill's name rises and disappear only when the figure
  // begins to move.
  hideEff();
  removeChildByTag(kSkillNameTag, true);
  if (!animation_) {
    handBack();
    actionOver();
    return;
  }
  animation_->showAnimationSkillByName(aniName_, VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::skillTarget)),
                                       VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::skillOver)));
}

void FightCharacter::skillTarget() {
  // The shake falls on the middle frame, together with the hand-back that brings the targets'
  // reactions.
  if (isShake_) {
    if (FightPlayer* layer = player()) layer->shake();
  }
  handBack();
}

void FightCharacter::skillOver() {
  if (!isDie_) {
    showName();
    showHP();
    // Unlike attackOver, this shows the status loops again without waiting for a walk back.
    showEff();
  }
  afterOneOff();
  actionOver();
}

// ---- Statuses and effects

void FightCharacter::addStatus(std::int32_t statusId, std::int32_t index, const std::string& effect) {
  const std::string name = fightCharacterPlainName(effect);
  platform::Dict entry;
  entry["statusId"] = statusId;
  entry["index"] = index;
  entry["effect"] = name;
  // Stored by index and not by status id, so a new status at the same index replaces the old one.
  allStatus_[fmt::format("index-{}", index)] = std::move(entry);
  // The combatant is freed when the tip has finished, or at once when there is no effect name. The
  // playback itself does not wait for the tip.
  showStatusTips(name);
  showStatusEffect(name, index);
  handBack();
}

void FightCharacter::updateStatus(std::int32_t, std::int32_t index) {
  const platform::Value& entry = platform::get(allStatus_, fmt::format("index-{}", index));
  // Shows the tip of the effect stored for this index again and leaves its loop running untouched.
  showStatusTips(fightCharacterPlainName(platform::stringValue(platform::get(entry, "effect"))));
  handBack();
}

void FightCharacter::removeStatus(std::int32_t, std::int32_t index) {
  const int tag = kStatusLoopTag + index;
  removeChildByTag(tag, true);
  // The tag is dropped from the list as well, so that showEff and hideEff no longer look for this
  // loop.
  effStatus_.erase(std::remove(effStatus_.begin(), effStatus_.end(), tag), effStatus_.end());
  allStatus_.erase(fmt::format("index-{}", index));
  actionOver();
  handBack();
}

void FightCharacter::showStatusTips(const std::string& effect) {
  if (effect.empty()) {
    actionOver();
    return;
  }
  // The tip's end action frees the combatant, and it runs even when this picture is missing.
  const std::string image = "images/fight/eff/" + effect + ".png";
  addFloatingNode(aboveHead(20, 10), FightAnimation::tipHeight(image, fightCharacterOnPad()), kStatusZ)
      ->showActionEffect(image, overAction());
}

void FightCharacter::showStatusEffect(const std::string& effect, std::int32_t index) {
  if (effect.empty()) return;
  const int tag = kStatusLoopTag + index;
  // A status index shows one loop: a new status of that index replaces it.
  removeChildByTag(tag, true);
  effStatus_.erase(std::remove(effStatus_.begin(), effStatus_.end(), tag), effStatus_.end());
  const bool pad = fightCharacterOnPad();
  Ref<FightAnimation> loop = FightAnimation::node();
  loop->setAnchorPoint(CGPoint{0.5f, 0});
  loop->setPosition(pad ? CGPoint{0, -50} : CGPoint{0, -25});
  addChild(loop, kStatusZ, tag);
  loop->showEffectForever("images/fight/eff/status/" + effect + "/%d.png");
  effStatus_.push_back(tag);
}

void FightCharacter::showEff() {
  // The list holds tags and not pointers, so a loop that is already gone is skipped.
  for (int tag : effStatus_) {
    if (VxNode* loop = getChildByTag(tag)) loop->setVisible(true);
  }
}

void FightCharacter::hideEff() {
  for (int tag : effStatus_) {
    if (VxNode* loop = getChildByTag(tag)) loop->setVisible(false);
  }
}

void FightCharacter::showEffect(std::int32_t effectId, std::int32_t offset) {
  const bool pad = fightCharacterOnPad();
  CGPoint at = pad ? CGPoint{0, -50} : CGPoint{0, -25};
  // An offset of 0 means the usual place, 50 or 25 points down. Any other value replaces it: 30
  // gives 30 points down on a pad and 15 on a phone.
  if (offset != 0) at = CGPoint{0, static_cast<float>(-(pad ? offset : offset / 2))};
  // "{}" takes the effect id here, while "%d" is left in the path for the frame number. The
  // combatant is freed at the effect's middle frame and the playback goes on at once.
  addEffectNode(CGPoint{0.5f, 0}, at, kEffectZ)
      ->showEffect(fmt::format("images/fight/eff/effects/{}/u/%d.png", effectId), overAction());
  handBack();
}

void FightCharacter::showActionEffect(std::int32_t code, bool isCheckAction) {
  static constexpr const char* kTips[] = {"ADD", "BOK", "COB", "COT", "CPR", "MIS", "PEN"};
  // The code less 51 picks the tip, so 53 shows "COB". A code outside the range shows nothing and
  // frees nobody.
  if (code < 51 || code > 57) return;
  const std::string image = fmt::format("images/fight/eff/{}.png", kTips[code - 51]);
  // The height is worked out beforehand so that the tip can be placed clear of the numbers and
  // tips still on show.
  addFloatingNode(aboveHead(20, 10), FightAnimation::tipHeight(image, fightCharacterOnPad()), kStatusZ)
      ->showActionEffect(image, isCheckAction ? overAction() : nullptr);
}

void FightCharacter::showEffectAdd() {
  showActionEffect(51, true);
  handBack();
}

void FightCharacter::showEffectBok() {
  // Two things run side by side: the end of the tip frees the combatant, and the end of the block
  // play hands back through endShow.
  showActionEffect(52, true);
  if (!animation_) {
    handBack();
    return;
  }
  animation_->showAnimationBokByName(aniName_, nullptr,
                                     VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::endShow)));
}

void FightCharacter::endShow() {
  afterOneOff();
  handBack();
}

void FightCharacter::showEffectCob() {
  showActionEffect(53, true);
  handBack();
}

void FightCharacter::showEffectCot() {
  showActionEffect(54, true);
  handBack();
}

void FightCharacter::showEffectCpr() {
  if (FightPlayer* layer = player()) layer->shake();
  showActionEffect(55, true);
  handBack();
}

void FightCharacter::showEffectMis() {
  showActionEffect(56, true);
  const bool pad = fightCharacterOnPad();
  const CGPoint shift = isCurrentUser() ? (pad ? CGPoint{50, -20} : CGPoint{25, -10})
                                        : (pad ? CGPoint{-50, 20} : CGPoint{-25, 10});
  // Remembered before the first step, so that the dodge ends exactly where it began.
  const CGPoint here = position();
  if (!actionMove_) onEnterWalker();
  // The dodge goes at half the walking speed: out by the shift, then back. misEnd hands back after
  // both stretches, while the tip's end frees the combatant.
  actionMove_->setSpeed(FightPlayer::checkSpeed(kMoveSpeed) / (pad ? 1.0f : 2.0f) / 2);
  actionMove_->setCall(VX_SEL(FightCharacter::misEnd));
  actionMove_->moveTo({ActionMove::Item(platform::stringFromPoint(CGPoint{here.x + shift.x, here.y + shift.y})),
                       ActionMove::Item(platform::stringFromPoint(here))});
}

void FightCharacter::misEnd() { handBack(); }

void FightCharacter::showEffectPen() {
  showActionEffect(57, true);
  handBack();
}

// ---- Death

void FightCharacter::showDie() {
  hideInfo();
  // From here on action, actionStart and actionOver return early, so a text still waiting is never
  // played.
  isDie_ = true;
  // The death waits for a running one-off animation to end.
  if (animation_ && animation_->isShowStand()) viewDie();
  handBack();
}

void FightCharacter::viewDie() {
  // Guards against a second death play, which would add the effects again.
  if (deathPlays_ > 0) return;
  ++deathPlays_;
  const bool pad = fightCharacterOnPad();
  const float fade = FightPlayer::checkTime(1.0f);
  // The name, bar and aura go at once, so only the figure and its shadow are left to fade.
  removeReady();
  removeName();
  removeHP();
  if (animation_) {
    animation_->stopAllActions();
    animation_->runAction(VxSequence::actions(VxFadeTo::actionWithDuration(fade, 0),
                                              VxCallFunc::actionWithTarget(this, VX_SEL(FightCharacter::viewDieOver))));
  }
  if (shadow_) shadow_->runAction(VxFadeTo::actionWithDuration(fade, 0));
  if (VxNode* layer = parent()) {
    Ref<FightAnimation> lower = FightAnimation::node();
    lower->setAnchorPoint(CGPoint{0.5f, 0.5f});
    lower->setPosition(position());
    lower->setScale(tScale_);
    // The lower effect is a sibling at z 1, above the shadows and beneath the figures. It is not
    // among the children that viewDieOver clears, so that does not cut it short.
    layer->addChild(lower, 1);
    lower->showEffect("images/fight/eff/die_d/%d.png");
  }
  FightAnimation* upper = addEffectNode(CGPoint{0.5f, 0}, pad ? CGPoint{0, -50} : CGPoint{0, -25}, kDieUpZ);
  upper->setScale(tScale_);
  upper->showEffect("images/fight/eff/die_u/%d.png");
}

void FightCharacter::viewDieOver() {
  // This is called from the figure's own action sequence, and the cleanup below removes that
  // figure. The reference keeps the combatant alive to the end of the function.
  Ref<FightCharacter> self(this);
  if (shadow_) shadow_->removeFromParentAndCleanup(true);
  shadow_ = nullptr;
  if (animation_) animation_->setVisible(false);
  removeAllChildrenWithCleanup(true);
  // Later calls such as showStand and updateSpeed test this pointer and do nothing.
  animation_ = nullptr;
  effStatus_.clear();
}

// ---- Standing, speed, life cycle

void FightCharacter::showStand() {
  // A combatant marked as dead must not go back to its standing loop, which would undo the state
  // showDie relies on.
  if (isDie_ || !animation_) return;
  animation_->showAnimationStandByName(aniName_);
}

void FightCharacter::updateSpeed() {
  if (isDie_ || !animation_) return;
  animation_->updateSpeed();
}

void FightCharacter::setPosition(const CGPoint& position) {
  VxSprite::setPosition(position);
  // The shadow is not a child, so each move, walking steps included, has to carry it along.
  if (shadow_) shadow_->setPosition(position);
}

void FightCharacter::onEnterWalker() {
  // A new walker replaces the old one. moveTo, goBackStart and showEffectMis come here when onExit
  // has dropped it.
  actionMove_ = ActionMove::create();
  actionMove_->setViewer(this);
  actionMove_->setIsNotChangeFlipX(true);
  actionMove_->setSpeed(FightPlayer::checkSpeed(kMoveSpeed) / (fightCharacterOnPad() ? 1.0f : 2.0f));
}

void FightCharacter::draw() {
  // The combatant is mainly a holder for its children. Without a texture of its own it has nothing
  // to draw.
  if (texture()) VxSprite::draw();
}

void FightCharacter::onEnter() {
  VxSprite::onEnter();
  // The flag keeps one registration for each stay on the stage and lets onExit undo only what was
  // done here.
  if (VxTouchDispatcher* touches = fightCharacterTouches(); touches && !touchRegistered_) {
    touches->addTargetedDelegate(this, 0, false);
    touchRegistered_ = true;
  }
  if (!actionMove_) onEnterWalker();
  setAnchorPoint(CGPoint{0.5f, 0});
  schedule(VX_SEL(FightCharacter::checkTimer), 1.0f / 60);
  // Run once straight away, so that the depth is already right before the first timer tick.
  checkTimer(0);
}

void FightCharacter::onExit() {
  if (touchRegistered_) {
    if (VxTouchDispatcher* touches = fightCharacterTouches()) touches->removeDelegate(this);
    touchRegistered_ = false;
  }
  unschedule(VX_SEL(FightCharacter::checkTimer));
  hideInfo();
  // The shadow belongs to the parent and would stay on the battlefield without its combatant.
  if (shadow_) shadow_->removeFromParentAndCleanup(true);
  shadow_ = nullptr;
  if (actionMove_) actionMove_->stop();
  actionMove_ = nullptr;
  VxSprite::onExit();
}

void FightCharacter::checkTimer(float dt) {
  if (VxNode* layer = parent()) {
    // Who stands lower on the screen is drawn in front: y 200 gives z 4800 and y 300 gives 4700.
    // The order is changed only when the number differs, which spares the parent needless sorting.
    const int z = static_cast<int>(5000 - position().y);
    if (z != zOrder()) layer->reorderChild(Ref<VxNode>(this), z);
  }
  if (actionMove_) actionMove_->update(dt);
  // After the walker's step, so that the info box follows the position reached in this tick.
  updateInfo();
}

// ---- Touch

bool FightCharacter::vxTouchBegan(VxTouch* touch, VxEvent*) {
  if (isDie_ || !visible()) return false;
  // Measured from the anchor at the bottom centre. A figure 100 by 170 is hit for x from -50 to 50
  // and y from 0 to 170.
  const CGPoint at = convertTouchToNodeSpaceAR(touch);
  return at.x >= -animationSize_.width / 2 && at.x <= animationSize_.width / 2 && at.y >= 0 &&
         at.y <= animationSize_.height;
}

void FightCharacter::vxTouchEnded(VxTouch* touch, VxEvent*) {
  const CGPoint at = convertTouchToNodeSpaceAR(touch);
  const bool inside = at.x >= -animationSize_.width / 2 && at.x <= animationSize_.width / 2 && at.y >= 0 &&
                      at.y <= animationSize_.height;
  // Sliding off the figure before letting go cancels the tap.
  if (!inside) return;
  if (FightPlayer* layer = FightPlayer::shared()) layer->showInfo(this);
}
