/*
 * Gathers the rewards waiting for the player under one type and turns a reward list into a row of
 * framed icons. The waiting entries come from GameConfigure and are flattened into one list. The
 * row builder then reads each reward's kind and id, asks for an icon, and looks up the quality in
 * GameDB only when there is one. Nothing is kept between calls.
 */
#include "hud/WaitRewardRow.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxFileUtils.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/FateIconViewerContent.h"
#include "ui/ItemIconViewerContent.h"

namespace gamehud {

using platform::List;
using platform::Value;

namespace {

constexpr const char* kRewardPictureFormat = "images/ui/panel/t{}.png";
constexpr const char* kQualityFrameFormat = "images/ui/common/quality{}.png";
constexpr std::int64_t kRewardPictureLast = 25000;
constexpr std::int32_t kMountLast = 100;

}  // namespace

List waitRewardItems(std::int32_t type) {
  List items;
  const std::optional<List> waiting = GameConfigure::shared().getPlayerWaitItemListByType(type);
  if (!waiting) return items;
  // An entry whose text gives no array is skipped alone; later entries still count, and duplicates
  // stay.
  for (const Value& entry : *waiting) {
    const Value& text = platform::get(entry, "items");
    std::optional<Value> parsed;
    if (text.is_string()) parsed = platform::parseJson(text.as_string());
    // A list already decoded is taken as it is.
    if (!parsed && text.is_array()) parsed = text;
    if (!parsed || !parsed->is_array()) continue;
    for (const Value& item : parsed->as_array()) items.push_back(item);
  }
  return items;
}

std::string waitRewardPicture(std::int64_t id) {
  if (id >= 1 && id <= kRewardPictureLast) {
    const std::string own = fmt::format(kRewardPictureFormat, id);
    VxFileUtils* files = VxFileUtils::sharedFileUtils();
    // With the error code passed in, a failed check counts as a missing file instead of throwing.
    std::error_code error;
    if (files && std::filesystem::exists(files->fullPathFromRelativePath(own), error)) return own;
  }
  return kPlainRewardImage;
}

Ref<VxNode> waitRewardIcon(const std::string& kind, std::int32_t id) {
  if (kind == "i") {
    if (id > 0) return gameui::ItemIconViewerContent::create(id);
    return VxNode::node();
  }
  if (kind == "e") return gameui::EquipmentIconViewerContent::create(id);
  if (kind == "f") return gameui::FateIconViewerContent::create(id);
  std::string picture;
  if (kind == "c" && id >= 1 && id <= kMountLast) picture = kPlainRewardImage;
  if (kind == "r" && id >= 1 && id <= kRewardPictureLast) picture = waitRewardPicture(id);
  // Still empty for an unknown kind or an id out of range, such as mount 101; the null makes the
  // row skip that reward.
  if (picture.empty()) return nullptr;
  // A picture not downloaded yet still holds the reward's place.
  if (Ref<VxSprite> sprite = VxSprite::spriteWithFile(picture)) return sprite;
  return VxSprite::node();
}

std::int32_t waitRewardQuality(const std::string& kind, std::int32_t id) {
  Ref<GameDB> db = GameDB::shared();
  if (!db) return 0;
  if (kind == "i") return platform::intValue(platform::get(db->getItemInfo(id), "quality"));
  if (kind == "e") {
    // Equipment takes two lookups: the piece's sid names its set, and the set holds the quality.
    const std::int32_t set = platform::intValue(platform::get(db->getEquipmentInfo(id), "sid"));
    return platform::intValue(platform::get(db->getEquipmentSetInfo(set), "quality"));
  }
  if (kind == "c") return platform::intValue(platform::get(db->getCarInfo(id), "quality"));
  if (kind == "f") return platform::intValue(platform::get(db->getFateInfo(id), "quality"));
  return 0;
}

WaitRewardRow makeWaitRewardRow(const List& rewards, float step, float y, float height, int iconTag) {
  WaitRewardRow made;
  made.row = VxNode::node();
  for (const Value& reward : rewards) {
    if (!reward.is_object()) continue;
    const std::int32_t id = platform::intValue(platform::get(reward, "i"));
    const std::string kind = platform::stringValue(platform::get(reward, "t"));
    Ref<VxNode> icon = waitRewardIcon(kind, id);
    if (!icon) continue;
    // Counts icons shown, not list positions, so a skipped reward leaves no gap: at step 50, with
    // the second of three skipped, icons stand at 0 and 50.
    const CGPoint at{step * static_cast<float>(made.shown), y};
    if (Ref<VxSprite> frame =
            VxSprite::spriteWithFile(fmt::format(kQualityFrameFormat, waitRewardQuality(kind, id)))) {
      frame->setPosition(at);
      // Frame and icon share z -1, so only the order of adding tells them apart; keep the frame
      // first.
      made.row->addChild(frame, -1);
    }
    icon->setPosition(at);
    made.row->addChild(icon, -1, iconTag);
    ++made.shown;
  }
  // The width runs between the outer icons' centres: two icons at step 50 give 50. The max keeps
  // an empty row at 0 instead of -50.
  made.row->setContentSize(CGSize{step * static_cast<float>(std::max(made.shown - 1, 0)), height});
  made.row->setIgnoreAnchorPointForPosition(false);
  made.row->setAnchorPoint(CGPoint{0.5f, 0.5f});
  return made;
}

}  // namespace gamehud
