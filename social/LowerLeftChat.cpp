#include "social/LowerLeftChat.h"

#include <algorithm>
#include <cmath>

#include "data/GameConfigure.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "hud/GameUI.h"
#include "social/ChatPanel.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

bool anyWindowOpen() {
  gameui::Window* windows = gameui::Window::existing();
  return windows && windows->isHasWindow();
}

constexpr _vxColor3B kChatHintColor{88, 58, 12};

// The pad's view of the lines, in the strip's plate; its height is the most
// it shows.
constexpr CGPoint kPadLinesAt{10, 45};
constexpr CGSize kPadLinesSize{395, 80};

}  // namespace

LowerLeftChat* LowerLeftChat::share() { return dynamic_cast<LowerLeftChat*>(ChatStrip::current()); }

void LowerLeftChat::clearText() {
  if (LowerLeftChat* strip = share()) strip->clearChatText();
}

void LowerLeftChat::clearChatText() {
  if (!gameui::onPad()) return;
  if (textBox()) textBox()->setText("");
  setPrivateTargetName("");
  setPrivateTargetPid(0);
}

void LowerLeftChat::onEnter() {
  setCurrenChannel(1);
  ChatPanelBase::onEnter();
  if (!built_) {
    built_ = true;
    creatChatBg();
    const bool pad = gameui::onPad();
    if (Ref<VxSimpleButton> open = VxSimpleButton::spriteWithFile(chatImage("btn_openchat.png"), "", this,
                                                                  VX_SEL(LowerLeftChat::EventOpenChat))) {
      if (pad) {
        open->setPosition(CGPoint{open->contentSize().width / 2, 100});
      } else {
        // Half its enlarged width from the left edge: all of it on the screen.
        open->setScale(1.3f);
        open->setPosition(CGPoint{open->contentSize().width * open->scaleX() / 2, 30});
      }
      addChild(open, -1, kOpenTag);
    }
    chatPosY_ = pad ? 13 : 6;
  }
  // On the phone the message area leaves the touches to the strip's buttons
  // (the panel takes them again on each entry).
  if (panel() && !gameui::onPad()) panel()->setStealTouches(false);
  if (textBox() && gameui::onPad()) textBox()->addToView();
  ChatStrip::registerStrip(this);
  setChatInterval(kChatIntervalOnEnter);
  // The lines fill the message area at least.
  setBaseHeight(gameui::onPad() ? 80 : 52);
}

void LowerLeftChat::onExit() {
  EventCloseChat(nullptr);
  ChatStrip::unregisterStrip(this);
  ChatPanelBase::onExit();
}

void LowerLeftChat::creatChatBg() {
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  Ref<VxLayer> layer = VxLayer::node();
  layer->setContentSize(CGSize{win.width, layer->contentSize().height});
  // Shut, the strip lies off the screen's left edge.
  layer->setPosition(CGPoint{-win.width / 2, 0});
  addChild(layer, -1, kChatLayerTag);
  setChatLayer(layer);

  const CGSize area = pad ? kPadLinesSize : CGSize{198, 52};
  messageArea_ = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, area.width, area.height);
  setContent(messageArea_);
  setAblWidth(380);
  Ref<VxPanel> scroll = VxPanel::panelWithContent(messageArea_, pad ? kPadLinesAt : CGPoint{5, 0}, area);
  if (scroll) layer->addChild(scroll, 0);
  setPanel(scroll);

  if (Ref<VxSprite> bg = VxSprite::spriteWithFile(chatImage("bg.png"))) {
    bg->setAnchorPoint(CGPoint{0, 0});
    bg->setPosition(pad ? CGPoint{0, 43} : CGPoint{0, 0});
    bg->setScaleY(pad ? 0.82f : 1.04f);
    layer->addChild(bg, -1);
  }
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(chatImage("typebound.png"))) {
    frame->setAnchorPoint(CGPoint{0, 0});
    frame->setPosition(CGPoint{0, 0});
    if (!pad) {
      frame->setVisible(false);
      frame->setScaleY(1.3f);
    }
    layer->addChild(frame, -1);
  }

  const VxSimpleButton::Call padCall = VX_SEL(LowerLeftChat::buttonCallBack);
  const VxSimpleButton::Call phoneCall = VX_SEL(LowerLeftChat::iphoneButtonCallBack);
  struct StripButton {
    int tag;
    const char* file;
    CGPoint padAt;
    CGPoint phoneAt;
  };
  const StripButton inputButtons[] = {
      {kChannelTag, "btn_channel.png", {30, 21}, {15, 13}},
      {kEmoticonTag, "btn_openemo.png", {340, 22}, {170, 14}},
      {kSendTag, "btn_enter.png", {387, 21}, {193, 13}},
  };
  for (const StripButton& spec : inputButtons) {
    Ref<VxSimpleButton> button =
        VxSimpleButton::spriteWithFile(chatImage(spec.file), "", this, pad ? padCall : phoneCall);
    if (!button) continue;
    button->setPosition(pad ? spec.padAt : spec.phoneAt);
    if (!pad) {
      button->setVisible(false);
      button->setScaleY(1.3f);
    }
    layer->addChild(button, -1, spec.tag);
    if (spec.tag == kChannelTag) {
      if (Ref<VxSprite> icon = VxSprite::spriteWithFile(
              chatImage("btn_channel_" + std::to_string(currenChannel()) + ".png"))) {
        icon->setPosition(CGPoint{button->contentSize().width / 2, button->contentSize().height / 2});
        button->addChild(icon, 1, kChannelLabelTag);
      }
    }
  }
  // The close button is made without an action.
  if (Ref<VxSimpleButton> close = VxSimpleButton::spriteWithFile(chatImage("btn_closechat.png"))) {
    close->setPosition(CGPoint{410, 75});
    if (!pad) close->setVisible(false);
    layer->addChild(close, -1, kCloseTag);
  }
  if (Ref<VxLabelTTF> hint =
          VxLabelTTF::labelWithString(gameui::localizedText("chat_input"), "Verdana-Bold", 16)) {
    hint->setColor(kChatHintColor);
    if (pad) {
      // It starts where typed text does: the field's left edge (x 65, below)
      // and its inset.
      hint->setPosition(CGPoint{69 + hint->contentSize().width * std::fabs(hint->scaleX()) / 2, 23});
    } else {
      hint->setScale(1.0f);
      hint->setPosition(CGPoint{75, 14});
      hint->setVisible(false);
    }
    // The hint starts right of the channel button, never behind it.
    if (VxNode* channel = layer->getChildByTag(kChannelTag)) {
      const float channelRight =
          channel->position().x + channel->contentSize().width * std::fabs(channel->scaleX()) / 2;
      const float halfHint = hint->contentSize().width * std::fabs(hint->scaleX()) / 2;
      const float gap = pad ? 4.0f : 2.0f;
      if (hint->position().x - halfHint < channelRight + gap) {
        hint->setPosition(CGPoint{channelRight + gap + halfHint, hint->position().y});
      }
    }
    layer->addChild(hint, -1, kHintTag);
  }
  if (Ref<VxSimpleButton> big =
          VxSimpleButton::spriteWithFile(chatImage("btn_openbigchat.png"), "", this, padCall)) {
    if (pad) {
      big->setPosition(CGPoint{410, 115});
    } else {
      big->setScale(2.0f);
      big->setPosition(CGPoint{200, 43.5f});
    }
    layer->addChild(big, 10, kOpenChatWindowTag);
  }

  // The text field, hidden until the strip opens. Only the pad's joins the
  // view (on entering).
  loadTextBox();
  if (VxTextField* field = textBox()) {
    field->setFrame(pad ? CGRect{{65, 720}, {260, 30}} : CGRect{{32.5f, 295}, {130, 15}});
    // It draws only its text: the input frame's well is its box, and the
    // hint in the well shows through it until editing begins.
    field->setBorderStyle(VxTextField::BorderStyle::None);
    field->setOpacity(0);
    field->setHidden(true);
    field->setText("");
  }
  setTextBoxEnabled(false);
  setKbBaseHigth(pad ? 720 : 295);
}

bool LowerLeftChat::showsWholeMessagesOnly() const { return !gameui::onPad(); }

void LowerLeftChat::lineDrawn() {
  if (!gameui::onPad() || !panel() || !messageArea_) return;
  // The lines stand on one another from the content's foot, the newest
  // lowest; the view's top goes to the highest top that the full view holds.
  float whole = 0;
  float highest = 0;
  if (VxArray* lines = messageArea_->children()) {
    for (std::uint32_t i = 0; i < lines->count(); ++i) {
      auto* line = dynamic_cast<VxNode*>(lines->objectAtIndex(i));
      if (!line) continue;
      const float top = line->position().y + line->contentSize().height * line->scaleY();
      highest = std::max(highest, top);
      if (top <= kPadLinesSize.height + 0.5f) whole = std::max(whole, top);
    }
  }
  const float height = highest <= kPadLinesSize.height + 0.5f || whole <= 0 ? kPadLinesSize.height : whole;
  if (VxNode* view = panel()->content(); view && view->contentSize().height == height) return;
  panel()->setView(kPadLinesAt, CGSize{kPadLinesSize.width, height});
  panel()->updateContentToBottom();
}

VxNode* LowerLeftChat::linesView() const { return panel(); }

VxSimpleButton* LowerLeftChat::openButton() const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(kOpenTag));
}

// ---- Opening and closing.

void LowerLeftChat::EventOpenChat(platform::Object* sender) {
  (void)sender;
  GameUI* hud = GameUI::existing();
  if (hud && !hud->isShowUI()) return;
  if (isChatOpen()) return;
  gameui::Window* windows = gameui::Window::existing();
  if (ChatPanel::getChatPanel() || (windows && windows->isHasWindowByType(kChatWindowType))) return;

  loadBrow();
  if (gameui::onPad()) setTextBoxEnabled(true);
  if (VxSimpleButton* open = openButton()) open->setVisible(false);
  if (VxNode* layer = chatLayer()) {
    layer->stopAllActions();
    const float width = layer->contentSize().width;
    const auto y = static_cast<float>(chatPosY_);
    layer->setPosition(CGPoint{-width / 2, y});
    layer->runAction(
        VxSequence::actions(VxMoveTo::actionWithDuration(kOpenStepTime, CGPoint{20, y}),
                            VxMoveTo::actionWithDuration(kOpenStepTime, CGPoint{0, y}),
                            VxCallFunc::actionWithTarget(this, VX_SEL(LowerLeftChat::showTextBox))));
  }
  if (hud) hud->closeMainMenu();
  setIsChatOpen(true);
  addHistroy();
}

void LowerLeftChat::EventCloseChat(platform::Object* sender) {
  (void)sender;
  if (VxNode* layer = chatLayer()) {
    while (layer->getChildByTag(kEmoticonPickerTag)) layer->removeChildByTag(kEmoticonPickerTag, true);
    layer->stopAllActions();
    const float width = layer->contentSize().width;
    layer->runAction(VxSequence::actions(
        VxMoveTo::actionWithDuration(kCloseTime, CGPoint{-width / 2 + 10, layer->position().y}),
        VxCallFunc::actionWithTarget(this, VX_SEL(LowerLeftChat::closeFinished))));
  } else {
    closeFinished();
  }
  closeTextBox();
  setIsChatOpen(false);
}

void LowerLeftChat::closeFinished() {
  if (VxNode* layer = chatLayer()) layer->setPosition(CGPoint{layer->position().x, 2});
  if (VxSimpleButton* open = openButton()) open->setVisible(true);
  // Slid shut: a window's frame that cut the open lines may leave it whole.
  if (GameUI* hud = GameUI::existing()) hud->shadeParts();
}

void LowerLeftChat::showTextBox() {
  // Slid open: its lines may now reach under a window's frame.
  if (GameUI* hud = GameUI::existing()) hud->shadeParts();
  if (!gameui::onPad() || !textBox()) return;
  setTextBoxEnabled(true);
  textBox()->setHidden(!inputShown_);
}

void LowerLeftChat::showInputTextField() {
  inputShown_ = true;
  // The field comes back only where the strip shows it: on the pad, open.
  if (textBox() && gameui::onPad() && isChatOpen() && isTextBoxEnabled()) textBox()->setHidden(false);
}

void LowerLeftChat::hideInputTextField() {
  inputShown_ = false;
  ChatPanelBase::hideInputTextField();
}

bool LowerLeftChat::isInputTextFieldShown() const { return textBox() && !textBox()->isHidden(); }

// ---- Buttons and the text field.

void LowerLeftChat::buttonCallBack(platform::Object* sender) {
  if (anyWindowOpen()) return;
  ChatPanelBase::buttonCallBack(sender);
}

void LowerLeftChat::iphoneButtonCallBack(platform::Object* sender) {
  (void)sender;
  gameui::Window::shared()->showWindow(kChatWindowType);
}

bool LowerLeftChat::textFieldShouldBeginEditing(VxTextField* field) {
  if (anyWindowOpen()) return false;
  return ChatPanelBase::textFieldShouldBeginEditing(field);
}

void LowerLeftChat::textFieldDidBeginEditing(VxTextField* field) {
  if (!gameui::onPad()) return;
  ChatPanelBase::textFieldDidBeginEditing(field);
}

std::vector<std::string> LowerLeftChat::shownLines() const {
  std::vector<std::string> lines;
  if (!content() || !content()->children()) return lines;
  VxArray* children = content()->children();
  // The children are kept in the order they were added: oldest first.
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    auto* label = dynamic_cast<gameui::StringSprite*>(children->objectAtIndex(i));
    if (!label) continue;
    std::string text;
    for (const gameui::GlyphPlacement& glyph : label->layout().glyphs) text += glyph.glyph;
    lines.push_back(std::move(text));
  }
  return lines;
}
