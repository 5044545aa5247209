// The main of every test executable. The tests of one executable run in one
// process, one after another; each starts with no timer on the main run loop,
// as it would in a process of its own: a timer an earlier test left (a delayed
// call holding a scene, a retry) would otherwise fire during a later test,
// whose virtual clock starts again from its own time. Their files are written
// without waiting for the disk.

#include <gtest/gtest.h>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/RunLoop.h"

namespace {

class MainLoopTimersEndWithTheirTest final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { platform::RunLoop::main().cancelAllTimers(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Test files live in temporary folders: no write waits for the disk.
  platform::setAtomicWritesReachTheDisk(false);
  ::testing::UnitTest::GetInstance()->listeners().Append(new MainLoopTimersEndWithTheirTest);
  return RUN_ALL_TESTS();
}
