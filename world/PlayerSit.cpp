/*
 * Shows and refreshes the sitting panel, which one static reference holds. show makes a fresh
 * panel and hangs it on its host; onEnter builds the plate and labels once, and updateContent
 * fills them from the sitting manager and the settings. Each refresh also places the plate again,
 * so it gives way once the boss banner appears. The text helpers turn setting strings and seconds
 * into what the labels show, and bring malformed or huge input to a fixed value.
 */
#include "world/PlayerSit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/localizedFormat.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/PlayerSitManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldHooks.h"

namespace {

constexpr const char* kFont = "STHeitiTC-Medium";
constexpr float kFontSize = 20;
constexpr int kPadZ = 2147483519;
constexpr int kPhoneZ = 11;

Ref<PlayerSit>& shown() {
  static Ref<PlayerSit> panel;
  return panel;
}

// A whole number read from the leading digits (and sign) of a part, as the
// setting's texts are read; 0 when there are none, kept inside +-10^9 so
// that the sum cannot overflow.
std::int64_t leadingNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  std::int64_t value = 0;
  const char* begin = text.data();
  // from_chars takes a minus sign but no plus, so a plus is stepped over.
  if (!text.empty() && text.front() == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  (void)end;
  // On overflow from_chars leaves the value untouched, so the sign alone picks the limit.
  if (error == std::errc::result_out_of_range) return text.front() == '-' ? -1000000000 : 1000000000;
  if (error != std::errc()) return 0;
  return std::clamp<std::int64_t>(value, -1000000000, 1000000000);
}

// |seconds| in whole seconds, kept to a range the text can show.
std::int64_t wholeSeconds(double seconds) {
  const double magnitude = std::fabs(seconds);
  // Written as a negated test so that NaN lands here too; casting NaN or a value too large for 64
  // bits would be undefined.
  if (!(magnitude < 1e12)) return 1000000000000LL;
  return static_cast<std::int64_t>(magnitude);
}

std::string settingText(std::string_view key) {
  const GameRecord settings = GameDB::shared()->getGlobalConfig();
  return settings ? platform::stringValue(platform::get(*settings, key)) : std::string();
}

}  // namespace

// ---- Showing

PlayerSit* PlayerSit::current() { return shown().get(); }

bool PlayerSit::isPlayerShowSit() { return static_cast<bool>(shown()); }

void PlayerSit::show() {
  // Comes before the tests, so a call while the player is not sitting still clears an old panel.
  hide();
  RoleManager* roles = RoleManager::existing();
  RolePlayer* player = roles ? roles->player() : nullptr;
  if (!player || player->state() != 1) return;
  Ref<PlayerSit> panel = node();
  if (!panel) return;
  if (MapManager::isPad()) {
    GameLayer::shared()->addChild(panel, kPadZ);
  } else {
    Game* game = Game::existing();
    if (!game) return;
    panel->setPosition(CGPoint{0, -20});
    game->addChild(panel, kPhoneZ);
  }
  // Set last, so that the return without a game scene leaves no panel recorded.
  shown() = panel;
}

void PlayerSit::hide() {
  // The static reference is cleared before the removal, so code that runs during it already sees
  // no panel, while the local one keeps the panel alive.
  if (Ref<PlayerSit> panel = shown()) {
    shown().reset();
    panel->removeFromParentAndCleanup(true);
  }
}

void PlayerSit::update() {
  if (PlayerSit* panel = current()) panel->updateContent();
}

// ---- Layout

void PlayerSit::onEnter() {
  VxLayer::onEnter();
  // Entering a scene again must not add a second plate and second labels.
  if (built_) return;
  built_ = true;
  const bool pad = MapManager::isPad();
  background_ = VxSprite::spriteWithFile("images/ui/sit/sitBg.png");
  // An empty sprite takes the place of an image that did not load, so the labels still have a
  // parent.
  if (!background_) background_ = VxSprite::node();
  VxSprite* background = background_.get();
  addChild(background_);
  placeBackground();
  const CGSize bg = background->contentSize();

  Ref<VxLabelTTF> title = VxLabelTTF::labelWithString(gameui::localizedText("player_sit_repose"), kFont, kFontSize);
  if (title) {
    title->setColor(_vxColor3B{235, 179, 59});
    title->setPosition(pad ? CGPoint{bg.width / 2 + 33, bg.height - 30} : CGPoint{bg.width / 2 + 16, bg.height - 15});
    if (!pad) title->setScale(0.5f);
    background->addChild(title);
  }
  // Positions are given for the pad and halved on a phone along with the scale: {190, 80} becomes
  // {95, 40} at half size. A label that could not be made comes back null, which updateContent
  // tests for.
  auto line = [&](const _vxColor3B& colour, CGPoint padAt) {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("", kFont, kFontSize);
    if (!label) return label;
    label->setColor(colour);
    label->setAnchorPoint(CGPoint{0, 0});
    label->setPosition(pad ? padAt : CGPoint{padAt.x / 2, padAt.y / 2});
    if (!pad) label->setScale(0.5f);
    background->addChild(label);
    return label;
  };
  labelexp_ = line(_vxColor3B{238, 227, 205}, CGPoint{190, 80});
  labelspeed_ = line(_vxColor3B{13, 177, 75}, CGPoint{190, 50});
  labeltime_ = line(_vxColor3B{238, 227, 205}, CGPoint{190, 20});
  updateContent();
}

void PlayerSit::placeBackground() {
  if (!background_) return;
  const bool pad = MapManager::isPad();
  const CGSize size = contentSize();
  const CGPoint middle{size.width / 2, size.height / 4 + (pad ? 88.0f : 44.0f)};
  // Back to the resting place before measuring: otherwise the corners below would include the last
  // shift and the plate would not return once the banner is gone.
  background_->setPosition(middle);
  // The world boss banner comes to rest in the lower right corner, on the
  // plate's band: the plate moves left of it, the gap between them clear.
  const CGRect banner = gameworld::askHook(gameworld::worldHooks().worldBossTipsBox, CGRect{});
  if (banner.size.width <= 0 || banner.size.height <= 0 || !parent()) return;
  const CGSize plate = background_->contentSize();
  const CGPoint low = background_->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint high = background_->convertToWorldSpace(CGPoint{plate.width, plate.height});
  const bool band = low.y < banner.origin.y + banner.size.height && banner.origin.y < high.y;
  const float gap = pad ? 8.0f : 4.0f;
  // The overlap in world points, gap included: a plate ending at 500 with a gap of 8 and a banner
  // starting at 460 gives 48.
  const float over = high.x + gap - banner.origin.x;
  if (!band || over <= 0 || high.x <= low.x) return;
  // World points to the panel's: the plate's width in both.
  const float perPoint = plate.width / (high.x - low.x);
  // Not past the screen's left edge.
  const float left = std::min(over, low.x - gap);
  if (left > 0) background_->setPosition(CGPoint{middle.x - left * perPoint, middle.y});
}

// ---- Texts

std::string PlayerSit::sitTimeText(std::int64_t seconds) {
  const std::int64_t secs = seconds < 0 ? -seconds : seconds;
  const std::int64_t h = secs / 3600;
  const std::int64_t m = secs / 60 % 60;
  const std::int64_t s = secs % 60;
  std::string hours;
  std::string minutes;
  // 7265 gives 2 hours, 1 minute and 05 seconds; 3605 still writes its 0 minutes, while 45 has
  // seconds only.
  if (secs >= 3600) {
    hours = gameui::localizedFormat("config_hour", {static_cast<long long>(h)});
    minutes = gameui::localizedFormat("config_minute", {static_cast<long long>(m)});
  } else if (m > 0) {
    minutes = gameui::localizedFormat("config_minute", {static_cast<long long>(m)});
  }
  const std::string twoDigits = (s < 10 ? "0" : "") + std::to_string(s);
  return hours + minutes + gameui::localizedFormat("config_second", {twoDigits});
}

std::int64_t PlayerSit::sitPercent(std::string_view vipLevSit, std::int64_t vip) {
  // Keyed by level so that a repeated level counts once: "0:10|3:20|3:50" gives 100 + 10 + 50 =
  // 160 for level 3 and 110 for level 2.
  std::map<std::int64_t, std::int64_t> bonusByLevel;
  std::size_t start = 0;
  while (start <= vipLevSit.size()) {
    const std::size_t bar = vipLevSit.find('|', start);
    const std::string_view pair =
        vipLevSit.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    const std::size_t colon = pair.find(':');
    // A part without a colon is skipped, which covers the empty part after a trailing bar. Text
    // after a second colon is cut off, so "3:20:5" counts 20.
    if (colon != std::string_view::npos) {
      const std::string_view percent = pair.substr(colon + 1);
      bonusByLevel[leadingNumber(pair.substr(0, colon))] = leadingNumber(percent.substr(0, percent.find(':')));
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::int64_t total = 100;
  for (const auto& [level, percent] : bonusByLevel) {
    if (level <= vip) total += percent;
  }
  return total;
}

std::string PlayerSit::getSitPercent() const {
  const std::int64_t percent = sitPercent(settingText("vipLevSit"), GameConfigure::shared().getPlayerVipLevel());
  return gameui::localizedFormat("player_sit_speed", {static_cast<long long>(percent), std::string("%")});
}

void PlayerSit::updateContent() {
  placeBackground();
  PlayerSitManager* manager = PlayerSitManager::existing();
  const std::int64_t total = manager ? manager->totalExp() : 0;
  const std::int64_t left = manager ? manager->endSitTime() : 0;
  const double sitMax = manager ? static_cast<double>(manager->sitTimeMax()) : 0.0;
  if (labelexp_) {
    labelexp_->setString(gameui::localizedText("player_sit_count_exp") + " " +
                         std::to_string(total < 0 ? -total : total));
  }
  if (labelspeed_) labelspeed_->setString(getSitPercent());
  if (labeltime_) {
    // The time sat is the full allowance less what is left: 3600 - 3500 shows 1 minute and 40
    // seconds. wholeSeconds drops the sign, so more time left than the allowance also shows as a
    // positive time.
    labeltime_->setString(gameui::localizedText("player_sit_repose_time") + " " + sitTimeText(wholeSeconds(sitMax - static_cast<double>(left))));
  }
}
