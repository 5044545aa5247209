/*
 * Takes a name for a new guild in a modal dialog and passes it on for sending. Entering the scene
 * builds the parts under one content node, lays a platform text field over the input picture and
 * gives it the keyboard. The field is a view of its own and not a node, so its frame is worked out
 * from the picture, moved separately when the dialog slides, and taken off by hand on exit. A
 * typed name goes through cleanName and nameRefusal before the target gets it, and the dialog
 * closes only when the target accepts.
 */
#include "guild/UnionCreateWin.h"

#include <cmath>

#include <utility>

#include "data/GameFilter.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "guild/unionInk.h"
#include "platform/app/Application.h"
#include "platform/text/FontRasterizer.h"
#include "social/ChatPanelBase.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kCreateWinFrame = "images/ui/bound.png";
constexpr const char* kCreateWinInput = "images/ui/panel/input.png";
constexpr const char* kCreateWinPrice = "images/ui/panel/p18.png";
constexpr const char* kCreateWinCreate = "images/ui/button/bts_create_1.png";
constexpr const char* kCreateWinCreateSelected = "images/ui/button/bts_create_2.png";
constexpr const char* kCreateWinCancel = "images/ui/button/bt_cancel_1.png";
constexpr const char* kCreateWinCancelSelected = "images/ui/button/bt_cancel_2.png";
constexpr float kCreateWinSlide = 0.25f;

float createWinScale() { return gameui::onPad() ? 1.0f : 0.5f; }

// The field's frame in view points (origin top-left): 210 by 25 points (half
// on the phone) at the middle of the input picture `input` as drawn (the
// window holding the dialog scales it on the phones, and the field with
// it), `lift` points of the dialog higher.
CGRect createWinFieldFrame(VxNode* input, float lift) {
  const float k = createWinScale();
  const CGSize win = gameui::windowSize();
  // Without the picture the field falls back to fixed offsets from the screen's middle, close to
  // where the picture would stand.
  if (!input)
    return CGRect{{win.width / 2 - 105 * k, win.height / 2 - 60 * k - lift}, CGSize{210 * k, 25 * k}};
  const CGSize size = input->contentSize();
  const CGPoint a = input->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint b = input->convertToWorldSpace(CGPoint{size.width, size.height});
  // Dividing by the picture's own scaleX leaves just the scale of the nodes above it. With k = 0.5
  // and a window scaled by 2, the field is 210 * 0.5 * 2 = 210 points wide.
  const float scale = size.width > 0 ? std::fabs(b.x - a.x) / size.width / input->scaleX() : 1.0f;
  const CGPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const CGSize field{210 * k * scale, 25 * k * scale};
  // World y grows upwards and view y downwards, hence the subtraction from the height. On a 768
  // point screen with the middle at 434, a 25 point field starts at 768 - 434 - 12.5 = 321.5; a
  // lift of 150 makes that 171.5.
  return CGRect{{middle.x - field.width / 2, win.height - middle.y - field.height / 2 - lift * scale}, field};
}

}  // namespace

UnionCreateWin::~UnionCreateWin() {
  if (inputField_) inputField_->removeFromSuperview();
}

// The temporary strong reference ends with the call, so the pointer lives only as long as another
// owner keeps the list. A caller that needs it for longer takes its own reference, as
// doCreateAction does.
UnionCreateTarget* UnionCreateWin::tager() const {
  return dynamic_cast<UnionCreateTarget*>(tager_.lock().get());
}

// An object that is not a UnionCreateTarget is accepted here, but the cast then gives null and the
// create button hands the name to nobody.
void UnionCreateWin::setTager(platform::Object* list) { tager_ = list; }

void UnionCreateWin::onEnter() {
  VxLayer::onEnter();
  if (!subContent_) {
    subContent_ = VxNode::node();
    if (subContent_) addChild(subContent_);
  }
  // The parts are rebuilt on every entry, because onExit has given up the text field; the content
  // node itself is kept.
  doCreate();
  cover_.cover(this);
}

bool UnionCreateWin::init() {
  if (!VxLayer::init()) return false;
  // Modal: a swallowing handler that claims every touch, registered while
  // the dialog runs.
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  return true;
}

void UnionCreateWin::onExit() {
  // The member is emptied and the delegate cleared before the field goes, so an end of editing
  // caused by the removal cannot start a slide in a dialog that is leaving.
  if (Ref<VxTextField> field = std::exchange(inputField_, nullptr)) {
    field->setDelegate(nullptr);
    field->removeFromSuperview();
  }
  cover_.uncover();
  VxLayer::onExit();
}

bool UnionCreateWin::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void UnionCreateWin::doCreate() {
  if (!subContent_) return;
  subContent_->removeAllChildrenWithCleanup(true);
  // An earlier slide may have left the content raised, and the new field is to be placed against
  // the dialog at rest.
  subContent_->setPosition(CGPoint{0, 0});
  const bool pad = gameui::onPad();
  const float k = createWinScale();
  if (Ref<VxSprite> frame = StretchingImg::stretchingImg(kCreateWinFrame, pad ? 400 : 200, pad ? 300 : 150,
                                                         pad ? 8 : 4, pad ? 8 : 4)) {
    frame->setPosition(CGPoint{0, 0});
    subContent_->addChild(frame, 1);
  }
  // What the field is for, above it.
  if (Ref<VxLabelTTF> prompt =
          VxLabelTTF::labelWithString(gameui::localizedText("union_create_input_name"), "Verdana-Bold", 18)) {
    prompt->setColor(kUnionLightInk);
    prompt->setScale(k);
    prompt->setPosition(CGPoint{0, 100 * k});
    subContent_->addChild(prompt, 100);
  }
  if (Ref<VxSprite> input = VxSprite::spriteWithFile(kCreateWinInput)) {
    input->setPosition(CGPoint{0, 50 * k});
    // The tag lets createWinFieldFrame's callers find the picture, so it has to be in the content
    // before the field is made.
    subContent_->addChild(input, 100, kInputTag);
  }
  if (Ref<VxSprite> price = VxSprite::spriteWithFile(kCreateWinPrice)) {
    price->setScaleX(0.4f);
    price->setPosition(CGPoint{0, -60 * k});
    subContent_->addChild(price, 100);
  }
  createButton_ = VxSimpleButton::spriteWithFile(kCreateWinCreate, kCreateWinCreateSelected, this,
                                                 VX_SEL(UnionCreateWin::doCreateAction), kButtonPriority);
  cancelButton_ = VxSimpleButton::spriteWithFile(kCreateWinCancel, kCreateWinCancelSelected, this,
                                                 VX_SEL(UnionCreateWin::doCreateCancel), kButtonPriority);
  if (createButton_) {
    createButton_->setPosition(CGPoint{-100 * k, -100 * k});
    if (!pad) createButton_->setScale(1.3f);
    subContent_->addChild(createButton_, 100);
  }
  if (cancelButton_) {
    cancelButton_->setPosition(CGPoint{100 * k, -100 * k});
    if (!pad) cancelButton_->setScale(1.3f);
    subContent_->addChild(cancelButton_, 100);
  }

  // A repeated build would otherwise leave the former field on the screen, since removing the
  // child nodes does not touch it.
  if (Ref<VxTextField> old = std::exchange(inputField_, nullptr)) old->removeFromSuperview();
  Ref<VxTextField> field =
      VxTextField::fieldWithFrame(createWinFieldFrame(subContent_->getChildByTag(kInputTag), 0));
  if (!field) return;
  field->setBorderStyle(VxTextField::BorderStyle::None);
  field->setFont("Verdana-Bold", 16 * k);
  field->setDelegate(this);
  if (!field->addToView()) return;
  // Kept only once it is in the view, and before the keyboard is asked for, because
  // slideForKeyboard moves the field through this member.
  inputField_ = field;
  if (field->becomeFirstResponder()) slideForKeyboard(true);
}

void UnionCreateWin::slideForKeyboard(bool editing) {
  // Only an on-screen keyboard covers the lower half of the screen.
  if (!platform::Application::shared().hasScreenKeyboard()) return;
  const float k = createWinScale();
  if (subContent_) {
    // A slide still under way is stopped first, or the up and down moves would pull against each
    // other. The targets are absolute, 150 points up on the pad and 75 on the phone, so repeated
    // calls do not add up.
    subContent_->stopAllActions();
    subContent_->runAction(VxMoveTo::actionWithDuration(kCreateWinSlide, CGPoint{0, editing ? 150 * k : 0}));
  }
  if (inputField_) {
    // From the dialog at rest: its slide has only begun.
    VxNode* input = subContent_ ? subContent_->getChildByTag(kInputTag) : nullptr;
    const CGPoint at = subContent_ ? subContent_->position() : CGPointZero;
    if (subContent_) subContent_->setPosition(CGPointZero);
    inputField_->setFrame(createWinFieldFrame(input, editing ? 150 * k : 0));
    // The content goes back to where it was so that its move runs on from there. Had the frame
    // been measured with the content still raised by 150, ending the edit would have left the
    // field 150 points too high.
    if (subContent_) subContent_->setPosition(at);
  }
}

std::string UnionCreateWin::cleanName(std::string_view typed) {
  std::string name;
  name.reserve(typed.size());
  for (char c : typed) {
    // Only the plain space is dropped, so "Iron Wolf" becomes "IronWolf" while tabs and wide
    // spaces stay. Working byte by byte does not split UTF-8 characters, as none of their longer
    // forms contains this byte.
    if (c != ' ') name.push_back(c);
  }
  return name;
}

float UnionCreateWin::nameWidth(const std::string& name) {
  platform::TextStyle style;
  style.fontName = kSystemFont;
  style.fontSize = kSystemFontSize;
  auto size = platform::FontRasterizer::shared().measure(name, style);
  // A name that cannot be measured counts as width 0, which leaves the decision to the other
  // checks.
  return size ? size->width : 0;
}

std::optional<std::string> UnionCreateWin::nameRefusal(const std::string& name) {
  if (name.empty()) return std::string("union_create_input_name");
  // The limit counts bytes, not characters: five characters of three bytes make 15 and pass, six
  // make 18 and are refused.
  if (name.size() >= kNameBytes) return std::string("union_create_name_over");
  // A width of exactly 90 points still passes. The empty and length checks come first, so their
  // more precise messages win.
  if (nameWidth(name) > kNameWidth || !GameFilter::validContract(name)) {
    return std::string("union_create_name_no_use");
  }
  return std::nullopt;
}

void UnionCreateWin::doCreateAction(platform::Object* /*sender*/) {
  // A missing field reads as an empty name and gets the same refusal as one.
  const std::string name = cleanName(inputField_ ? inputField_->text() : std::string());
  if (std::optional<std::string> refusal = nameRefusal(name)) {
    gameui::ShowItem::showItemAct(gameui::localizedText(*refusal));
    return;
  }
  // The strong reference keeps the list alive until sendCreate has returned.
  const Ref<platform::Object> held = tager_.lock();
  auto* list = dynamic_cast<UnionCreateTarget*>(held.get());
  // While an earlier name waits for its answer the dialog stays open.
  if (!list || !list->sendCreate(name)) return;
  // Comes last, since the removal may release the dialog's last owner.
  removeFromParentAndCleanup(true);
}

void UnionCreateWin::doCreateCancel(platform::Object* /*sender*/) { removeFromParentAndCleanup(true); }

bool UnionCreateWin::textField(VxTextField* /*field*/, NSRange /*range*/, const std::string& replacement) {
  return !ChatPanelBase::refusesReplacement(replacement);
}

bool UnionCreateWin::textFieldShouldReturn(VxTextField* field) {
  // Return does not send the name; it ends the editing, and textFieldDidEndEditing then brings the
  // dialog down.
  if (field) field->resignFirstResponder();
  return true;
}

void UnionCreateWin::textFieldDidEndEditing(VxTextField* /*field*/) { slideForKeyboard(false); }
