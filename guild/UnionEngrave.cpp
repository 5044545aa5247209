/*
 * Draws three rows of engraving offers and carries one purchase at a time from tap to reply.
 * Entering the scene builds the picture and its frame, then asks for the guild's level; the rows
 * are made when that reply arrives, with their kinds and prices read from the local tables. A tap
 * raises engraving_, disarms the buttons and sends the tablet's id, and the reply lowers the flag
 * again. Tags link the steps: rows and buttons are found by them, and the id to send is read back
 * from the tapped button's tag.
 */
#include "guild/UnionEngrave.h"

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelFX.h"
#include "guild/UnionManager.h"
#include "guild/unionGains.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/GameMoney.h"
#include "ui/MessageBox.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor4B kEngraveBoxBorder{0x4A, 0x33, 0x15, 255};
constexpr const char* kEngraveLabelFont = "STHeitiTC-Medium";

// Gives the reward line and the cost's title one look, so a change of font or size here reaches
// both.
Ref<VxLabelFX> engraveLabel(const std::string& text) {
  return VxLabelFX::labelWithString(text, kEngraveLabelFont, 18, CGSize{-1.5f, -1.5f}, 2);
}

// Shrinks a part of a row whose box would reach past the gold line the row's
// picture draws inside its right edge (8 of its 224 texels across, three
// texels of air more: the letters' outline reaches a little past their box),
// so that a long reward or price stays on its row clear of the line.
void fitEngraveRow(VxNode& part, float rowWidth) {
  // The margin follows the row's width: a row 224 wide gives 224 - 11 = 213. The width must be the
  // unscaled one, because the part's position is in the row's own coordinates.
  const float edge = rowWidth - rowWidth * (8 + 3) / 224;
  const float width = part.contentSize().width * part.scale();
  const float right = part.position().x + width * (1 - part.anchorPoint().x);
  // The space from the part's left side to the edge. At x 90 with anchor 0 and width 150 the right
  // side is 240, the room 123, and the scale is multiplied by 123 / 150 = 0.82.
  const float room = edge - (part.position().x - width * part.anchorPoint().x);
  // The checks on width and room keep the division away from zero and the scale above zero.
  // Shrinking turns about the anchor, so the left side stays put for the callers here, which
  // anchor at x 0.
  if (right > edge && width > 0 && room > 0) part.setScale(part.scale() * room / width);
}

// Without a database or a settings record the result is an empty text, so callers need no null
// check.
std::string engraveQcolors() {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return settings ? platform::stringValue(platform::get(*settings, "qcolors")) : std::string();
}

}  // namespace

// Requests carry this object as their target, so they are dropped here too, even when onExit did
// not run.
UnionEngrave::~UnionEngrave() { GameConnection::freeRequest(this); }

// Kind 4 gives 3 % 3 + 1 = 1. A kind of 0 would give 0, outside the three qualities, so the row
// builder checks the kind first.
int UnionEngrave::kindQuality(int kind) { return (kind - 1) % 3 + 1; }

void UnionEngrave::onEnter() {
  WindowComponent::onEnter();
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();

  // On a phone the picture goes into the box; when the box can't be made it goes into the window
  // itself, at the pad's place.
  VxNode* pictureParent = this;
  Ref<gameui::MessageBox> box;
  if (!pad) {
    box = gameui::MessageBox::create(CGPoint{0, 0}, kEngraveBoxBorder);
    if (box) {
      box->setContentSize(CGSize{325.5f, 274.5f});
      box->setPosition(CGPoint{193.5f, 16});
      addChild(box);
      pictureParent = box.get();
    }
  }
  if (Ref<VxSprite> picture = VxSprite::spriteWithFile(kPictureImage)) {
    picture->setAnchorPoint(CGPoint{0, 1});
    if (pad || !box) {
      picture->setPosition(CGPoint{size.width / 2 - 170, size.height / 2 + 220});
    } else {
      picture->setScale(1.107f);
      picture->setPosition(CGPoint{2.25f, box->contentSize().height - 1.75f});
    }
    pictureParent->addChild(picture);
    const CGSize frameSize = pad ? CGSize{230, 492} : CGSize{142, 274};
    const int cap = pad ? 8 : 4;
    if (Ref<VxSprite> frame = StretchingImg::stretchingImg(kFrameImage, static_cast<int>(frameSize.width),
                                                           static_cast<int>(frameSize.height), cap, cap)) {
      const CGPoint at = picture->position();
      // On a pad the frame follows the picture's top left corner: half its own width and 7 more to
      // the left, half its height down. Moving the picture moves the frame with it; the phone's
      // place is independent of the picture.
      frame->setPosition(pad ? CGPoint{at.x - frameSize.width / 2 - 7, at.y - frameSize.height / 2}
                             : CGPoint{frameSize.width / 2 + 48, size.height / 2 - 7});
      addChild(frame);
    }
  }
  resetEngraveItem();
}

void UnionEngrave::onExit() {
  GameConnection::freeRequest(this);
  // The dropped "allyGrave" can no longer lower this flag, and a raised one would leave the rows
  // disarmed after the next entry.
  engraving_ = false;
  WindowComponent::onExit();
  UnionManager::endCurrentAction();
}

void UnionEngrave::resetEngraveItem() {
  GameConnection::request("allyOwn", "", this, VX_SEL(UnionEngrave::didEngraveBaseInfo));
}

void UnionEngrave::didEngraveBaseInfo(const platform::Value& reply, const platform::Value&) {
  // A failed reply leaves the rows as they were, which on the first entry means none.
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const std::int32_t level =
      platform::intValue(platform::get(platform::get(platform::get(reply, "d"), "ally"), "level"));
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  for (int k = 0; k < kTablets; ++k) {
    // The old row goes before the new one is made, so a repeated reply doesn't stack rows, and a
    // tablet that yields no row now doesn't keep its old one.
    removeChildByTag(kRowTagBase + k, true);
    Ref<VxSprite> row = getEngraveItemWithID(k + 1, level);
    if (!row) continue;
    row->setAnchorPoint(CGPoint{0, 1});
    row->setPosition(pad ? CGPoint{size.width / 2 - 400, size.height / 2 + 220 - 170.0f * k}
                         : CGPoint{54, size.height / 2 + 125 - 89.0f * k});
    addChild(row, 1, kRowTagBase + k);
  }
  // New buttons are made with this window as their target, so a level reply that lands during an
  // engraving has to disarm them.
  armButtons(!engraving_);
}

// Returns a row without a parent; the caller anchors, places and tags it. The parts are placed in
// the row picture's unscaled coordinates, so the phone's 1.2 scale applies to them all together.
Ref<VxSprite> UnionEngrave::getEngraveItemWithID(int id, std::int32_t level) {
  Ref<GameDB> db = GameDB::shared();
  const platform::Value row = db ? db->getAllyGrave(id) : platform::Value();
  if (!row.is_object()) return nullptr;
  const int kind = platform::intValue(platform::get(row, "t"));
  // Both checks come before first use: the kind picks the quality and the title's text, the level
  // picks the reward's key, such as "lv4arm" for level 4.
  if (kind < 1 || kind > 6 || level < 1 || level > kMaxGuildLevel) return nullptr;
  Ref<VxSprite> item = VxSprite::spriteWithFile(kRowImage);
  if (!item) return nullptr;
  const bool pad = gameui::onPad();
  // One scale both ways on a phone: a row squeezed in height would draw its
  // texts below their readable size on the smaller phone.
  if (!pad) item->setScale(1.2f);
  const int quality = kindQuality(kind);

  if (Ref<VxSprite> frame =
          VxSprite::spriteWithFile(fmt::format(fmt::runtime(kQualityFrameFormat), quality))) {
    if (Ref<VxSprite> mark =
            VxSprite::spriteWithFile(fmt::format(fmt::runtime(kQualityMarkFormat), quality))) {
      const CGSize f = frame->contentSize();
      mark->setPosition(CGPoint{f.width / 2, f.height / 2});
      // The mark is a child of the frame, so the frame's scale and place below carry it along.
      frame->addChild(mark);
    }
    frame->setScale(0.9f);
    frame->setPosition(pad ? CGPoint{55, 95} : CGPoint{23, 47.5f});
    item->addChild(frame);
  }

  if (Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(kEngraveImage, kEngravePressedImage)) {
    // The tag carries the tablet's id to doStartEngrave: tablet 2 gets 1002.
    button->setTag(kButtonTagBase + id);
    button->setTarget(this);
    button->setCall(VX_SEL(UnionEngrave::doStartEngrave));
    // On a phone the button stands just inside the row's foot at the row's
    // own scale: scaled up once more it reached over the price's icon.
    button->setPosition(pad ? CGPoint{110, 25} : CGPoint{55, 13});
    item->addChild(button);
  }

  const std::string colour = gameui::markupQualityColorHex(engraveQcolors(), quality).value_or("ffffff");
  const std::string name = gameui::localizedText(fmt::format("union_engrave_type{}", kind));
  if (Ref<gameui::StringSprite> title = gameui::StringSprite::create(
          gameui::markupEscape(name), std::string("Verdana-Bold"), colour, CGSize{100, 30}, 22, 26, true)) {
    title->setAnchorPoint(CGPoint{0.5f, 0.5f});
    title->setPosition(pad ? CGPoint{150, 120} : CGPoint{68.5f, 60});
    item->addChild(title);
  }

  // The reward is the row's text for the level ("修为+30"), or its number;
  // it starts just right of the kind's mark, where the cost's title does.
  const std::string reward = platform::stringValue(platform::get(row, fmt::format("lv{}arm", level)));
  if (Ref<VxLabelFX> line = engraveLabel(gameui::localizedFormat("union_engrave_traini", {reward}))) {
    line->setAnchorPoint(CGPoint{0, 0.5f});
    line->setPosition(pad ? CGPoint{90, 90} : CGPoint{36, 45});
    // Has to follow the anchor and position calls, because the fit is worked out from both.
    fitEngraveRow(*line, item->contentSize().width);
    item->addChild(line);
  }
  if (Ref<VxLabelFX> title = engraveLabel(gameui::localizedText("union_engrave_expend"))) {
    if (pad) {
      title->setPosition(CGPoint{120, 65});
    } else {
      title->setAnchorPoint(CGPoint{0, 0.5f});
      title->setPosition(CGPoint{36, 32.5f});
    }
    item->addChild(title);
  }

  // The first of coin3, coin2, coin1 of at least 1; coin1 when none is.
  int currency = 1;
  for (const int c : {3, 2, 1}) {
    if (platform::intValue(platform::get(row, fmt::format("coin{}", c))) >= 1) {
      currency = c;
      break;
    }
  }
  // With coin1 at 500 and coin3 at 20 the row shows 20 of type 3 and leaves coin1 out.
  const int price = platform::intValue(platform::get(row, fmt::format("coin{}", currency)));
  if (Ref<gameui::GameMoney> money = gameui::GameMoney::gameMoneyWithType(currency, price)) {
    money->setAnchorPoint(CGPoint{0, 0.5f});
    // On a phone it keeps its gap to the cost's title, which starts by the mark.
    money->setPosition(pad ? CGPoint{145, 65} : CGPoint{64.5f, 32});
    fitEngraveRow(*money, item->contentSize().width);
    item->addChild(money);
  }
  return item;
}

// Row k and its button share a number (k = 0: both 1001), which works because the row is looked up
// in the window and the button in the row. Null when the row was not built.
VxSimpleButton* UnionEngrave::engraveButton(int k) const {
  VxNode* row = getChildByTag(kRowTagBase + k);
  return row ? dynamic_cast<VxSimpleButton*>(row->getChildByTag(kButtonTagBase + k + 1)) : nullptr;
}

// Disarming takes the target away and leaves the button's picture alone. Rows that were not built
// are skipped.
void UnionEngrave::armButtons(bool armed) {
  for (int k = 0; k < kTablets; ++k) {
    if (VxSimpleButton* button = engraveButton(k)) button->setTarget(armed ? this : nullptr);
  }
}

void UnionEngrave::doStartEngrave(platform::Object* sender) {
  auto* button = dynamic_cast<VxSimpleButton*>(sender);
  // The flag stops a second request even if a button still delivers a tap.
  if (!button || engraving_) return;
  engraving_ = true;
  armButtons(false);
  // Tag 1002 sends "type::2".
  GameConnection::request("allyGrave", fmt::format("type::{}", button->tag() - kButtonTagBase), this,
                          VX_SEL(UnionEngrave::didAllyGrave));
}

void UnionEngrave::didAllyGrave(const platform::Value& reply, const platform::Value&) {
  // Lowered before the branches, so a refusal allows another try at once.
  engraving_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    armButtons(true);
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& delta = platform::get(reply, "d");
  if (delta.is_object()) {
    guild::showGains(delta,
                     {{"coin1", "union_engrave_coin1"},
                      {"coin2", "union_engrave_coin2"},
                      {"coin3", "union_engrave_coin3"},
                      {"train", "union_engrave_train"}},
                     "union_engrave_get");
    // The gains and goods are taken before updatePackage merges the delta, while the stored record
    // still has the amounts from before the engraving.
    const std::optional<platform::List> goods = guild::goodsOfDelta(delta);
    GameConfigure::shared().updatePackage(delta);
    if (goods) gameui::AlertManager::shared()->showReceiveItemWithArray(*goods);
  }
  // This closes the engraving window as well, so it comes last and no member is touched after it.
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
}
