// The chat: a burst of 500 lines filed by the receiver (two panels
// registered, the strip closed), the open strip draining its queue one line
// a frame (the line drawn and the frame rendered), one 40-glyph CJK line
// drawn, and 100,000 lines received with the resident memory before and
// after (it stays flat: every history and queue is bounded).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "social/ListenChatData.h"
#include "social/LowerLeftChat.h"
#include "ui/GameHooks.h"
#include "ui/RichTextGlyphCache.h"

namespace {

namespace fs = std::filesystem;

struct ChatStage : BenchSceneStage {};

ChatStage* chatStage() {
  static ChatStage* made = [] {
    auto* s = new ChatStage{};
    if (!openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene)) return s;
    return s;
  }();
  return made->scene ? made : nullptr;
}

platform::Value chatLines(int count, int from) {
  platform::List lines;
  for (int i = from; i < from + count; ++i) {
    lines.push_back(platform::List{i % 4 ? 1 : 4,
                                   "今天的世界首领在城门口出现了，大家快来{!07}第" + std::to_string(i) + "行",
                                   "玩家" + std::to_string(i % 13)});
  }
  return platform::Value(std::move(lines));
}

// The strip on the scene, open or shut.
Ref<LowerLeftChat> stripOnScene(ChatStage* s, bool open) {
  Ref<LowerLeftChat> strip = LowerLeftChat::node();
  s->scene->addChild(strip);
  if (open) strip->EventOpenChat(nullptr);
  return strip;
}

void BM_ChatBurstFiled(benchmark::State& state) {
  ChatStage* s = chatStage();
  if (!readyOrSkip(state, s)) return;
  Ref<LowerLeftChat> strip = stripOnScene(s, false);
  const platform::Value burst = chatLines(500, 0);
  for (auto _ : state) {
    GameConnection::post(kConnPost_ChatPush, burst);
  }
  benchmark::DoNotOptimize(strip->chatHistory().size());
  strip->removeFromParentAndCleanup(true);
  ListenChatData::stop();
}
BENCHMARK(BM_ChatBurstFiled)->Unit(benchmark::kMicrosecond);

// One frame of the open strip with lines waiting: the tick draws the oldest
// and the scene renders.
void BM_ChatStripDrainFrame(benchmark::State& state) {
  ChatStage* s = chatStage();
  if (!readyOrSkip(state, s)) return;
  Ref<LowerLeftChat> strip = stripOnScene(s, true);
  int next = 0;
  for (auto _ : state) {
    if (strip->chatHistory().empty()) {
      state.PauseTiming();
      GameConnection::post(kConnPost_ChatPush, chatLines(64, next));
      next += 64;
      state.ResumeTiming();
    }
    strip->addHistroy();
    drawFrame(s->scene.get());
  }
  strip->removeFromParentAndCleanup(true);
  ListenChatData::stop();
}
BENCHMARK(BM_ChatStripDrainFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The line as the strip adds it, its outline drawn from baked glyphs (the
// shipped path, `outline_copies` 0) or as four tinted copies a glyph (1, the
// path it replaced, for reference).
void BM_ChatCjkLine(benchmark::State& state) {
  ChatStage* s = chatStage();
  if (!readyOrSkip(state, s)) return;
  gameui::RichTextGlyphCache::shared().setBakesOutlines(state.range(0) == 0);
  Ref<LowerLeftChat> strip = stripOnScene(s, true);
  // 40 glyphs of text after the label and the sender.
  const std::string markup =
      "[世界]#aaaaaa#18#0|阿青 : #aaaaaa#18#0|今天晚上八点世界首领在城门口出现大家记得带好药水一起来打我们"
      "一定能赢的加油啊朋友们";
  for (auto _ : state) {
    strip->AddChatContent(markup);
  }
  strip->removeFromParentAndCleanup(true);
  ListenChatData::stop();
  gameui::RichTextGlyphCache::shared().setBakesOutlines(true);
}
BENCHMARK(BM_ChatCjkLine)
    ->ArgName("outline_copies")
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// 100,000 lines, one push each, to a shut strip and an open one that draws
// one line every 100; reports the resident memory's growth after a first
// 10,000 that fill every bound, and over the last 45,000 alone.
void BM_ChatHundredThousandLines(benchmark::State& state) {
  ChatStage* s = chatStage();
  if (!readyOrSkip(state, s)) return;
  long growth = 0;
  long lastHalf = 0;
  for (auto _ : state) {
    Ref<LowerLeftChat> shut = stripOnScene(s, false);
    Ref<LowerLeftChat> open = stripOnScene(s, true);
    long before = 0;
    long middle = 0;
    for (int i = 0; i < 100000; ++i) {
      if (i == 10000) before = residentKb();
      if (i == 55000) middle = residentKb();
      GameConnection::post(kConnPost_ChatPush, chatLines(1, i));
      if (i % 100 == 0) open->addHistroy();
    }
    const long after = residentKb();
    growth = after - before;
    lastHalf = after - middle;
    shut->removeFromParentAndCleanup(true);
    open->removeFromParentAndCleanup(true);
    ListenChatData::stop();
  }
  state.counters["rss_growth_kb"] = static_cast<double>(growth);
  state.counters["rss_growth_last_45000_kb"] = static_cast<double>(lastHalf);
}
BENCHMARK(BM_ChatHundredThousandLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
