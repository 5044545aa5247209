#include "social/ChatPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/WeakRef.h"
#include "ui/StretchingImg.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

platform::WeakRef<ChatPanel>& openChatPanel() {
  static platform::WeakRef<ChatPanel> panel;
  return panel;
}

constexpr const char* kChannelImage = "images/ui/chat/btn_channel.png";
constexpr const char* kChannelLabelImage = "images/ui/chat/btn_channel_1.png";
constexpr const char* kEmoticonImage = "images/ui/chat/btn_openemo.png";
constexpr const char* kSendImage = "images/ui/chat/btn_enter.png";
constexpr _vxColor3B kChatWindowHintColour{117, 81, 21};

float chatWindowPick(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// The right edge of a child of the chat layer, in the layer's points.
float chatWindowRightOf(const VxNode& node) {
  return node.position().x + node.contentSize().width * std::fabs(node.scaleX()) / 2;
}
float chatWindowLeftOf(const VxNode& node) {
  return node.position().x - node.contentSize().width * std::fabs(node.scaleX()) / 2;
}

}  // namespace

ChatPanel* ChatPanel::getChatPanel() { return openChatPanel().lock().get(); }

ChatPanel::~ChatPanel() {
  if (textBox_) textBox_->removeFromSuperview();
}

void ChatPanel::onEnter() {
  ChatPanelBase::onEnter();
  openChatPanel() = platform::WeakRef<ChatPanel>(this);
  if (!built_) {
    built_ = true;
    creatChatPanel();
  }
  if (textBox_) textBox_->addToView();
}

void ChatPanel::onExit() {
  if (textBox_) textBox_->removeFromSuperview();
  if (openChatPanel().lock().get() == this) openChatPanel().reset();
  ChatPanelBase::onExit();
}

void ChatPanel::creatChatPanel() {
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  chatLayer_ = VxSprite::spriteWithFile(kFramePicture);
  if (!chatLayer_) return;
  VxSprite& bg = *chatLayer_;
  const CGSize size = bg.contentSize();
  bg.setAnchorPoint(CGPoint{0.5f, 0.5f});
  bg.setPosition(CGPoint{win.width / 2, win.height / 2});
  // A frame larger than the screen shrinks, with the row on it, until the
  // whole of it shows.
  if (size.width > 0 && size.height > 0) {
    const float fit = std::min({1.0f, win.width / size.width, win.height / size.height});
    if (fit < 1) bg.setScale(fit);
  }
  addChild(chatLayer_, -1, kChatLayerTag);

  // The inner frame over the field, where the lines go.
  const int border = pad ? 8 : 4;
  if (Ref<VxSprite> inner = StretchingImg::stretchingImg(
          kInnerFramePicture, static_cast<int>(size.width - chatWindowPick(40, 20)),
          static_cast<int>(size.height - chatWindowPick(90, 45)), border, border)) {
    inner->setAnchorPoint(CGPoint{0.5f, 0});
    inner->setPosition(CGPoint{size.width / 2, 13});
    bg.addChild(inner);
  }

  // The input row.
  const float rowY = chatWindowPick(75, 37);
  if (Ref<VxSprite> input = VxSprite::spriteWithFile(pad ? kPadInputPicture : kPhoneInputPicture)) {
    if (pad) {
      input->setPosition(CGPoint{size.width / 2, 74});
    } else {
      input->setScaleX(0.97f);
      input->setScaleY(1.3f);
      input->setPosition(CGPoint{size.width / 2 + 8, 37});
    }
    bg.addChild(input);
  }
  if (Ref<VxSimpleButton> channel = VxSimpleButton::spriteWithFile(kChannelImage)) {
    if (!pad) channel->setScale(1.7f);
    channel->setPosition(CGPoint{chatWindowPick(125, 60), rowY});
    if (Ref<VxSprite> label = VxSprite::spriteWithFile(kChannelLabelImage)) {
      label->setPosition(CGPoint{channel->contentSize().width / 2, channel->contentSize().height / 2});
      channel->addChild(label, 1, kChannelLabelTag);
    }
    bg.addChild(channel, 1, kChannelTag);
  }
  if (Ref<VxSimpleButton> emoticon = VxSimpleButton::spriteWithFile(kEmoticonImage)) {
    if (!pad) emoticon->setScale(1.6f);
    emoticon->setPosition(CGPoint{chatWindowPick(715, 357), rowY});
    bg.addChild(emoticon, 1, kEmoticonTag);
  }
  if (Ref<VxSimpleButton> send = VxSimpleButton::spriteWithFile(kSendImage)) {
    if (!pad) send->setScale(1.6f);
    send->setPosition(CGPoint{chatWindowPick(753, 394), rowY});
    bg.addChild(send, 1, kSendTag);
  }
  if (Ref<VxLabelTTF> hint =
          VxLabelTTF::labelWithString(gameui::localizedText("chat_input_text"), "Verdana-Bold", 16)) {
    hint->setColor(kChatWindowHintColour);
    hint->setPosition(CGPoint{chatWindowPick(210, 123), rowY});
    // The hint starts right of the channel button, never behind it.
    if (VxNode* channel = bg.getChildByTag(kChannelTag)) {
      const float from = chatWindowRightOf(*channel) + chatWindowPick(4, 2);
      const float half = hint->contentSize().width / 2;
      if (hint->position().x - half < from) hint->setPosition(CGPoint{from + half, rowY});
    }
    bg.addChild(hint, 1, kHintTag);
  }
  // The close button takes its touches before the HUD's menus, as every
  // window's does: on a phone the frame fills the screen and the button
  // lies over the HUD's upper-right menu, which would otherwise swallow them.
  if (Ref<VxSimpleButton> close =
          VxSimpleButton::spriteWithFile(kCloseImage, "", this, VX_SEL(ChatPanel::callBackClose),
                                         gameui::WindowComponent::kDefaultClosePriority)) {
    const CGSize c = close->contentSize();
    if (pad) {
      close->setPosition(CGPoint{size.width - c.width / 2 - 10, size.height - c.height / 2 - 10});
    } else {
      close->setScale(1.3f);
      close->setPosition(CGPoint{size.width - c.width / 2 - 5, size.height - c.height / 2 - 5});
    }
    bg.addChild(close, kCloseZ);
  }

  // The text field over the input background, level with the row (view
  // points, origin top-left); it ends before the emoticon button. It draws
  // only its text: the input background is its box.
  const float fieldHeight = chatWindowPick(30, 15);
  const float fieldX = pad ? 236.0f : win.width / 2 - 132;
  float fieldWidth = chatWindowPick(540, 250);
  if (VxNode* emoticon = bg.getChildByTag(kEmoticonTag)) {
    const float emoticonLeft = bg.convertToWorldSpace(CGPoint{chatWindowLeftOf(*emoticon), rowY}).x;
    fieldWidth = std::max(0.0f, std::min(fieldWidth, emoticonLeft - chatWindowPick(4, 2) - fieldX));
  }
  const float rowWorldY = bg.convertToWorldSpace(CGPoint{0, rowY}).y;
  textBox_ = VxTextField::fieldWithFrame(
      CGRect{{fieldX, win.height - rowWorldY - fieldHeight / 2}, {fieldWidth, fieldHeight}});
  if (textBox_) {
    textBox_->setBorderStyle(VxTextField::BorderStyle::None);
    textBox_->setOpacity(0);
    if (!pad) textBox_->setFont("Verdana-Bold", 12);
    textBox_->setDelegate(this);
  }
}

void ChatPanel::callBackClose(platform::Object* /*sender*/) {
  if (gameui::Window* host = gameui::Window::shared()) host->removeWindow(kWindowType);
}
