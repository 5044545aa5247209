#include "quest/MessageNPCAlert.h"

#include <algorithm>
#include <cmath>

#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxSprite.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/TaskIconViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"

namespace {

void npcBoxMapTaps(bool enabled) {
  if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(enabled);
}

}  // namespace

void MessageNPCAlert::onEnter() {
  GameAlert::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher(); touches && !registered_) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
  }
  build();
  npcBoxMapTaps(false);
}

void MessageNPCAlert::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher(); touches && registered_) {
    touches->removeDelegate(this);
  }
  registered_ = false;
  npcBoxMapTaps(true);
  GameAlert::onExit();
}

void MessageNPCAlert::build() {
  for (VxNode* node : {static_cast<VxNode*>(background_.get()), static_cast<VxNode*>(ok_.get()),
                       static_cast<VxNode*>(cancelButton_.get())}) {
    if (node) node->removeFromParentAndCleanup(true);
  }
  background_ = nullptr;
  ok_ = nullptr;
  cancelButton_ = nullptr;

  const bool pad = gameui::onPad();
  NPCManager* npcs = NPCManager::shared();
  const GameNPC* npc = npcs ? npcs->getNPCById(npcId_) : nullptr;
  isHasNpcFunc_ = npc && npc->isHasFunc();
  const float gap = pad ? 10.0f : 5.0f;
  if (isHasNpcFunc_) {
    ok_ = VxSimpleButton::spriteWithFile(kOkImage, kOkSelectedImage, this, VX_SEL(MessageNPCAlert::selectOK),
                                         kButtonPriority);
    cancelButton_ = VxSimpleButton::spriteWithFile(kCancelImage, kCancelSelectedImage, this,
                                                   VX_SEL(MessageNPCAlert::selectN0), kButtonPriority);
  }
  // With buttons the box grows downwards by a band that holds them, a gap
  // above and below: its picture stretched, its top, portrait and saying
  // where they were. The row stretched is the picture's middle one, plain
  // body: a row nearer its top would lie in the rounded corners and the
  // inner line, and stretched it would draw their curves again down the box.
  float band = 0;
  for (VxSimpleButton* button : {ok_.get(), cancelButton_.get()}) {
    if (button) band = std::max(band, button->contentSize().height + 2 * gap);
  }
  background_ = VxSprite::spriteWithFile(kBackgroundImage);
  if (background_ && band > 0) {
    const CGSize picture = background_->contentSize();
    if (Ref<VxSprite> taller = StretchingImg::stretchingImg(
            kBackgroundImage, static_cast<int>(picture.width),
            static_cast<int>(std::ceil(picture.height + band)), static_cast<int>(picture.width / 2),
            static_cast<int>(picture.height / 2))) {
      background_ = taller;
      background_->setPosition(CGPoint{0, -band / 2});
    } else {
      band = 0;
    }
  }
  if (background_) {
    addChild(background_);
    Ref<gameui::TaskIconViewerContent> portrait = gameui::TaskIconViewerContent::create(std::to_string(npcId_));
    if (portrait) {
      portrait->setAnchorPoint(CGPoint{0.5f, 0});
      portrait->setPosition(CGPoint{pad ? 60.0f : 30.0f, band});
      background_->addChild(portrait);
    }
    Ref<gameui::StringSprite> saying = gameui::StringSprite::create(
        message_, std::string(kSayingFont), std::string(kSayingColour), CGSize{400, 50}, 22, 30, true);
    if (saying) {
      saying->setAnchorPoint(CGPoint{0, 1});
      saying->setPosition(pad ? CGPoint{130, 85 + band} : CGPoint{65, 42 + band});
      background_->addChild(saying);
    }
  }
  if (!isHasNpcFunc_) return;
  // The buttons either side of the middle in the band, wholly inside the box.
  const float boxBottom = background_ ? background_->boundingBox().origin.y : (pad ? -64.0f : -32.0f);
  const float y = boxBottom + gap;
  if (ok_) {
    ok_->setAnchorPoint(CGPoint{0.5f, 0});
    ok_->setPosition(CGPoint{-ok_->contentSize().width / 2 - gap, y});
    addChild(ok_);
  }
  if (cancelButton_) {
    cancelButton_->setAnchorPoint(CGPoint{0.5f, 0});
    cancelButton_->setPosition(CGPoint{cancelButton_->contentSize().width / 2 + gap, y});
    addChild(cancelButton_);
  }
}

bool MessageNPCAlert::vxTouchBegan(VxTouch*, VxEvent*) { return true; }

void MessageNPCAlert::vxTouchEnded(VxTouch*, VxEvent*) {
  if (!isHasNpcFunc_) selectN0(nullptr);
}

void MessageNPCAlert::selectOK(platform::Object*) {
  if (ended_) return;
  Ref<MessageNPCAlert> self(this);
  sendCall();
  endShowMessageAlert();
}

void MessageNPCAlert::selectN0(platform::Object*) {
  if (ended_) return;
  Ref<MessageNPCAlert> self(this);
  if (cancel_) {
    if (platform::Object* receiver = target()) cancel_(receiver);
  }
  endShowMessageAlert();
}

void MessageNPCAlert::endShowMessageAlert() {
  if (ended_) return;
  ended_ = true;
  message_.clear();
  // Leaves the queue as itself, so that a box ending twice or ending while
  // another alert runs never takes that one with it.
  remove();
}
