// The result screen of the battle layer: the outcome, the panels and
// buttons, the battle tip of a defeat and the reward of a won battle.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/GameLoading.h"
#include "app/GameSoundManager.h"
#include "battle/FightPlayer.h"
#include "battle/fightPlayerSupport.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxSprite.h"
#include "net/GameConnection.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakRef.h"
#include "ui/StringSprite.h"
#include "ui/uiDevice.h"

namespace {

// Ends a battle on screen. endActionFight finds out whether the player's side won, then either
// leaves shortly afterwards or puts up a panel and a menu as two children of the layer, found
// again later by their tags. A first pass places the buttons by fixed offsets, visibility is set
// next, and the keepButtons helpers then correct the places against the panel's real size. A won
// kind-1 battle also asks the server for its reward; that reply arrives later, is merged into the
// player's record and reaches the layer through showReward. The buttons lead to doBack, doReplay,
// doSend or doFightAgain.
constexpr const char* kPanelImage = "images/ui/fight/fightBg.png";
constexpr const char* kWinnerTitle = "images/ui/fight/winner.png";
constexpr const char* kDefeatedTitle = "images/ui/fight/defeated.png";
constexpr const char* kViewImage = "images/ui/fight/bt_view.png";
constexpr float kPhoneButtonScale = 1.3f;
constexpr float kViewBoxScale = 1.2f;
// The panel's border, inside which its buttons stand (points).
constexpr float kPanelBorder = 6.0f;

// Raises the result buttons the least that keeps the lowest one's lower
// edge inside the panel's border (on a phone, where the buttons are scaled
// up, the row at its usual height crossed the border line); returns the
// rise. Hidden buttons count: the view button shows once the reward has come.
float keepButtonsInsidePanel(VxNode* menu, VxNode* panel) {
  // Item positions count from the menu and the panel's position from the layer, so the two nodes
  // must share a parent and the panel must be anchored at its centre.
  if (!menu || !panel || !menu->children()) return 0;
  std::optional<float> lowest;
  for (std::uint32_t i = 0; i < menu->children()->count(); ++i) {
    auto* item = dynamic_cast<VxNode*>(menu->children()->objectAtIndex(i));
    if (!item) continue;
    // The lower edge with anchor and scale counted in: an item at y -40 with anchor 0.5, height
    // 100 and scale 1.3 ends at -40 - 65 = -105.
    const float bottom =
        item->position().y - item->anchorPoint().y * item->contentSize().height * item->scaleY();
    if (!lowest || bottom < *lowest) lowest = bottom;
  }
  if (!lowest) return 0;
  // The panel's inner lower edge in the menu's coordinates. With both nodes at the same place and
  // a panel 200 high it is -100 + 6 = -94, so a lowest edge of -105 gives a rise of 11.
  const float floor =
      panel->position().y - menu->position().y - panel->contentSize().height / 2 + kPanelBorder;
  const float rise = floor - *lowest;
  if (rise <= 0) return 0;
  // All items move by the same amount, which keeps the row level.
  for (std::uint32_t i = 0; i < menu->children()->count(); ++i) {
    if (auto* item = dynamic_cast<VxNode*>(menu->children()->objectAtIndex(i))) {
      item->setPosition({item->position().x, item->position().y + rise});
    }
  }
  return rise;
}

// Lays the shown result buttons side by side, in their order across, centred
// on the panel with `gap` between them, when one of them reaches past the
// panel's side borders (on a phone the scaled-up buttons of a defeat did).
void keepButtonsAcrossPanel(VxNode* menu, VxNode* panel, float gap) {
  if (!menu || !panel || !menu->children()) return;
  struct Shown {
    VxNode* item;
    float left;
    float width;
  };
  std::vector<Shown> shown;
  for (std::uint32_t i = 0; i < menu->children()->count(); ++i) {
    auto* item = dynamic_cast<VxNode*>(menu->children()->objectAtIndex(i));
    // Hidden buttons take no room in the row, so visibility has to be set before this runs.
    if (!item || !item->visible()) continue;
    const float width = item->contentSize().width * item->scaleX();
    shown.push_back({item, item->position().x - item->anchorPoint().x * width, width});
  }
  const float inside = panel->contentSize().width / 2 - kPanelBorder;
  const float centre = panel->position().x - menu->position().x;
  // While the whole row fits, the places given by the caller stay untouched. An empty row also
  // ends here, before shown.size() - 1 below could wrap around.
  const bool beyond = std::any_of(shown.begin(), shown.end(), [&](const Shown& b) {
    return b.left < centre - inside || b.left + b.width > centre + inside;
  });
  if (!beyond) return;
  std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.left < b.left; });
  float total = 0;
  for (const Shown& b : shown) total += b.width;
  total += gap * static_cast<float>(shown.size() - 1);
  // Two buttons 100 wide with a gap of 5 make 205, so the row starts 102.5 left of the centre.
  float left = centre - total / 2;
  for (const Shown& b : shown) {
    // The position is that of the anchor, not of the left edge: at left -102.5 and width 100, an
    // item with anchor 1 is placed at -2.5 and one with anchor 0 at -102.5.
    b.item->setPosition({left + b.item->anchorPoint().x * b.width, b.item->position().y});
    left += b.width + gap;
  }
}

// The key names the amount both in the reply and in the player record; the label is the key of a
// localized text. The array's order is the order in the reward text.
struct RewardCurrency {
  const char* key;
  const char* label;
};
constexpr std::array<RewardCurrency, 5> kRewardCurrencies{{{"coin1", "fight_coin1"},
                                                           {"coin2", "fight_coin2"},
                                                           {"coin3", "fight_coin3"},
                                                           {"train", "fight_train"},
                                                           {"exp", "fight_exp"}}};

// Tags without an item are skipped, since a victory menu holds other buttons than a defeat menu
// and a button whose picture is missing was not added.
void showResultButtons(VxNode* menu, const FightPlayer::ResultButtons& shown) {
  const std::pair<int, bool> buttons[] = {{FightPlayer::kOkButtonTag, shown.ok},
                                          {FightPlayer::kViewButtonTag, shown.view},
                                          {FightPlayer::kAgainButtonTag, shown.again},
                                          {FightPlayer::kExitButtonTag, shown.exit},
                                          {FightPlayer::kSendButtonTag, shown.send}};
  for (const auto& [tag, visible] : buttons) {
    if (VxNode* item = menu->getChildByTag(tag)) item->setVisible(visible);
  }
}

std::string resultLocalized(std::string_view key) { return platform::LocalizedStrings::shared().text(key); }

// Receives the "fightWin" reply for a battle layer without keeping it: the
// rewards are the player's whether or not the screen is still there, so the
// reply is merged whenever it succeeds; the layer, while it lives, also
// shows the reward text and its view button.
class FightRewardReceiver : public platform::Object {
 public:
  explicit FightRewardReceiver(FightPlayer* layer) : layer_(layer) {}

  void didFigthReward(const platform::Value& reply, const platform::Value& arg) {
    if (platform::intValue(platform::get(reply, "s")) != 1) return;
    const platform::Value& d = platform::get(reply, "d");
    // The text compares with the record before the merge changes it.
    const std::string text = FightPlayer::rewardText(d, GameConfigure::shared().getPlayerInfo());
    // A reply without an object in "d" merges nothing and gives an empty text, yet showReward
    // still runs, because the view button waits for it.
    if (d.is_object()) GameConfigure::shared().updatePackage(d);
    if (Ref<FightPlayer> layer = layer_.lock()) layer->showReward(text);
    (void)arg;
  }

 private:
  platform::WeakRef<FightPlayer> layer_;
};

// A menu item of a base name ("_1.png" normal, "_2.png" pressed) running
// `call` on the layer while it lives; null when the pictures are missing.
Ref<VxMenuItemImage> resultButton(FightPlayer* layer, const std::string& base, void (FightPlayer::*call)()) {
  platform::WeakRef<FightPlayer> weak(layer);
  return VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", [weak, call](platform::Object*) {
    // The locked reference holds the layer for the length of the call, which matters for doBack,
    // as it takes the layer's contents apart.
    if (Ref<FightPlayer> target = weak.lock()) ((*target).*call)();
  });
}

}  // namespace

// Works from the outcome alone, without touching the layer. A won kind-1 battle gives ok alone; a
// lost kind-4 battle on a phone gives exit alone, at x -50 instead of 5 because the again button
// beside it is hidden. exitX is set for defeats and stays 0 for a victory.
FightPlayer::ResultButtons FightPlayer::resultButtonsFor(bool won, int kind, bool beforeThirdChapter, bool pad) {
  ResultButtons shown;
  if (won) {
    shown.ok = true;
    // A kind-1 battle shows its view button once the reward has come.
    shown.view = !beforeThirdChapter && kind != 5 && kind != 1;
    return shown;
  }
  shown.again = true;
  shown.exit = true;
  shown.view = true;
  shown.send = false;
  shown.exitX = pad ? 10.0f : 5.0f;
  if (beforeThirdChapter || kind == 5) shown.view = false;
  if (kind == 4 || kind == 6 || kind == 7 || kind == 8) {
    shown.again = false;
    shown.view = false;
    shown.exitX = pad ? -60.0f : -50.0f;
  }
  return shown;
}

bool FightPlayer::showsResultFor(bool won, int kind) { return !(won && kind == kQuestFightKind); }

int FightPlayer::fightTipRow(std::uint32_t random) {
  // Scales the random number to the range without a modulo: 0x80000000 gives 10 and 0xFFFFFFFF
  // gives 20. The product needs 64 bits, as 21 times a 32-bit number overflows 32.
  return static_cast<int>((static_cast<std::uint64_t>(random) * kFightTipCount) >> 32);
}

std::string FightPlayer::rewardText(const platform::Value& d, const platform::Dict& playerInfo) {
  if (!d.is_object()) return {};
  std::string text = resultLocalized("fight_get");
  bool any = false;
  for (const RewardCurrency& currency : kRewardCurrencies) {
    // The reply carries new totals, not gains, so the gain is the difference to the record: 150
    // against 100 adds "X50" after the label, while 101 against 100 is left out. Once the reply
    // has been merged both sides would be equal and the text empty.
    const std::int64_t now = platform::int64Value(platform::get(d, currency.key));
    const std::int64_t before = platform::int64Value(platform::get(playerInfo, currency.key));
    if (now - before < 2) continue;
    text += fmt::format(" {}X{}", resultLocalized(currency.label), now - before);
    any = true;
  }
  return any ? text : std::string();
}

void FightPlayer::endActionFight(int winner, bool isShow) {
  fightplayer::cleanMemory();
  GameSoundManager::shared()->stopBackgroundMusic();

  FightGroup* winners = nullptr;
  if (group1_ && group1_->groupId() == winner) winners = group1_.get();
  if (group2_ && group2_->groupId() == winner) winners = group2_.get();
  // A winner id that matches neither side leaves winners null and counts as a defeat.
  const bool won = winners && winners->isCurrentUser();
  fightplayer::setIsWin(won);
  if (won) GameSoundManager::shared()->playWiner();
  // The scripted first fight is recorded as won whatever happened. The local won keeps the real
  // outcome, so the sound, the panel and the buttons still follow it.
  if (fightplayer::fightId() == kFirstFightId) fightplayer::setIsWin(true);

  const int kind = fightplayer::fightType();
  if (!isShow || !showsResultFor(won, kind)) {
    setTimer(kHiddenResultDelay, VX_SEL(FightPlayer::doBack));
    return;
  }

  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();
  const CGPoint place{win.width / 2, win.height / 2 + (pad ? 50.0f : 25.0f)};
  // Clears parts of an earlier result first, so that a lookup by tag finds the new ones.
  removeResultParts();

  Ref<VxSprite> panel = VxSprite::spriteWithFile(kPanelImage);
  // Without its picture the panel is left out, but the menu is still built so that the player can
  // leave the battle.
  if (panel) {
    panel->setPosition(place);
    if (Ref<VxSprite> title = VxSprite::spriteWithFile(won ? kWinnerTitle : kDefeatedTitle)) {
      // The top anchor hangs the title from the panel's upper edge. rewardHeight finds it by its
      // tag and subtracts its height.
      title->setAnchorPoint({0.5f, 1});
      title->setPosition({panel->contentSize().width / 2, panel->contentSize().height});
      panel->addChild(title, 0, kTitleTag);
    }
    addChild(panel, kResultPanelZ, kResultPanelTag);
  }

  Ref<VxMenu> menu = VxMenu::node();
  // Same place as the panel, so item positions read as offsets from the panel's centre.
  menu->setPosition(place);
  addChild(menu, kResultMenuZ, kResultMenuTag);
  const float y = pad ? -80.0f : -40.0f;
  auto add = [&](const Ref<VxMenuItem>& item, CGPoint anchor, CGPoint at, int tag, int z) {
    if (!item) return;
    item->setAnchorPoint(anchor);
    item->setPosition(at);
    if (!pad) item->setScale(kPhoneButtonScale);
    menu->addChild(item, z, tag);
  };

  const ResultButtons shown = resultButtonsFor(won, kind, GameConfigure::shared().isPlayerOnOneOrChapter(), pad);
  if (won) {
    add(resultButton(this, "images/ui/fight/bt_ok", &FightPlayer::doBack), {0.5f, 0.5f}, {0, y}, kOkButtonTag, 0);
    Ref<VxSprite> normalImage = VxSprite::spriteWithFile(kViewImage);
    // A second sprite of the same picture, because a node can have just one parent.
    Ref<VxSprite> pressed = VxSprite::spriteWithFile(kViewImage);
    if (normalImage && pressed) {
      const CGSize size = normalImage->contentSize();
      Ref<VxNode> box = VxNode::node();
      // The box makes both states equally large: a picture 50 wide stands centred in a box of 60,
      // and the pressed one is scaled to 60. The button thus swells when pressed while its area
      // stays the same.
      box->setContentSize({size.width * kViewBoxScale, size.height * kViewBoxScale});
      normalImage->setPosition({box->contentSize().width / 2, box->contentSize().height / 2});
      box->addChild(normalImage);
      pressed->setScale(kViewBoxScale);
      pressed->setAnchorPoint({0, 0});
      platform::WeakRef<FightPlayer> weak(this);
      Ref<VxMenuItemImage> view = VxMenuItemImage::itemWithNormalSprite(box, pressed, [weak](platform::Object*) {
        if (Ref<FightPlayer> target = weak.lock()) target->doReplay();
      });
      add(view, {0.5f, 0.5f}, {pad ? 160.0f : 120.0f, y}, kViewButtonTag, 1);
      // On a phone the button would cross the panel's right border: it
      // stands just inside it.
      if (panel && view) {
        // The farthest centre that keeps the right edge inside the border. With a panel 300 wide
        // and a button of 60 scaled by 1.3 it is 150 - 6 - 39 = 105, so a button at 120 moves back
        // to 105.
        const float inside =
            panel->contentSize().width / 2 - kPanelBorder - view->contentSize().width * view->scaleX() / 2;
        if (view->position().x > inside) view->setPosition({inside, y});
      }
    }
    showResultButtons(menu.get(), shown);
    keepButtonsInsidePanel(menu.get(), panel.get());
    if (kind == 1) {
      // The receiver gets the reply instead of the layer, so leaving the result screen early does
      // not lose the merge.
      Ref<FightRewardReceiver> receiver = platform::make<FightRewardReceiver>(this);
      GameConnection::request("fightWin", fmt::format("fid::{}", fightplayer::fightId()), receiver.get(),
                              VX_SEL(FightRewardReceiver::didFigthReward));
    }
  } else {
    Ref<VxMenuItemImage> exitButton = resultButton(this, "images/ui/fight/bt_exit", &FightPlayer::doBack);
    Ref<VxMenuItemImage> viewButton = resultButton(this, "images/ui/fight/bt_view", &FightPlayer::doReplay);
    // Both widths are read before add takes the buttons, as the places of view and send depend on
    // them; a missing button counts as 0 wide.
    const float exitWidth = exitButton ? exitButton->contentSize().width : 0;
    const float viewWidth = viewButton ? viewButton->contentSize().width : 0;
    add(resultButton(this, "images/ui/fight/bt_again", &FightPlayer::doFightAgain), {1, 0.5f},
        {pad ? -10.0f : -15.0f, y}, kAgainButtonTag, 0);
    add(exitButton, {0, 0.5f}, {pad ? 10.0f : 5.0f, y}, kExitButtonTag, 0);
    add(viewButton, {0, 0.5f}, {exitWidth + (pad ? 20.0f : 55.0f), y}, kViewButtonTag, 0);
    add(resultButton(this, "images/ui/fight/bt_send", &FightPlayer::doSend), {0, 0.5f},
        {exitWidth + (pad ? 30.0f : 15.0f) + viewWidth, y}, kSendButtonTag, 0);
    // Replaces the default place from above, since exitX depends on the kind of battle.
    if (VxNode* exit = menu->getChildByTag(kExitButtonTag)) exit->setPosition({shown.exitX, y});
    // Has to come before keepButtonsAcrossPanel, which lays out visible buttons and skips the
    // rest.
    showResultButtons(menu.get(), shown);
    keepButtonsAcrossPanel(menu.get(), panel.get(), pad ? 10.0f : 5.0f);
    // The tip above the buttons rises with them.
    const float rise = keepButtonsInsidePanel(menu.get(), panel.get());

    if (panel) {
      const int row = fightTipRow(platform::Random::shared().uniform32());
      const platform::Value tip = GameDB::shared() ? GameDB::shared()->getFightTips(row) : platform::Value();
      const std::string info = platform::stringValue(platform::get(tip, "info"));
      if (!info.empty()) {
        Ref<gameui::StringSprite> text = gameui::StringSprite::create(
            info, std::string("Verdana-Bold"), std::string("ffff00"), {600, 30}, pad ? 16 : 20, pad ? 20 : 24, true);
        if (text) {
          // In the panel's coordinates, counted from its lower edge: 45 on a phone plus the rise
          // of the buttons. As a child of the panel the tip goes away with it.
          text->setPosition({panel->contentSize().width / 2, (pad ? 90.0f : 45.0f) + rise});
          panel->addChild(text, 1, kTipTag);
        }
      }
    }
  }
}

// Called when the reward reply has come. The text and the view button are independent: an empty
// text still reveals the button, and a player on a chapter gets the text without it.
void FightPlayer::showReward(const std::string& text) {
  if (!text.empty()) {
    const CGSize win = gameui::windowSize();
    const bool pad = gameui::onPad();
    if (VxNode* old = getChildByTag(kRewardTag)) old->removeFromParentAndCleanup(true);
    Ref<gameui::StringSprite> reward =
        gameui::StringSprite::create(platform::utf16Substring(text, 0, kRewardTextMax), std::string("Verdana-Bold"),
                                     std::string("ffff00"), {1000, 512}, 18, 24, true);
    if (reward) {
      reward->setPosition({win.width / 2, rewardHeight(win, pad)});
      addChild(reward, kRewardZ, kRewardTag);
    }
  }
  if (GameConfigure::shared().isPlayerOnChapter()) return;
  if (VxNode* menu = getChildByTag(kResultMenuTag)) {
    if (VxNode* view = menu->getChildByTag(kViewButtonTag)) view->setVisible(true);
  }
}

float FightPlayer::rewardHeight(CGSize win, bool pad) const {
  float at = win.height / 2 + (pad ? 10.0f : 5.0f);
  // The list stands in the panel's body, halfway between the title hanging
  // from its top and the buttons' tops, so that it touches neither.
  VxNode* panel = getChildByTag(kResultPanelTag);
  VxNode* menu = getChildByTag(kResultMenuTag);
  VxNode* ok = menu ? menu->getChildByTag(kOkButtonTag) : nullptr;
  // A defeat menu has no ok button, so the fixed height just above the screen's centre is used
  // then.
  if (!panel || !ok) return at;
  float below = panel->position().y + panel->contentSize().height / 2;
  if (VxNode* title = panel->getChildByTag(kTitleTag)) below -= title->contentSize().height;
  // Takes the button's place after keepButtonsInsidePanel has raised it. With the title's lower
  // edge at 245 and the button's upper edge at 177.5, the list's centre goes to 211.25. If the two
  // overlap, the fixed height stays.
  const float above = menu->position().y + ok->position().y + ok->contentSize().height * ok->scaleY() / 2;
  if (below > above) at = (below + above) / 2;
  return at;
}

// Goes through a receiver of its own, so a reply given to the layer takes the same path: text
// first, then merge, then display.
void FightPlayer::didFigthReward(const platform::Value& reply, const platform::Value& arg) {
  Ref<FightRewardReceiver> receiver = platform::make<FightRewardReceiver>(this);
  receiver->didFigthReward(reply, arg);
}

// Loops per tag, because one lookup yields one child and several may carry the same tag.
void FightPlayer::removeResultParts() {
  for (int tag : {kResultPanelTag, kResultMenuTag, kRewardTag}) {
    while (VxNode* part = getChildByTag(tag)) part->removeFromParentAndCleanup(true);
  }
}

void FightPlayer::doBack() {
  // Keeps the layer alive until the method returns, as the calls below may release the last other
  // reference to it.
  Ref<FightPlayer> self(this);
  removeResultParts();
  removeAllChildrenWithCleanup(true);
  // These members hold references of their own, so removing the children does not free the nodes
  // until they are cleared.
  background_ = nullptr;
  particles_ = nullptr;
  clearGroups();
  fightAry_.clear();
  fightplayer::endFight();
}

// original_ is kept, as play builds the battle again from it. The sides and the entries left over
// are dropped first, so the replay does not mix with them.
void FightPlayer::doReplay() {
  Ref<FightPlayer> self(this);
  removeResultParts();
  clearGroups();
  fightAry_.clear();
  GameLoading::showFight("", this, VX_SEL_OF(FightPlayer, play), false);
}

// Neither this nor doFightAgain changes the layer itself; both hand over to the battle support
// functions.
void FightPlayer::doSend() { (void)fightplayer::figthSub(); }

void FightPlayer::doFightAgain() { fightplayer::fightAgain(); }
