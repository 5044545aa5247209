// The abyss tower's buff marker on the floor's map: made on the first
// refresh, its count taken from the record's attack buff.

#include <algorithm>
#include <optional>

#include "data/GameDB.h"
#include "dungeons/AbyssBuffButton.h"
#include "dungeons/AbyssManager.h"
#include "dungeons/abyssRules.h"
#include "ui/ClickAnimation.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"

namespace {

constexpr CGPoint kBuffPointPad{750, 625};
constexpr CGPoint kBuffPointPhone{375, 312.5f};
// The marker's glow is 96 points wide (48 on the phone); the count over it
// reaches 84 points above the marker's point (45 on the phone).
constexpr float kBuffGlowHalfPad = 48;
constexpr float kBuffGlowHalfPhone = 24;
constexpr float kBuffCountTopPad = 84;
constexpr float kBuffCountTopPhone = 45;

VxNode* abyssMapContent() { return GameLayer::isShowing() ? GameLayer::shared()->content() : nullptr; }

AbyssBuffButton* abyssBuffMarker() {
  VxNode* content = abyssMapContent();
  return content ? dynamic_cast<AbyssBuffButton*>(content->getChildByTag(AbyssManager::kBuffMarkerTag))
                 : nullptr;
}

}  // namespace

CGPoint AbyssManager::getBuffPoint() const {
  // Its glow and the count over it whole on the screen.
  const bool pad = gameui::onPad();
  const float half = pad ? kBuffGlowHalfPad : kBuffGlowHalfPhone;
  const float top = pad ? kBuffCountTopPad : kBuffCountTopPhone;
  CGPoint at = fitInStartView(pad ? kBuffPointPad : kBuffPointPhone, half, half, top);
  // On a boss floor they keep off the boss's name and battle sign, which
  // stay within a figure's width over his feet (half his box's width), on
  // the side nearer to where they stood.
  const std::optional<CGRect> boss = bossInWindow();
  const std::optional<CGRect> view = startView();
  if (!boss || !view) return at;
  const float feetX = view->origin.x + boss->origin.x + boss->size.width / 2;
  const float feetY = view->origin.y + boss->origin.y;
  const float nameHalf = boss->size.width / 4;
  const bool level = at.y - half < feetY + boss->size.height && feetY < at.y + top;
  const bool across = at.x - half < feetX + nameHalf && feetX - nameHalf < at.x + half;
  if (!level || !across) return at;
  const float left = feetX - nameHalf - half;
  const float right = feetX + nameHalf + half;
  const bool leftFits = left - half >= view->origin.x;
  const bool rightFits = right + half <= view->origin.x + view->size.width;
  if (leftFits && (!rightFits || at.x - left <= right - at.x)) {
    at.x = left;
  } else if (rightFits) {
    at.x = right;
  }
  return at;
}

std::optional<CGRect> AbyssManager::buffInWindow() const {
  VxNode* content = abyssMapContent();
  VxNode* glow = content ? content->getChildByTag(kBuffGlowTag) : nullptr;
  const std::optional<CGRect> view = startView();
  if (!glow || !glow->visible() || !view) return std::nullopt;
  const bool pad = gameui::onPad();
  const float half = pad ? kBuffGlowHalfPad : kBuffGlowHalfPhone;
  const float top = pad ? kBuffCountTopPad : kBuffCountTopPhone;
  const CGPoint at = getBuffPoint();
  return CGRect{CGPoint{at.x - view->origin.x - half, at.y - view->origin.y - half},
                CGSize{2 * half, half + top}};
}

void AbyssManager::showBuff() {
  VxNode* content = abyssMapContent();
  if (!content) return;
  const CGPoint at = getBuffPoint();
  AbyssBuffButton* marker = abyssBuffMarker();
  if (!marker) {
    Ref<AbyssBuffButton> made = AbyssBuffButton::node();
    if (made) {
      made->setPosition(at);
      made->setVisible(false);
      content->addChild(made, 0, kBuffMarkerTag);
      marker = made.get();
    }
  }
  if (!content->getChildByTag(kBuffGlowTag)) {
    if (Ref<gameui::ClickAnimation> glow =
            gameui::ClickAnimation::showInLayer(content, at, AbyssBuffButton::kGlowFolder, true)) {
      glow->setTag(kBuffGlowTag);
    }
  }
  if (!marker) return;
  std::int64_t layers = 0;
  Ref<GameDB> db = GameDB::shared();
  if (GameRecord settings = db ? db->getGlobalConfig() : nullptr) {
    const std::int64_t perLayer = abyssBuffPerLayer(platform::get(*settings, kBuffKey));
    layers = abyssBuffLayers(platform::get(info_, "buff"), perLayer);
  }
  marker->setAbyssLayer(layers);
}

void AbyssManager::addBuffFromFight() {
  AbyssBuffButton* marker = abyssBuffMarker();
  if (!marker) return;
  marker->setAbyssLayer(std::max<std::int64_t>(0, marker->abyssLayer() - 1));
  marker->addBuffWithPoint(npcPoint_);
}
