/*
 * Takes a reward code from the player and redeems it. Pressing the transparent strip runs
 * doShowInput, which lays a text field over it, slides field and window up and gives the field the
 * focus. When editing ends, textFieldDidEndEditing slides them back and editKeyEnd copies the text
 * into key_ and the label and drops the field. doGet then sends key_, and didRewardCode shows and
 * stores what the reply brings. Three members keep this in order: keyInput_ is set only while a
 * field is open, slid_ pairs a slide up with one slide down, and pending_ admits one request at a
 * time.
 */
#include "events/ActivityKey.h"

#include <algorithm>
#include <string_view>

#include "data/GameConfigure.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelFX.h"
#include "net/GameConnection.h"
#include "platform/app/Application.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kEntryImage = "images/btn-tmp.png";
constexpr const char* kGetImage = "images/ui/button/bt_soonget_1.png";
constexpr const char* kGetPressedImage = "images/ui/button/bt_soonget_2.png";
constexpr const char* kLabelFont = "STHeitiTC-Medium";
constexpr const char* kFieldFont = "Verdana-Bold";

// The text field's frame in view points (origin top-left) on this device,
// where the banner lies as the offer window places it.
CGRect keyFieldFrame() {
  if (gameui::onPad()) return CGRect{CGPoint{414, 392}, CGSize{437, 40}};
  const VxDirector* director = VxDirector::sharedDirector();
  const float width = director ? director->winSize().width : 480;
  // The phone field is moved by the 44 points (231.5 - 187.5) that centring adds on a screen 568
  // wide instead of 480: half of the extra 88.
  return CGRect{CGPoint{width >= 568 ? 231.5f : 187.5f, 158.5f}, CGSize{241, 20}};
}

// The field inside the entry's strip wherever the banner lies: the strip's
// box on the screen, in view points, less its gold border.
CGRect keyFieldFrameIn(VxNode* entry) {
  // Without a parent there is no way to reach world points, and without the director no height to
  // flip by, so either case falls back to the fixed frame.
  VxNode* parent = entry ? entry->parent() : nullptr;
  const VxDirector* director = VxDirector::sharedDirector();
  if (!parent || !director) return keyFieldFrame();
  const CGRect box = entry->boundingBox();
  const CGPoint lower = parent->convertToWorldSpace(box.origin);
  const CGPoint upper =
      parent->convertToWorldSpace(CGPoint{box.origin.x + box.size.width, box.origin.y + box.size.height});
  const float inset = gameui::onPad() ? 4 : 2;
  const float height = director->winSize().height;
  // World points count y from the bottom, the field's frame from the top, so the upper edge is
  // taken from the screen height. With a height of 320, a strip from (100, 100) to (317.5, 120)
  // and inset 2, the field starts at (102, 202) and measures 213.5 x 16. The floor of 1 keeps a
  // very small strip from giving a negative size.
  return CGRect{
      CGPoint{lower.x + inset, height - upper.y + inset},
      CGSize{std::max(upper.x - lower.x - 2 * inset, 1.0f), std::max(upper.y - lower.y - 2 * inset, 1.0f)}};
}

// The field's box: the parchment of the game's frames, without the white
// box's grey border.
constexpr _vxColor3B kFieldColour{236, 224, 196};

}  // namespace

ActivityKey::WindowMover& ActivityKey::windowMover() {
  static WindowMover mover;
  return mover;
}

ActivityKey::~ActivityKey() {
  if (keyInput_) {
    // The delegate is cleared before the field leaves the view, so that the removal cannot call
    // back into an object being destroyed.
    Ref<VxTextField> field = std::move(keyInput_);
    field->setDelegate(nullptr);
    field->removeFromSuperview();
  }
}

// Tests byte by byte. The allowed characters are all ASCII, so a multi-byte UTF-8 character fails
// on its first byte. Empty text passes.
bool ActivityKey::isAllowed(const std::string& text) {
  const std::string_view allowed(kAllowedCharacters);
  for (const char c : text) {
    if (c == '\0' || allowed.find(c) == std::string_view::npos) return false;
  }
  return true;
}

void ActivityKey::loadData(const platform::Value& /*record*/) {}

void ActivityKey::onEnter() {
  VxLayer::onEnter();
  // The layer can enter a scene again; its children from the first entry are still there and must
  // not be added twice.
  if (built_) return;
  built_ = true;
  const bool pad = gameui::onPad();

  entryButton_ = VxSimpleButton::spriteWithFile(kEntryImage);
  if (entryButton_) {
    const CGSize size = entryButton_->contentSize();
    const CGSize wanted = pad ? CGSize{435, 40} : CGSize{217.5f, 20};
    if (size.width > 0 && size.height > 0) {
      // The picture is stretched to the strip's size whatever its own is, each axis by its own
      // factor: a picture 100 x 40 on a pad gets 4.35 and 1. The test above keeps an empty picture
      // from dividing by zero.
      entryButton_->setScaleX(wanted.width / size.width);
      entryButton_->setScaleY(wanted.height / size.height);
    }
    if (VxNode* look = entryButton_->normalSprite()) {
      // Only the picture is made transparent. The button itself stays visible and so keeps
      // answering presses.
      if (auto* sprite = dynamic_cast<VxSprite*>(look)) sprite->setOpacity(0);
    }
    entryButton_->setTouchScale(1.0f);
    entryButton_->setAnchorPoint(CGPoint{0, 0});
    entryButton_->setPosition(pad ? CGPoint{64, 213} : CGPoint{32, 106.5f});
    entryButton_->setPriority(kButtonPriority);
    entryButton_->setBlock([this] { doShowInput(); });
    addChild(entryButton_, -1, kEntryTag);
  }

  keyLabel_ = VxLabelFX::labelWithString("", kLabelFont, 18, CGSize{-1.5f, -1.5f}, 2);
  if (keyLabel_) {
    keyLabel_->setAnchorPoint(CGPoint{0, 0});
    keyLabel_->setPosition(pad ? CGPoint{71, 215} : CGPoint{34, 105.5f});
    if (key_) keyLabel_->setString(*key_);
    addChild(keyLabel_);
  }

  getButton_ = VxSimpleButton::spriteWithFile(kGetImage, kGetPressedImage, this, VX_SEL(ActivityKey::doGet),
                                              kButtonPriority);
  if (getButton_) {
    if (!pad) getButton_->setScale(1.3f);
    getButton_->setPosition(pad ? CGPoint{284, 108} : CGPoint{142, 54});
    addChild(getButton_, 0, kGetTag);
  }
}

void ActivityKey::onExit() {
  // The field is forgotten before it resigns, so text still being typed here does not reach key_,
  // which keeps the last finished code.
  removeInputField();
  if (pending_) {
    // The reply applier merges a late reply into the record.
    GameConnection::freeRequest(this);
    pending_ = false;
  }
  VxLayer::onExit();
}

void ActivityKey::setVisible(bool visible) {
  VxLayer::setVisible(visible);
  if (entryButton_) entryButton_->setVisible(visible);
  if (getButton_) getButton_->setVisible(visible);
}

void ActivityKey::doShowInput() {
  if (keyInput_) return;
  Ref<VxTextField> field = VxTextField::fieldWithFrame(keyFieldFrameIn(entryButton_.get()));
  if (!field) return;
  field->setFont(kFieldFont, gameui::onPad() ? 16 : 12);
  field->setBorderStyle(VxTextField::BorderStyle::None);
  field->setColor(kFieldColour);
  field->setDelegate(this);
  // Hidden until it has the focus, so a field that fails to get it is never seen.
  field->setHidden(true);
  if (!field->addToView()) return;
  // Stored before the delegate call below, because slide moves the frame of keyInput_ and would
  // find no field to move.
  keyInput_ = field;
  if (!textFieldShouldBeginEditing(field.get()) || !field->becomeFirstResponder()) {
    // The window may already have moved up, so it is brought back before the field is dropped;
    // slid_ is then false and the next press can start afresh.
    slide(false);
    removeInputField();
    return;
  }
  field->setHidden(false);
  textFieldDidBeginEditing(field.get());
}

void ActivityKey::removeInputField() {
  if (!keyInput_) return;
  // Forgotten first: resigning tells textFieldDidEndEditing, which removes
  // again and must find nothing.
  Ref<VxTextField> field = std::move(keyInput_);
  field->resignFirstResponder();
  field->removeFromSuperview();
}

void ActivityKey::editKeyEnd(VxTextField* field) {
  std::optional<std::string> text;
  if (field) {
    // The text must be read before removeInputField, which gives up the entry's reference to the
    // field. A long paste is cut here: of 28 characters the first 24 remain.
    text = field->text();
    if (text->size() > kMaxLength) text->resize(kMaxLength);
  }
  removeInputField();
  key_ = std::move(text);
  if (keyLabel_) keyLabel_->setString(key_.value_or(""));
}

void ActivityKey::hideKeyboard(ActivityKey* entry) {
  if (!entry) return;
  // The resigning inside editKeyEnd leads to textFieldDidEndEditing, which slides the window down
  // but, finding keyInput_ already empty, does not store the text a second time.
  entry->editKeyEnd(entry->keyInput_.get());
}

void ActivityKey::doGet(platform::Object* /*button*/) {
  if (!key_ || key_->empty()) {
    gameui::ShowItem::showItemAct(gameui::localizedText("activity_input_key"));
    return;
  }
  if (pending_) return;
  // Set before the request goes out: were a reply delivered within the call, setting it afterwards
  // would leave the button blocked.
  pending_ = true;
  GameConnection::request("rewardCode", platform::Dict{{"code", *key_}}, this,
                          VX_SEL(ActivityKey::didRewardCode));
}

void ActivityKey::didRewardCode(const platform::Value& reply, const platform::Value& /*arg*/) {
  // Cleared ahead of every return below, so a refused code or an empty reply still lets the player
  // press again.
  pending_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  if (d.is_null()) return;
  GameConfigure& store = GameConfigure::shared();
  const std::optional<platform::List> received = store.getPackageAddData(d, GameConfigure::kRewardAll);
  if (received && !received->empty()) {
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
      alerts->showReceiveItemWithArray(*received);
  }
  // Runs even when no list of received items came out of the data; only the alert depends on that
  // list.
  store.updatePackage(d);
}

bool ActivityKey::textFieldShouldBeginEditing(VxTextField* /*field*/) {
  slide(true);
  return true;
}

void ActivityKey::textFieldDidBeginEditing(VxTextField* field) {
  if (keyLabel_) keyLabel_->setString(field ? field->text() : std::string());
}

bool ActivityKey::textField(VxTextField* field, NSRange /*range*/, const std::string& replacement) {
  // An empty replacement is a deletion and must pass even at full length, or a full field could
  // not be corrected.
  if (replacement.empty()) return true;
  // The length tested is the one before the change. With 23 characters a paste of 5 is let in and
  // gives 28, which editKeyEnd cuts; with 24 nothing more is accepted.
  return field && isAllowed(replacement) && field->text().size() < kMaxLength;
}

bool ActivityKey::textFieldShouldReturn(VxTextField* field) {
  // Giving up the focus ends the edit through textFieldDidEndEditing, so the return key stores the
  // code just as any other end does.
  if (field) field->resignFirstResponder();
  return false;
}

void ActivityKey::textFieldDidEndEditing(VxTextField* field) {
  // Must come before editKeyEnd, while keyInput_ still holds the field whose frame is to be moved
  // back.
  slide(false);
  if (field && field == keyInput_.get()) editKeyEnd(field);
}

void ActivityKey::slide(bool up) {
  // Repeated calls in one direction do nothing, so several paths may report the same end without
  // moving the window twice.
  if (slid_ == up) return;
  if (up && !platform::Application::shared().hasScreenKeyboard()) return;
  slid_ = up;
  const bool pad = gameui::onPad();
  const float field = pad ? 70 : 60;
  const float window = pad ? 20 : 10;
  const float sign = up ? 1.0f : -1.0f;
  if (keyInput_) {
    CGRect frame = keyInput_->frame();
    // The frame's y grows downwards, so moving up subtracts: on a pad 392 becomes 322, and sliding
    // down adds the 70 again. The window's shift has the opposite sign, positive for up.
    frame.origin.y -= sign * field;
    keyInput_->setFrame(frame);
  }
  const WindowMover& mover = windowMover();
  // An entry outside the activity window still has its field moved above, but must not move a
  // window it is not in.
  if (mover.holds && !mover.holds(*this)) return;
  if (mover.shift) mover.shift(sign * window);
  if (mover.moveTop) mover.moveTop(up);
}
