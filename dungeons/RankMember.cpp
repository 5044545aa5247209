#include "dungeons/RankMember.h"

#include <vector>

#include "dungeons/bossLabels.h"

using gamedungeons::byDevice;

namespace {

constexpr float kMemberTextSize = 18;
constexpr _vxColor3B kMemberRankFill{238, 227, 205};
constexpr _vxColor3B kMemberNameFill{255, 235, 123};
constexpr _vxColor3B kMemberShareFill{246, 147, 28};

std::vector<std::string> splitRankText(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

}  // namespace

Ref<RankMember> RankMember::memberWithDimension(CGSize size, const std::string& des) {
  Ref<RankMember> member = node();
  if (!member) return nullptr;
  member->setContentSize(size);
  member->setDes(des);
  return member;
}

void RankMember::onEnter() {
  VxSprite::onEnter();
  for (Ref<VxLabelFX>* label : {&rank_, &name_, &share_}) {
    if (*label) (*label)->removeFromParentAndCleanup(true);
    *label = nullptr;
  }
  const std::vector<std::string> parts = splitRankText(des_);
  if (parts.size() < 3) return;
  const CGSize size = contentSize();
  const float y = size.height / 2;
  rank_ = gamedungeons::bossLabel(parts[0], kMemberTextSize, kMemberRankFill);
  if (rank_) {
    rank_->setAnchorPoint(CGPoint{0, 0.5f});
    rank_->setPosition(CGPoint{byDevice(1, 2), y});
    addChild(rank_, 1);
  }
  name_ = gamedungeons::bossLabel(parts[1], kMemberTextSize, kMemberNameFill);
  if (name_) {
    name_->setAnchorPoint(CGPoint{0, 0.5f});
    name_->setPosition(CGPoint{(rank_ ? rank_->contentSize().width : 0) + byDevice(1, 2), y});
    addChild(name_, 1);
  }
  share_ = gamedungeons::bossLabel(parts[2], kMemberTextSize, kMemberShareFill);
  if (share_) {
    share_->setAnchorPoint(CGPoint{1, 0.5f});
    share_->setPosition(CGPoint{size.width - byDevice(4, 8), y});
    addChild(share_, 1);
  }
}

void RankMember::onExit() { VxSprite::onExit(); }
