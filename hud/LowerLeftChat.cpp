/*
 * Runs a chat strip that slides in from the left edge of the screen and shows lines pushed by the
 * connection. chatPushed queues them in waiting_, addHistroy takes one off at a time,
 * chatLineMarkup turns it into markup, and layoutLines stacks the resulting sprites in content_.
 * addHistroy is called by a scheduled tick and once on opening, and leaves the queue alone while
 * isChatOpen_ is false. The children are built on the first onEnter; the observer and the tick are
 * set up on entry and taken down in onExit. Pad and phone share the code, but the input row and
 * text field appear on the pad alone.
 */
#include "hud/LowerLeftChat.h"

#include <algorithm>
#include <cmath>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Strings.h"
#include "ui/BrowLayer.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// The strip that share() hands out, as a plain pointer without ownership. onEnter stores the strip
// and onExit clears it, so callers must expect null.
LowerLeftChat*& sharedChatStrip() {
  static LowerLeftChat* strip = nullptr;
  return strip;
}

bool chatWindowOpen() {
  gameui::Window* windows = gameui::Window::existing();
  return windows && windows->isHasWindow();
}

constexpr _vxColor3B kChatHintColor{117, 81, 21};

// The colour a "qcolors" setting gives `key`, made safe for a markup field;
// empty (white) without one.
std::string chatColor(std::string_view colors, std::string_view key) {
  std::string found;
  // The loop does not stop at a match, so the last entry for a key wins:
  // "chatA:00ff00|chatA:0000ff" gives 0000ff for chatA. An entry without a colon splits into one
  // part and is skipped.
  for (const std::string& entry : platform::split(colors, '|')) {
    const std::vector<std::string> parts = platform::split(entry, ':');
    if (parts.size() >= 2 && parts[0] == key) found = parts[1];
  }
  return gameui::markupEscape(platform::trim(found));
}

std::string chatColorsSetting() {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  // A missing database or record counts as an empty setting, which leaves chatColor with no colour
  // for any key.
  return settings ? platform::stringValue(platform::get(*settings, "qcolors")) : std::string();
}

// Characters of a name, as the game counts them (UTF-16 units).
std::size_t nameLength(const std::string& name) { return platform::utf16Length(name); }

}  // namespace

// A line is a row of segments joined by "|", each a text followed by a "#colour#size#0" field.
// With a size of 12, a channel 6 line "hello" becomes "[tag]#fffc00#12#0|hello". The last text
// often has no field, so the second member carries the default colour that addHistroy hands to the
// sprite.
std::optional<LowerLeftChat::LineMarkup> LowerLeftChat::chatLineMarkup(std::int32_t channel,
                                                                       const std::string& text,
                                                                       const std::string& sender,
                                                                       std::string_view colors, bool pad) {
  const std::string size = std::to_string(pad ? kPadLineFontSize : kPhoneLineFontSize);
  // The sender is a name: it cannot open a segment or a row of its own.
  const std::string from = gameui::markupEscape(sender);
  auto label = [](const char* key) { return "[" + gameui::markupEscape(gameui::localizedText(key)) + "]"; };
  auto field = [&size](const std::string& color) { return "#" + color + "#" + size + "#0"; };
  switch (channel) {
    case 1: {
      const std::string w = chatColor(colors, "chatW");
      return LineMarkup{label("chat_send_world") + field(w) + "|" + from + " : " + field(w) + "|" + text,
                        "ffffff"};
    }
    case 3: {
      // The sender is not printed on this channel; its length just picks the colour, chatP from
      // two UTF-16 units on and chatH for a shorter or empty one. The text has no field, so the
      // same colour is returned as the default.
      const std::string c = chatColor(colors, nameLength(sender) >= 2 ? "chatP" : "chatH");
      return LineMarkup{label("chat_send_reproducer") + field(c) + "|" + text, c};
    }
    case 4: {
      const std::string a = chatColor(colors, "chatA");
      // With a sender shorter than two units the line has no name part, and the text gets the
      // union colour from a bare "#colour" at its end.
      if (nameLength(sender) >= 2) {
        return LineMarkup{label("chat_send_union") + field(a) + "|" + from + " : " + field(a) + "|" + text,
                          "ffffff"};
      }
      return LineMarkup{label("chat_send_union") + field(a) + "|" + text + "#" + a, "ffffff"};
    }
    case 5: {
      const std::string t = chatColor(colors, "chatT");
      return LineMarkup{
          label("chat_send_private") + field(t) + "|" + from + " : " + field(t) + "|" + text + field(t),
          "ffffff"};
    }
    case 6:
      return LineMarkup{label("chat_send_system") + field("fffc00") + "|" + text, "ffffff"};
    default:
      return std::nullopt;
  }
}

LowerLeftChat* LowerLeftChat::share() { return sharedChatStrip(); }

void LowerLeftChat::clearText() {
  LowerLeftChat* strip = share();
  // Does nothing on the phone or while no strip is on the scene. On the pad it forgets the private
  // chat target along with the typed text.
  if (!strip || !gameui::onPad()) return;
  if (strip->textBox_) strip->textBox_->setText("");
  strip->privateTargetName_.clear();
  strip->privateTargetPid_ = 0;
}

std::string LowerLeftChat::chatImage(const std::string& file) const { return std::string(kFolder) + file; }

void LowerLeftChat::onEnter() {
  VxLayer::onEnter();
  if (!built_) {
    built_ = true;
    // Must be set before creatChatBg, which builds the channel icon's file name from it: channel 1
    // loads btn_channel_1.png.
    currenChannel_ = 1;
    creatChatBg();
    const bool pad = gameui::onPad();
    if (Ref<VxSimpleButton> open = VxSimpleButton::spriteWithFile(chatImage("btn_openchat.png"), "", this,
                                                                  VX_SEL(LowerLeftChat::EventOpenChat))) {
      if (pad) {
        open->setPosition(CGPoint{open->contentSize().width / 2, 100});
      } else {
        // Half its enlarged width from the left edge: all of it on the screen.
        open->setScale(1.3f);
        // The content size ignores the scale, so it is multiplied in: an image 50 wide covers 65
        // on the screen and is centred at 32.5.
        open->setPosition(CGPoint{open->contentSize().width * open->scaleX() / 2, 30});
      }
      addChild(open, -1, kOpenTag);
    }
    chatInterval_ = kChatIntervalOnEnter;
    // The height at which EventOpenChat slides the strip in; closeFinished parks it at another
    // one, so each opening sets it afresh.
    chatPosY_ = pad ? 13 : 6;
  }
  // On the phone the message area leaves the touches to the strip's buttons
  // (the panel takes them again on each entry).
  if (panel_ && !gameui::onPad()) panel_->setStealTouches(false);
  sharedChatStrip() = this;
  // The flag pairs one addPost with one removePostTarget, so a push is not delivered twice to the
  // same strip.
  if (!observing_) {
    GameConnection::addPost(kConnPost_ChatPush, this, VX_SEL(LowerLeftChat::chatPushed));
    observing_ = true;
  }
  schedule(VX_SEL(LowerLeftChat::historyTick), kHistoryTick);
}

void LowerLeftChat::onExit() {
  // Closing first puts away the emoticon panel and the keyboard and clears isChatOpen_, so a later
  // entry starts with the strip shut.
  EventCloseChat(nullptr);
  // The pointer is cleared only if it is still this strip's: another strip may have entered before
  // this one leaves, and its registration must stay.
  if (sharedChatStrip() == this) sharedChatStrip() = nullptr;
  if (observing_) {
    GameConnection::removePostTarget(this);
    observing_ = false;
  }
  unschedule(VX_SEL(LowerLeftChat::historyTick));
  if (textBox_) textBox_->removeFromSuperview();
  // Gives back the one retain made by loadBrow; clearing the flag lets the next opening take it
  // again.
  if (browLoaded_) {
    gameui::ChatFrameList::release();
    browLoaded_ = false;
  }
  VxLayer::onExit();
}

void LowerLeftChat::creatChatBg() {
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  chatLayer_ = VxLayer::node();
  // The layer is as wide as the window because the opening and closing slides work out their end
  // points from this width. On a window 1024 wide the shut strip rests at x -512.
  chatLayer_->setContentSize(CGSize{win.width, chatLayer_->contentSize().height});
  // Shut, the strip lies off the screen's left edge. (A quarter of the
  // window to the left, the phone's plate stood half on the screen, over the
  // function bar's first buttons and under the experience bar.)
  chatLayer_->setPosition(CGPoint{-win.width / 2, 0});
  addChild(chatLayer_, -1, kChatLayerTag);

  // The visible message area. layoutLines repeats these sizes as the least size of the content, so
  // both places must change together.
  const CGSize area = pad ? CGSize{395, 80} : CGSize{198, 52};
  content_ = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, area.width, area.height);
  panel_ = VxPanel::panelWithContent(content_, pad ? CGPoint{10, 45} : CGPoint{5, 0}, area);
  if (panel_) chatLayer_->addChild(panel_, 0);

  if (Ref<VxSprite> bg = VxSprite::spriteWithFile(chatImage("bg.png"))) {
    bg->setAnchorPoint(CGPoint{0, 0});
    bg->setPosition(pad ? CGPoint{0, 43} : CGPoint{0, 0});
    bg->setScaleY(pad ? 0.82f : 1.04f);
    chatLayer_->addChild(bg, -1);
  }
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(chatImage("typebound.png"))) {
    frame->setAnchorPoint(CGPoint{0, 0});
    frame->setPosition(CGPoint{0, 0});
    if (!pad) {
      frame->setVisible(false);
      frame->setScaleY(1.3f);
    }
    chatLayer_->addChild(frame, -1);
  }

  // On the phone the input buttons get a handler that opens the big chat window whatever the
  // sender; on the pad buttonCallBack tells them apart by tag.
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
    chatLayer_->addChild(button, -1, spec.tag);
    if (spec.tag == kChannelTag) {
      // The icon is a child of the button, so its position is in the button's own coordinates, and
      // half the content size puts it in the middle.
      if (Ref<VxSprite> icon =
              VxSprite::spriteWithFile(chatImage("btn_channel_" + std::to_string(currenChannel_) + ".png"))) {
        icon->setPosition(CGPoint{button->contentSize().width / 2, button->contentSize().height / 2});
        button->addChild(icon, 1, kChannelIconTag);
      }
    }
  }
  // The close button is made without an action.
  if (Ref<VxSimpleButton> close = VxSimpleButton::spriteWithFile(chatImage("btn_closechat.png"))) {
    close->setPosition(CGPoint{410, 75});
    if (!pad) close->setVisible(false);
    chatLayer_->addChild(close, -1, kCloseTag);
  }
  if (Ref<VxLabelTTF> hint =
          VxLabelTTF::labelWithString(gameui::localizedText("chat_input"), "Verdana-Bold", 16)) {
    hint->setColor(kChatHintColor);
    if (pad) {
      hint->setPosition(CGPoint{110, 23});
    } else {
      hint->setScale(1.0f);
      hint->setPosition(CGPoint{75, 14});
      hint->setVisible(false);
    }
    // The hint starts right of the channel button, never behind it.
    if (VxNode* channel = chatLayer_->getChildByTag(kChannelTag)) {
      const float channelRight =
          channel->position().x + channel->contentSize().width * std::fabs(channel->scaleX()) / 2;
      const float halfHint = hint->contentSize().width * std::fabs(hint->scaleX()) / 2;
      const float gap = pad ? 4.0f : 2.0f;
      // Compares left edge with right edge, since both nodes are placed by their centres. On the
      // pad, a channel button 40 wide at x 30 ends at 50, so the hint may start at 54. A hint 120
      // wide centred at 110 would start at 50 and is moved to 54 + 60 = 114.
      if (hint->position().x - halfHint < channelRight + gap) {
        hint->setPosition(CGPoint{channelRight + gap + halfHint, hint->position().y});
      }
    }
    chatLayer_->addChild(hint, -1, kHintTag);
  }
  // This button uses the pad handler on the phone too, so there it is ignored while a window is
  // open.
  if (Ref<VxSimpleButton> big =
          VxSimpleButton::spriteWithFile(chatImage("btn_openbigchat.png"), "", this, padCall)) {
    if (pad) {
      big->setPosition(CGPoint{410, 115});
    } else {
      big->setScale(2.0f);
      big->setPosition(CGPoint{200, 43.5f});
    }
    chatLayer_->addChild(big, 10, kOpenBigChatTag);
  }

  // The text field, hidden until the strip opens (the platform field's own
  // colours: dark text on its white box). Only the pad's joins the view.
  textBox_ =
      VxTextField::fieldWithFrame(pad ? CGRect{{65, 720}, {260, 30}} : CGRect{{32.5f, 295}, {130, 15}});
  if (textBox_) {
    textBox_->setDelegate(this);
    textBox_->setHidden(true);
    if (pad) {
      textBox_->addToView();
      textBox_->setText("");
    }
  }
  textBoxEnabled_ = false;
  // The same numbers as the y of the field's frame above; keep them in step.
  kbBaseHigth_ = pad ? 720 : 295;
}

// Null if the button's image could not be loaded, so callers test the result.
VxSimpleButton* LowerLeftChat::openButton() const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(kOpenTag));
}

// ---- Opening and closing.

void LowerLeftChat::EventOpenChat(platform::Object* sender) {
  (void)sender;
  // Without a HUD the strip may still open; a HUD that is hiding its interface blocks it, and so
  // does an open chat window.
  GameUI* hud = GameUI::existing();
  if (hud && !hud->isShowUI()) return;
  if (isChatOpen_) return;
  gameui::Window* windows = gameui::Window::existing();
  if (windows && windows->isHasWindowByType(kChatWindow)) return;

  loadBrow();
  if (gameui::onPad()) textBoxEnabled_ = true;
  if (VxSimpleButton* open = openButton()) open->setVisible(false);
  if (chatLayer_) {
    // Stops a closing slide that is still running. Otherwise its closeFinished would bring the
    // open button back and change the height while the strip is opening.
    chatLayer_->stopAllActions();
    const float width = chatLayer_->contentSize().width;
    const auto y = static_cast<float>(chatPosY_);
    chatLayer_->setPosition(CGPoint{-width / 2, y});
    // Overshoots to x 20 and settles at 0. The text field is shown by the last step, so it does
    // not appear before the strip has arrived.
    chatLayer_->runAction(
        VxSequence::actions(VxMoveTo::actionWithDuration(kOpenStepTime, CGPoint{20, y}),
                            VxMoveTo::actionWithDuration(kOpenStepTime, CGPoint{0, y}),
                            VxCallFunc::actionWithTarget(this, VX_SEL(LowerLeftChat::showTextBox))));
  }
  if (hud) hud->closeMainMenu();
  // Has to be set before addHistroy, which returns at once for a shut strip. The direct call shows
  // a waiting line without waiting for the next tick.
  isChatOpen_ = true;
  addHistroy();
}

void LowerLeftChat::EventCloseChat(platform::Object* sender) {
  (void)sender;
  if (chatLayer_) {
    // While an emoticon panel is found under the tag it is removed, so none travels off the screen
    // with the strip.
    while (chatLayer_->getChildByTag(kEmoticonPanelTag))
      chatLayer_->removeChildByTag(kEmoticonPanelTag, true);
    chatLayer_->stopAllActions();
    const float width = chatLayer_->contentSize().width;
    // Ends 10 to the right of where opening starts: with a width of 1024, at -502 rather than
    // -512. Running this on a strip that is already shut is allowed, and onExit relies on it.
    chatLayer_->runAction(VxSequence::actions(
        VxMoveTo::actionWithDuration(kCloseTime, CGPoint{-width / 2 + 10, chatLayer_->position().y}),
        VxCallFunc::actionWithTarget(this, VX_SEL(LowerLeftChat::closeFinished))));
  } else {
    closeFinished();
  }
  // The field is hidden right away, not at the end of the slide, because it is a platform view and
  // does not move with the layer.
  closeTextBox();
  isChatOpen_ = false;
}

void LowerLeftChat::closeFinished() {
  if (chatLayer_) chatLayer_->setPosition(CGPoint{chatLayer_->position().x, 2});
  if (VxSimpleButton* open = openButton()) open->setVisible(true);
}

// Runs at the end of the opening slide. inputShown_ is consulted so that a hideInputTextField call
// made meanwhile still holds.
void LowerLeftChat::showTextBox() {
  if (!gameui::onPad() || !textBox_) return;
  textBoxEnabled_ = true;
  textBox_->setHidden(!inputShown_);
}

// Two flags govern the field: textBoxEnabled_ follows the strip's opening and closing, inputShown_
// follows the show and hide calls from outside. Closing leaves inputShown_ as it is, so the next
// opening restores what was last asked for.
void LowerLeftChat::closeTextBox() {
  textBoxEnabled_ = false;
  if (!textBox_) return;
  textBox_->resignFirstResponder();
  textBox_->setHidden(true);
}

void LowerLeftChat::showInputTextField() {
  inputShown_ = true;
  // The field comes back only where the strip shows it: on the pad, open.
  if (textBox_ && gameui::onPad() && isChatOpen_ && textBoxEnabled_) textBox_->setHidden(false);
}

void LowerLeftChat::hideInputTextField() {
  inputShown_ = false;
  if (!textBox_) return;
  textBox_->resignFirstResponder();
  textBox_->setHidden(true);
}

// Reports the field's real state, which can be hidden although inputShown_ is true, for example
// while the strip is shut.
bool LowerLeftChat::isInputTextFieldShown() const { return textBox_ && !textBox_->isHidden(); }

// Retains the shared emoticon frames once, however often it is called, to match the single release
// in onExit.
void LowerLeftChat::loadBrow() {
  if (browLoaded_) return;
  gameui::ChatFrameList::retain();
  browLoaded_ = true;
}

// ---- Buttons and the text field.

void LowerLeftChat::buttonCallBack(platform::Object* sender) {
  if (chatWindowOpen()) return;
  auto* node = dynamic_cast<VxNode*>(sender);
  if (!node) return;
  switch (node->tag()) {
    case kEmoticonTag:
      if (!chatLayer_) return;
      // The emoticon button is a toggle: a second tap removes the panel. Its z of 20 puts it above
      // the big chat button at 10.
      if (chatLayer_->getChildByTag(kEmoticonPanelTag)) {
        chatLayer_->removeChildByTag(kEmoticonPanelTag, true);
      } else if (Ref<gameui::BrowLayer> brows = gameui::BrowLayer::create(CGSize{0, 0}, std::nullopt, 0)) {
        chatLayer_->addChild(brows, 20, kEmoticonPanelTag);
      }
      break;
    case kOpenBigChatTag:
      gameui::Window::shared()->showWindow(kChatWindow);
      break;
    default:
      break;
  }
}

void LowerLeftChat::iphoneButtonCallBack(platform::Object* sender) {
  (void)sender;
  gameui::Window::shared()->showWindow(kChatWindow);
}

bool LowerLeftChat::textFieldShouldBeginEditing(VxTextField* field) {
  (void)field;
  // Returning false refuses the keyboard, both while a window is open and while the player is on a
  // chapter.
  if (chatWindowOpen()) return false;
  return !GameConfigure::shared().isPlayerOnChapter();
}

void LowerLeftChat::textFieldDidBeginEditing(VxTextField* field) {
  (void)field;
  if (!gameui::onPad()) return;
  // The keyboard counts as open only after a delay, not at the moment editing starts.
  scheduleOnce(VX_SEL(LowerLeftChat::markKeyboardOpen), kKeyboardDelay);
}

void LowerLeftChat::markKeyboardOpen(float dt) {
  (void)dt;
  keyBoradOpen_ = true;
}

// ---- The lines.

void LowerLeftChat::chatPushed(const platform::Notification& notification) {
  // Expects a list of entries [channel, text, sender], the sender being optional: [6, "hello"] is
  // queued with an empty name. Entries that are not lists or have fewer than two fields are
  // skipped without losing the rest.
  if (!notification.value.is_array()) return;
  for (const platform::Value& entry : notification.value.get_array()) {
    if (!entry.is_array() || entry.get_array().size() < 2) continue;
    const platform::List& fields = entry.get_array();
    waiting_.push_back(WaitingLine{platform::intValue(fields[0]), platform::stringValue(fields[1]),
                                   fields.size() > 2 ? platform::stringValue(fields[2]) : std::string()});
    // A flood of pushes while the strip is shut keeps only the latest lines.
    while (waiting_.size() > kMaxWaitingLines) waiting_.pop_front();
  }
}

void LowerLeftChat::historyTick(float dt) {
  (void)dt;
  addHistroy();
}

void LowerLeftChat::addHistroy() {
  // Counts each call, including those that show nothing because the strip is shut or the queue is
  // empty.
  ++chatInterval_;
  if (!isChatOpen_ || waiting_.empty() || !content_) return;
  // The line is moved out before pop_front destroys its slot. It is used up even if its channel
  // turns out to be unknown, so a bad line cannot block the queue.
  const WaitingLine line = std::move(waiting_.front());
  waiting_.pop_front();
  const bool pad = gameui::onPad();
  // A line of a channel the chat does not know is dropped.
  const std::optional<LineMarkup> markup =
      chatLineMarkup(line.channel, line.text, line.sender, chatColorsSetting(), pad);
  if (!markup) return;
  loadBrow();
  Ref<gameui::StringSprite> label = gameui::StringSprite::create(
      markup->markup, std::string("Verdana-Bold"), markup->defaultColor, CGSize{kLineWidth, 30},
      pad ? kPadLineFontSize : kPhoneLineFontSize, pad ? kPadLineRowHeight : kPhoneLineRowHeight, true);
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0});
  content_->addChild(label);
  // Index 0 holds the oldest line, as new ones are added at the end; removing from there keeps the
  // latest kMaxShownLines.
  while (content_->children() && content_->children()->count() > kMaxShownLines) {
    content_->removeChild(dynamic_cast<VxNode*>(content_->children()->objectAtIndex(0)), true);
  }
  layoutLines();
}

void LowerLeftChat::layoutLines() {
  VxArray* children = content_->children();
  if (!children) return;
  // The newest line at the bottom; the area grows with the lines and shows
  // its bottom.
  float y = 0;
  // Walks from the newest child to the oldest. The test compares before it decrements, so the
  // unsigned index stops after 0 without being used wrapped round. With heights 30, 30 and 40 from
  // old to new, the lines land at y 70, 40 and 0, and y ends at 100.
  for (std::uint32_t i = children->count(); i-- > 0;) {
    auto* label = dynamic_cast<VxNode*>(children->objectAtIndex(i));
    if (!label) continue;
    label->setPosition(CGPoint{0, y});
    y += label->contentSize().height;
  }
  const CGSize area = gameui::onPad() ? CGSize{395, 80} : CGSize{198, 52};
  // Never smaller than the visible area, so a few lines sit at its bottom: on the pad a total of
  // 30 still gives a height of 80, while 100 gives 100 and can scroll.
  content_->setContentSize(CGSize{area.width, std::max(area.height, y)});
  if (panel_) panel_->updateContentToBottom();
}

std::vector<std::string> LowerLeftChat::shownLines() const {
  std::vector<std::string> lines;
  if (!content_ || !content_->children()) return lines;
  VxArray* children = content_->children();
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    auto* label = dynamic_cast<gameui::StringSprite*>(children->objectAtIndex(i));
    if (!label) continue;
    std::string text;
    // Reads the text back from the laid-out glyphs, so the result, oldest line first, holds what
    // is displayed and not the markup's fields.
    for (const gameui::GlyphPlacement& glyph : label->layout().glyphs) text += glyph.glyph;
    lines.push_back(std::move(text));
  }
  return lines;
}
