/*
 * A sprite button that shows a count of buff layers and opens a popup describing the buffs.
 * addBuffWithPoint sends a spark to the button; when it lands, callbacks remove the spark and
 * raise the count through setAbyssLayer. The label and the spark are children of the button's
 * parent, found again by tag, so showing them needs the button to have a parent. The button is
 * registered for touches between onEnter and onExit, and a press that stays and ends inside it
 * leads to the popup.
 */
#include "dungeons/AbyssBuffButton.h"

#include <string_view>

#include "dungeons/AbyssManager.h"
#include "dungeons/abyssRules.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxCallFuncN.h"
#include "engine/actions/VxJumpTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelFX.h"
#include "ui/InfoAlert.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr float kBuffLabelRisePad = 68;
constexpr float kBuffLabelRisePhone = 34;
constexpr int kBuffTopZ = 2147483647;

std::string abyssBuffText(std::string_view key) { return gameui::localizedText(key); }

// One buff of the description: the caption and the value in green.
std::string abyssBuffLine(std::string_view captionKey, std::int64_t value, bool percent) {
  std::string line = abyssBuffText(captionKey);
  // The value goes ahead of the markup: 15 gives "+15%#00ff00#18#0|" as a percentage, where "%%"
  // prints one sign, and "+15#00ff00#18#0|" as a plain number.
  line += gameui::formatText(percent ? "+%d%%#00ff00#18#0|" : "+%d#00ff00#18#0|",
                             {static_cast<long long>(value)});
  return line;
}

}  // namespace

Ref<AbyssBuffButton> AbyssBuffButton::node() {
  Ref<AbyssBuffButton> button = make<AbyssBuffButton>();
  if (!button->initWithFile(kImage)) return nullptr;
  return button;
}

void AbyssBuffButton::setAbyssLayer(std::int64_t layers) {
  // The count is stored before the parent is looked up, so it is kept even when there is nowhere
  // to put the label.
  abyssLayer_ = layers;
  VxNode* content = parent();
  if (!content) return;
  auto* label = dynamic_cast<VxLabelFX*>(content->getChildByTag(AbyssManager::kBuffLabelTag));
  if (!label) {
    Ref<VxLabelFX> made =
        VxLabelFX::labelWithString("", CGSize{0, 0}, 1, "Verdana-Bold", 18, CGSize{-1.5f, -1.5f}, 2.0f);
    if (!made) return;
    const CGPoint at = position();
    made->setPosition(CGPoint{at.x, at.y + (gameui::onPad() ? kBuffLabelRisePad : kBuffLabelRisePhone)});
    made->setColor(_vxColor3B{0, 255, 0});
    // The parent has to hold the label from here on: made goes away at the end of this block,
    // while the raw pointer is still used below.
    content->addChild(made, kBuffTopZ, AbyssManager::kBuffLabelTag);
    label = made.get();
  }
  label->setString(gameui::formatText("%d", {static_cast<long long>(layers)}));
}

void AbyssBuffButton::addBuffWithPoint(const CGPoint& point) {
  VxNode* content = parent();
  if (!content) return;
  Ref<VxNode> spark(content->getChildByTag(AbyssManager::kBuffSparkTag));
  if (spark) {
    // A spark still in flight is used again; its old sequence is stopped so that two don't move it
    // at once.
    spark->stopAllActions();
  } else {
    spark = VxSprite::spriteWithFile(kImage);
    if (!spark) return;
    content->addChild(spark, kBuffTopZ, AbyssManager::kBuffSparkTag);
  }
  spark->setPosition(point);
  const float height = gameui::windowSize().height / 3;
  // The jump ends at the button's position, which is in the parent's space and so fits the spark,
  // a sibling. In a window 768 high the hop rises 256. The callbacks come after the jump, so the
  // count changes on landing.
  spark->runAction(VxSequence::actions(
      VxJumpTo::actionWithDuration(static_cast<float>(kJumpSeconds), position(), height, 1),
      VxCallFunc::actionWithTarget(this, VX_SEL(AbyssBuffButton::removeBuffSpriteCall)),
      VxCallFunc::actionWithTarget(this, VX_SEL(AbyssBuffButton::addBuffLayer))));
}

void AbyssBuffButton::addBuffLayer() {
  setAbyssLayer(abyssLayer_ + 1);
  gameui::ShowItem::showItemAct(
      gameui::localizedFormat("abyss_buff_des", {static_cast<long long>(abyssLayer_)}));
}

void AbyssBuffButton::removeBuffSpriteCall() {
  if (VxNode* content = parent()) content->removeChildByTag(AbyssManager::kBuffSparkTag, true);
}

std::string AbyssBuffButton::describeBuffs(const platform::Value& buff, std::int64_t layers) {
  std::string markup =
      abyssBuffText("abyss_buff_des_title") + "^1*" + abyssBuffText("abyss_buff_des_title_2");
  const platform::Dict& entries = platform::dictValue(buff);
  if (entries.empty()) {
    // Both at nought, written as a buff list of the two would be.
    markup += abyssBuffLine("abyss_buff_des_attack", 0, true) + "，" +
              abyssBuffLine("abyss_buff_des_hemo", 0, true);
  } else {
    bool first = true;
    for (const auto& entry : entries) {
      if (!first) markup += "，";
      first = false;
      // The key picks the caption and the form: ATK with 50 adds the attack caption and +50, HP_P
      // with 10 the hemo caption and +10%.
      const std::int64_t value = platform::int64Value(entry.value());
      const auto is = [key = entry.key()](std::string_view name) {
        return abyssSameKeyIgnoringCase(key, name);
      };
      if (is("ATK")) markup += abyssBuffLine("abyss_buff_des_attack", value, false);
      if (is("ATK_P")) markup += abyssBuffLine("abyss_buff_des_attack", value, true);
      if (is("HP")) markup += abyssBuffLine("abyss_buff_des_hemo", value, false);
      if (is("HP_P")) markup += abyssBuffLine("abyss_buff_des_hemo", value, true);
    }
  }
  markup += abyssBuffText("abyss_buff_des_info1") +
            gameui::formatText("%d#00ff00#20#0|", {static_cast<long long>(layers)}) +
            abyssBuffText("abyss_buff_des_info2") + "^2*" + abyssBuffText("abyss_buff_des_info3") + "^8*";
  return markup;
}

void AbyssBuffButton::showMessageBox() {
  gameui::Window* windows = gameui::Window::existing();
  if (windows && windows->isHasWindow()) return;
  if (!gameui::Window::checkPlayerCanRun()) return;
  AbyssManager* manager = AbyssManager::existing();
  // Without a manager there is no buff list to read, so describeBuffs is given an empty value.
  const platform::Value buff = manager ? platform::get(manager->info(), "buff") : platform::Value();
  // A phone halves the sizes: its letters are held to the 9 points a phone
  // reads (18 in the pad's points), the pad keeps the text as written.
  Ref<gameui::StringSprite> text = gameui::StringSprite::create(
      describeBuffs(buff, abyssLayer_), std::string("Verdana-Bold"), std::string("EBE2D0"),
      CGSize{kMaxPopupWidth, 0}, 15, 16, true, gameui::onPad() ? 0 : kPhoneLeastFontSize);
  if (!text) return;
  const float margin = gameui::onPad() ? 18 : 9;
  gameui::InfoAlert::show(nullptr, text, parent(), position(), CGPoint{0.5f, 1}, CGSize{margin, margin});
}

bool AbyssBuffButton::containsTouch(VxTouch* touch) {
  const CGPoint at = convertTouchToNodeSpace(touch);
  const CGSize size = contentSize();
  // The bounds are strict, so a touch exactly on an edge counts as outside: at width 60, x = 0 and
  // x = 60 both miss.
  return at.x > 0 && at.y > 0 && at.x < size.width && at.y < size.height;
}

void AbyssBuffButton::onEnter() {
  VxSprite::onEnter();
  isTouch_ = false;
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

void AbyssBuffButton::onExit() {
  // Pairs with onEnter; without it the dispatcher would still have a button that has left the
  // scene.
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  VxSprite::onExit();
}

bool AbyssBuffButton::vxTouchBegan(VxTouch* touch, VxEvent*) {
  isTouch_ = containsTouch(touch);
  setScale(isTouch_ ? kPressedScale : 1.0f);
  return isTouch_;
}

void AbyssBuffButton::vxTouchMoved(VxTouch* touch, VxEvent*) {
  if (containsTouch(touch)) return;
  // Sliding out cancels the press for good, since sliding back in does not set isTouch_ again:
  // letting go there opens nothing.
  isTouch_ = false;
  setScale(1.0f);
}

void AbyssBuffButton::vxTouchEnded(VxTouch* touch, VxEvent*) {
  if (!isTouch_ || !containsTouch(touch)) return;
  // Holds the button until the method returns, in case opening the popup drops the last other
  // reference.
  const Ref<AbyssBuffButton> keep(this);
  isTouch_ = false;
  setScale(1.0f);
  showMessageBox();
}
