/*
 * Builds the guild window's information page and handles its buttons. The panel's record and the
 * level tables supply the texts and the experience bar, and the player's duty and rights decide
 * which buttons stand in the summary block. Every tap arrives in unionInfoTapped, which chooses by
 * the item's tag. Leaving and disbanding first ask for confirmation, then share one waiting flag
 * and one reply handler, so they can't run side by side. That handler clears the guild from the
 * record, closes the panel and leaves the guild map, which is why the page holds a reference to
 * itself meanwhile.
 */
#include "guild/UnionInfo.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/UnionBossSetting.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "guild/UnionManager.h"
#include "guild/UnionPanel.h"
#include "guild/UnionSetting.h"
#include "guild/UnionTitle.h"
#include "guild/unionDuty.h"
#include "net/GameConnection.h"
#include "platform/text/FontRasterizer.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

constexpr _vxColor3B kUnionInfoTextColour{236, 228, 208};
constexpr _vxColor3B kUnionInfoLeaderColour{5, 172, 237};
constexpr const char* kUnionInfoFrame = "images/ui/panel/p11.png";
constexpr const char* kUnionInfoBarFrame = "images/ui/panel/p13.png";

// Ties a button's tag to its picture path, without the "_1.png" or "_2.png" ending that addButton
// appends.
struct UnionInfoButtonLook {
  int tag;
  const char* image;
};
constexpr UnionInfoButtonLook kUnionInfoButtons[] = {
    {UnionInfo::kNoticeButton, "images/ui/button/bts_set"},
    {UnionInfo::kBossTimeButton, "images/ui/button/bts_set"},
    {UnionInfo::kQuitButton, "images/ui/button/bts_quit"},
    {UnionInfo::kOtherUnionsButton, "images/ui/button/bt_other_union"},
    {UnionInfo::kUnionMapButton, "images/ui/button/bt_union_demesne"},
    {UnionInfo::kDisbandButton, "images/ui/button/bt_union_disband"},
};

// Null for a tag outside the table, and addButton then adds nothing.
const char* unionInfoButtonImage(int tag) {
  for (const UnionInfoButtonLook& look : kUnionInfoButtons) {
    if (look.tag == tag) return look.image;
  }
  return nullptr;
}

// Where a duty button lies in the summary block, and its scale.
struct UnionInfoPlace {
  CGPoint at;
  float scale;
};

// A leader who may post has no quit button, so the notice button takes that place and the boss
// time button moves to where others have the notice button. On a phone a member's boss time button
// goes to the left side instead, where only a leader has the disband button. Change the places
// together with dutyButtons, or two buttons may overlap.
UnionInfoPlace unionInfoButtonPlace(int tag, int duty) {
  const bool pad = gameui::onPad();
  const bool leader = duty == kUnionLeaderDuty;
  switch (tag) {
    case UnionInfo::kDisbandButton:
      // On a phone low enough to clear the summary's last line.
      return pad ? UnionInfoPlace{{58, 27}, 0.8f} : UnionInfoPlace{{39, 25}, 1};
    // The right-hand column ends inside the frame's rim (7 points on
    // either device), not over it.
    case UnionInfo::kQuitButton:
      return pad ? UnionInfoPlace{{230, 27}, 1} : UnionInfoPlace{{128.5f, 28.5f}, 1.3f};
    case UnionInfo::kNoticeButton:
      if (pad) return UnionInfoPlace{leader ? CGPoint{230, 27} : CGPoint{230, 72}, 1};
      return UnionInfoPlace{leader ? CGPoint{128.5f, 28.5f} : CGPoint{128.5f, 58.5f}, 1.3f};
    case UnionInfo::kBossTimeButton:
      if (pad) return UnionInfoPlace{leader ? CGPoint{230, 77} : CGPoint{230, 115}, 1};
      return UnionInfoPlace{leader ? CGPoint{128.5f, 58.5f} : CGPoint{27.5f, 30}, 1.3f};
    case UnionInfo::kOtherUnionsButton:
      // This place and the map button's are in the page's coordinates, because pageMenu_ is added
      // to the page and not to the summary block.
      return pad ? UnionInfoPlace{{76, 25}, 1} : UnionInfoPlace{{45.5f, 15}, 1.2f};
    case UnionInfo::kUnionMapButton:
      return pad ? UnionInfoPlace{{220, 25}, 1} : UnionInfoPlace{{128.5f, 15}, 1.2f};
    default:
      return UnionInfoPlace{{0, 0}, 1};
  }
}

// The frame of a block: p11 stretched (pad) or scaled (phone) to a height.
Ref<VxSprite> unionInfoFrame(float padExtra, CGSize phoneSize) {
  const bool pad = gameui::onPad();
  Ref<VxSprite> frame = VxSprite::spriteWithFile(kUnionInfoFrame);
  if (!frame) return nullptr;
  const CGSize image = frame->contentSize();
  if (pad) {
    // Each device uses one argument: padExtra counts on a pad, phoneSize on a phone. If stretching
    // fails, the plain picture stays in use.
    if (padExtra > 0) {
      if (Ref<VxSprite> stretched =
              StretchingImg::stretchingImg(kUnionInfoFrame, static_cast<int>(image.width),
                                           static_cast<int>(image.height + padExtra), 8, 8)) {
        frame = stretched;
      }
    }
  } else if (image.width > 0 && image.height > 0) {
    // Width and height are scaled separately and contentSize stays that of the picture, so callers
    // need unionInfoShownSize for the real extent.
    frame->setScaleX(phoneSize.width / image.width);
    frame->setScaleY(phoneSize.height / image.height);
  }
  // Anchored at the lower left, so a block's top is the frame's y plus its shown height.
  frame->setAnchorPoint(CGPoint{0, 0});
  return frame;
}

// Where the leader's name starts: on the summary's second line, past its
// "leader:" words as the summary's letters draw them (a fixed place ran into
// the colon where the phone's letters are wider).
CGPoint unionInfoLeaderPlace(const VxLabelTTF& summary) {
  // A text without a line break counts as one first line: no words are measured, and the name
  // lands one line down at the summary's left side.
  const std::string text = summary.string();
  const std::size_t firstEnd = text.find('\n');
  const std::size_t secondEnd =
      firstEnd == std::string::npos ? std::string::npos : text.find('\n', firstEnd + 1);
  platform::TextStyle style;
  style.fontName = summary.fontName();
  style.fontSize = summary.fontSize();
  const auto first = platform::FontRasterizer::shared().measure(text.substr(0, firstEnd), style);
  // When no second break exists, the count passed to substr is larger than what is left, so the
  // rest of the text is taken.
  const auto words = firstEnd == std::string::npos
                         ? std::nullopt
                         : platform::FontRasterizer::shared().measure(
                               text.substr(firstEnd + 1, secondEnd - firstEnd - 1), style);
  const CGPoint at = summary.position();
  return CGPoint{at.x + (words ? words->width : 0) * summary.scaleX(),
                 at.y - (first ? first->height : 0) * summary.scaleY()};
}

// contentSize leaves the node's own scale out, so it is multiplied in here.
CGSize unionInfoShownSize(const VxNode* node) {
  const CGSize size = node->contentSize();
  return CGSize{size.width * node->scaleX(), size.height * node->scaleY()};
}

// A late leave or disband is applied as the removal push is: the player
// loses his guild and leaves the guild map.
void unionInfoLeftGuild() {
  GameConfigure::shared().removePlayerAlly();
  // Closing the panel can release the page this runs for; applyLeave holds a reference across the
  // call.
  if (UnionPanel* panel = UnionPanel::getUnionPanel()) panel->closeWindowTapped();
  UnionManager::quitUnion();
  if (RoleManager* roles = RoleManager::existing()) {
    if (RolePlayer* player = roles->player()) {
      // The role in the world has its own copy of the guild's name, so it is emptied and the
      // viewer updated separately from the record.
      player->setAllyName(std::string());
      player->updateViewer();
    }
  }
}

}  // namespace

// Null when the page can't be made or its layer can't be initialised.
Ref<UnionInfo> UnionInfo::infoWithUnionId(std::int32_t unionId) {
  auto page = makeNode<UnionInfo>();
  return page && page->initWithUnionId(unionId) ? page : nullptr;
}

UnionInfo::~UnionInfo() = default;

CGSize UnionInfo::pageSize() { return gameui::onPad() ? CGSize{297, 491} : CGSize{174, 276}; }

// A next value of 0 or less means a full bar and avoids the division. The result is not limited
// here: 700 of 600 gives about 1.17, and setScroll cuts it to the full width.
float UnionInfo::experienceRatio(int exp, int next) {
  if (next <= 0) return 1.0f;
  return static_cast<float>(exp) / static_cast<float>(next);
}

// With the right to post, a leader gets disband, notice and boss time, others quit, notice and
// boss time. Without it a member gets quit alone, and a leader both disband and quit.
std::vector<int> UnionInfo::dutyButtons(int duty, bool postRight) {
  std::vector<int> buttons;
  if (duty == kUnionLeaderDuty) buttons.push_back(kDisbandButton);
  if (postRight) {
    if (duty != kUnionLeaderDuty) buttons.push_back(kQuitButton);
    buttons.push_back(kNoticeButton);
    buttons.push_back(kBossTimeButton);
  } else {
    buttons.push_back(kQuitButton);
  }
  return buttons;
}

bool UnionInfo::initWithUnionId(std::int32_t unionId) {
  const CGSize size = pageSize();
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 190}, size.width, size.height)) return false;
  // build doesn't read this id: its data comes from the panel's record.
  unionId_ = unionId;
  build();
  return true;
}

void UnionInfo::onEnter() {
  VxLayerColor::onEnter();
  // Measures again on entry, so the name still follows the "leader:" words if the summary's text,
  // font or place changed after build.
  if (summary_ && leader_) leader_->setPosition(unionInfoLeaderPlace(*summary_));
}

void UnionInfo::build() {
  const bool pad = gameui::onPad();
  const UnionPanel* panel = UnionPanel::instance();
  // Without a panel the record is empty, and the page is still built from empty fields.
  const platform::Value record = panel ? panel->info() : platform::Value();
  const int duty = platform::intValue(platform::get(record, "duty"));
  const int level = platform::intValue(platform::get(record, "level"));
  const int exp = platform::intValue(platform::get(record, "exp"));
  Ref<GameDB> db = GameDB::shared();
  const platform::Value levelRow = db ? db->getAllyLevel(level) : platform::Value();
  // Widened before adding 1, so the largest int level can't overflow.
  const platform::Value nextRow =
      db ? db->getAllyLevel(static_cast<std::int64_t>(level) + 1) : platform::Value();
  // At the top level there is no next row: the bar is full (0 below).
  const int next = nextRow.is_null() ? 0 : platform::intValue(platform::get(nextRow, "exp"));

  // The summary block.
  Ref<VxNode> summary = VxNode::node();
  summary->setPosition(pad ? CGPoint{9, 285} : CGPoint{4.5f, 142.5f});
  addChild(summary);
  // These two values serve the title when the frame's picture can't be loaded; otherwise the
  // frame's real size replaces them.
  float frameWidth = pad ? 280 : 165;
  float frameTop = pad ? 175 : 125;
  // The frame reaches under the summary's foot (36 points on a pad, 24 on a
  // phone), where the experience count stands under its bar clear of the
  // frame's rim.
  if (Ref<VxSprite> frame = unionInfoFrame(36, CGSize{165, 149})) {
    // The frame moves down by as much as it was made taller, so its top stays where the title
    // expects it: on a phone -24 + 149 = 125, the same as the fallback above.
    frame->setPosition(pad ? CGPoint{0, -36} : CGPoint{0, -24});
    summary->addChild(frame);
    const CGSize shown = unionInfoShownSize(frame.get());
    frameWidth = shown.width;
    frameTop = frame->position().y + shown.height;
  }
  if (Ref<UnionTitle> title =
          UnionTitle::titleWithWidth(frameWidth, gameui::localizedText("union_info_title"))) {
    title->setAnchorPoint(CGPoint{0, 1});
    title->setPosition(CGPoint{0, frameTop});
    summary->addChild(title, 1);
  }

  // The order of the values has to match the localized text: name, rank, member count, the level's
  // member limit, level. The leader's line in that text carries no name; leader_ adds it.
  const std::string text = gameui::localizedFormat(
      "union_info_all_info", {platform::stringValue(platform::get(record, "name")),
                              static_cast<long long>(platform::intValue(platform::get(record, "rank"))),
                              static_cast<long long>(platform::intValue(platform::get(record, "mCount"))),
                              static_cast<long long>(platform::intValue(platform::get(levelRow, "maxNum"))),
                              static_cast<long long>(level)});
  summary_ = VxLabelTTF::labelWithString(text, "Verdana-Bold", pad ? 16 : 18,
                                         pad ? CGSize{250, 120} : CGSize{300, 166}, 0);
  if (summary_) {
    summary_->setColor(kUnionInfoTextColour);
    summary_->setAnchorPoint(CGPoint{0, 1});
    // On a phone the five lines stand high enough to end over the disband
    // button under them.
    summary_->setPosition(pad ? CGPoint{13, 152} : CGPoint{6.5f, 104});
    // The phone's label is laid out at twice the shown size: font 18 in a 300 by 166 box appears
    // as 9 in 150 by 83. Measures taken from it need the same factor.
    if (!pad) summary_->setScale(0.5f);
    summary->addChild(summary_, 2);
  }
  // A label of its own, because the name has another colour than the text around it. On a phone it
  // is unscaled, so its size 10 compares with the summary's shown 9.
  leader_ = VxLabelTTF::labelWithString(platform::stringValue(platform::get(record, "pn")), "Verdana-Bold",
                                        pad ? 16 : 10);
  if (leader_) {
    leader_->setColor(kUnionInfoLeaderColour);
    leader_->setAnchorPoint(CGPoint{0, 1});
    leader_->setPosition(summary_ ? unionInfoLeaderPlace(*summary_)
                                  : (pad ? CGPoint{93, 129} : CGPoint{50, 89.5f}));
    summary->addChild(leader_, 2);
  }

  // The experience bar.
  CGPoint barCorner = pad ? CGPoint{5 + 260, -17} : CGPoint{2.5f + 158.5f, 6.5f};
  if (Ref<VxSprite> barFrame = VxSprite::spriteWithFile(kUnionInfoBarFrame)) {
    barFrame->setAnchorPoint(CGPoint{0, 0});
    const CGSize image = barFrame->contentSize();
    if (!pad && image.width > 0 && image.height > 0) {
      barFrame->setScaleX(158.5f / image.width);
      barFrame->setScaleY(10 / image.height);
    }
    barFrame->setPosition(pad ? CGPoint{5, -17} : CGPoint{2.5f, 6.5f});
    summary->addChild(barFrame, 1);
    // The bar's lower right corner, where the experience count hangs. On a phone this equals the
    // starting value, 2.5 + 158.5 = 161; on a pad it follows the picture's real width.
    barCorner =
        CGPoint{barFrame->position().x + unionInfoShownSize(barFrame.get()).width, barFrame->position().y};
  }
  scrollLeft_ = VxSprite::spriteWithFile("images/ui/common/progress1.png");
  scrollMiddle_ = VxSprite::spriteWithFile("images/ui/common/progress2.png");
  scrollRight_ = VxSprite::spriteWithFile("images/ui/common/progress3.png");
  for (const Ref<VxSprite>& piece : {scrollLeft_, scrollMiddle_, scrollRight_}) {
    if (!piece) continue;
    piece->setAnchorPoint(CGPoint{0, 0});
    // The pieces stay hidden until setScroll has a width for them.
    piece->setVisible(false);
    summary->addChild(piece, 2);
  }
  if (scrollLeft_) scrollLeft_->setPosition(pad ? CGPoint{11, -11} : CGPoint{5.5f, 9.5f});
  if (scrollMiddle_) {
    scrollMiddle_->setPosition(pad ? CGPoint{15, -11} : CGPoint{7.5f, 9.5f});
    const CGSize image = scrollMiddle_->contentSize();
    if (!pad && image.height > 0) scrollMiddle_->setScaleY(4 / image.height);
  }
  if (!pad) {
    // The middle piece got its height above; the two ends get the same 4 points here, so the three
    // meet as one strip.
    for (const Ref<VxSprite>& piece : {scrollLeft_, scrollRight_}) {
      if (piece && piece->contentSize().height > 0) piece->setScaleY(4 / piece->contentSize().height);
    }
  }
  // Comes after the pieces are placed, because setScroll puts the right end by the middle piece's
  // position.
  setScroll(experienceRatio(exp, next));
  // The same size on both devices, but a phone's letters would be too small
  // to read at 12.
  // Without a next threshold (the top level, or one the tables lack) there is
  // nothing to count towards: the experience alone, by the full bar.
  const std::string expText =
      next > 0 ? gameui::formatText("%d/%d", {static_cast<long long>(exp), static_cast<long long>(next)})
               : std::to_string(exp);
  expLabel_ = VxLabelFX::labelWithString(expText, "STHeitiTC-Medium", pad ? 12 : 15, CGSize{-1.5f, -1.5f}, 1);
  if (expLabel_) {
    // Anchored at the top right, so a longer count grows to the left and stays under the bar.
    expLabel_->setAnchorPoint(CGPoint{1, 1});
    expLabel_->setPosition(pad ? barCorner : CGPoint{barCorner.x, barCorner.y + 2});
    summary->addChild(expLabel_, 3);
  }

  // The duty buttons.
  dutyMenu_ = VxMenu::menuWithItems({});
  if (dutyMenu_) {
    // With the menu at the origin, the places from unionInfoButtonPlace are the block's own
    // coordinates.
    dutyMenu_->setPosition(CGPoint{0, 0});
    summary->addChild(dutyMenu_, 4);
    // The "post" right decides on the notice and boss time buttons together.
    for (int tag : dutyButtons(duty, unionHasRight(duty, "post"))) {
      const UnionInfoPlace place = unionInfoButtonPlace(tag, duty);
      addButton(dutyMenu_.get(), tag, place.at, place.scale);
    }
  }

  // The notice block.
  Ref<VxNode> notice = VxNode::node();
  notice->setPosition(pad ? CGPoint{9, 76} : CGPoint{4.5f, 38});
  addChild(notice);
  // Set anew, so a missing notice frame doesn't leave the title with the summary's measures. The
  // phone's 88 is again the frame's result, -8 + 96.
  frameWidth = pad ? 280 : 165;
  frameTop = pad ? 150 : 88;
  if (Ref<VxSprite> frame = unionInfoFrame(0, CGSize{165, 96})) {
    frame->setPosition(pad ? CGPoint{0, -25} : CGPoint{0, -8});
    notice->addChild(frame);
    const CGSize shown = unionInfoShownSize(frame.get());
    frameWidth = shown.width;
    frameTop = frame->position().y + shown.height;
  }
  if (Ref<UnionTitle> title =
          UnionTitle::titleWithWidth(frameWidth, gameui::localizedText("union_info_notice"))) {
    title->setAnchorPoint(CGPoint{0, 1});
    title->setPosition(CGPoint{0, frameTop});
    notice->addChild(title, 1);
  }
  // On a phone the title bar reaches lower than the label's place: the label
  // starts under the bar, its box as much shorter.
  noticeLabel_ = VxLabelTTF::labelWithString("", "Verdana-Bold", pad ? 14 : 16,
                                             pad ? CGSize{256, 170} : CGSize{305, 150}, 0);
  if (noticeLabel_) {
    noticeLabel_->setColor(kUnionInfoTextColour);
    noticeLabel_->setAnchorPoint(CGPoint{0, 1});
    noticeLabel_->setPosition(pad ? CGPoint{13, 127} : CGPoint{6.5f, 71.5f});
    // The 305 by 150 box appears as 152.5 by 75, so it reaches from 71.5 down to -3.5 and stays
    // above the frame's bottom at -8.
    if (!pad) noticeLabel_->setScale(0.5f);
    notice->addChild(noticeLabel_, 2);
  }
  // The label starts empty and gets its text by the same way as a later change of the notice.
  updateNotice(platform::stringValue(platform::get(record, "post")));

  // The buttons for everyone.
  pageMenu_ = VxMenu::menuWithItems({});
  if (pageMenu_) {
    pageMenu_->setPosition(CGPoint{0, 0});
    addChild(pageMenu_, 4);
    for (int tag : {kOtherUnionsButton, kUnionMapButton}) {
      const UnionInfoPlace place = unionInfoButtonPlace(tag, duty);
      addButton(pageMenu_.get(), tag, place.at, place.scale);
    }
  }
}

void UnionInfo::addButton(VxMenu* menu, int tag, CGPoint position, float scale) {
  const char* image = unionInfoButtonImage(tag);
  if (!image) return;
  const std::string path(image);
  Ref<VxSprite> normal = VxSprite::spriteWithFile(path + "_1.png");
  Ref<VxSprite> selected = VxSprite::spriteWithFile(path + "_2.png");
  // The normal picture is required; a missing pressed one is handed on as null and doesn't stop
  // the button.
  if (!normal) return;
  Ref<VxMenuItemSprite> item =
      VxMenuItemSprite::itemWithNormalSprite(normal, selected, this, VX_SEL(UnionInfo::unionInfoTapped));
  if (!item) return;
  // The tag is what button() searches for and what unionInfoTapped chooses by.
  item->setTag(tag);
  item->setPosition(position);
  item->setScale(scale);
  menu->addChild(item);
}

// Looks in both menus, since the duty buttons and the common ones are kept apart. Null for a
// button the player's duty doesn't give.
VxMenuItem* UnionInfo::button(int tag) const {
  for (VxMenu* menu : {dutyMenu_.get(), pageMenu_.get()}) {
    if (!menu) continue;
    if (auto* item = dynamic_cast<VxMenuItem*>(menu->getChildByTag(tag))) return item;
  }
  return nullptr;
}

void UnionInfo::unionInfoTapped(platform::Object* sender) {
  auto* item = dynamic_cast<VxMenuItem*>(sender);
  if (!item) return;
  // Closing the panel below can drop the last other reference to this page while the method is
  // still running.
  Ref<UnionInfo> keep(this);
  switch (item->tag()) {
    case kNoticeButton:
      UnionSetting::show();
      break;
    case kBossTimeButton:
      UnionBossSetting::show();
      break;
    case kQuitButton:
      // Only asks; the request goes out from doAllyQuit once the player agrees. Disbanding works
      // the same way through doAllyDismiss.
      gameui::AlertManager::shared()->showMessage(gameui::localizedText("ally_quit"), this,
                                                  VX_SEL(UnionInfo::doAllyQuit), {});
      break;
    case kOtherUnionsButton:
      if (UnionPanel* panel = UnionPanel::getUnionPanel()) panel->showUnionList();
      break;
    case kUnionMapButton:
      // The panel closes before the map is entered, so the guild window doesn't stay open over it.
      if (UnionPanel* panel = UnionPanel::getUnionPanel()) panel->closeWindowTapped();
      UnionManager::enterUnion();
      break;
    case kDisbandButton:
      gameui::AlertManager::shared()->showMessage(gameui::localizedText("ally_dismiss"), this,
                                                  VX_SEL(UnionInfo::doAllyDismiss), {});
      break;
    default:
      break;
  }
  // Looked up afresh instead of kept from above, because the map button has just closed the panel
  // and there may be none left.
  if (UnionPanel* panel = UnionPanel::getUnionPanel()) panel->removeMemberPopup();
}

void UnionInfo::doAllyQuit() {
  // The flag is shared with doAllyDismiss: while either request waits, confirming the other does
  // nothing.
  if (waiting_) return;
  waiting_ = true;
  GameConnection::request("allyQuit", "", this, VX_SEL(UnionInfo::dodAllyQuit));
}

void UnionInfo::doAllyDismiss() {
  if (waiting_) return;
  waiting_ = true;
  GameConnection::request("allyDismiss", "", this, VX_SEL(UnionInfo::dodDisband));
}

void UnionInfo::applyLeave(const platform::Value& reply, bool disband) {
  // unionInfoLeftGuild closes the panel that holds this page, so the reference keeps the object
  // alive to the end.
  Ref<UnionInfo> keep(this);
  // Lowered for success and refusal alike, so after an error the player can try again.
  waiting_ = false;
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    unionInfoLeftGuild();
    // Only disbanding shows a message on success; leaving just closes the window.
    if (disband) gameui::ShowItem::showItemAct(gameui::localizedText("union_info_disband"));
  } else {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  }
  if (UnionPanel* panel = UnionPanel::getUnionPanel()) panel->removeMemberPopup();
}

void UnionInfo::dodAllyQuit(const platform::Value& reply, const platform::Value& /*arg*/) {
  applyLeave(reply, false);
}

void UnionInfo::dodDisband(const platform::Value& reply, const platform::Value& /*arg*/) {
  applyLeave(reply, true);
}

void UnionInfo::setScroll(float ratio) {
  const bool pad = gameui::onPad();
  for (const Ref<VxSprite>& piece : {scrollLeft_, scrollMiddle_, scrollRight_}) {
    if (piece) piece->setVisible(true);
  }
  const float full = pad ? 251 : 150;
  const float least = pad ? 4 : 2;
  // NaN (a ratio of nothing) counts as empty.
  const float wanted = std::isnan(ratio) ? 0 : ratio * full;
  // A phone's ratio of 0.25 gives 37.5 points, 0 gives the least width of 2, and anything above 1
  // stops at 150. NaN has to be replaced beforehand, because comparisons with it are false and
  // clamp would not bound it.
  barWidth_ = std::clamp(wanted, least, full);
  // Without the middle piece the width is still stored, but there is nothing to stretch or to put
  // the right end against.
  if (!scrollMiddle_) return;
  const float imageWidth = scrollMiddle_->contentSize().width;
  // The scale is worked out from the picture's unscaled width, so repeated calls don't build on
  // each other.
  if (imageWidth > 0) scrollMiddle_->setScaleX(barWidth_ / imageWidth);
  if (scrollRight_) {
    const CGPoint at = scrollMiddle_->position();
    // The right end starts where the middle piece now stops; the left end never moves.
    scrollRight_->setPosition(CGPoint{at.x + barWidth_, at.y});
  }
}

void UnionInfo::updateNotice(const std::string& text) {
  if (noticeLabel_) noticeLabel_->setString(text);
}

void UnionInfo::draw() {
  // The layer's fill comes first, so the outline lies on top of it.
  VxLayerColor::draw();
  // Line width and colour are drawing state shared with other nodes, so both are set on each draw
  // before the outline.
  glLineWidth(1);
  vxPrimSetColorF(0.31f, 0.22f, 0.13f, 1.0f);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void UnionInfo::onExit() {
  // A leave or disband still under way is applied by the reply applier.
  GameConnection::freeRequest(this);
  // The dropped request will not call back to lower the flag, and a page entered again could
  // otherwise send neither leave nor disband.
  waiting_ = false;
  VxLayerColor::onExit();
}
