/*
 * Shows a quest dialogue as a band that slides up from the bottom of the screen, with one line,
 * its speaker's name and a portrait at a time. show() puts the rest of the UI away, stores the one
 * running dialogue in class-level state and adds it to the game scene. Entering the scene starts
 * the slide, whose end shows the first line, and each accepted tap shows the next. A tap past the
 * last line slides the band out, and a timer then runs endTalk(), which restores the HUD, removes
 * the dialogue and only then calls back the target. remove() and stopAll() take the dialogue down
 * without that call.
 */
#include "quest/TaskTalk.h"

#include <utility>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "hud/GameUI.h"
#include "platform/foundation/Strings.h"
#include "quest/Task.h"
#include "ui/AlertManager.h"
#include "ui/ClickAnimation.h"
#include "ui/GameHooks.h"
#include "ui/TalkNpcViewerContent.h"
#include "ui/TalkRoleViewerContent.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"
#include "world/Intro.h"
#include "world/RoleManager.h"
#include "world/WorldHooks.h"
#include "world/WorldMap.h"

namespace {

// The class-level state: the dialogue on screen, the player's dictionary and
// role row kept for the tags while it runs, and whether the HUD showed when
// the UI was last put away.
struct TaskTalkClassState {
  // Set before the dialogue joins the scene and cleared when it leaves, so a non-null value is
  // what isTalking() reports.
  Ref<TaskTalk> talk;
  platform::Value player;
  platform::Value roleRow;
  bool hudShown = false;
};

TaskTalkClassState& taskTalkInstance() {
  // Made on the first call, so it does not depend on the order in which other static objects are
  // built.
  static TaskTalkClassState state;
  return state;
}

float talkPadOr(float pad, float phone) { return gameui::onPad() ? pad : phone; }

const _vxColor4B kTalkTextColour{255, 241, 207, 255};

Ref<VxLabelFX> talkLabel(float height, float fontSize) {
  Ref<VxLabelFX> label = VxLabelFX::labelWithString("", CGSize{TaskTalk::kTextWidth, height}, 0, TaskTalk::kFontName,
                                                    fontSize, CGSize{0.5f, 0.5f}, 2.0f, kTalkTextColour,
                                                    kTalkTextColour);
  // Anchored at the bottom centre, so the positions given to the labels are the middle of their
  // lower edge.
  if (label) label->setAnchorPoint(CGPoint{0.5f, 0});
  return label;
}

}  // namespace

// ---- Class-level

void TaskTalk::show(const platform::List& messages, platform::Object* target, const Call& call) {
  TaskTalkClassState& state = taskTalkInstance();
  // A request made while a dialogue is up is dropped, and its call never runs.
  if (state.talk) return;
  VxNode* scene = gameui::gameHooks().gameScene ? gameui::gameHooks().gameScene() : nullptr;
  if (!scene) return;
  // Must come before the dialogue enters the scene: it records hudShown, which onEnter() copies.
  removeAllUi();
  if (RoleManager* roles = RoleManager::existing()) roles->otherPlayerVisible(false);
  state.player = GameConfigure::shared().getPlayerInfo();
  state.roleRow =
      GameDB::shared()->getRoleInfo(platform::intValue(platform::get(state.player, "rid")));
  Ref<TaskTalk> talk = node();
  if (!talk) return;
  talk->setMessages(messages);
  talk->setTarget(target);
  talk->setCall(call);
  // Stored before addChild, so that isTalking() and existing() already answer for this dialogue
  // while it enters the scene.
  state.talk = talk;
  scene->addChild(Ref<VxNode>(talk), kZ, kTag);
}

void TaskTalk::removeAllUi() {
  TaskTalkClassState& state = taskTalkInstance();
  GameUI* hud = GameUI::existing();
  // Read before closeUI(), which would otherwise hide the answer. Without a HUD it is false, and
  // nothing is reopened at the end.
  state.hudShown = hud && hud->isShowUI();
  if (hud) {
    if (state.hudShown) hud->closeUI();
    hud->closeOtherUI();
  }
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
  gameui::Window::destroy();
  gameui::AlertManager::shared()->closeAlert();
  if (RoleManager* roles = RoleManager::existing()) roles->stopMovePlayer();
  WorldMap::stopAll();
  gameworld::callHook(gameworld::worldHooks().bindRoleOption, nullptr);
}

void TaskTalk::remove() {
  TaskTalkClassState& state = taskTalkInstance();
  // Taken out first: leaving the scene forgets it too.
  const Ref<TaskTalk> talk = std::move(state.talk);
  state.talk = nullptr;
  if (talk) {
    talk->cancelTimers();
    talk->removeFromParentAndCleanup(true);
  }
  state.player = nullptr;
  state.roleRow = nullptr;
  if (RoleManager* roles = RoleManager::existing()) roles->otherPlayerVisible(true);
}

// Ends the dialogue without running its call, and forgets the HUD state.
void TaskTalk::stopAll() {
  if (taskTalkInstance().talk) remove();
  taskTalkInstance().hudShown = false;
}

bool TaskTalk::isTalking() { return taskTalkInstance().talk != nullptr; }

// Both the quest and the step must match: a dialogue of the same quest at another step gives
// false, as does no dialogue at all.
bool TaskTalk::isShowTalking(std::int32_t taskId, std::int32_t taskStep) {
  const TaskTalk* talk = existing();
  return talk && talk->taskId() == taskId && talk->taskStep() == taskStep;
}

TaskTalk* TaskTalk::existing() { return taskTalkInstance().talk.get(); }

// The name comes from the player's dictionary but the sex from the role row, so both are needed.
std::string TaskTalk::fillTags(const std::string& line, const platform::Value& player,
                               const platform::Value& roleRow) {
  return Task::replaceTextTags(line, platform::stringValue(platform::get(player, "name")),
                               platform::intValue(platform::get(roleRow, "sex")));
}

// ---- Instance

TaskTalk::~TaskTalk() { cancelTimers(); }

// Each slot holds one pending timer, so scheduling again replaces the earlier one. The slot is a
// member of the dialogue, which is why the timer touches it only after the weak reference has been
// locked.
void TaskTalk::schedule(double delay, void (TaskTalk::*step)(), platform::RunLoop::TimerId* slot) {
  cancelTimer(slot);
  platform::WeakRef<TaskTalk> weak(this);
  *slot = platform::RunLoop::main().scheduleTimer(delay, false, [weak, step, slot] {
    // The slot is zeroed before the step runs: a step that schedules into the same slot would
    // otherwise have its new timer id wiped and could not cancel it.
    if (Ref<TaskTalk> talk = weak.lock()) {
      *slot = 0;
      (talk.get()->*step)();
    }
  });
}

void TaskTalk::cancelTimer(platform::RunLoop::TimerId* slot) {
  if (*slot != 0) platform::RunLoop::main().cancelTimer(*slot);
  *slot = 0;
}

void TaskTalk::cancelTimers() {
  cancelTimer(&delayTimer_);
  cancelTimer(&endTimer_);
}

void TaskTalk::onEnter() {
  setTouchEnabled(true);
  VxLayer::onEnter();
  bTouchDelay_ = true;
  // Copied into the instance because slidInDone() calls removeAllUi() again, when the HUD is
  // normally closed already, and that overwrites the shared value. endTalk() relies on this copy.
  isGameUiShow_ = taskTalkInstance().hudShown;
  if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(false);
  schedule(kEnterTouchDelay, &TaskTalk::updateDelay, &delayTimer_);
  startShowMesage();
  if (Intro* intro = Intro::existing()) intro->hideCurrenTips();
}

void TaskTalk::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* dispatcher = gameui::touchDispatcher()) {
    dispatcher->addTargetedDelegate(this, kTouchPriority, true);
  }
}

void TaskTalk::onExit() {
  TaskTalkClassState& state = taskTalkInstance();
  // Compared with this, so that a dialogue leaving late does not clear a newer one.
  if (state.talk.get() == this) state.talk = nullptr;
  cancelTimers();
  messages_.clear();
  VxLayer::onExit();
  if (VxDirector* director = VxDirector::sharedDirector()) director->purgeCachedData();
}

void TaskTalk::startShowMesage() {
  const CGSize size = gameui::windowSize();
  const bool pad = gameui::onPad();
  removeChildByTag(kContainerTag, true);
  Ref<VxNode> container = VxNode::node();
  addChild(container, 0, kContainerTag);

  float bandHeight = 0;
  // The band is one picture used twice, each copy stretched to half the window. With a window 1024
  // wide and a picture 256 wide the scale is 1024 / 2 / 256 = 2. The second copy stands at the
  // right edge with a negative scale, so it is mirrored and reaches back to the middle.
  for (const float flip : {1.0f, -1.0f}) {
    Ref<VxSprite> half = VxSprite::spriteWithFile(kBackgroundImage);
    if (!half) continue;
    half->setAnchorPoint(CGPoint{0, 0});
    const float width = half->contentSize().width;
    const float scale = width > 0 ? size.width / 2 / width : 1.0f;
    half->setScaleX(flip * scale);
    half->setPosition(CGPoint{flip > 0 ? 0.0f : size.width, 0});
    container->addChild(half, 0);
    bandHeight = half->contentSize().height;
  }
  // The band's picture is see-through below its gold border: an opaque
  // ground of its colour under it, so that nothing of the map shows through
  // the lines.
  if (bandHeight > 0) {
    if (Ref<VxLayerColor> ground =
            VxLayerColor::layerWithColor(kBandGround, size.width, bandHeight * kBandBodyShare)) {
      container->addChild(ground, -1);
    }
  }
  gameui::ClickAnimation::showInLayer(container.get(), kTapIndicatorTag, nullptr,
                                      CGPoint{0.75f * size.width, talkPadOr(25, 15)}, kTapIndicatorPath, true);

  // The name above the line, both some points below the band's gold rim
  // (on the pad the rim stands at 156 points).
  if (Ref<VxLabelFX> line = talkLabel(talkPadOr(112, 120), talkPadOr(22, 26))) {
    line->setPosition(CGPoint{0.5f * size.width, talkPadOr(3, 1)});
    container->addChild(line, kLineZ, kLineTag);
  }
  if (Ref<VxLabelFX> name = talkLabel(30, talkPadOr(24, 28))) {
    name->setPosition(CGPoint{0.5f * size.width, talkPadOr(115, 61)});
    container->addChild(name, kNameZ, kNameTag);
  }

  bTouchDelay_ = true;
  isEndTalk_ = false;
  // Starts below the screen, at the same offset the band slides out to at the end.
  container->setPosition(CGPoint{0, pad ? -300.0f : -150.0f});
  platform::WeakRef<TaskTalk> weak(this);
  container->runAction(VxSequence::actions(VxDelayTime::actionWithDuration(kSlideInWait),
                                           VxMoveTo::actionWithDuration(kSlideInTime, CGPoint{0, 0}),
                                           VxCallBlock::actionWithBlock([weak] {
                                             if (Ref<TaskTalk> talk = weak.lock()) talk->slidInDone();
                                           })));
}

// Clears the UI a second time, since something may have opened during the slide, then starts from
// the first line.
void TaskTalk::slidInDone() {
  mid_ = 0;
  removeAllUi();
  if (RoleManager* roles = RoleManager::existing()) roles->otherPlayerVisible(false);
  showMesage();
}

void TaskTalk::showMesage() {
  if (isEndTalk_) return;
  VxNode* box = container();
  if (!box) return;
  const CGSize size = gameui::windowSize();
  const bool pad = gameui::onPad();

  if (mid_ < 0 || static_cast<std::size_t>(mid_) >= messages_.size()) {
    // From here further taps do nothing, so the closing slide and endTalk() are not started twice.
    isEndTalk_ = true;
    if (VxLabelFX* line = lineLabel()) line->setString("");
    if (VxLabelFX* name = nameLabel()) name->setString("");
    platform::WeakRef<TaskTalk> weak(this);
    box->runAction(VxSequence::actions(
        VxMoveTo::actionWithDuration(kSlideOutTime, CGPoint{0, pad ? -300.0f : -150.0f}),
        VxCallBlock::actionWithBlock([weak] {
          Ref<TaskTalk> talk = weak.lock();
          if (!talk) return;
          talk->setVisible(false);
          talk->setTouchEnabled(false);
          // The removal waits for a timer, so the dialogue is not destroyed from inside an action
          // of its own container.
          talk->schedule(kEndDelay, &TaskTalk::endTalk, &talk->endTimer_);
        })));
    if (VxNode* shown = portrait()) {
      const float away = pad ? 350.0f : 175.0f;
      // A portrait leaves by the side it stands on. The mirrored one is on the left and goes to
      // -350 on the pad; the other, in a window 1024 wide, goes to 1374.
      const float x = shown->scaleX() == -1.0f ? -away : size.width + away;
      shown->runAction(VxMoveTo::actionWithDuration(kPortraitOutTime, CGPoint{x, 0}));
    }
    return;
  }

  const platform::Value& message = messages_[static_cast<std::size_t>(mid_)];
  const std::int32_t rid = platform::intValue(platform::get(message, "rid"));
  const std::int32_t nid = platform::intValue(platform::get(message, "nid"));
  const std::int32_t dir = platform::intValue(platform::get(message, "dir"));
  const TaskTalkClassState& state = taskTalkInstance();
  if (VxLabelFX* line = lineLabel()) {
    line->setString(fillTags(platform::stringValue(platform::get(message, "msg")), state.player, state.roleRow));
  }
  if (VxLabelFX* name = nameLabel()) name->setString("");

  if (VxNode* old = portrait()) {
    old->setTag(kOldPortraitTag);
    old->removeFromParentAndCleanup(true);
  }

  Ref<VxNode> face;
  std::string speaker;
  // An NPC id wins over a role id, and a message with neither is spoken by the player.
  if (nid >= 1) {
    face = gameui::TalkNpcViewerContent::create(nid);
    speaker = platform::stringValue(platform::get(GameDB::shared()->getNpcInfo(nid), "name"));
  } else if (rid >= 1) {
    face = gameui::TalkRoleViewerContent::create(rid);
    speaker = platform::stringValue(platform::get(GameDB::shared()->getRoleInfo(rid), "name"));
  } else {
    face = gameui::TalkRoleViewerContent::create(platform::intValue(platform::get(state.player, "rid")));
    speaker = platform::stringValue(platform::get(state.player, "name"));
  }
  if (VxLabelFX* name = nameLabel()) name->setString(speaker);
  // An empty sprite stands in when no portrait could be made, so the placing below and the later
  // slide-out need no special case.
  if (!face) face = VxSprite::node();
  if (face) {
    // The anchor is the lower right corner. At the right edge the picture reaches inwards;
    // mirrored at x = 0, a picture 200 wide covers 0 to 200.
    face->setAnchorPoint(CGPoint{1, 0});
    if (dir == 1) {
      face->setPosition(CGPoint{0, 0});
      face->setScaleX(-1);
    } else {
      face->setPosition(CGPoint{size.width, 0});
      face->setScaleX(1);
    }
    box->addChild(face, kPortraitZ, kPortraitTag);
  }
  ++mid_;
}

void TaskTalk::endTalk() {
  // Kept alive to the end: removing it from the scene drops the last holder.
  const Ref<TaskTalk> self(this);
  if (GameUI* hud = GameUI::existing()) {
    if (isGameUiShow_) {
      hud->openUI();
      if (hud->isShowUI()) hud->openLowerLeftChat();
    }
    hud->openOtherUI();
  }
  if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(true);
  const Ref<platform::Object> target(this->target());
  // Taken out of the dialogue so that it can run only once, and so that it outlives the removal
  // below.
  const Call call = std::exchange(call_, Call());
  target_.reset();
  // Only the dialogue on screen is removed; one already taken off stays so.
  if (taskTalkInstance().talk.get() == this) {
    remove();
  } else {
    cancelTimers();
    removeFromParentAndCleanup(true);
  }
  // Runs after the class-level state is cleared, so the call may open another dialogue, which
  // show() would refuse earlier. A target that is gone gets no call.
  if (target && call) call(target.get());
  gameui::AlertManager::shared()->checkStatus();
}

bool TaskTalk::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

// A tap counts only once the previous delay has run out, which keeps quick taps from skipping
// lines.
void TaskTalk::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (bTouchDelay_) return;
  bTouchDelay_ = true;
  schedule(kTapTouchDelay, &TaskTalk::updateDelay, &delayTimer_);
  showMesage();
}

void TaskTalk::updateDelay() { bTouchDelay_ = false; }

VxNode* TaskTalk::container() const { return getChildByTag(kContainerTag); }

// Null before the container is built or when the label could not be made, so callers test the
// result.
VxLabelFX* TaskTalk::lineLabel() const {
  VxNode* box = container();
  return box ? dynamic_cast<VxLabelFX*>(box->getChildByTag(kLineTag)) : nullptr;
}

VxLabelFX* TaskTalk::nameLabel() const {
  VxNode* box = container();
  return box ? dynamic_cast<VxLabelFX*>(box->getChildByTag(kNameTag)) : nullptr;
}

VxNode* TaskTalk::portrait() const {
  VxNode* box = container();
  return box ? box->getChildByTag(kPortraitTag) : nullptr;
}
