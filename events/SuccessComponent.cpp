#include "events/SuccessComponent.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// The count done in a row under way: a red lifted toward white until it
// stands 3:1 off the lightest brown of the row's picture behind it, so that
// it reads as light letters in their dark outline, as the rest of the count.
constexpr _vxColor3B kDoneCountRed{255, 0, 0};
constexpr _vxColor3B kRowBrown{164, 120, 72};

std::string doneCountColour() {
  return colorHexString(packItemColor(liftedToContrast(kDoneCountRed, kRowBrown, 3.0)));
}
// The log's texts after the name: white, as a list row's description, reads
// on the cells' light brown (a light grey there did not).
constexpr _vxColor3B kLogTextColour{255, 255, 255};
// The count's size on a phone in pad points (drawn at half).
constexpr int kPhoneProgressSize = 22;

// A size of the achievement views: the phone's, the pad's.
float successSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

Ref<VxLabelTTF> successLabel(const std::string& text, float phoneSize, float padSize,
                             const _vxColor3B& colour) {
  Ref<VxLabelTTF> label =
      VxLabelTTF::labelWithString(text, SuccessComponent::kFont, successSize(phoneSize, padSize));
  if (label) label->setColor(colour);
  return label;
}

// Shrinks a node so that it is no wider than `width` (never enlarges it). A
// label shrunk so keeps its size: its column is all the room it has.
void successFitWidth(VxNode& node, float width) {
  const float own = node.contentSize().width;
  if (own > width && own > 0) {
    node.setScale(width / own);
    if (auto* label = dynamic_cast<VxLabelTTF*>(&node)) label->setKeepsReadableSize(false);
  }
}

// `text` broken into two lines at the blank that leaves the longer line
// shortest (counted in characters); as it is without a blank.
std::string successTwoLines(std::string text) {
  const auto characters = [&text](std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i) count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    return count;
  };
  const std::size_t total = characters(0, text.size());
  std::size_t best = std::string::npos;
  std::size_t bestLonger = total;
  for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
    const std::size_t before = characters(0, at);
    const std::size_t longer = std::max(before, total - before - 1);
    if (longer < bestLonger) {
      best = at;
      bestLonger = longer;
    }
  }
  if (best != std::string::npos) text[best] = '\n';
  return text;
}

}  // namespace

// ---- The rows ----

Ref<SuccessComponent> SuccessComponent::create(const SuccessLine& line) {
  Ref<SuccessComponent> row = node();
  if (!row) return row;
  row->type_ = kListRow;
  row->line_ = line;
  row->logLine_.reset();
  row->successId_ = line.id;
  row->successType_ = line.kind;
  if (Ref<VxSprite> background = VxSprite::spriteWithFile("images/ui/success/component.png")) {
    CGSize size = background->contentSize();
    if (!gameui::onPad()) {
      background->setScaleX(1.17f);
      background->setScaleY(1.1f);
      size = CGSize{size.width * 1.17f, size.height * 1.1f};
    }
    row->setContentSize(size);
    background->setPosition(CGPoint{size.width / 2, size.height / 2});
    row->addChild(background, -1);
  }
  // The rich text of a count under way renders into a texture of its own,
  // which cannot be done in the middle of a frame (under the list's clip
  // and the row's place) where the row draws its other parts: it is made
  // here, before any frame.
  if (line.needed >= 1 && line.done < line.needed &&
      !(line.state == SuccessHelper::kRewardTaken && line.kind == SuccessHelper::kLasting)) {
    // The count done in a pale red that reads on the row's brown, the rest
    // in the yellow of a finished row's count. A rich text keeps the size it is given: on a
    // phone 11 points, which stay above 9 in a window drawn at 0.85, as a
    // finished row's count grows to.
    const bool pad = gameui::onPad();
    const int size = pad ? 14 : kPhoneProgressSize;
    row->progressText_ = gameui::StringSprite::create(
        fmt::format("( |{}{}#{}#0|/{} )", line.done, doneCountColour(), size, line.needed),
        std::string(kFont), std::string("#FFFF00"), CGSize{200, 0}, size, pad ? 16 : kPhoneProgressSize + 4,
        false);
  }
  return row;
}

Ref<SuccessComponent> SuccessComponent::create(const SuccessLogLine& line) {
  Ref<SuccessComponent> row = node();
  if (!row) return row;
  row->type_ = kLogRow;
  row->logLine_ = line;
  row->line_.reset();
  row->successId_ = line.id;
  float x = 0;
  float height = 0;
  for (int column = 0; column < 4; ++column) {
    Ref<VxSprite> image = VxSprite::spriteWithFile(fmt::format("images/ui/success/log_{}.png", column + 1));
    if (!image) continue;
    image->setAnchorPoint(CGPoint{0, 0.5f});
    image->setPosition(CGPoint{x, 0});
    row->addChild(image, 0, kLogColumnTag + column);
    x += image->contentSize().width;
    height = std::max(height, image->contentSize().height);
  }
  // The images stand on the row's middle.
  for (int column = 0; column < 4; ++column) {
    if (VxNode* image = row->getChildByTag(kLogColumnTag + column))
      image->setPosition(CGPoint{image->position().x, height / 2});
  }
  row->setContentSize(CGSize{x, height});
  return row;
}

bool SuccessComponent::isOnScreen() {
  const CGSize size = contentSize();
  const CGPoint low = convertToWorldSpace(CGPoint{0, 0});
  const CGPoint high = convertToWorldSpace(CGPoint{size.width, size.height});
  const CGSize screen = VxDirector::sharedDirector()->winSize();
  return std::max(low.x, high.x) >= 0 && std::min(low.x, high.x) <= screen.width &&
         std::max(low.y, high.y) >= 0 && std::min(low.y, high.y) <= screen.height;
}

void SuccessComponent::visit() {
  if (!drawn_ && visible() && isRunning() && isOnScreen()) {
    drawn_ = true;
    if (type_ == kListRow && line_) drawListRow();
    if (type_ == kLogRow && logLine_) drawLogRow();
  }
  VxSprite::visit();
}

void SuccessComponent::drawListRow() {
  const SuccessLine& line = *line_;
  const CGSize size = contentSize();
  const float margin = successSize(7.5f, 15);
  Ref<VxNode> state;
  if (line.state == SuccessHelper::kNotReached) {
    state = VxSprite::spriteWithFile("images/ui/button/bts_get_3.png");
  } else if (line.state == SuccessHelper::kRewardToTake) {
    state =
        VxSimpleButton::spriteWithFile("images/ui/button/bts_get_1.png", "images/ui/button/bts_get_2.png",
                                       this, VX_SEL(SuccessComponent::getSuccessRewards), kRewardPriority);
  } else if (line.state == SuccessHelper::kRewardTaken && line.kind == SuccessHelper::kDaily) {
    state = VxSprite::spriteWithFile("images/ui/success/get.png");
  }
  float stateWidth = 0;
  if (state) {
    if (!gameui::onPad()) state->setScale(1.6f);
    state->setAnchorPoint(CGPoint{1, 0.5f});
    state->setPosition(CGPoint{size.width - margin, size.height / 2});
    addChild(state, 1, kStateTag);
    stateWidth = state->contentSize().width * state->scaleX();
  }

  // A taken lasting achievement shows its title alone.
  if (line.state == SuccessHelper::kRewardTaken && line.kind == SuccessHelper::kLasting) {
    const Ref<GameDB> db = GameDB::shared();
    const std::string title =
        db ? platform::stringValue(platform::get(db->getEverSuccessInfo(line.id), "tname")) : std::string();
    if (Ref<VxLabelTTF> label = successLabel(gameui::localizedFormat("success_view_arrive", {title}), 12, 22,
                                             _vxColor3B{0, 0, 0})) {
      label->setAnchorPoint(CGPoint{0, 0.5f});
      label->setPosition(CGPoint{margin, size.height / 2});
      successFitWidth(*label, size.width - 2 * margin);
      addChild(label, 1);
    }
    return;
  }

  // Name, description and progress along the middle; what does not fit
  // before the state element shrinks.
  std::vector<Ref<VxNode>> parts;
  if (Ref<VxLabelTTF> name = successLabel(line.name, 12, 22, _vxColor3B{0, 0, 0})) parts.push_back(name);
  if (Ref<VxLabelTTF> info = successLabel(line.info, 10, 18, _vxColor3B{255, 255, 255}))
    parts.push_back(info);
  if (line.needed >= 1) {
    Ref<VxNode> progress;
    if (line.done >= line.needed) {
      // Counted past the goal (a goal of one fate, seventeen owned), the
      // row reads as the goal reached.
      progress =
          successLabel(fmt::format("( {}/{} )", line.needed, line.needed), 8, 14, _vxColor3B{255, 255, 0});
    } else {
      progress = progressText_;
    }
    if (progress) parts.push_back(progress);
  }
  float natural = 0;
  for (const Ref<VxNode>& part : parts) natural += part->contentSize().width + margin;
  const float room = size.width - margin - stateWidth - margin;
  const float fit = natural > room && natural > 0 ? room / natural : 1.0f;
  float x = margin;
  for (const Ref<VxNode>& part : parts) {
    part->setAnchorPoint(CGPoint{0, 0.5f});
    part->setPosition(CGPoint{x, size.height / 2});
    if (fit < 1) part->setScale(fit);
    addChild(part, 1);
    x += (part->contentSize().width + margin) * fit;
  }
}

std::string SuccessComponent::shownRewards(std::string_view rewards) {
  // The log line joins its rewards with "::"; they show apart by a blank, as
  // the game's other lists of rewards do.
  constexpr std::string_view kJoin = "::";
  std::string shown;
  while (!rewards.empty()) {
    const std::size_t at = rewards.find(kJoin);
    const std::string_view part = rewards.substr(0, at);
    if (!part.empty()) shown += std::string(shown.empty() ? "" : " ") + std::string(part);
    if (at == std::string_view::npos) break;
    rewards.remove_prefix(at + kJoin.size());
  }
  return shown;
}

void SuccessComponent::drawLogRow() {
  const SuccessLogLine& line = *logLine_;
  const std::string rewards = shownRewards(line.rewards);
  const std::string* texts[] = {&line.name, &line.info, &rewards, &line.time};
  for (int column = 0; column < 4; ++column) {
    VxNode* image = getChildByTag(kLogColumnTag + column);
    if (!image) continue;
    Ref<VxLabelTTF> label = column == 0 ? successLabel(*texts[column], 12, 22, _vxColor3B{0, 0, 0})
                                        : successLabel(*texts[column], 10, 18, kLogTextColour);
    if (!label) continue;
    const float width = image->contentSize().width;
    const float margin = successSize(4, 8);
    if (texts[column] == &rewards && label->contentSize().width > width - margin) {
      // Rewards too many for one line take two, as long as the cell holds
      // them, before they shrink.
      const std::string lines = successTwoLines(rewards);
      Ref<VxLabelTTF> two = lines == rewards ? nullptr : successLabel(lines, 10, 18, kLogTextColour);
      if (two && two->contentSize().height <= image->contentSize().height - margin) {
        two->setHorizontalAlignment(kVxAlignCentre);
        label = two;
      }
    }
    label->setPosition(CGPoint{image->position().x + width / 2, image->position().y});
    successFitWidth(*label, width - margin);
    addChild(label, 1);
  }
}

bool SuccessComponent::checkTouchValid() const {
  for (VxNode* up = parent(); up; up = up->parent()) {
    if (auto* panel = dynamic_cast<VxPanel*>(up)) return panel->isTouchValid();
  }
  return true;
}

void SuccessComponent::getSuccessRewards(platform::Object* /*sender*/) {
  if (!checkTouchValid()) return;
  SuccessHelper::shared().getReward(successId_, successType_);
}

// ---- The column ----

void successLinearLayout(VxNode& layer, float gap) {
  VxArray* children = layer.children();
  const std::uint32_t count = children ? children->count() : 0;
  float width = 0;
  float height = gap;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto* child = static_cast<VxNode*>(children->objectAtIndex(i));
    width = std::max(width, child->contentSize().width * child->scaleX());
    height += child->contentSize().height * child->scaleY() + gap;
  }
  layer.setContentSize(CGSize{width, height});
  float top = height - gap;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto* child = static_cast<VxNode*>(children->objectAtIndex(i));
    const CGSize size{child->contentSize().width * child->scaleX(),
                      child->contentSize().height * child->scaleY()};
    child->setAnchorPoint(CGPoint{0.5f, 0.5f});
    child->setPosition(CGPoint{size.width / 2, top - size.height / 2});
    top -= size.height + gap;
  }
}
