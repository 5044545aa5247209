// The mail store and its screens: 1,000 reward mails formatted with their
// attachment lines (goal: under 5 ms), the HUD's mail buttons laid out for a
// store of 1,000 mails (under 0.5 ms), the reward window's list of 100 reward
// mails built (under 200 ms) and scrolled, one frame visited per step (under
// 1 ms of CPU a frame; the GL's own finish is the counter finish_ms), at
// 960 x 640 over the bundle's pictures.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "social/GameMail.h"
#include "social/MailList.h"
#include "social/RewardPanel.h"
#include "social/mailFormat.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct MailBenchStage : BenchSceneStage {
  fs::path home;
};

MailBenchStage* mailBenchStage() {
  static MailBenchStage* made = [] {
    auto* s = new MailBenchStage{};
    s->home = benchScratchHome();
    if (s->home.empty() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene))
      return s;
    GameDB& db = *GameDB::shared();
    platform::Dict items;
    for (int id = 1; id <= 50; ++id) {
      items[std::to_string(id)] =
          platform::Dict{{"id", id}, {"name", "物品" + std::to_string(id)}, {"quality", id % 6}};
    }
    db.writeDB(items, "item");
    db.writeDB(platform::Dict{{"21", platform::Dict{{"id", 21}, {"name", "破军"}, {"quality", 4}}}}, "fate");
    db.writeDB(platform::Dict{{"30", platform::Dict{{"level", 30}, {"siteExp", 80}}}}, "role_exp");
    GameConfigure::shared().initPlayerData(
        platform::Dict{{"player", platform::Dict{{"id", 7}, {"rid", 1}, {"level", 30}}}});
    return s;
  }();
  return made->scene ? made : nullptr;
}

// `count` mails: every third a message, the others reward mails of kinds
// 1 to 16, each with a waiting-rewards entry of three attachments.
platform::Value benchMailPush(int count, int firstId) {
  platform::List mails;
  platform::List waits;
  for (int n = 0; n < count; ++n) {
    const int id = firstId + n;
    if (n % 3 == 0) {
      mails.push_back(platform::Dict{
          {"id", id}, {"t", 1}, {"title", "公告"}, {"content", "欢迎来到游戏"}, {"ct", 1394000000}});
      continue;
    }
    mails.push_back(platform::Dict{{"id", id},
                                   {"t", 2},
                                   {"title", "竞技场奖励"},
                                   {"content", 1 + n % 16},
                                   {"param", "恭喜你获得第" + std::to_string(n) + "名的奖励"},
                                   {"ct", 1394000000 + n * 3600},
                                   {"wid", 100000 + id}});
    const std::string items = "[{\"t\":\"i\",\"i\":" + std::to_string(1 + n % 50) +
                              ",\"c\":3},{\"t\":\"i\",\"i\":5,\"c\":2},{\"t\":\"f\",\"i\":21,\"c\":1}]";
    waits.push_back(platform::Dict{{"id", 100000 + id}, {"type", 4}, {"items", items}});
  }
  return platform::Dict{{"mail", mails}, {"wait", waits}};
}

void BM_MailFormat1000(benchmark::State& state) {
  if (!readyOrSkip(state, mailBenchStage())) return;
  const platform::Value push = benchMailPush(1000, 1);
  const platform::List& mails = platform::listValue(platform::get(push, "mail"));
  const platform::List& waits = platform::listValue(platform::get(push, "wait"));
  for (auto _ : state) {
    platform::List out = GameMail::formatMail(mails, waits);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_MailFormat1000)->Unit(benchmark::kMillisecond);

void BM_MailButtonsLayout(benchmark::State& state) {
  MailBenchStage* s = mailBenchStage();
  if (!readyOrSkip(state, s)) return;
  GameMail::stopAll();
  GameMail::shared()->pushMails(benchMailPush(1000, 1));
  Ref<MailList> list = MailList::node();
  list->setPosition(CGPoint{480, 160});
  s->scene->addChild(list);
  list->showMailList();
  for (auto _ : state) list->showMailList();
  list->removeFromParentAndCleanup(true);
  GameMail::stopAll();
}
BENCHMARK(BM_MailButtonsLayout)->Unit(benchmark::kMicrosecond);

// The reward window on its own (not through the window host), its list
// built anew for 100 reward mails.
void BM_RewardListBuild(benchmark::State& state) {
  MailBenchStage* s = mailBenchStage();
  if (!readyOrSkip(state, s)) return;
  GameMail::stopAll();
  GameMail::shared()->pushMails(benchMailPush(150, 1));
  Ref<RewardPanel> panel = RewardPanel::node();
  panel->setWindowType(RewardPanel::kWindowType);
  s->scene->addChild(panel);
  for (auto _ : state) panel->showList();
  state.counters["rows"] = static_cast<double>(GameMail::shared()->getCountByType(mail::kRewardMail));
  panel->removeFromParentAndCleanup(true);
  GameMail::stopAll();
}
BENCHMARK(BM_RewardListBuild)->Unit(benchmark::kMillisecond);

void BM_RewardListScrollFrame(benchmark::State& state) {
  MailBenchStage* s = mailBenchStage();
  if (!readyOrSkip(state, s)) return;
  GameMail::stopAll();
  GameMail::shared()->pushMails(benchMailPush(150, 1));
  Ref<RewardPanel> panel = RewardPanel::node();
  panel->setWindowType(RewardPanel::kWindowType);
  s->scene->addChild(panel);
  VxNode* content = panel->panel() ? panel->panel()->getContent() : nullptr;
  if (!content) {
    state.SkipWithError("the reward list did not build");
    return;
  }
  const float top = content->position().y;
  const float range = content->contentSize().height - 320;
  float step = 0;
  double finishSeconds = 0;
  for (auto _ : state) {
    // One frame of a drag: the content moves and the scene is visited; the
    // GL's own work (glFinish) is counted apart.
    const auto begin = std::chrono::steady_clock::now();
    step += 7;
    if (step > range) step = 0;
    content->setPosition(CGPoint{content->position().x, top + step});
    glClear(GL_COLOR_BUFFER_BIT);
    s->scene->visit();
    const auto visited = std::chrono::steady_clock::now();
    glFinish();
    finishSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - visited).count();
    state.SetIterationTime(std::chrono::duration<double>(visited - begin).count());
  }
  state.counters["finish_ms"] = benchmark::Counter(finishSeconds * 1000, benchmark::Counter::kAvgIterations);
  panel->removeFromParentAndCleanup(true);
  GameMail::stopAll();
}
BENCHMARK(BM_RewardListScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
