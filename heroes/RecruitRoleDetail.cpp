/*
 * Builds the panel of one hero and runs its recruit and call-back actions. init lays out the fixed
 * pictures, labels and buttons once; updateByRoleId then fills them, remaking figure and texts
 * when the hero changes but working out seals, status and buttons on each call for a hero
 * recruited here. A tap is either passed to the delegate or sent as a request, and the reply goes
 * into GameConfigure first, because updateByRoleId reads the new state back from there before the
 * list is told. recruiting_ and backing_ hold back a second request of their kind until the reply
 * or the next onEnter.
 */
#include "heroes/RecruitRoleDetail.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/core/VxTouch.h"
#include "heroes/RecruitPanel.h"
#include "heroes/RecruitPanelDelegate.h"
#include "heroes/RecruitRoleInfo.h"
#include "heroes/recruitRules.h"
#include "net/GameConnection.h"
#include "ui/ClickAnimation.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/RoleViewerContent.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

using platform::Value;

constexpr const char* kRecruitDetailFont = "Verdana-Bold";
// Higher than the 0 used for the figure, the seal icon and the info box, so the texts stay in
// front although those nodes are removed and added again for each new hero.
constexpr int kRecruitDetailLabelZ = 100;

std::int32_t recruitDetailInt(const Value& row, const char* key) {
  return platform::intValue(platform::get(row, key));
}
std::string recruitDetailText(const Value& row, const char* key) {
  return platform::stringValue(platform::get(row, key));
}

// The edges count as inside: a rect starting at x 80 with width 120 takes 80 and 200 as well.
bool recruitDetailContains(const CGRect& r, CGPoint p) {
  return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
         p.y <= r.origin.y + r.size.height;
}

void recruitDetailToast(const char* key) { gameui::ShowItem::showItemAct(gameui::localizedText(key)); }

// Scales a sprite to a size (or to a width keeping its height) when it has
// one.
void recruitDetailFitWidth(VxSprite* sprite, float width) {
  // The width is a divisor below, so an empty sprite keeps its scale.
  if (!sprite || sprite->contentSize().width <= 0) return;
  sprite->setScaleX(width / sprite->contentSize().width);
}

}  // namespace

// Requests are given this panel as their target, so it is withdrawn here too, for a panel
// destroyed without passing through onExit.
RecruitRoleDetail::~RecruitRoleDetail() { GameConnection::freeRequest(this); }

// The label starts empty and gets its text from updateByRoleId. phoneScale applies on the phone
// alone: the name's 20 points at 0.6 show as 12. A label that could not be made comes back null
// and is not added, which is why the label members are tested before each use.
Ref<VxLabelTTF> RecruitRoleDetail::addLabel(float fontSize, _vxColor3B colour, CGPoint anchor, CGPoint padAt,
                                            CGPoint phoneAt, float phoneScale, int z) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("", kRecruitDetailFont, fontSize);
  if (!label) return label;
  label->setColor(colour);
  label->setAnchorPoint(anchor);
  const bool pad = gameui::onPad();
  label->setPosition(pad ? padAt : phoneAt);
  if (!pad && phoneScale != 1) label->setScale(phoneScale);
  addChild(label, z);
  return label;
}

// The base call comes first because w is read from the size it sets. It is also the one step that
// can make init fail: a picture or label that cannot be made is left out and the rest of the panel
// still works.
bool RecruitRoleDetail::init() {
  const bool pad = gameui::onPad();
  if (!VxLayerColor::initWithColor(kFill, pad ? 282 : 178, pad ? 418 : 275)) return false;
  const float w = contentSize().width;

  if (Ref<VxSprite> back = VxSprite::spriteWithFile("images/ui/panel/recruit_detail_bg.png")) {
    back->setAnchorPoint(CGPoint{0, 0});
    if (pad) {
      back->setPosition(CGPoint{1, 1});
    } else {
      const CGSize size = back->contentSize();
      if (size.width > 0 && size.height > 0) {
        // Width and height are scaled apart, so the picture fills 177.5 by 275 points whatever its
        // own proportions are.
        back->setScaleX(177.5f / size.width);
        back->setScaleY(275 / size.height);
      }
      back->setPosition(CGPoint{0, 1});
    }
    addChild(back);
  }
  if (Ref<VxSprite> stand = VxSprite::spriteWithFile("images/animations/phalanx/1/0.png")) {
    stand->setAnchorPoint(CGPoint{0.5f, 0.43f});
    stand->setPosition(pad ? CGPoint{145, 178} : CGPoint{w / 2, 120});
    if (!pad) stand->setScale(1.1f);
    addChild(stand);
  }

  sealBg_ = VxSprite::spriteWithFile("images/ui/panel/recruit_detail_seal_bg.png");
  if (sealBg_) {
    sealBg_->setAnchorPoint(CGPoint{0, 0});
    sealBg_->setPosition(pad ? CGPoint{9, 75} : CGPoint{4, 47});
    if (!pad) recruitDetailFitWidth(sealBg_.get(), 167.5f);
    addChild(sealBg_);
    const char* pieces[] = {"images/ui/common/progress1.png", "images/ui/common/progress2.png",
                            "images/ui/common/progress3.png"};
    // Each slot takes the piece of the same index. A picture that fails to load leaves its member
    // null, and setScroll copes with that.
    Ref<VxSprite>* slots[] = {&scrollLeft_, &scrollMiddle_, &scrollRight_};
    for (int k = 0; k < 3; ++k) {
      Ref<VxSprite> piece = VxSprite::spriteWithFile(pieces[k]);
      if (!piece) continue;
      piece->setAnchorPoint(CGPoint{0, 0});
      piece->setVisible(false);
      // The pieces are children of the seal background, so initDetail hides the bar along with it,
      // and their positions count from its corner.
      sealBg_->addChild(piece);
      *slots[k] = piece;
    }
    // The right end gets no place here: setScroll puts it behind the stretched middle piece.
    if (scrollLeft_) scrollLeft_->setPosition(pad ? CGPoint{6, 6} : CGPoint{3, 3});
    if (scrollMiddle_) scrollMiddle_->setPosition(pad ? CGPoint{8, 6} : CGPoint{4, 3});
  }
  sealNameLabel_ =
      addLabel(14, _vxColor3B{236, 226, 202}, CGPoint{0, 0.5f}, CGPoint{85, 107}, CGPoint{52, 67}, 0.7f, 0);
  // The count ends before the seal bar's rim and the name stands below the
  // frame's border (a few points in from where they touched them).
  sealNumLabel_ =
      addLabel(10, _vxColor3B{241, 236, 215}, CGPoint{1, 0.5f}, CGPoint{266, 104}, CGPoint{165, 66}, 0.9f, 0);
  nameLabel_ = addLabel(20, _vxColor3B{254, 236, 130}, CGPoint{0.5f, 0.5f}, CGPoint{w / 2, 398},
                        CGPoint{w / 2, 263}, 0.6f, kRecruitDetailLabelZ);
  jobLabel_ = addLabel(14, _vxColor3B{247, 158, 49}, CGPoint{0, 0.5f}, CGPoint{28, 374}, CGPoint{15, 247},
                       0.6f, kRecruitDetailLabelZ);
  skillLabel_ = addLabel(14, _vxColor3B{247, 158, 49}, CGPoint{0, 0.5f}, CGPoint{148, 374}, CGPoint{100, 247},
                         0.6f, kRecruitDetailLabelZ);
  initMenu();
  setScroll(0);
  return true;
}

// Makes all four buttons at once and leaves the choice between them to setMenuWithRoleStatus.
// Recruit, call back, locked and the "already recruited" label share one spot, so no more than one
// of them may be visible at a time.
void RecruitRoleDetail::initMenu() {
  const bool pad = gameui::onPad();
  const float w = contentSize().width;
  // On the phone the two spots lie 45 points either side of the middle: with a width of 178 that
  // is x 44 and x 134.
  const CGPoint firstAt = pad ? CGPoint{75, 37} : CGPoint{w / 2 - 45, 23};
  const CGPoint otherAt = pad ? CGPoint{213, 37} : CGPoint{w / 2 + 45, 23};
  struct ButtonSpec {
    int tag;
    const char* normal;
    const char* pressed;
    VxSimpleButton::Call call;
    bool shown;
  };
  const ButtonSpec specs[] = {
      {kGetSealTag, "images/ui/button/bt_get_signet_1.png", "images/ui/button/bt_get_signet_2.png",
       VX_SEL(RecruitRoleDetail::getSealTapped), true},
      {kCallBackTag, "images/ui/button/bt_rejoin_1.png", "images/ui/button/bt_rejoin_2.png",
       VX_SEL(RecruitRoleDetail::getRoleAgainTapped), false},
      {kRecruitTag, "images/ui/button/bt_recruit_1.png", "images/ui/button/bt_recruit_2.png",
       VX_SEL(RecruitRoleDetail::getRoleTapped), false},
      {kLockedTag, "images/ui/button/bt_recruit_3.png", "images/ui/button/bt_recruit_3.png",
       VX_SEL(RecruitRoleDetail::getNoRoleTapped), false},
  };
  for (const ButtonSpec& spec : specs) {
    Ref<VxSimpleButton> button =
        VxSimpleButton::spriteWithFile(spec.normal, spec.pressed, this, spec.call, kButtonPriority);
    if (!button) continue;
    button->setPosition(spec.tag == kGetSealTag ? firstAt : otherAt);
    if (!pad) button->setScale(1.3f);
    button->setVisible(spec.shown);
    addChild(button, 0, spec.tag);
  }
  ownLabel_ =
      VxLabelTTF::labelWithString(gameui::localizedText("recruit_done_recruit"), kRecruitDetailFont, 16);
  if (ownLabel_) {
    ownLabel_->setColor(_vxColor3B{65, 197, 186});
    ownLabel_->setPosition(otherAt);
    if (!pad) ownLabel_->setScale(0.7f);
    ownLabel_->setVisible(false);
    addChild(ownLabel_, kRecruitDetailLabelZ);
  }
}

// Null when initMenu could not make that button, so callers test the result.
VxSimpleButton* RecruitRoleDetail::button(int tag) const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(tag));
}

// Recruit, call back, locked and the own label are each compared with a different status, which
// keeps their shared spot to one at a time. initDetail passes 0 to clear the row; for a hero not
// recruited here updateByRoleId returns before setting another status, so the row stays cleared.
void RecruitRoleDetail::setMenuWithRoleStatus(std::int32_t status) {
  roleStatus_ = status;
  if (ownLabel_) ownLabel_->setVisible(status == recruit::kStatusInTeam);
  if (VxSimpleButton* b = button(kGetSealTag)) b->setVisible(status != 0);
  if (VxSimpleButton* b = button(kRecruitTag)) b->setVisible(status == recruit::kStatusRecruitable);
  if (VxSimpleButton* b = button(kCallBackTag)) b->setVisible(status == recruit::kStatusLeft);
  if (VxSimpleButton* b = button(kLockedTag)) b->setVisible(status == recruit::kStatusLocked);
}

// A negative width from sealBarWidth means no bar, and the three pieces go together. Otherwise the
// middle piece is stretched from its left edge and the right end is moved to meet it: on the pad
// the middle starts at x 8, so a width of 40 puts the right end at x 48. This relies on the pieces
// being anchored at their lower left corner.
void RecruitRoleDetail::setScroll(float fraction) {
  const float width = recruit::sealBarWidth(fraction, gameui::onPad());
  for (VxSprite* piece : {scrollLeft_.get(), scrollMiddle_.get(), scrollRight_.get()}) {
    if (piece) piece->setVisible(width >= 0);
  }
  if (width < 0 || !scrollMiddle_) return;
  const float own = scrollMiddle_->contentSize().width;
  if (own > 0) scrollMiddle_->setScaleX(width / own);
  const CGPoint at = scrollMiddle_->position();
  if (scrollRight_) scrollRight_->setPosition(CGPoint{at.x + width, at.y});
}

// Replaces the figure with a fresh one of currentRoleId_, so that member must be set before the
// call. playSkill_ is cleared because a skill running on the removed figure may never report its
// end, and the flag would then block further taps.
void RecruitRoleDetail::playRoleNormal() {
  playSkill_ = false;
  removeChildByTag(kFigureTag, true);
  Ref<gameui::RoleViewerContent> figure = gameui::RoleViewerContent::node();
  if (!figure) return;
  figure->setDir(1);
  const bool pad = gameui::onPad();
  figure->setPosition(pad ? CGPoint{145, 190} : CGPoint{87, 125});
  if (!pad) figure->setScale(1.1f);
  addChild(figure, 0, kFigureTag);
  figure->loadTargetRole(currentRoleId_);
}

void RecruitRoleDetail::playRoleSkill() {
  auto* figure = dynamic_cast<gameui::RoleViewerContent*>(getChildByTag(kFigureTag));
  if (!figure) return;
  // Set before the skill starts, so an end call that came at once would still leave the flag
  // false.
  playSkill_ = true;
  figure->showSkillByEndCall(VxCallFunc::actionWithTarget(this, VX_SEL(RecruitRoleDetail::endShowSkill)));
}

void RecruitRoleDetail::endShowSkill() { playSkill_ = false; }

// Clears what belonged to the previous hero before updateByRoleId fills in the next. The info box
// and seal icon are made per hero and are removed by tag; the seal background and labels are kept
// for reuse and merely hidden for a hero not recruited here.
void RecruitRoleDetail::initDetail(std::int32_t roleId) {
  removeChildByTag(kInfoBoxTag, true);
  removeChildByTag(kSealIconTag, true);
  setMenuWithRoleStatus(0);
  setScroll(0);
  const bool recruited = isCanRecruit(roleId);
  for (VxNode* node : {static_cast<VxNode*>(sealBg_.get()), static_cast<VxNode*>(sealNameLabel_.get()),
                       static_cast<VxNode*>(sealNumLabel_.get())}) {
    if (node) node->setVisible(recruited);
  }
}

// Also called for the hero already shown, after a recruit or a call back. The first block is
// skipped then, so the figure is not loaded again, while seals, status and buttons are read anew
// from the store.
void RecruitRoleDetail::updateByRoleId(std::int32_t roleId) {
  Ref<GameDB> db = GameDB::shared();
  const Value row = db ? db->getRoleInfo(roleId) : Value();
  const std::int32_t seal = recruitDetailInt(row, "useId");
  playSkill_ = false;
  const bool pad = gameui::onPad();

  if (roleId != currentRoleId_) {
    // Must come before playRoleNormal, which loads the figure by this id.
    currentRoleId_ = roleId;
    initDetail(roleId);
    playRoleNormal();
    if (nameLabel_) nameLabel_->setString(recruitDetailText(row, "name"));
    if (jobLabel_)
      jobLabel_->setString(gameui::localizedFormat("recruit_office", {recruitDetailText(row, "job")}));
    const Value skill = db ? db->getSkillInfo(recruitDetailInt(row, "sk2")) : Value();
    if (skillLabel_ && skill.is_object()) {
      skillLabel_->setString(gameui::localizedFormat("recruit_stk", {recruitDetailText(skill, "name")}));
    }
    if (isCanRecruit(roleId)) {
      // Item 0 is no item: a row without a seal shows no icon.
      if (seal > 0) {
        if (Ref<gameui::ItemIconViewerContent> icon = gameui::ItemIconViewerContent::create(seal)) {
          icon->setPosition(pad ? CGPoint{43, 120} : CGPoint{25, 75});
          addChild(icon, 0, kSealIconTag);
        }
      }
      if (sealNameLabel_)
        sealNameLabel_->setString(recruitDetailText(db ? db->getItemInfo(seal) : Value(), "name"));
    } else if (Ref<VxSprite> box = VxSprite::spriteWithFile("images/ui/panel/p38.png")) {
      box->setAnchorPoint(CGPoint{0, 0});
      box->setPosition(CGPoint{4, 5});
      if (!pad) box->setScale(1.215f);
      addChild(box, 0, kInfoBoxTag);
      // The phone's box is scaled by 1.215 and its labels with it, so 7 points show as about 8.5.
      const float size = pad ? 14 : 7;
      if (Ref<VxLabelTTF> title =
              VxLabelTTF::labelWithString(gameui::localizedText("recruit_info"), kRecruitDetailFont, size)) {
        title->setColor(_vxColor3B{247, 158, 49});
        title->setAnchorPoint(CGPoint{0, 0.5f});
        title->setPosition(pad ? CGPoint{12, 109} : CGPoint{6, 54.5f});
        // Title and description hang on the box, so removing the box by its tag in initDetail
        // takes them away too.
        box->addChild(title);
      }
      // The text gets a fixed area. Anchored at its top left corner at y 95 with a height of 90,
      // it reaches down to y 5 on the pad.
      if (Ref<VxLabelTTF> info =
              VxLabelTTF::labelWithString(recruitDetailText(row, "info"), kRecruitDetailFont, size,
                                          pad ? CGSize{258, 90} : CGSize{129, 45}, 0)) {
        info->setColor(_vxColor3B{240, 231, 197});
        info->setAnchorPoint(CGPoint{0, 1});
        info->setPosition(pad ? CGPoint{12, 95} : CGPoint{6, 47.5f});
        box->addChild(info);
      }
    }
  }
  // Cleared before the early return, so the reasons of the hero shown before cannot stay behind.
  // They are filled again further down for a hero not yet owned.
  lackingConditions_.clear();
  if (!isCanRecruit(roleId)) return;

  const GameConfigure& store = GameConfigure::shared();
  // A need of 0 is a valid case: the bar is then shown full instead of dividing by it, and
  // getRoleTapped's test 0 < 0 lets the recruit through.
  useNum_ = recruitDetailInt(row, "useNum");
  std::int32_t status = 0;
  const Value owned = store.getPlayerRoleFromListById(roleId);
  if (owned.is_object()) {
    // An owned hero counts as paid in full, whatever seals are held now: a need of 10 reads "10 /
    // 10" with a full bar.
    currentUseNum_ = useNum_;
    // Status 1 in the player's record means in the team; another value counts as having left,
    // which brings up the call-back button.
    status = recruitDetailInt(owned, "status") == 1 ? recruit::kStatusInTeam : recruit::kStatusLeft;
  } else {
    currentUseNum_ = store.getPlayerItemCountByIid(seal);
    // This card is never added to a parent. It is built for its unlock rules alone, so the panel
    // and the list judge a hero by the same conditions, and it goes when this block ends. Without
    // a card the hero counts as locked, with no reasons to name.
    Ref<RecruitRoleInfo> card = RecruitRoleInfo::initWithRoleId(roleId);
    status = card && card->unlock() ? recruit::kStatusRecruitable : recruit::kStatusLocked;
    if (card) lackingConditions_ = card->lackingConditions();
  }
  // A hero who takes no seals (the tutorial's recruit) says so: "9 / 0"
  // would read as a broken count.
  if (sealNumLabel_) {
    sealNumLabel_->setString(useNum_ > 0 ? fmt::format("{} / {}", currentUseNum_, useNum_)
                                         : gameui::localizedText("recruit_no_seal_needed"));
  }
  setMenuWithRoleStatus(status);
  // A real fraction: 3 seals of 10 fill three tenths of the bar.
  setScroll(useNum_ == 0 ? 1.0f : static_cast<float>(static_cast<double>(currentUseNum_) / useNum_));
}

// Gives 0 when the settings cannot be read. As a team size is at least 0, both recruit and call
// back then answer that the team is full and send nothing.
std::int32_t RecruitRoleDetail::rolesMax() {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return settings ? platform::intValue(platform::get(*settings, "rolesMax")) : 0;
}

void RecruitRoleDetail::getSealTapped(platform::Object* /*sender*/) {
  // The delegate is held weakly. Locking it keeps the window alive until the call returns, which
  // matters because getSealEvent replaces that window. If it is gone, or does not implement the
  // interface, the tap has no effect.
  Ref<platform::Object> held = delegate_.lock();
  if (auto* delegate = dynamic_cast<RecruitPanelDelegate*>(held.get())) delegate->getSealEvent();
}

void RecruitRoleDetail::getRoleTapped(platform::Object* /*sender*/) {
  if (recruiting_) return;
  // A full hero team is said first, whatever the seals.
  if (static_cast<std::int64_t>(GameConfigure::shared().getTeamMember().size()) >= rolesMax()) {
    recruitDetailToast("recruit_role_full");
    return;
  }
  // With 9 seals of 10 the player gets the message and no request is sent.
  if (currentUseNum_ < useNum_) {
    recruitDetailToast("recruit_no_stamp");
    return;
  }
  // Set before the request goes out, so a reply handled at once would clear the flag and not be
  // overwritten by it.
  recruiting_ = true;
  GameConnection::request("invite", fmt::format("rid::{}", currentRoleId_), this,
                          VX_SEL(RecruitRoleDetail::didGetRole));
}

void RecruitRoleDetail::didGetRole(const Value& reply, const Value& /*arg*/) {
  // Cleared before the reply is judged, so a refused recruit can be tried again.
  recruiting_ = false;
  const Value d = platform::get(reply, "d");
  if (recruitDetailInt(reply, "s") != 1 || !d.is_object()) return;
  const std::int32_t rid = recruitDetailInt(d, "rid");
  GameConfigure& store = GameConfigure::shared();
  // Package and hero record go into the store before updateByRoleId, which reads both the seal
  // count and the ownership from there. The other way round the panel would still offer the
  // recruit button.
  store.updatePackage(d);
  const platform::List& roles = platform::listValue(platform::get(d, "role"));
  if (!roles.empty()) {
    store.addPlayerRole(roles.front());
    // The id comes from the reply, so if the player chose another hero while waiting, the panel
    // turns to the one who joined.
    updateByRoleId(rid);
  }
  {
    Ref<platform::Object> held = delegate_.lock();
    if (auto* delegate = dynamic_cast<RecruitPanelDelegate*>(held.get())) delegate->updateListWithRoleId(rid);
  }
  // The success stamp stands over this detail, on the new hero's figure:
  // across the middle of the window it would hide the list's cards.
  const bool pad = gameui::onPad();
  // The point is in the parent's space because the stamp is added to the parent, hence the panel's
  // own x in the sum. The height works out at 418 / 2 + 200 = 409 on the pad and 275 / 2 + 100 =
  // 237.5 on the phone.
  const CGPoint at{position().x + contentSize().width / 2,
                   contentSize().height / 2 + (pad ? 200.0f : 100.0f)};
  if (VxNode* father = parent()) {
    gameui::ClickAnimation::showInLayer(father, 99, kSuccessTag, nullptr, at, "images/animations/uiupsucces/",
                                        false);
    gameui::ClickAnimation::showSpriteInLayer(father, 99, nullptr, at, at, "images/ui/panel/recruit_ok.png",
                                              false);
  }
  if (rid == recruit::kIntroRoleId) {
    // Ending a step takes the tutorial's layer away: the next step asks for
    // it anew.
    if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(recruit::kIntroRecruitStep);
    if (VxNode* close = RecruitPanel::introCloseButton()) {
      if (Intro* intro = Intro::share()) intro->runIntroTager(close, recruit::kIntroCloseStep);
    }
  }
}

// Calling back costs no seals, so just the team's size is tested.
void RecruitRoleDetail::getRoleAgainTapped(platform::Object* /*sender*/) {
  if (backing_) return;
  GameConfigure& store = GameConfigure::shared();
  if (static_cast<std::int64_t>(store.getTeamMember().size()) >= rolesMax()) {
    recruitDetailToast("recruit_role_full");
    return;
  }
  const Value owned = store.getPlayerRoleFromListById(currentRoleId_);
  if (!owned.is_object()) return;
  backing_ = true;
  // Sends the id of the player's own record, where "invite" sends the hero's id. The two are
  // different numbers for the same hero.
  GameConnection::request("roleReturn", fmt::format("rid::{}", recruitDetailInt(owned, "id")), this,
                          VX_SEL(RecruitRoleDetail::didGetRoleAgain));
}

// The reply's "rid" is a record id here, so the hero list is searched to turn it back into a hero
// id: a reply of 57 finds the record with id 57, and that record's "rid", say 12, is what the
// panel and the list need.
void RecruitRoleDetail::didGetRoleAgain(const Value& reply, const Value& /*arg*/) {
  backing_ = false;
  if (recruitDetailInt(reply, "s") != 1) return;
  const Value d = platform::get(reply, "d");
  if (d.is_object()) {
    const std::int32_t recordId = recruitDetailInt(d, "rid");
    GameConfigure& store = GameConfigure::shared();
    // Status 1 puts the hero back in the team. It must be stored before updateByRoleId reads the
    // record, or the call-back button would stay.
    store.updatePlayerRoleWithId(recordId, 1);
    // -1 marks a record that was not found; panel and list are then left as they are.
    std::int32_t heroId = -1;
    for (const Value& hero : store.getPlayerRoleList()) {
      if (recruitDetailInt(hero, "id") == recordId) {
        heroId = recruitDetailInt(hero, "rid");
        break;
      }
    }
    if (heroId != -1) {
      updateByRoleId(heroId);
      Ref<platform::Object> held = delegate_.lock();
      if (auto* delegate = dynamic_cast<RecruitPanelDelegate*>(held.get()))
        delegate->updateListWithRoleId(heroId);
    }
  }
  recruitDetailToast("recruit_rejoin");
}

// Joins the reasons behind the base text, a colon before the first and a comma before each further
// one: two reasons give "text：one，two". With no reasons the base text stands alone.
void RecruitRoleDetail::getNoRoleTapped(platform::Object* /*sender*/) {
  std::string text = gameui::localizedText("recruit_no_recruit");
  for (std::size_t k = 0; k < lackingConditions_.size(); ++k) text += (k == 0 ? "：" : "，") + lackingConditions_[k];
  gameui::ShowItem::showItemAct(text);
}

void RecruitRoleDetail::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (touch) touchEndedAt(touch->locationInGL());
}

void RecruitRoleDetail::touchEndedAt(CGPoint glPoint) {
  // The figure's area is given in the panel's own space, so the point is converted first. On the
  // pad it spans x 80 to 200 and y 160 to 330, around the figure placed at 145, 190.
  const CGPoint point = convertToNodeSpace(glPoint);
  const CGRect figure = gameui::onPad() ? CGRect{CGPoint{80, 160}, CGSize{120, 170}}
                                        : CGRect{CGPoint{30, 100}, CGSize{125, 105}};
  // While a skill is running, further taps on the figure are ignored, so it plays to its end.
  if (!playSkill_ && recruitDetailContains(figure, point)) playRoleSkill();
}

void RecruitRoleDetail::onEnter() {
  VxLayerColor::onEnter();
  // onExit withdraws the open requests, so the replies that would clear these flags may not
  // arrive. Without the reset a panel entered again could refuse every recruit or call back.
  backing_ = false;
  recruiting_ = false;
}

void RecruitRoleDetail::onExit() {
  GameConnection::freeRequest(this);
  VxLayerColor::onExit();
}
