/*
 * Runs a window with one limited action, collecting from the cat. Entering builds the picture and
 * the button and asks how many collections are left; that reply sets the text and shows or hides
 * the button. A successful collection asks for the number again instead of counting down here, so
 * the text follows the server. The collecting_ flag covers the time from tap to reply.
 */
#include "guild/UnionCat.h"

#include "data/GameConfigure.h"
#include "guild/unionGains.h"
#include "net/GameConnection.h"
#include "ui/ClickAnimation.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

UnionCat::~UnionCat() { GameConnection::freeRequest(this); }

void UnionCat::onEnter() {
  WindowComponent::onEnter();
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  // The window may be entered again with the old picture and button still attached; without this
  // they would pile up under the new ones.
  if (bg_) bg_->removeFromParentAndCleanup(true);
  if (btnDoMoney_) btnDoMoney_->removeFromParentAndCleanup(true);
  bg_ = VxSprite::spriteWithFile(kPictureImage);
  btnDoMoney_ = VxSimpleButton::spriteWithFile(kCollectImage);
  if (bg_) {
    if (pad) {
      bg_->setPosition(CGPoint{size.width / 2, size.height / 2 - 20});
    } else {
      bg_->setScaleX(1.16f);
      bg_->setScaleY(1.12f);
      bg_->setPosition(CGPoint{size.width / 2, size.height / 2 - 7.5f});
    }
    addChild(bg_);
  }
  if (btnDoMoney_) {
    if (pad) {
      btnDoMoney_->setPosition(CGPoint{670, 100});
    } else {
      btnDoMoney_->setScale(1.3f);
      btnDoMoney_->setPosition(CGPoint{429, 50});
    }
    btnDoMoney_->setTarget(this);
    btnDoMoney_->setCall(VX_SEL(UnionCat::callBackdoMoney));
    addChild(btnDoMoney_, 1);
  }
  requestUsesLeft();
}

void UnionCat::onExit() {
  GameConnection::freeRequest(this);
  // A dropped request brings no reply to clear the flag, so it is cleared here; otherwise the
  // button would do nothing after the next entry.
  collecting_ = false;
  WindowComponent::onExit();
}

void UnionCat::requestUsesLeft() {
  GameConnection::request("actiInfo", "allyOnly::1", this, VX_SEL(UnionCat::didGetAllyEvent));
}

void UnionCat::didGetAllyEvent(const platform::Value& reply, const platform::Value&) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const long long left = platform::int64Value(platform::get(platform::get(reply, "d"), "cat"));
  if (left < 1) {
    moneyMarkup_ = gameui::localizedFormat("union_cat_count_over", {});
    if (btnDoMoney_) btnDoMoney_->setVisible(false);
  } else {
    moneyMarkup_ = gameui::localizedFormat("union_cat_count", {left});
    if (btnDoMoney_) btnDoMoney_->setVisible(true);
  }
  // The old text goes first, even when the new one then can't be made, so an outdated number is
  // not left standing.
  if (moneystr_) moneystr_->removeFromParentAndCleanup(true);
  const bool pad = gameui::onPad();
  moneystr_ = gameui::StringSprite::create(moneyMarkup_, std::string("Verdana-Bold"), std::string("ffffff"),
                                           pad ? CGSize{400, 30} : CGSize{400, 40}, pad ? 16 : 22,
                                           pad ? 18 : 28, true);
  if (!moneystr_) return;
  // On a phone between the collect button and the seam of the picture's wall
  // and floor, a few points clear of the seam (across it, the text reads on
  // two browns).
  moneystr_->setPosition(pad ? CGPoint{670, 150} : CGPoint{429, 79.5f});
  addChild(moneystr_, 1);
}

void UnionCat::callBackdoMoney(platform::Object*) {
  if (collecting_) return;
  collecting_ = true;
  GameConnection::request("allyCat", "", this, VX_SEL(UnionCat::didAllyCat));
}

void UnionCat::didAllyCat(const platform::Value& reply, const platform::Value&) {
  // Cleared before the checks, so that a failed reply also lets the player tap again.
  collecting_ = false;
  const platform::Value& delta = platform::get(reply, "d");
  if (platform::intValue(platform::get(reply, "s")) != 1 || !delta.is_object()) return;
  // Comes before the merge, while this window has not yet put the new amounts into the record.
  guild::showGains(delta,
                   {{"coin1", "union_cat_coin1"}, {"coin2", "union_cat_coin2"}, {"coin3", "union_cat_coin3"}},
                   "union_cat_get");
  GameConfigure::shared().updatePackage(delta);
  requestUsesLeft();
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  // On a phone the effect takes the same stretch as the picture in onEnter(), 1.16 by 1.12, so the
  // two have to be changed together.
  gameui::ClickAnimation::showInLayer(
      this, 0, kEffectTag, nullptr,
      pad ? CGPoint{size.width / 2, size.height / 2 - 15} : CGPoint{size.width / 2, size.height / 2 - 7},
      pad ? 1.0f : 1.16f, pad ? 1.0f : 1.12f, kEffectPath, false);
}
