// What a phone's labels cost as they enter the scene: each label drawn
// shrunk below the phone's least readable size renders its text again at the
// raised size when it enters the running scene, so that its window lays out
// by its final size. A label that is drawn paid that render before too (at
// its first drawing); a label that enters but is never drawn (a row of a
// long list outside its view) pays it now and did not before.
//
// A list of 60 rows of three labels (pad-sized 18-point texts at half scale
// in a window at 0.85, as a phone shows a pad's list) enters a running
// scene on a retina phone:
//  - BM_PhoneRowsEnter/0: the labels keep the size given (no raise), which is
//    what entering cost when the raise waited for the first drawing;
//  - BM_PhoneRowsEnter/1: the labels are raised as they enter;
//  - BM_PhoneRowsEnterAndDraw/0 and /1: the same, then one frame drawn, in
//    which every label shows: the raise costs the same whether it comes at
//    the entry or at the first drawing.
// Reported per label.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "HeadlessStage.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxConfiguration.h"
#include "platform/app/DeviceProfile.h"

namespace {

constexpr int kRows = 60;
constexpr int kLabelsPerRow = 3;

// The phone's stage at retina scale, with a running scene; false when no
// context can be made.
bool phoneStage() {
  static const bool ready = [] {
    const HeadlessStage stage = headlessStage(960, 640);
    if (!stage.gl) return false;
    VxConfiguration::sharedConfiguration()->setDeviceProfile(
        platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
    VxDirector* director = VxDirector::sharedDirector();
    // The view is 960 pixels wide: 480 points at retina scale.
    director->setView(VxGLView::viewWithFrame(CGRect{{0, 0}, {480, 320}}, kEAGLColorFormatRGBA8, 0, false,
                                              stage.gl, false, 0));
    director->setProjection(kVxProjectionOrtho);
    if (!director->enableRetinaDisplay(true)) return false;
    runBenchScene(VxScene::node());
    return true;
  }();
  return ready;
}

// A window of rows of labels, built off the scene.
Ref<VxNode> makeList(bool raise) {
  auto window = VxNode::node();
  window->setScale(0.85f);
  for (int r = 0; r < kRows; ++r) {
    auto row = VxNode::node();
    row->setPosition(CGPoint{0, static_cast<float>(r) * 20});
    for (int l = 0; l < kLabelsPerRow; ++l) {
      auto label = VxLabelTTF::labelWithString("第" + std::to_string(r * kLabelsPerRow + l) + "行 text",
                                               "Helvetica", 18);
      if (!label) continue;
      label->setKeepsReadableSize(raise);
      label->setScale(0.5f);
      label->setPosition(CGPoint{static_cast<float>(l) * 150, 0});
      row->addChild(label);
    }
    window->addChild(row);
  }
  return window;
}

void runRows(benchmark::State& state, bool draw) {
  if (!readyOrSkip(state, phoneStage())) return;
  const bool raise = state.range(0) != 0;
  VxDirector* director = VxDirector::sharedDirector();
  VxScene* scene = director->runningScene();
  for (auto _ : state) {
    state.PauseTiming();
    Ref<VxNode> list = makeList(raise);
    state.ResumeTiming();
    scene->addChild(list);
    if (draw) director->drawScene();
    state.PauseTiming();
    list->removeFromParentAndCleanup(true);
    list = nullptr;
    state.ResumeTiming();
  }
  state.SetLabel(raise ? "raised on entering" : "kept as given");
  state.counters["per_label"] =
      benchmark::Counter(static_cast<double>(kRows * kLabelsPerRow),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PhoneRowsEnter(benchmark::State& state) { runRows(state, false); }
void BM_PhoneRowsEnterAndDraw(benchmark::State& state) { runRows(state, true); }

}  // namespace

BENCHMARK(BM_PhoneRowsEnter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhoneRowsEnterAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
