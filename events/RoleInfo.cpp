/*
 * Shows one hero in a pop-up that a touch closes. showRoleInfo stores the hero's id before adding
 * the card to the game scene, because entering a scene is what runs build, and build reads that
 * id. build looks the hero up and hangs the texts, the figure and the figure's button on one
 * background picture. A press on that button goes through btnCallBack to the figure kept in rvc_,
 * while a touch that reaches the card itself ends in vxTouchBegan.
 */
#include "events/RoleInfo.h"

#include <string>

#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/RoleViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Game.h"

namespace {

constexpr const char* kRoleInfoBackground = "images/ui/activity/bgrole.png";
constexpr const char* kRoleInfoPlatform = "images/ui/panel/phalanx22.png";

float roleInfoSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

Ref<VxLabelTTF> roleInfoLabel(const std::string& text, float phone, float pad, _vxColor3B colour) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, RoleInfo::kFont, roleInfoSize(phone, pad));
  if (label) label->setColor(colour);
  return label;
}

}  // namespace

Ref<RoleInfo> RoleInfo::showRoleInfo(std::int32_t rid) {
  Ref<RoleInfo> card = node();
  if (!card) return card;
  card->setRid(rid);
  // Without a game scene the card is still returned, but it stays unbuilt until someone adds it to
  // a running parent.
  if (Game* game = Game::shared()) game->addChild(card, kZ);
  return card;
}

void RoleInfo::onEnter() {
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  VxLayer::onEnter();
  // A card that enters again keeps its children, so a second build would lay a duplicate set over
  // them. The flag is set before build runs, so a build that stops early is not tried again
  // either.
  if (!built_) {
    built_ = true;
    build();
  }
}

void RoleInfo::onExit() {
  setTouchEnabled(false);
  VxLayer::onExit();
}

bool RoleInfo::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  // The parent's reference may be the last one, so no member may be used after this call.
  removeFromParentAndCleanup(true);
  return true;
}

void RoleInfo::btnCallBack(platform::Object* /*sender*/) {
  if (rvc_) rvc_->showSkill();
}

void RoleInfo::build() {
  platform::Value role;
  std::string skillName;
  if (Ref<GameDB> db = GameDB::shared()) {
    role = db->getRoleInfo(rid_);
    skillName = platform::stringValue(
        platform::get(db->getSkillInfo(platform::intValue(platform::get(role, "sk2"))), "name"));
  }
  Ref<VxSprite> background = VxSprite::spriteWithFile(kRoleInfoBackground);
  // Every other part is a child of the background. Without it the card stays empty, yet it still
  // takes a touch and closes.
  if (!background) return;
  const CGSize card = contentSize();
  background->setPosition(CGPoint{card.width / 2, card.height / 2});
  addChild(background, 0, kBackgroundTag);
  // From here on positions are in the background's own space with y growing upward, so h - 14
  // means 14 points below its top edge.
  const CGSize size = background->contentSize();
  const float w = size.width;
  const float h = size.height;

  if (Ref<VxLabelTTF> name =
          roleInfoLabel(platform::stringValue(platform::get(role, "name")), 9, 18, _vxColor3B{255, 234, 0})) {
    // On the dark field just under the pale shade that runs below the
    // frame's top band (8.5 points deep on a phone, 17 on the pad): on the
    // shade the yellow hardly stood off the tan.
    name->setPosition(CGPoint{w / 2, h - roleInfoSize(14, 28)});
    background->addChild(name, 1);
  }
  // The job and skill lines share a row, on a phone low enough to leave a
  // gap under the name.
  const std::string job = platform::stringValue(platform::get(role, "job"));
  if (Ref<VxLabelTTF> line =
          roleInfoLabel(gameui::localizedFormat("role_info_job", {job}), 8, 16, _vxColor3B{255, 200, 0})) {
    line->setAnchorPoint(CGPoint{0, 0.5f});
    line->setPosition(CGPoint{roleInfoSize(25, 50), h - roleInfoSize(27, 50)});
    background->addChild(line, 1);
  }
  // The skill line ends at the right margin, as the job line starts at the
  // left one: started mid-card, a three-letter skill ran past the border.
  if (Ref<VxLabelTTF> line =
          roleInfoLabel(gameui::localizedFormat("role_info_skill", {skillName}), 8, 16, _vxColor3B{255, 200, 0})) {
    line->setAnchorPoint(CGPoint{1, 0.5f});
    line->setPosition(CGPoint{w - roleInfoSize(25, 50), h - roleInfoSize(27, 50)});
    background->addChild(line, 1);
  }
  const CGSize box = gameui::onPad() ? CGSize{270, 200} : CGSize{135, 100};
  if (Ref<VxLabelTTF> info =
          VxLabelTTF::labelWithString(platform::stringValue(platform::get(role, "info")), kFont,
                                      roleInfoSize(9, 18), box, kVxAlignLeft, kVxAlignTop)) {
    info->setColor(_vxColor3B{255, 255, 220});
    info->setPosition(CGPoint{w / 2, h - roleInfoSize(187.5f, 375)});
    background->addChild(info, 1);
  }
  // The platform, the figure and the button share this one point, so moving it keeps all three
  // together.
  const CGPoint stand{w / 2, h - roleInfoSize(115, 230)};
  if (Ref<VxSprite> platformImage = VxSprite::spriteWithFile(kRoleInfoPlatform)) {
    platformImage->setPosition(stand);
    background->addChild(platformImage, 1);
  }
  if (Ref<gameui::RoleViewerContent> figure = gameui::RoleViewerContent::node()) {
    figure->setPosition(stand);
    figure->loadTargetRole(rid_);
    background->addChild(figure, 2);
    // The plain pointer stays valid because the background, which now has the figure as a child,
    // holds it. It stays null when no figure could be made, which btnCallBack checks for.
    rvc_ = figure.get();
  }
  const CGSize figureSize = gameui::onPad() ? CGSize{100, 200} : CGSize{50, 100};
  if (Ref<VxSimpleButton> button = VxSimpleButton::spriteWithSize(figureSize, {})) {
    // Anchored at its bottom middle, the button rises from the standing point and covers the
    // figure upward, 100 points on a phone and 200 on the pad.
    button->setAnchorPoint(CGPoint{0.5f, 0});
    button->setPosition(stand);
    button->setPriority(kFigurePriority);
    button->setTarget(this);
    button->setCall(VX_SEL(RoleInfo::btnCallBack));
    background->addChild(button, 3, kFigureButtonTag);
  }
}
