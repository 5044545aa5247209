/*
 * Draws a ranking row from a single text: the text is cut at its bars, and the first three parts
 * become labels at the left edge, beside the first label, and at the right edge. setDes stores the
 * text and redraws only while the node is running; otherwise onEnter does the drawing. Labels are
 * made once and then reused for later texts.
 */
#include "dungeons/RankMember.h"

#include <vector>

#include "dungeons/bossLabels.h"

using gamedungeons::bossByDevice;

namespace {

constexpr float kMemberTextSize = 18;
constexpr _vxColor3B kMemberRankFill{238, 227, 205};
constexpr _vxColor3B kMemberNameFill{255, 235, 123};
constexpr _vxColor3B kMemberShareFill{246, 147, 28};

// Empty parts are kept, so "1||5%" gives three parts with an empty middle, and an empty text gives
// one empty part.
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

void RankMember::setDes(const std::string& des) {
  des_ = des;
  if (isRunning()) showDes();
}

void RankMember::onEnter() {
  VxSprite::onEnter();
  showDes();
}

void RankMember::showDes() {
  const std::vector<std::string> parts = splitRankText(des_);
  if (parts.size() < 3) {
    // The loop goes over the addresses of the members, so that each reference is cleared as well
    // as its node removed; a later full text then makes new labels.
    for (Ref<VxLabelFX>* label : {&rank_, &name_, &share_}) {
      if (*label) (*label)->removeFromParentAndCleanup(true);
      *label = nullptr;
    }
    return;
  }
  const CGSize size = contentSize();
  const float y = size.height / 2;
  struct Part {
    Ref<VxLabelFX>* label;
    const std::string& text;
    _vxColor3B fill;
    CGPoint anchor;
  };
  // The share is anchored at its right edge, so a longer text grows inwards from the margin. Parts
  // after the third are ignored.
  const Part kinds[] = {{&rank_, parts[0], kMemberRankFill, CGPoint{0, 0.5f}},
                        {&name_, parts[1], kMemberNameFill, CGPoint{0, 0.5f}},
                        {&share_, parts[2], kMemberShareFill, CGPoint{1, 0.5f}}};
  for (const Part& part : kinds) {
    if (*part.label) {
      gamedungeons::setBossLabelText(part.label->get(), part.text);
      continue;
    }
    *part.label = gamedungeons::bossLabel(part.text, kMemberTextSize, part.fill);
    if (!*part.label) continue;
    (*part.label)->setAnchorPoint(part.anchor);
    addChild(*part.label, 1);
  }
  // As far in from the left edge as the share from the right, and the name
  // as far again from the rank (at 1 / 2 points they touched the plate's
  // rim and ran together).
  const float margin = bossByDevice(4, 8);
  if (rank_) rank_->setPosition(CGPoint{margin, y});
  // An empty rank counts as width 0, and the name then starts at the margin itself. With a margin
  // of 4 and a rank 20 wide, the name starts at 28.
  const float rankWidth = rank_ && !parts[0].empty() ? rank_->contentSize().width : 0;
  if (name_) name_->setPosition(CGPoint{margin + (rankWidth > 0 ? rankWidth + margin : 0), y});
  if (share_) share_->setPosition(CGPoint{size.width - margin, y});
}

void RankMember::onExit() { VxSprite::onExit(); }
