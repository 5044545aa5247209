/*
 * Draws received chat lines as styled labels and sends what the player types, for the chat views
 * built on this base. A line enters through queueLines, waits in chatHistory_, and leaves at most
 * one per timer tick through drawLine and AddChatContent. Typed text passes from the text field to
 * sendChatEvent, which checks the wait and the channel's requirements before the request goes out.
 * The channel sent to (currenChannel_) and the channel read (currenReadChannel_) are separate, and
 * a set partner name turns a message into a whisper. onEnter registers the panel and starts the
 * timer; onExit undoes both.
 */
#include "social/ChatPanelBase.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "platform/app/Application.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakRef.h"
#include "social/ChatPanel.h"
#include "social/LowerLeftChat.h"
#include "ui/BrowLayer.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/WorldHooks.h"

namespace {

// Marks the one link action that chatMessageMarkup keeps in guild text; a segment with another
// action is reduced to its label.
constexpr std::string_view kPracticeAction = "PRA::";
// The channels of the channel list, top to bottom.
constexpr std::int32_t kListedChannels[] = {1, 3, 4, 5};

// The send wait is both stamped and measured on this clock, so the two must not be mixed with
// another time source.
double clockNow() { return platform::RunLoop::main().clock().now(); }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Six hex digits, or empty (white).
std::string hexColorOrEmpty(std::string_view text) {
  // The result is pasted between '#' separators, so anything but exactly six hex digits is
  // refused: " ff8800 " gives "ff8800", while "#ff8800" gives empty.
  const std::string trimmed = platform::trim(text);
  if (trimmed.size() != 6 || !std::all_of(trimmed.begin(), trimmed.end(), isHex)) return {};
  return trimmed;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int32_t> digitsValue(std::string_view text) {
  if (!allDigits(text)) return std::nullopt;
  std::int32_t value = 0;
  // Signs are already refused, and from_chars reports overflow, so "2147483648" gives nullopt
  // instead of a wrapped number.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Loops because several children may share a tag. A null parent is accepted, which lets callers
// pass chatLayer_.get() unchecked.
void removeChildrenTagged(VxNode* parent, int tag) {
  if (!parent) return;
  while (parent->getChildByTag(tag)) parent->removeChildByTag(tag, true);
}

}  // namespace

// ---- Colours and markup.

ChatPanelBase::ChatColors ChatPanelBase::chatColorsFrom(std::string_view qcolors) {
  // "chatW:ff0000|chatA:00ff00" sets world and guild and leaves the other three at their defaults.
  // A known key with a malformed value is set to empty, and of duplicate keys the last wins.
  ChatColors colors;
  for (const std::string& item : platform::split(qcolors, '|')) {
    const std::vector<std::string> parts = platform::split(item, ':');
    if (parts.size() < 2) continue;
    const std::string key = platform::trim(parts[0]);
    const std::string value = hexColorOrEmpty(parts[1]);
    if (key == "chatW") colors.world = value;
    if (key == "chatA") colors.guild = value;
    if (key == "chatT") colors.whisper = value;
    if (key == "chatP") colors.hornPlayer = value;
    if (key == "chatH") colors.hornSystem = value;
  }
  return colors;
}

ChatPanelBase::ChatColors ChatPanelBase::chatColorsSetting() {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return chatColorsFrom(settings ? platform::stringValue(platform::get(*settings, "qcolors"))
                                 : std::string());
}

std::optional<std::pair<std::int32_t, std::int32_t>> ChatPanelBase::practiceLinkIds(
    std::string_view argument) {
  // The form is team, "(", box, with no closing bracket: "12(345" gives {12, 345}, while "12(345)"
  // is refused because ")" is not a digit.
  const std::size_t open = argument.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const std::optional<std::int32_t> team = digitsValue(argument.substr(0, open));
  const std::optional<std::int32_t> box = digitsValue(argument.substr(open + 1));
  if (!team || !box) return std::nullopt;
  return std::pair{*team, *box};
}

std::string ChatPanelBase::chatMessageMarkup(const ChatLine& line, int fontSize) {
  // Such text reaches the label unescaped, so whoever sets the flag answers for every '|' and '#'
  // in it.
  if (line.trustedMarkup) return line.text;
  if (line.channel != ListenChatData::kUnionChannel) return gameui::markupEscape(line.text);
  // A guild line keeps its first practice link; the rest is plain text.
  const std::vector<std::string> segments = platform::split(line.text, '|');
  // Text is gathered into before until a link is found and into after from then on, so the link
  // keeps its place in the sentence.
  std::string before;
  std::string after;
  std::string link;
  for (const std::string& segment : segments) {
    const std::vector<std::string> fields = platform::split(segment, '#');
    // Reading the first field relies on split returning at least one piece, even for an empty
    // segment.
    const std::string text = gameui::markupEscape(fields[0]);
    // The link is rebuilt from checked pieces, not copied: at font size 20,
    // "Join#00ff00#99#0#PRA::12(345" becomes "Join#00ff00#20#0#PRA::12(345". The label is escaped,
    // the size replaced, and the ids printed again from their parsed numbers. A segment whose ids
    // don't parse falls through and adds just its label.
    if (link.empty() && fields.size() >= 5 && startsWith(fields[4], kPracticeAction)) {
      const std::string argument = fields[4].substr(kPracticeAction.size());
      if (const auto ids = practiceLinkIds(argument)) {
        link = text + "#" + hexColorOrEmpty(fields[1]) + "#" + std::to_string(fontSize) + "#0#" +
               std::string(kPracticeAction) + std::to_string(ids->first) + "(" + std::to_string(ids->second);
        continue;
      }
    }
    (link.empty() ? before : after) += text;
  }
  if (link.empty()) return before;
  return before + "|" + link + "|" + after;
}

std::optional<ChatPanelBase::LineMarkup> ChatPanelBase::chatLineMarkup(const ChatLine& line,
                                                                       const ChatColors& colors, bool pad) {
  const int size = pad ? kPadLineFontSize : kPhoneLineFontSize;
  const std::string sizeText = std::to_string(size);
  const std::string from = gameui::markupEscape(line.sender);
  // A sender shorter than two UTF-16 units counts as no sender: a guild line then drops the name,
  // and a horn line takes the system colour.
  const bool named = platform::utf16Length(from) >= 2;
  const std::string text = chatMessageMarkup(line, size);
  auto label = [](const char* key) { return "[" + gameui::markupEscape(gameui::localizedText(key)) + "]"; };
  // Styles the piece in front of it: colour ff0000 at size 20 appends "#ff0000#20#0".
  auto field = [&sizeText](const std::string& color) { return "#" + color + "#" + sizeText + "#0"; };
  switch (line.channel) {
    case ListenChatData::kWorldChannel:
      return LineMarkup{label("chat_send_world") + field(colors.world) + "|" + from + " : " +
                            field(colors.world) + "|" + text,
                        "ffffff"};
    // A horn line doesn't print the sender. Its colour is also the default for the whole line, so
    // an empty one has to become a real value here.
    case ListenChatData::kHornChannel: {
      const std::string& c = named ? colors.hornPlayer : colors.hornSystem;
      return LineMarkup{label("chat_send_reproducer") + field(c) + "|" + text, c.empty() ? "ffffff" : c};
    }
    case ListenChatData::kUnionChannel:
      if (named) {
        return LineMarkup{label("chat_send_union") + field(colors.guild) + "|" + from + " : " +
                              field(colors.guild) + "|" + text,
                          "ffffff"};
      }
      return LineMarkup{label("chat_send_union") + field(colors.guild) + "|" + text + "#" + colors.guild,
                        "ffffff"};
    case ListenChatData::kPrivateChannel:
      return LineMarkup{label("chat_send_private") + field(colors.whisper) + "|" + from + " : " +
                            field(colors.whisper) + "|" + text + field(colors.whisper),
                        "ffffff"};
    case ListenChatData::kSystemChannel:
      return LineMarkup{label("chat_send_system") + field("fffc00") + "|" + text, "ffffff"};
    // A channel without a look, such as 2, yields nothing, and drawLine then skips the line.
    default:
      return std::nullopt;
  }
}

// ---- Outgoing text.

std::string ChatPanelBase::cutToUtf16Units(std::string_view text, std::size_t units) {
  // The limit counts UTF-16 units, not bytes: a Chinese character of three UTF-8 bytes usually
  // counts as one, an emoji as two or more.
  if (platform::utf16Length(text) <= units) return std::string(text);
  return platform::utf16Substring(text, 0, units);
}

std::string ChatPanelBase::cleanOutgoing(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte is sound in UTF-8, since these four ASCII characters never occur inside a
  // longer sequence. "a|b:c#1" becomes "abc1", while an emoticon code such as "{!07}" passes
  // whole.
  for (char c : text) {
    if (c == '|' || c == '*' || c == '#' || c == ':') continue;
    out.push_back(c);
  }
  return out;
}

bool ChatPanelBase::refusesReplacement(std::string_view replacement) {
  // Sizes are in bytes, so a single ASCII character is accepted at once, and so is a paste of more
  // than ten bytes.
  if (replacement.size() < 2 || replacement.size() > 10) return false;
  const auto first = static_cast<unsigned char>(replacement[0]);
  const auto second = static_cast<unsigned char>(replacement[1]);
  // Just the first two bytes are examined. F0 up to 9F starts the four-byte characters that
  // include most emoji.
  if (first == 0xF0 && second >= 0x80 && second <= 0x9F) return true;
  // This range is U+2000 to U+27BF, so typographic quotes and the ellipsis are refused along with
  // the symbols.
  if (first == 0xE2 && second >= 0x80 && second <= 0x9E) return true;
  // Catches one of the characters '1' to '9' or ':' followed directly by a character that starts
  // with E2.
  return first >= 0x31 && first <= 0x3A && second == 0xE2;
}

// ---- The tap on the field.

namespace {

// Claims a touch that begins on the owner's field while the field shows
// (above everything, as a field of the platform's own over the game's view
// would), and begins editing when it ends there.
class ChatFieldTap : public VxLayer {
 public:
  // Lower numbers are asked first, so this is one step short of the very front.
  static constexpr std::int32_t kTouchPriority = std::numeric_limits<std::int32_t>::min() + 1;

  static Ref<ChatFieldTap> tapFor(ChatPanelBase* owner) {
    Ref<ChatFieldTap> tap = makeNode<ChatFieldTap>();
    if (!tap) return nullptr;
    // Held weakly: the panel owns the tap as a child and through fieldTap_, so a strong reference
    // back would keep both alive for good.
    tap->owner_ = owner;
    // It draws nothing and takes only the field's touches.
    tap->setContentSize(CGSize{0, 0});
    tap->setTouchMode(kVxTouchModeSingleTouch);
    tap->setTouchPriority(kTouchPriority);
    tap->setTouchSwallow(true);
    tap->setTouchEnabled(true);
    return tap;
  }

  // Answering false off the field matters because the layer swallows what it claims; other touches
  // must go on to the buttons.
  bool vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) override { return touch && onField(touch); }
  void vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) override {
    // The finger must also lift on the field, so dragging off it cancels the tap.
    if (!touch || !onField(touch)) return;
    if (Ref<ChatPanelBase> owner = owner_.lock()) owner->beginEditingTextBox();
  }

 private:
  // A node can be marked visible under a hidden ancestor, so the whole chain up to the root is
  // checked.
  static bool shows(const VxNode* node) {
    for (; node; node = node->parent()) {
      if (!node->visible()) return false;
    }
    return true;
  }
  bool onField(VxTouch* touch) {
    Ref<ChatPanelBase> owner = owner_.lock();
    VxTextField* field = owner ? owner->textBox() : nullptr;
    if (!field || !field->isRunning() || !owner->isRunning() || !shows(field) || !shows(owner.get()))
      return false;
    // Measured in the field's own space, so the test follows the field when the keyboard moves it.
    const CGPoint local = field->convertToNodeSpace(touch->locationInGL());
    const CGSize size = field->contentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
  }

  platform::WeakRef<ChatPanelBase> owner_;
};

}  // namespace

void ChatPanelBase::beginEditingTextBox() {
  // A field already being edited is left alone, so the keyboard check isn't scheduled a second
  // time.
  if (!textBox_ || textBox_->isFirstResponder()) return;
  if (!textFieldShouldBeginEditing(textBox_.get())) return;
  // The delegate calls are made by hand around becomeFirstResponder: permission first, and the
  // notice only if the field really took the focus.
  if (textBox_->becomeFirstResponder()) textFieldDidBeginEditing(textBox_.get());
}

// ---- Life.

ChatPanelBase::~ChatPanelBase() {
  // Covers a panel destroyed with its timer still running; onExit sets the handle to 0, so nothing
  // is cancelled twice.
  if (timer_) platform::RunLoop::main().cancelTimer(timer_);
  if (textBox_) textBox_->removeFromSuperview();
}

void ChatPanelBase::onEnter() {
  VxLayer::onEnter();
  // Made once and kept, so entering the scene again doesn't stack a second tap on the panel.
  if (!fieldTap_) fieldTap_ = ChatFieldTap::tapFor(this);
  if (fieldTap_ && !fieldTap_->parent()) addChild(fieldTap_);
  chatHistory_.clear();
  ListenChatData* receiver = ListenChatData::share();
  receiver->addPanel(this);
  registered_ = true;
  // Zero means not set yet; a subclass that needs other sizes has to set them before this runs or
  // overwrite them afterwards.
  if (ablWidth_ == 0) ablWidth_ = 380;
  if (kbHigth_ == 0) kbHigth_ = 400;
  currenChannel_ = 1;
  currenReadChannel_ = 1;
  // Backdates the last send by 150 ticks, so each entry into the scene restarts the wait from that
  // point.
  setChatInterval(150);
  baseHeight_ = 95;
  pointEmo_ = CGPoint{430, 0};
  // The read channel has to be set before this, because queueLines filters through acceptsLine.
  const ChatLines& world = receiver->chatWorldSavingHistory();
  if (!world.empty()) queueLines(std::vector<ChatLinePtr>(world.begin(), world.end()));
  // The lines queued above still get these colours, since markup is built when a line is drawn and
  // not when it is queued.
  chatcolor_ = chatColorsSetting();
  // Without this a second onEnter would leave two timers, and the queue would drain twice as fast.
  if (timer_) platform::RunLoop::main().cancelTimer(timer_);
  // The timer outlives a single call, so it holds the panel weakly and does nothing once the panel
  // is gone.
  platform::WeakRef<ChatPanelBase> self(this);
  timer_ = platform::RunLoop::main().scheduleTimer(kTick, true, [self] {
    if (Ref<ChatPanelBase> panel = self.lock()) panel->tick();
  });
}

void ChatPanelBase::onExit() {
  if (timer_) platform::RunLoop::main().cancelTimer(timer_);
  timer_ = 0;
  // A check scheduled by textFieldDidBeginEditing may still be pending and would lift a panel that
  // has left the scene.
  unschedule(VX_SEL(ChatPanelBase::keyboardCheck));
  if (textBox_) textBox_->removeFromSuperview();
  chatHistory_.clear();
  if (registered_) ListenChatData::share()->removePanel(this);
  registered_ = false;
  // chatSend requests name this panel as the target of their reply, so its requests and target
  // entries are dropped before it leaves.
  GameConnection::freeRequest(this);
  GameConnection::removePostTarget(this);
  // Pairs with the retain in loadBrow; the flag keeps the count even if no emoticon was ever
  // needed.
  if (browLoaded_) {
    gameui::ChatFrameList::release();
    browLoaded_ = false;
  }
  VxLayer::onExit();
}

void ChatPanelBase::tick() {
  // The field's hint never stands behind text put in the field, however it
  // came there.
  if (textBox_ && !textBox_->text().empty()) removeChildrenTagged(chatLayer_.get(), kHintTag);
  // One line per tick spreads the cost of building labels: a history of 20 lines takes at least 20
  // ticks to appear.
  addHistroy();
}

// ---- The field.

void ChatPanelBase::loadTextBox() {
  if (textBox_) return;
  // Starts with an empty frame; the subclass that shows the field has to place it.
  textBox_ = VxTextField::fieldWithFrame(CGRect{});
  if (textBox_) textBox_->setDelegate(this);
}

void ChatPanelBase::closeTextBox() {
  // Unlike hideInputTextField this also clears the enabled flag, which showInputTextField doesn't
  // set again.
  textBoxEnabled_ = false;
  if (!textBox_) return;
  textBox_->resignFirstResponder();
  textBox_->setHidden(true);
}

void ChatPanelBase::showInputTextField() {
  if (textBox_) textBox_->setHidden(false);
}

void ChatPanelBase::hideInputTextField() {
  if (!textBox_) return;
  textBox_->resignFirstResponder();
  textBox_->setHidden(true);
}

void ChatPanelBase::loadBrow() {
  if (browLoaded_) return;
  // The frames are shared, so each panel retains them at most once until onExit releases them.
  gameui::ChatFrameList::retain();
  browLoaded_ = true;
}

// ---- Sending.

std::int32_t ChatPanelBase::chatInterval() const {
  // The small addend keeps truncation from losing a tick when the division lands just short:
  // 149.9999999 counts as 150. The cap comes before the cast because a larger double would not fit
  // an int32.
  const double ticks = (clockNow() - lastSendAt_) / kTick + 1e-6;
  if (ticks >= 1e9) return 1000000000;
  return static_cast<std::int32_t>(std::max(0.0, ticks));
}

// The inverse of chatInterval: after setChatInterval(150), chatInterval answers 150 until the next
// tick passes.
void ChatPanelBase::setChatInterval(std::int32_t ticks) { lastSendAt_ = clockNow() - ticks * kTick; }

void ChatPanelBase::sendChatEvent(const std::string& text) {
  // Subtracting a tiny margin lets a send at exactly the end of the wait through despite rounding.
  if (clockNow() - lastSendAt_ < kSendWait - 1e-9) {
    gameui::ShowItem::showItemAct(gameui::localizedText("chat_send_much"));
    return;
  }
  if (GameConfigure::shared().isPlayerOnChapter()) return;
  // In private mode the field holds the partner's name and ":" first.
  std::string_view message = text;
  const std::string prefix = privateTargetName_ + ":";
  // The partner's name decides this, not the channel, so the name has to be cleared when the
  // player leaves private mode.
  const bool whisper = !privateTargetName_.empty();
  if (whisper && startsWith(message, prefix)) message.remove_prefix(prefix.size());
  // A blank message returns before the stamp below, so it doesn't start a new wait.
  if (message.find_first_not_of(' ') == std::string_view::npos) return;
  // Stamped before the channel checks, so an attempt refused for a missing guild or horn also
  // starts the wait.
  lastSendAt_ = clockNow();
  // Cut first, cleaned second: separators count toward the limit, so a cut message that loses
  // three of them ends three units under it.
  const std::string cleaned = cleanOutgoing(cutToUtf16Units(message, kMaxMessageUnits));

  GameConfigure& store = GameConfigure::shared();
  if (currenChannel_ == ListenChatData::kPrivateChannel && !whisper) {
    gameui::ShowItem::showErrorAct(-1);
    return;
  }
  // An empty "n" in the player's guild record is taken as having no guild.
  if (currenChannel_ == ListenChatData::kUnionChannel &&
      platform::stringValue(platform::get(store.getPlayerAlly(), "n")).empty()) {
    gameui::ShowItem::showErrorAct(-2);
    return;
  }
  // This only checks that the item is owned; nothing is taken from the player's items here.
  if (currenChannel_ == ListenChatData::kHornChannel) {
    const platform::List items = store.getPlayerItemByType(1);
    const bool horn = std::any_of(items.begin(), items.end(), [](const platform::Value& item) {
      return platform::intValue(platform::get(item, "iid")) == kHornItem;
    });
    if (!horn) {
      gameui::ShowItem::showErrorAct(-3);
      return;
    }
  }
  // Nothing is left to send once the markup's separators are gone.
  if (cleaned.empty()) return;

  platform::Dict data;
  if (whisper) {
    data = platform::Dict{{"t", ListenChatData::kPrivateChannel}, {"m", cleaned}, {"id", privateTargetPid_}};
    // The prefix goes back into the field, so the next message goes to the same partner.
    if (textBox_) textBox_->setText(prefix);
    auto line = std::make_shared<ChatLine>();
    line->channel = ListenChatData::kPrivateChannel;
    line->text = cleaned;
    line->sender = platform::stringValue(platform::get(store.getPlayerInfo(), "name"));
    // queueLines drops lines with fewer than two entries, so the locally made line needs a count
    // to be drawn.
    line->entries = 3;
    // The player's own whisper is fed in like a received line, without waiting for the server's
    // reply.
    ListenChatData::share()->receiveLines({line});
  } else {
    data = platform::Dict{{"t", currenChannel_}, {"m", cleaned}};
    if (textBox_) textBox_->setText("");
  }
  GameConnection::request("chatSend", data, this, VX_SEL(ChatPanelBase::didSendChat));
}

void ChatPanelBase::sendInviteUnionTeam(const std::string& text) {
  // Skips cleanOutgoing, which would strip the '|', '#' and ':' that a practice link such as
  // "PRA::12(345" is built from. No reply is handled, and the send wait is neither checked nor
  // started.
  GameConnection::request("chatSend", platform::Dict{{"t", ListenChatData::kUnionChannel}, {"m", text}},
                          nullptr, GameReplyCall{});
}

void ChatPanelBase::didSendChat(const platform::Value& reply, const platform::Value& arg) {
  (void)arg;
  // Anything but 1 in "s" is a failure; "m" then says which, with 0 standing in when it is absent.
  if (platform::intValue(platform::get(reply, "s")) == 1) return;
  const platform::Value& message = platform::get(reply, "m");
  gameui::ShowItem::showErrorAct(message.is_null() ? platform::Value(0) : message);
}

void ChatPanelBase::sendPrivateChannle(const std::string& name, std::int32_t pid) {
  ChatPanelBase* target = nullptr;
  ChatPanel* window = ChatPanel::getChatPanel();
  // A phone uses the chat window, and so does a pad that already has it open; otherwise a pad uses
  // the strip.
  if (!gameui::onPad() || window) {
    if (!window) {
      gameui::Window::shared()->showWindow(kChatWindowType);
      // Asked for again because showWindow hands nothing back; if no window came up, the null
      // check below ends the call.
      window = ChatPanel::getChatPanel();
    }
    target = window;
  } else if (LowerLeftChat* strip = LowerLeftChat::share()) {
    strip->EventOpenChat(nullptr);
    target = strip;
  }
  if (!target) return;
  // Name and id are set before the text, so the field's content agrees with the prefix that
  // sendChatEvent strips and textField protects.
  target->setPrivateTargetName(name);
  target->setPrivateTargetPid(pid);
  if (target->textBox()) target->textBox()->setText(name + ":");
  target->removeTipsChangeButton();
}

// ---- Drawing.

bool ChatPanelBase::acceptsLine(const ChatLine& line) const {
  // Here channel 1 reads every channel; a subclass that wants strict tabs overrides this.
  return currenReadChannel_ == 1 || currenReadChannel_ == line.channel;
}

void ChatPanelBase::queueLines(const std::vector<ChatLinePtr>& lines) {
  for (const ChatLinePtr& line : lines) {
    // A line without a text draws nothing.
    if (!line || line->entries < 2 || !acceptsLine(*line)) continue;
    // Lines of a channel without a look are never drawn.
    if (line->channel != 1 && (line->channel < 3 || line->channel > 6)) continue;
    chatHistory_.push_back(line);
  }
  while (chatHistory_.size() > kMaxQueuedLines) chatHistory_.pop_front();
}

void ChatPanelBase::addHistroy() {
  // While the chat is closed the queue just waits, and queueLines drops the oldest lines beyond
  // kMaxQueuedLines.
  if (!isChatOpen_ || chatHistory_.empty()) return;
  const ChatLinePtr line = std::move(chatHistory_.front());
  chatHistory_.pop_front();
  // Asked a second time because the read channel may have changed since the line was queued.
  if (line && acceptsLine(*line)) drawLine(*line);
}

void ChatPanelBase::drawLine(const ChatLine& line) {
  const std::optional<LineMarkup> markup = chatLineMarkup(line, chatcolor_, gameui::onPad());
  if (!markup) return;
  AddChatContent(markup->markup, markup->defaultColor);
}

void ChatPanelBase::AddChatContent(const std::string& markup, const std::string& color) {
  // The line has already left the queue, so without a content node it is not drawn later.
  if (!content_) return;
  loadBrow();
  const bool pad = gameui::onPad();
  Ref<gameui::StringSprite> label = gameui::StringSprite::create(
      markup, std::string("Verdana-Bold"), color, CGSize{static_cast<float>(ablWidth_), 30},
      pad ? kPadLineFontSize : kPhoneLineFontSize, pad ? kPadLineRowHeight : kPhoneLineRowHeight, true);
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0});
  label->setPosition(CGPoint{0, 0});
  const float lineHeight = label->contentSize().height;
  // The older lines move up by the new one; those above the limit go.
  std::vector<VxNode*> gone;
  // Starts with the new line and adds each one that stays: a 20-high line followed by a 30-high
  // one leaves the older at y 30, the newer at 0 and a height of 50.
  float height = lineHeight;
  if (VxArray* children = content_->children()) {
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
      if (!child) continue;
      child->setPosition(CGPoint{0, child->position().y + lineHeight});
      if (child->position().y > kDropAboveY) {
        gone.push_back(child);
      } else {
        height += child->contentSize().height;
      }
    }
  }
  // Removed after the loop, because removing during it would shift the indexes and skip a child.
  for (VxNode* child : gone) content_->removeChild(child, true);
  content_->addChild(label);
  // With a width of 380 this gives 395 on a pad and 197.5 on a phone.
  const float width = static_cast<float>(ablWidth_ + 15) / (pad ? 1.0f : 2.0f);
  content_->setContentSize(CGSize{width, std::max(height, static_cast<float>(baseHeight_))});
  // Must follow the new content size, or the scroll position would be worked out from the old
  // height.
  if (panel_) panel_->updateContentToBottom();
  // Shown from the bottom, the view holds the content's lowest points: a
  // message reaching above them would show only its last rows.
  if (showsWholeMessagesOnly() && panel_ && panel_->content()) {
    const float view = panel_->content()->contentSize().height;
    const float shift = content_->position().y;
    if (VxArray* children = content_->children()) {
      for (std::uint32_t i = 0; i < children->count(); ++i) {
        auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
        if (!child) continue;
        // In a view 100 high with no shift, a 30-high line at y 70 tops out at 100 and shows; at y
        // 90 it reaches 120 and is hidden whole. The half point allows for rounding.
        const float top = shift + child->position().y + child->contentSize().height * child->scaleY();
        child->setVisible(top <= view + 0.5f);
      }
    }
  }
  // Called last, so an override sees the new label in place and the scroll position settled.
  lineDrawn();
}

// ---- Emoticons and channels.

void ChatPanelBase::openEmo() {
  if (!chatLayer_) return;
  loadBrow();
  // Removes a picker that is still open, so calling this twice leaves one.
  removeChildrenTagged(chatLayer_.get(), kEmoticonPickerTag);
  const bool pad = gameui::onPad();
  Ref<VxSprite> picker =
      StretchingImg::stretchingImg(chatImage("emobg.png"), pad ? 250 : 425, pad ? 250 : 106, 5, 5);
  if (!picker) return;
  picker->setAnchorPoint(CGPoint{0, 0});
  const int rows = pad ? 6 : 3;
  for (int face = 1; face <= kFaceCount; ++face) {
    char frame[24];
    std::snprintf(frame, sizeof frame, "face%i_1.png", face);
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithSpriteFrameName(frame);
    if (!button) continue;
    // Faces fill a column before starting the next. Face 8 gets column 1, row 1 on a pad, at (60,
    // 60), and column 2, row 1 on a phone, at (85, 51).
    const int column = (face - 1) / rows;
    const int row = (face - 1) % rows;
    if (pad) {
      button->setPosition(CGPoint{20.0f + 40.0f * column, 20.0f + 40.0f * row});
    } else {
      button->setPosition(CGPoint{17.0f + 34.0f * column, 17.0f + 34.0f * row});
      button->setScale(2.0f);
    }
    button->setPriority(kFacePriority);
    button->setTarget(this);
    button->setCall(VX_SEL(ChatPanelBase::eventEMOCallBack));
    // The tag carries the face number, which eventEMOCallBack reads back.
    picker->addChild(button, 1, kFaceTagBase + face);
  }
  if (pad) {
    picker->setPosition(pointEmo_);
  } else {
    // With pointEmo_ at (430, 0) and a picker 425 wide, this gives (-17.5, 10).
    picker->setPosition(
        CGPoint{pointEmo_.x / 2 - picker->contentSize().width / 2 - 20, pointEmo_.y / 2 + 10});
  }
  chatLayer_->addChild(picker, 1, kEmoticonPickerTag);
}

void ChatPanelBase::eventEMOCallBack(platform::Object* button) {
  auto* node = dynamic_cast<VxNode*>(button);
  if (!node) return;
  char code[16];
  // Two digits at least: face 7 becomes "{!07}". The code is appended at the end, so a private
  // partner's prefix stays in front.
  std::snprintf(code, sizeof code, "{!%02i}", node->tag() - kFaceTagBase);
  if (textBox_) textBox_->setText(textBox_->text() + code);
  removeChildrenTagged(chatLayer_.get(), kEmoticonPickerTag);
  removeChildrenTagged(chatLayer_.get(), kHintTag);
}

void ChatPanelBase::buttonCallBack(platform::Object* sender) {
  auto* node = dynamic_cast<VxNode*>(sender);
  if (!node) return;
  switch (node->tag()) {
    case kChannelTag:
      // The channel button toggles its list, and the emoticon button below does the same with the
      // picker.
      if (chatLayer_ && chatLayer_->getChildByTag(kChannelListTag)) {
        removeChildrenTagged(chatLayer_.get(), kChannelListTag);
      } else {
        showChannelList();
      }
      break;
    case kEmoticonTag:
      if (chatLayer_ && chatLayer_->getChildByTag(kEmoticonPickerTag)) {
        removeChildrenTagged(chatLayer_.get(), kEmoticonPickerTag);
        removeChildrenTagged(chatLayer_.get(), kHintTag);
      } else {
        openEmo();
      }
      break;
    case kSendTag:
      sendChatEvent(textBox_ ? textBox_->text() : std::string());
      break;
    case kOpenChatWindowTag:
      gameui::Window::shared()->showWindow(kChatWindowType);
      break;
    default:
      break;
  }
}

void ChatPanelBase::showChannelList() {
  if (!chatLayer_) return;
  // The list is centred over the channel button; without that button it is placed from the origin.
  VxNode* channelButton = chatLayer_->getChildByTag(kChannelTag);
  Ref<VxSprite> list = VxSprite::spriteWithFile(chatImage("channelbg.png"));
  if (!list) return;
  const bool pad = gameui::onPad();
  list->setAnchorPoint(CGPoint{0.5f, 0});
  if (!pad) list->setScaleX(2.0f);
  const CGPoint at = channelButton ? channelButton->position() : CGPoint{0, 0};
  list->setPosition(CGPoint{at.x, at.y + 20});
  const CGSize size = list->contentSize();
  int i = 0;
  for (const std::int32_t channel : kListedChannels) {
    const std::string file = chatImage((channel == currenChannel_ ? "btn_channel_ss" : "btn_channel_s") +
                                       std::to_string(channel) + ".png");
    Ref<VxSimpleButton> button =
        VxSimpleButton::spriteWithFile(file, "", this, VX_SEL(ChatPanelBase::buttonChannelCallBack));
    if (button) {
      if (pad) {
        // For a list 200 high the buttons stand at y 160, 110, 60 and 10.
        button->setPosition(CGPoint{size.width / 2, size.height - 40 - 50.0f * i});
      } else {
        button->setScaleX(1.2f);
        button->setScaleY(1.5f);
        button->setPosition(CGPoint{size.width / 2, size.height - 20 - 25.0f * i});
      }
      list->addChild(button, 100, kChannelButtonTagBase + channel);
    }
    // Advances even when a picture failed to load, so the remaining buttons keep their places.
    ++i;
  }
  chatLayer_->addChild(list, 0, kChannelListTag);
}

void ChatPanelBase::setChannelLabel(std::int32_t channel, float scale) {
  VxNode* button = chatLayer_ ? chatLayer_->getChildByTag(kChannelTag) : nullptr;
  if (!button) return;
  // The old label goes before the new picture is loaded; if loading fails, the button shows no
  // label rather than a wrong one.
  removeChildrenTagged(button, kChannelLabelTag);
  Ref<VxSprite> label =
      VxSprite::spriteWithFile(chatImage("btn_channel_" + std::to_string(channel) + ".png"));
  if (!label) return;
  label->setPosition(CGPoint{button->contentSize().width / 2, button->contentSize().height / 2});
  label->setScale(scale);
  button->addChild(label, 1, kChannelLabelTag);
}

void ChatPanelBase::buttonChannelCallBack(platform::Object* sender) {
  auto* node = dynamic_cast<VxNode*>(sender);
  if (!node) return;
  // Undoes the tag given in showChannelList. Only the sending channel changes; the lines being
  // read stay as they are.
  const std::int32_t channel = node->tag() - kChannelButtonTagBase;
  currenChannel_ = channel;
  // The partner must be forgotten here, since sendChatEvent would otherwise still whisper to them.
  // Choosing the private channel keeps a partner already set.
  if (channel != ListenChatData::kPrivateChannel) {
    privateTargetName_.clear();
    privateTargetPid_ = 0;
    if (textBox_) textBox_->setText("");
  }
  removeChildrenTagged(chatLayer_.get(), kChannelListTag);
  setChannelLabel(channel, gameui::onPad() ? 1.0f : 1.3f);
}

void ChatPanelBase::removeTipsChangeButton() {
  removeChildrenTagged(chatLayer_.get(), kHintTag);
  // Switches the channel only; sendPrivateChannle sets the partner before calling this.
  currenChannel_ = ListenChatData::kPrivateChannel;
  setChannelLabel(ListenChatData::kPrivateChannel, 1.0f);
}

void ChatPanelBase::listenUnionTeamJoin(const std::string& argument) {
  // Takes the "12(345" part of a practice link; a malformed argument is ignored without a message.
  const auto ids = practiceLinkIds(argument);
  if (!ids) return;
  gameworld::callHook(gameworld::worldHooks().joinPracticeTeam, ids->first, ids->second);
}

// ---- The field's delegate and the keyboard.

bool ChatPanelBase::textFieldShouldBeginEditing(VxTextField* field) {
  (void)field;
  // The same condition makes sendChatEvent return silently, so the player can't type what could
  // not be sent.
  return !GameConfigure::shared().isPlayerOnChapter();
}

void ChatPanelBase::textFieldDidBeginEditing(VxTextField* field) {
  (void)field;
  // The lift waits a moment after focus; onExit cancels it if the panel leaves first.
  scheduleOnce(VX_SEL(ChatPanelBase::keyboardCheck), kKeyboardDelay);
}

void ChatPanelBase::keyboardCheck(float dt) {
  (void)dt;
  keyBoardIsOpen();
}

float ChatPanelBase::liftDistance() const {
  // The default of 400 lifts a pad by 400 and a phone by 200.
  return gameui::onPad() ? static_cast<float>(kbHigth_) : static_cast<float>(kbHigth_) / 2;
}

void ChatPanelBase::keyBoardIsOpen() {
  // Only a keyboard on the screen covers the panel; one already up leaves it
  // where it is.
  if (!platform::Application::shared().hasScreenKeyboard() || keyBoradOpen_) {
    removeChildrenTagged(chatLayer_.get(), kHintTag);
    return;
  }
  keyBoradOpen_ = true;
  const float lift = liftDistance();
  // A relative move, so running it twice would add up; the flag above is what prevents that.
  if (chatLayer_) chatLayer_->runAction(VxMoveBy::actionWithDuration(kLiftTime, CGPoint{0, lift}));
  if (textBox_) {
    CGRect frame = textBox_->frame();
    // The field sits on the platform view, not on the chat layer, so it is moved separately. Its y
    // grows downward: a base of 700 and a lift of 200 give 500.
    frame.origin.y = static_cast<float>(kbBaseHigth_) - lift;
    textBox_->setFrame(frame);
  }
  removeChildrenTagged(chatLayer_.get(), kHintTag);
}

void ChatPanelBase::textFieldDidEndEditing(VxTextField* field) {
  (void)field;
  // Lowered only when it was lifted.
  if (!keyBoradOpen_) return;
  keyBoradOpen_ = false;
  if (isChatOpen_ && chatLayer_) {
    // Reverses the lift by computing the same distance again, so kbHigth_ must not change while
    // the keyboard is up.
    chatLayer_->runAction(VxMoveBy::actionWithDuration(kLowerTime, CGPoint{0, -liftDistance()}));
  }
  if (textBox_) {
    CGRect frame = textBox_->frame();
    // Set to the base value rather than moved by a distance, so the field returns to the same spot
    // whatever happened before.
    frame.origin.y = static_cast<float>(kbBaseHigth_);
    textBox_->setFrame(frame);
  }
}

bool ChatPanelBase::textFieldShouldReturn(VxTextField* field) {
  sendChatEvent(field ? field->text() : std::string());
  // A phone puts the keyboard away after sending; a pad keeps it for the next message.
  if (field && !gameui::onPad()) field->resignFirstResponder();
  return true;
}

bool ChatPanelBase::textField(VxTextField* field, NSRange range, const std::string& replacement) {
  if (refusesReplacement(replacement)) return false;
  // The prefix is guarded only for partner names of at least two UTF-16 units.
  if (platform::utf16Length(privateTargetName_) < 2 || !field) return true;
  std::string after = field->text();
  // Both ends of the range are clamped to the text, since replace throws on a start past the end.
  const std::size_t at = std::min(range.location, after.size());
  after.replace(at, std::min(range.length, after.size() - at), replacement);
  // The edit is tried on a copy and refused if it damages the prefix. With partner "Rook" and
  // "Rook:hi", deleting the ':' would give "Rookhi" and is refused, while adding "!" gives
  // "Rook:hi!" and passes.
  return startsWith(after, privateTargetName_ + ":");
}
