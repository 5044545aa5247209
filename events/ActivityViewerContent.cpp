/*
 * Reads an activity record's command and picture name, and takes the banner from download to tap.
 * loadData keeps the record and calls showActivity, which is also the download's callback and so
 * must bear being run again. The code entry is added only after the picture is up, and taps arrive
 * through the picture, so a record without a usable picture gets neither. The static parsers work
 * on a bare record, which lets the tab column use them without a banner.
 */
#include "events/ActivityViewerContent.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/InAppBrowser.h"
#include "events/ActivityKey.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"

namespace {

constexpr std::string_view kCommandSeparator = "::";

std::string commandOf(const platform::Value& record) {
  return platform::stringValue(platform::get(record, "cmd"));
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool endsWith(std::string_view text, std::string_view end) {
  // The size test comes first because the unsigned subtraction would wrap round for a text shorter
  // than the ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool isWebAddress(const std::string& address) {
  const std::string low = lowered(address);
  return (low.starts_with("http://") && low.size() > 7) || (low.starts_with("https://") && low.size() > 8);
}

}  // namespace

std::string ActivityViewerContent::getFunctionType(const platform::Value& record) {
  const std::string command = commandOf(record);
  const auto first = command.find(kCommandSeparator);
  return first == std::string::npos ? command : command.substr(0, first);
}

std::string ActivityViewerContent::getFunctionAction(const platform::Value& record) {
  const std::string command = commandOf(record);
  const auto first = command.find(kCommandSeparator);
  if (first == std::string::npos) return {};
  const auto start = first + kCommandSeparator.size();
  const auto second = command.find(kCommandSeparator, start);
  return command.substr(start, second == std::string::npos ? std::string::npos : second - start);
}

std::string ActivityViewerContent::pictureName(const platform::Value& record) {
  const std::string name = platform::stringValue(platform::get(record, "bg"));
  // The ".qy" test looks at the whole name, so "a.qy.png" is refused in spite of its ending.
  if (!isPlainName(name) || name.find(".qy") != std::string::npos) return {};
  const std::string low = lowered(name);
  if (!endsWith(low, ".png") && !endsWith(low, ".jpg")) return {};
  // A name that is only the ending names no picture.
  if (name.size() <= 4) return {};
  return name;
}

void ActivityViewerContent::hideKeyboard(VxNode* node) {
  if (!node) return;
  // The cast gives null both for a missing child and for one of another type under that tag.
  if (auto* entry = dynamic_cast<ActivityKey*>(node->getChildByTag(kKeyTag)))
    ActivityKey::hideKeyboard(entry);
}

Ref<ActivityViewerContent> ActivityViewerContent::create(const platform::Value& record) {
  Ref<ActivityViewerContent> banner = node();
  if (banner) banner->loadData(record);
  return banner;
}

void ActivityViewerContent::loadData(const platform::Value& record) {
  setContentSize(gameui::onPad() ? kPadSize : kPhoneSize);
  activity_ = record;
  if (!activity_.is_null()) showActivity();
}

std::int64_t ActivityViewerContent::getActivityId() const {
  return activity_.is_null() ? 0 : platform::int64Value(platform::get(activity_, "id"));
}

void ActivityViewerContent::setTarget(platform::Object* target, const platform::Selector<>& call) {
  target_ = target;
  call_ = call;
}

void ActivityViewerContent::showActivity() {
  // Runs first on each call, as this may be the download reporting back. A failed one stops here,
  // so its callback doesn't ask for the same file again.
  const Completion completion = completeRequest();
  if (completion == Completion::Failed) return;
  // Keeps a repeated call from laying a second button over the first.
  if (picture_) return;
  const std::string name = pictureName(activity_);
  if (name.empty()) return;
  const std::string path = pathOf(kResourceType, name);
  switch (findOrRequest(path, path, kResourceType, false, VX_SEL(ActivityViewerContent::showActivity),
                        completion)) {
    case Lookup::Present: {
      picture_ = VxSimpleButton::spriteWithFile(path);
      if (!picture_) return;
      picture_->setAnchorPoint(CGPoint{0, 0});
      picture_->setPosition(CGPoint{0, 0});
      picture_->setTarget(this);
      picture_->setCall(VX_SEL(ActivityViewerContent::onPress));
      picture_->setTouchScale(1.0f);
      picture_->setPriority(kPicturePriority);
      addChild(picture_);
      hideLoader();
      checkCommand();
      return;
    }
    case Lookup::Requested:
      showLoaderInContentCenter();
      return;
    case Lookup::Failed:
    case Lookup::Refused:
      return;
  }
}

void ActivityViewerContent::checkCommand() {
  // The tag lookup keeps the entry single however often this is called.
  if (lowered(getFunctionType(activity_)) != "input" || getChildByTag(kKeyTag)) return;
  Ref<ActivityKey> entry = ActivityKey::node();
  if (!entry) return;
  entry->loadData(activity_);
  entry->setPosition(CGPoint{0, 0});
  addChild(entry, kKeyZ, kKeyTag);
}

void ActivityViewerContent::onPress(platform::Object* /*button*/) {
  // A hidden banner ignores taps, and the owner isn't told either.
  if (!visible() || activity_.is_null()) return;
  const std::string kind = lowered(getFunctionType(activity_));
  const std::string argument = getFunctionAction(activity_);
  if (kind == "url") {
    // A refused address opens nothing, but the owner's call below still follows.
    if (isWebAddress(argument))
      InAppBrowser::show(argument, platform::stringValue(platform::get(activity_, "name")));
    doParentCall();
  } else if (kind == "win") {
    // The owner may release this banner: keep it for the rest of the tap.
    Ref<ActivityViewerContent> self(this);
    // The owner goes first so that it can close its own window before the new one is shown. A type
    // without a panel spec shows nothing.
    doParentCall();
    const int type = platform::intValueOfText(argument);
    if (gameui::Window::panelSpec(type)) gameui::Window::shared()->showWindow(type);
  } else if (kind == "input") {
    // The owner isn't called, so a tap beside the code entry doesn't end the banner.
    hideKeyboard(this);
  } else {
    doParentCall();
  }
}

void ActivityViewerContent::doParentCall() {
  // The lock holds the owner for the length of the call; an owner already gone, or an unset call,
  // makes this do nothing.
  if (const Ref<platform::Object> owner = target_.lock(); owner && call_) call_(owner.get());
}
