// The start screen's server page: the servers in pages and the account's
// character slots on the chosen server.
#include "app/GameStart.h"

#include <algorithm>
#include <cmath>

#include "app/AppHooks.h"
#include "app/GameLoading.h"
#include "app/SNSHelper.h"
#include "app/gameStartSupport.h"
#include "data/BaseGameConfig.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/GameFilter.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxBMFontConfiguration.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "platform/app/Device.h"
#include "platform/app/SystemBrowser.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/text/FontRasterizer.h"
#include "ui/AnimationPlayer.h"
#include "ui/IconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

using platform::Dict;
using platform::List;
using platform::Value;
using namespace gamestart;

namespace {

constexpr std::string_view kSelectServerPlayer = "ConnPost_selectServerPlayer";

}  // namespace

// ---- Player list ----

void GameStart::doSelectServer(platform::Object* sender) {
  // A tap is dropped while a request is out, while the strip is opening and while it is closing.
  // isShowPlayerList_ falls once the strip is fully open, so a tap then does get through and
  // closes or replaces the strip.
  if (isLoadPlayerList_ || isShowPlayerList_ || isHidePlayerList_) return;
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  if (!GameConnection::share().checkServerCanEnter(button->tag())) return;
  if (!snsLogined()) {
    snsLogin();
    return;
  }
  click();
  hidePlayerList();
  // hidePlayerList has just run, so a second tap on the chosen server only closes its strip. The
  // -1 drops the choice, and a third tap then asks for the players again.
  if (button->tag() == selectServerId_) {
    selectServerId_ = -1;
    return;
  }
  // The state is complete before requestPlayers: showLoading needs the tapped button, the request
  // needs the server id, and didLoadPlayers drops a reply that finds isLoadPlayerList_ false.
  selectTarget_ = button;
  isLoadPlayerList_ = true;
  selectServerId_ = button->tag();
  isShowPlayerList_ = false;
  requestPlayers();
}

void GameStart::requestPlayers() {
  showLoading(true);
  // Each request takes the next number and its reply carries that number along. With request 4 out
  // and request 5 sent after it, the reply to 4 finds playersRequest_ at 5 and is dropped, so one
  // server's players cannot show under another.
  const std::uint32_t request = ++playersRequest_;
  const GameConnection::ServerPlayersCall reply(
      "didLoadPlayers", [request](platform::Object* target, const Value& players) {
        auto* self = dynamic_cast<GameStart*>(target);
        if (self && self->playersRequest_ == request) self->didLoadPlayers(players);
      });
  GameConnection::share().getServerPlayers(Value(snsUserInfo()), selectServerId_, this, reply);
}

// Clears the old label before it considers a new one, so calling it twice does not stack labels.
// loadingOn_ remembers which button carries the label, and that button gets its face back even
// when selectTarget_ has changed since.
void GameStart::showLoading(bool loading) {
  // The button that said it was loading shows its name and status again.
  if (loadingOn_) {
    loadingOn_->removeChildByTag(kLoadingTag, true);
    showButtonFace(loadingOn_.get(), true);
    loadingOn_ = nullptr;
  }
  if (!loading || !selectTarget_ || !layer_server_) return;
  // On the tapped button, in place of its name and status: the rows stand
  // too close for a line of text between them.
  auto label = shadowLabel(gameui::localizedText("start_loading_players"), kHeiti, byDevice(22, 15),
                           CGSize{-1.5f, -1.5f}, 2, _vxColor4B{232, 178, 72, 255});
  if (!label) return;
  const CGSize size = selectTarget_->contentSize();
  label->setPosition(CGPoint{size.width / 2, size.height / 2});
  showButtonFace(selectTarget_.get(), false);
  selectTarget_->addChild(label, 10, kLoadingTag);
  loadingOn_ = selectTarget_;
}

// The name and status icon a server button's pictures carry.
void GameStart::showButtonFace(VxNode* button, bool shown) {
  auto* item = dynamic_cast<VxMenuItemSprite*>(button);
  if (!item) return;
  // The children of both state pictures are switched and the pictures themselves left alone, so
  // the button keeps its body while its lettering goes, pressed or not.
  for (VxNode* image : {item->normalImage(), item->selectedImage()}) {
    if (!image || !image->children()) continue;
    for (std::uint32_t i = 0; i < image->children()->count(); ++i) {
      if (auto* part = dynamic_cast<VxNode*>(image->children()->objectAtIndex(i))) part->setVisible(shown);
    }
  }
}

VxNode* GameStart::loadingMark() const {
  return loadingOn_ ? loadingOn_->getChildByTag(kLoadingTag) : nullptr;
}

void GameStart::didLoadPlayers(const Value& players) {
  // A reply for a page that has gone since (cleanAll) is dropped.
  if (!isLoadPlayerList_) return;
  isLoadPlayerList_ = false;
  showLoading(false);
  // A reply that is not an array counts as no players, and showPlayers then offers three slots for
  // a new one.
  serverPlayrs_ = players.is_array() ? players.as_array() : List();
  showPlayers();
}

namespace {

// The row of a server button in its page's menu: its index / 2.
int rowOf(VxNode* button) {
  VxNode* menu = button ? button->parent() : nullptr;
  if (!menu || !menu->children()) return 0;
  VxArray* items = menu->children();
  for (std::uint32_t i = 0; i < items->count(); ++i) {
    // Children 0 and 1 are row 0, children 2 and 3 row 1. A button without a menu, or not found in
    // it, counts as row 0.
    if (items->objectAtIndex(i) == button) return static_cast<int>(i / 2);
  }
  return 0;
}

}  // namespace

void GameStart::showPlayersAfterHide(float /*dt*/) { showPlayers(); }

void GameStart::showPlayers() {
  isShowPlayerList_ = true;
  // A strip is still closing. The flag set above stays up, and didHidePlayerList reads it to call
  // back here later. Opening now would record buttons on their way back at half-way places as
  // their homes.
  if (isHidePlayerList_) return;
  if (!selectTarget_ || !layer_server_) {
    // Left set, the flag would make doSelectServer refuse later taps.
    isShowPlayerList_ = false;
    return;
  }
  const CGSize w = win();
  const bool top = selectTarget_ == server1_ || selectTarget_ == server2_;
  const float beforeMoveY = selectTarget_->position().y;
  float tappedOffset = 0;
  moved_.clear();
  auto move = [&](VxNode* button, float offset) {
    // Noted before the button is sent off, since hidePlayerList returns it to this place.
    const CGPoint home = button->position();
    moved_.push_back(Moved{button, home, offset});
    button->stopAllActions();
    button->runAction(VxMoveTo::actionWithDuration(0.15f, CGPoint{home.x, home.y + offset}));
  };
  if (scrollLayer_) {
    for (const auto& page : scrollLayer_->pages()) {
      VxNode* pageMenu = page->getChildByTag(kBackgroundTag);
      if (!pageMenu || !pageMenu->children()) continue;
      const bool samePage = selectTarget_->parent() == pageMenu;
      // t is the tapped row counted from 1. With row 1 tapped t is 2, and on a pad rows 0 and 1
      // rise by 20 and 50 while rows 2 and 3 sink by 60 and 30, which opens the gap for the strip.
      const int t = rowOf(selectTarget_.get()) + 1;
      VxArray* items = pageMenu->children();
      for (std::uint32_t i = 0; i < items->count(); ++i) {
        auto* button = dynamic_cast<VxNode*>(items->objectAtIndex(i));
        if (!button) continue;
        const int r = static_cast<int>(i / 2);
        float offset = 0;
        // A tap on server1_ or server2_ shifts the buttons of every page that has a menu: on a pad
        // row 0 by -90 and row 3 by 0, elsewhere by -55 and -10.
        if (top) {
          offset = pad() ? static_cast<float>(30 * r - 90) : static_cast<float>(15 * r - 55);
        } else if (samePage) {
          if (r + 1 > t) {
            offset = pad() ? static_cast<float>(30 * r - 120) : static_cast<float>(15 * r - 63);
          } else {
            offset = pad() ? static_cast<float>(30 * (r + 1) - 10) : static_cast<float>(15 * (r + 1) - 8);
          }
        } else {
          continue;
        }
        // The move is animated, so position() does not show its result yet; the strip's place is
        // worked out with this shift added.
        if (button == selectTarget_.get()) tappedOffset = offset;
        move(button, offset);
      }
    }
  }

  VxNode* menu = selectTarget_->parent();
  VxNode* holder = menu ? menu->parent() : nullptr;
  listPlayer_ = sprite("images/start/server/player-list-bg.png");
  if (!listPlayer_) {
    listPlayer_ = VxSprite::node();
    listPlayer_->setContentSize(CGSize{w.width, byDevice(200, 100)});
  }
  listPlayer_->setAnchorPoint(CGPoint{0.5f, 0.5f});
  listPlayer_->setScaleX(1);
  listPlayer_->setScaleY(0);
  if (top) {
    listPlayer_->setPosition(CGPoint{w.width / 2, w.height / 2 + byDevice(60, 25)});
  } else {
    // Where the tapped button will stand after its move, less a fixed drop. The fraction is cut
    // off below, so 155.7 becomes 155 and the strip lies on a whole point.
    const float y = w.height / 2 + beforeMoveY - byDevice(94, 47) + tappedOffset;
    listPlayer_->setPosition(CGPoint{w.width / 2, std::trunc(y)});
  }
  if (holder) holder->addChild(listPlayer_, 100, kPlayerListTag);

  platform::WeakRef<GameStart> weak(this);
  listPlayer_->runAction(
      VxSequence::actions(VxScaleTo::actionWithDuration(0.15f, 1, 1), VxCallBlock::actionWithBlock([weak] {
                            // Opening is over, and doSelectServer takes taps again. The weak
                            // reference lets the screen go away while the action still runs.
                            if (Ref<GameStart> screen = weak.lock()) screen->isShowPlayerList_ = false;
                          })));

  // The slots stand about the strip's own middle (their positions are in the
  // strip's space, which is narrower than a wide screen).
  const CGSize listSize = listPlayer_->contentSize();
  const float middle = listSize.width / 2;
  // Three places with the second in the middle. For a strip 480 wide and a step of 130 they are
  // 110, 240 and 370.
  const float xs[] = {middle - byDevice(260, 130), middle, middle + byDevice(260, 130)};
  for (std::size_t e = 0; e < 3; ++e) {
    Ref<VxSimpleButton> slot;
    // A fourth player and those after it get no slot; places without a player become slots for
    // creating one.
    const bool hasPlayer = e < serverPlayrs_.size();
    if (hasPlayer) {
      const Value& player = serverPlayrs_[e];
      slot = VxSimpleButton::spriteWithFile("images/start/server/p1.png", "images/start/server/p2.png");
      if (!slot) slot = VxSimpleButton::spriteWithSize(pad() ? CGSize{200, 120} : CGSize{100, 60}, nullptr);
      slot->setTag(platform::intValue(platform::get(player, "id")));
      const CGSize size = slot->contentSize();
      if (auto name = shadowLabel(platform::stringValue(platform::get(player, "name")), kHeiti, 22,
                                  CGSize{-1.5f, -1.5f}, 2, _vxColor4B{232, 178, 72, 255})) {
        name->setHorizontalAlignment(0);
        // With the top left corner as anchor, the text begins just inside the slot's right edge
        // and runs on past it.
        name->setAnchorPoint(CGPoint{0, 1});
        name->setPosition(CGPoint{size.width - byDevice(12, 6), size.height - byDevice(10, 5)});
        slot->addChild(name, 2);
      }
      const std::string level = gameui::localizedFormat(
          "start_level", {static_cast<long long>(platform::intValue(platform::get(player, "level")))});
      if (auto label =
              shadowLabel(level, kHeiti, 20, CGSize{-1.5f, -1.5f}, 2, _vxColor4B{222, 207, 168, 255})) {
        label->setHorizontalAlignment(0);
        label->setAnchorPoint(CGPointZero);
        label->setPosition(CGPoint{size.width - byDevice(12, 6), byDevice(10, 5)});
        slot->addChild(label, 2);
      }
      if (auto head =
              gameui::RoleIconViewerContent::create(platform::intValue(platform::get(player, "rid")), 2)) {
        head->setPosition(CGPoint{size.width / 2, size.height / 2});
        slot->addChild(head, 1);
      }
    } else {
      slot = VxSimpleButton::spriteWithFile("images/start/server/p3.png");
      if (!slot) slot = VxSimpleButton::spriteWithSize(pad() ? CGSize{200, 120} : CGSize{100, 60}, nullptr);
      slot->setTouchScale(1.1f);
      // Filled slots carry the player's id as their tag; 0 marks a slot without a player, and
      // selectPlayer turns it into -1.
      slot->setTag(0);
      const CGSize size = slot->contentSize();
      if (auto name = shadowLabel(gameui::localizedText("start_create"), kHeiti, 24, CGSize{-1.5f, -1.5f}, 2,
                                  _vxColor4B{232, 178, 72, 255})) {
        name->setAnchorPoint(CGPoint{0, 1});
        name->setPosition(CGPoint{size.width - byDevice(12, 6), size.height - byDevice(10, 5)});
        slot->addChild(name, 2);
      }
      if (auto role = shadowLabel(gameui::localizedText("start_role"), kHeiti, 24, CGSize{-1.5f, -1.5f}, 2,
                                  _vxColor4B{222, 207, 168, 255})) {
        role->setAnchorPoint(CGPointZero);
        role->setPosition(CGPoint{size.width - byDevice(12, 6), byDevice(10, 5)});
        slot->addChild(role, 2);
      }
    }
    slot->setPriority(kSlotPriority);
    slot->setTarget(this);
    slot->setCall(VX_SEL(GameStart::selectPlayer));
    slot->setPosition(CGPoint{xs[e], listSize.height / 2});
    listPlayer_->addChild(slot, 1);
  }
}

void GameStart::hidePlayerList() {
  if (listPlayer_) {
    // Stays up until didHidePlayerList, and showPlayers waits for it to fall.
    isHidePlayerList_ = true;
    Ref<VxSprite> list = listPlayer_;
    list->stopAllActions();
    list->setScaleX(1);
    list->setScaleY(1);
    platform::WeakRef<GameStart> weak(this);
    list->runAction(VxSequence::actions(VxScaleTo::actionWithDuration(0.15f, 1, 0),
                                        VxCallBlock::actionWithBlock([weak, list] {
                                          list->removeAllChildrenWithCleanup(true);
                                          if (list->parent()) list->removeFromParentAndCleanup(true);
                                          if (Ref<GameStart> screen = weak.lock())
                                            screen->didHidePlayerList();
                                        })));
    for (const Moved& moved : moved_) {
      moved.button->stopAllActions();
      moved.button->runAction(VxMoveTo::actionWithDuration(0.15f, moved.home));
    }
    moved_.clear();
  } else {
    isHidePlayerList_ = false;
  }
  listPlayer_ = nullptr;
}

void GameStart::didHidePlayerList() {
  isHidePlayerList_ = false;
  // Players arrived during the closing. The scheduler starts the new strip a moment later, once
  // this callback of the old one has returned.
  if (isShowPlayerList_) scheduleOnce(VX_SEL(GameStart::showPlayersAfterHide), 0.001f);
}

void GameStart::selectPlayer(platform::Object* sender) {
  auto* slot = dynamic_cast<VxNode*>(sender);
  if (!slot) return;
  // Player 57 stays 57, while an empty slot's 0 becomes -1, which goes out as the pid.
  const std::int32_t id = slot->tag() < 1 ? -1 : slot->tag();
  GameConnection& link = GameConnection::share();
  // Picking the player already in play on the same server changes nothing, so the screen just
  // closes.
  if (isInGame() && id == link.currentPlayerId() && link.currentServerId() == selectServerId_) {
    doCloseBtn();
    return;
  }
  resetIntroStep();
  GameConnection::post(kSelectServerPlayer, Value(Dict{{"sid", selectServerId_}, {"pid", id}}));
}

