#include "social/ChatPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/WeakRef.h"
#include "social/LowerLeftChat.h"
#include "social/SocialHelper.h"
#include "social/SocialityManager.h"
#include "ui/ScreenCover.h"
#include "ui/StretchingImg.h"
#include "ui/VxPanel.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// A chat colour (six hex digits, or empty for white) as it reads on a dark
// board (ui/itemColors' onDarkBoard), in the same form.
std::string chatColourOnDarkBoard(const std::string& hex) {
  if (hex.size() != 6) return hex;
  unsigned packed = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), packed, 16);
  if (error != std::errc() || end != hex.data() + hex.size()) return hex;
  const _vxColor3B lifted =
      onDarkBoard(_vxColor3B{static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
                             static_cast<std::uint8_t>(packed)});
  return fmt::format("{:02x}{:02x}{:02x}", lifted.r, lifted.g, lifted.b);
}

platform::WeakRef<ChatPanel>& openChatPanel() {
  static platform::WeakRef<ChatPanel> panel;
  return panel;
}

constexpr const char* kChatWindowChannelImage = "images/ui/chat/btn_channel.png";
constexpr const char* kChatWindowChannelLabelImage = "images/ui/chat/btn_channel_1.png";
constexpr const char* kChatWindowEmoticonImage = "images/ui/chat/btn_openemo.png";
constexpr const char* kChatWindowSendImage = "images/ui/chat/btn_enter.png";
constexpr _vxColor3B kChatWindowHintColour{88, 58, 12};
constexpr _vxColor3B kChatWindowFriendsTitleColour{255, 127, 0};

float chatWindowPick(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// The edges of a child of the chat layer, in the layer's points.
float chatWindowRightOf(const VxNode& node) {
  return node.position().x + node.contentSize().width * std::fabs(node.scaleX()) / 2;
}
float chatWindowLeftOf(const VxNode& node) {
  return node.position().x - node.contentSize().width * std::fabs(node.scaleX()) / 2;
}

// The history of a tab's channel.
const ChatLines& chatWindowHistory(std::int32_t channel) { return ListenChatData::share()->history(channel); }

}  // namespace

ChatPanel* ChatPanel::getChatPanel() { return openChatPanel().lock().get(); }

ChatPanel::~ChatPanel() {
  if (openChatPanel().lock().get() == this) openChatPanel().reset();
}

void ChatPanel::onEnter() {
  ChatPanelBase::onEnter();
  const bool pad = gameui::onPad();
  setAblWidth(pad ? 585 : 665);
  setBaseHeight(380);
  setKbHigth(pad ? 280 : 300);
  setCurrenChannel(1);
  setPointEmo(CGPoint{500, 90});
  setIsChatOpen(true);
  // A phone draws the lines small on the window's dark board, where the
  // whisper colour of the setting is too deep to read: it is drawn lifted
  // toward white, its hue kept.
  if (!pad) {
    ChatColors colors = chatcolor();
    colors.whisper = chatColourOnDarkBoard(colors.whisper);
    setChatcolor(colors);
  }
  openChatPanel() = platform::WeakRef<ChatPanel>(this);
  if (!built_) {
    built_ = true;
    creatChatPanel();
  }
  // The field joins the view above the window host (VxTextField::kViewZ).
  if (VxTextField* field = textBox()) field->addToView();
  if (LowerLeftChat* strip = LowerLeftChat::share()) strip->EventCloseChat(nullptr);
  setTouchEnabled(true);
}

void ChatPanel::onExit() {
  setTouchEnabled(false);
  if (openChatPanel().lock().get() == this) openChatPanel().reset();
  ChatPanelBase::onExit();
}

void ChatPanel::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, false);
}

bool ChatPanel::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  closeFriendsList();
  return false;
}

VxSprite* ChatPanel::frame() const { return dynamic_cast<VxSprite*>(chatLayer()); }

VxSimpleButton* ChatPanel::tab(std::size_t index) const {
  VxNode* layer = chatLayer();
  return layer && index < kTabChannels.size()
             ? dynamic_cast<VxSimpleButton*>(layer->getChildByTag(kTabTagBase + static_cast<int>(index)))
             : nullptr;
}

VxNode* ChatPanel::friendsList() const {
  VxNode* layer = chatLayer();
  return layer ? layer->getChildByTag(kFriendsListTag) : nullptr;
}

void ChatPanel::closeFriendsList() {
  if (VxNode* layer = chatLayer()) layer->removeChildByTag(kFriendsListTag, true);
}

bool ChatPanel::acceptsLine(const ChatLine& line) const { return line.channel == currenReadChannel(); }

void ChatPanel::removeTipsChangeButton() {
  closeFriendsList();
  ChatPanelBase::removeTipsChangeButton();
  // Private chat reads on the private tab: the highlight follows the mode.
  for (std::size_t i = 0; i < kTabChannels.size(); ++i) {
    if (kTabChannels[i] != ListenChatData::kPrivateChannel) continue;
    if (VxSimpleButton* privateTab = tab(i); privateTab && !privateTab->selected())
      callBackBtnTag(privateTab);
  }
}

void ChatPanel::callBackBtnTag(platform::Object* sender) {
  auto* tapped = dynamic_cast<VxSimpleButton*>(sender);
  if (!tapped) return;
  const int index = tapped->tag() - kTabTagBase;
  if (index < 0 || index >= static_cast<int>(kTabChannels.size())) return;
  for (std::size_t i = 0; i < kTabChannels.size(); ++i) {
    if (VxSimpleButton* each = tab(i)) each->setSelected(false);
  }
  if (VxLayer* lines = content()) lines->removeAllChildrenWithCleanup(true);
  emptyChatHistory();
  setCurrenReadChannel(kTabChannels[static_cast<std::size_t>(index)]);
  const ChatLines& history = chatWindowHistory(currenReadChannel());
  queueLines(std::vector<ChatLinePtr>(history.begin(), history.end()));
  tapped->setSelected(true);
}

void ChatPanel::buttonCallOpenFriend(platform::Object* /*sender*/) {
  VxNode* layer = chatLayer();
  if (!layer) return;
  closeFriendsList();
  const bool pad = gameui::onPad();
  const int border = pad ? 8 : 4;
  Ref<VxSprite> back =
      StretchingImg::stretchingImg(kInnerFramePicture, pad ? 185 : 92, pad ? 140 : 100, border, border);
  if (!back) return;
  back->setPosition(CGPoint{chatWindowPick(740, 370), chatWindowPick(300, 150)});
  const CGSize size = back->contentSize();
  Ref<SocialityManager> list = SocialityManager::create(pad ? CGSize{181, 115} : CGSize{90.5f, 80});
  if (list) {
    list->setIsFriendList(true);
    if (!pad) list->setPosition(CGPoint{0, 3});
    back->addChild(list);
  }
  if (Ref<VxLabelTTF> title = VxLabelTTF::labelWithString(gameui::localizedText("chat_friend_list"),
                                                          "Verdana-Bold", chatWindowPick(14, 10))) {
    title->setColor(kChatWindowFriendsTitleColour);
    // Under the frame's rim, not over it.
    const float under = size.height - static_cast<float>(border) - title->contentSize().height / 2;
    title->setPosition(CGPoint{size.width / 2, std::min(size.height - chatWindowPick(10, 8), under)});
    back->addChild(title);
  }
  layer->addChild(back, 1, kFriendsListTag);
  if (list) list->setCanvasWithType(SocialityManager::kFriendCanvas);
  if (SocialHelper* friends = SocialHelper::shared())
    friends->socialRelationmembers(SocialityManager::kFriendCanvas);
}

void ChatPanel::callBackClose(platform::Object* /*sender*/) {
  if (gameui::Window* host = gameui::Window::shared()) host->removeWindow(kWindowType);
}

void ChatPanel::creatChatPanel() {
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  Ref<VxSprite> bgRef = VxSprite::spriteWithFile(kFramePicture);
  if (!bgRef) return;
  VxSprite& bg = *bgRef;
  const CGSize size = bg.contentSize();
  bg.setAnchorPoint(CGPoint{0.5f, 0.5f});
  bg.setPosition(CGPoint{win.width / 2, win.height / 2});
  // A frame larger than the screen shrinks, with everything on it, until
  // the whole of it shows.
  if (size.width > 0 && size.height > 0) {
    const float fit = std::min({1.0f, win.width / size.width, win.height / size.height});
    if (fit < 1) bg.setScale(fit);
  }
  setChatLayer(bgRef);
  addChild(bgRef, -1, kChatLayerTag);
  bg.addChild(gameui::HudShade::node());
  // A window that fills the view (the phone's) hides what lies under it;
  // the bands its shrunk frame leaves at the screen's edges (above and below
  // it on the 480-point phone) take the frame rim's colour, not the bare
  // black of a hidden view.
  if (gameui::coversView(CGSize{size.width * bg.scale(), size.height * bg.scale()}, win)) {
    addChild(gameui::ScreenCover::node().get(), -2);
    if (Ref<VxLayerColor> backing = gameui::frameRimBacking(win)) addChild(backing, -2);
  }

  // The inner frame, where the lines go.
  const int border = pad ? 8 : 4;
  float innerHeight = 0;
  if (Ref<VxSprite> inner = StretchingImg::stretchingImg(
          kInnerFramePicture, static_cast<int>(size.width - chatWindowPick(40, 20)),
          static_cast<int>(size.height - chatWindowPick(90, 45)), border, border)) {
    inner->setAnchorPoint(CGPoint{0.5f, 0});
    inner->setPosition(CGPoint{size.width / 2, 13});
    innerHeight = inner->contentSize().height;
    bg.addChild(inner);
  }

  // The line list.
  Ref<VxLayer> lines = VxLayer::node();
  if (lines) {
    lines->setContentSize(CGSize{0, 0});
    Ref<VxPanel> list = VxPanel::panelWithContent(lines, pad ? CGPoint{95, 95} : CGPoint{39, 57},
                                                  pad ? CGSize{600, 380} : CGSize{340, 190});
    if (list) {
      list->setStealTouches(false);
      bg.addChild(list);
      setPanel(list);
    }
    setContent(lines);
  }

  // The tabs over the inner frame, the first chosen.
  for (std::size_t i = 0; i < kTabChannels.size(); ++i) {
    const std::string channel = std::to_string(kTabChannels[i]);
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(chatImage("btn_tag" + channel + ".png"),
                                                                chatImage("btn_tag" + channel + "s.png"),
                                                                this, VX_SEL(ChatPanel::callBackBtnTag));
    if (!button) continue;
    const float width = button->contentSize().width;
    button->setAnchorPoint(CGPoint{0, 0});
    if (pad) {
      button->setPosition(CGPoint{24 + static_cast<float>(i) * width, innerHeight + 13});
    } else {
      button->setScale(1.3f);
      button->setPosition(CGPoint{24 + static_cast<float>(i) * (width + 18), innerHeight + 13});
    }
    button->setSelected(i == 0);
    bg.addChild(button, 0, kTabTagBase + static_cast<int>(i));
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
  if (Ref<VxSimpleButton> channel = VxSimpleButton::spriteWithFile(kChatWindowChannelImage, "", this,
                                                                   VX_SEL(ChatPanel::buttonCallBack))) {
    if (!pad) channel->setScale(1.7f);
    channel->setPosition(CGPoint{chatWindowPick(149, 60), rowY});
    if (Ref<VxSprite> label = VxSprite::spriteWithFile(kChatWindowChannelLabelImage)) {
      label->setPosition(CGPoint{channel->contentSize().width / 2, channel->contentSize().height / 2});
      channel->addChild(label, 1, kChannelLabelTag);
    }
    bg.addChild(channel, 1, kChannelTag);
  }
  if (Ref<VxSimpleButton> emoticon = VxSimpleButton::spriteWithFile(kChatWindowEmoticonImage, "", this,
                                                                    VX_SEL(ChatPanel::buttonCallBack))) {
    if (!pad) emoticon->setScale(1.6f);
    emoticon->setPosition(CGPoint{chatWindowPick(715, 357), rowY});
    bg.addChild(emoticon, 1, kEmoticonTag);
  }
  if (Ref<VxSimpleButton> send =
          VxSimpleButton::spriteWithFile(kChatWindowSendImage, "", this, VX_SEL(ChatPanel::buttonCallBack))) {
    if (!pad) send->setScale(1.6f);
    send->setPosition(CGPoint{chatWindowPick(753, 394), rowY});
    bg.addChild(send, 1, kSendTag);
  }
  // The text field's left edge (view points), and in the frame's points.
  const float fieldX = pad ? 236.0f : win.width / 2 - 132;
  const float fieldLeft = bg.convertToNodeSpace(CGPoint{fieldX, 0}).x;
  if (Ref<VxLabelTTF> hint =
          VxLabelTTF::labelWithString(gameui::localizedText("chat_input_text"), "Verdana-Bold", 16)) {
    hint->setColor(kChatWindowHintColour);
    // The hint starts where the field does, inside the input's well, and
    // never behind the channel button.
    float from = fieldLeft + chatWindowPick(4, 2);
    if (VxNode* channel = bg.getChildByTag(kChannelTag)) {
      from = std::max(from, chatWindowRightOf(*channel) + chatWindowPick(4, 2));
    }
    hint->setAnchorPoint(CGPoint{0, 0.5f});
    hint->setPosition(CGPoint{from, rowY});
    bg.addChild(hint, 1, kHintTag);
  }
  if (Ref<VxSimpleButton> friends = VxSimpleButton::spriteWithFile(kFriendsButtonImage, "", this,
                                                                   VX_SEL(ChatPanel::buttonCallOpenFriend))) {
    friends->setPosition(CGPoint{chatWindowPick(730, 395), chatWindowPick(150, 85)});
    bg.addChild(friends, 1, kFriendsButtonTag);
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
  loadTextBox();
  VxTextField* field = textBox();
  if (!field) return;
  const float fieldHeight = chatWindowPick(30, 15);
  float fieldWidth = chatWindowPick(540, 250);
  if (VxNode* emoticon = bg.getChildByTag(kEmoticonTag)) {
    const float emoticonLeft = bg.convertToWorldSpace(CGPoint{chatWindowLeftOf(*emoticon), rowY}).x;
    fieldWidth = std::max(0.0f, std::min(fieldWidth, emoticonLeft - chatWindowPick(4, 2) - fieldX));
  }
  const float rowWorldY = bg.convertToWorldSpace(CGPoint{0, rowY}).y;
  const float fieldY = win.height - rowWorldY - fieldHeight / 2;
  setKbBaseHigth(static_cast<std::int32_t>(std::lround(fieldY)));
  field->setFrame(CGRect{{fieldX, fieldY}, {fieldWidth, fieldHeight}});
  field->setBorderStyle(VxTextField::BorderStyle::None);
  field->setOpacity(0);
  if (!pad) field->setFont("Verdana-Bold", 12);
}
