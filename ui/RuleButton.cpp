// Skeleton: the rule button is being built.
#include "ui/RuleButton.h"

namespace gameui {

Ref<RuleButton> RuleButton::node() {
  auto button = make<RuleButton>();
  return button->init() ? button : nullptr;
}
bool RuleButton::init() { return VxSimpleButton::init(); }
void RuleButton::onEnter() { VxSimpleButton::onEnter(); }
void RuleButton::callback() {}
const char* RuleButton::titleKey(int) { return "infoalert_rule"; }

}  // namespace gameui
