/*
 * Loads sound files into numbered engine buffers, through the buffer manager or as a batch on a
 * worker thread, and checks ids, sizes, durations and the sound that results. The manager maps a
 * file name to a buffer id and reuses ids it gets back; the engine owns the buffers and plays
 * them. Sound files are written into the temporary bundle before they are asked for. Asynchronous
 * tests observe the completion notification and must run the main loop, since that is where it is
 * delivered.
 */
#include "engine/sound/VaBufferManager.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sound/VaBufferLoadRequest.h"
#include "engine/sound/VaSoundEngine.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace {

using namespace vxtest::sound;

class VaBufferManagerTest : public LoopbackSoundTest {
 protected:
  void SetUp() override {
    LoopbackSoundTest::SetUp();
    // The engine is made after the base set-up, so that it opens the loopback device and not a
    // real one.
    engine_ = make<VaSoundEngine>();
    engine_->init();
    ASSERT_TRUE(engine_->functioning());
    manager_ = make<VaBufferManager>();
    manager_->initWithEngine(engine_.get());
  }
  void TearDown() override {
    // Manager and engine are let go before the base class switches the loopback device off and
    // restores the old bundle.
    manager_ = nullptr;
    engine_ = nullptr;
    LoopbackSoundTest::TearDown();
  }

  // Writes a mono tone with libsndfile in `format`; false when it cannot be
  // written here.
  bool writeSndfile(const std::string& name, int format, double seconds = 1.0) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format;
    // An encoder such as MP3 or Vorbis may be missing from the installed libsndfile; the caller
    // then gets false instead of a broken file.
    if (!sf_format_check(&info)) return false;
    const auto path = (bundle_ / name).string();
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const auto samples = tone(static_cast<int>(seconds * kRate), 1, 0.5);
    const bool written = sf_write_double(file, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                         static_cast<sf_count_t>(samples.size());
    // The close comes first in the condition, so the file is closed even when fewer samples were
    // written than asked for.
    return sf_close(file) == 0 && written;
  }

  Ref<VaSoundEngine> engine_;
  Ref<VaBufferManager> manager_;
};

TEST_F(VaBufferManagerTest, SecondRequestAnswersTheLoadedBufferWithoutDecoding) {
  writeToneWav("sounds/buttonClick.wav");
  const int id = manager_->bufferForFile("sounds/buttonClick.wav", true);
  ASSERT_EQ(id, 0);
  // Gone from disk: a second decode would fail.
  std::filesystem::remove(bundle_ / "sounds/buttonClick.wav");
  EXPECT_EQ(manager_->bufferForFile("sounds/buttonClick.wav", true), id);
  // With false the manager only looks up a buffer it already has; a file that is not loaded gives
  // -1, as later tests show.
  EXPECT_EQ(manager_->bufferForFile("sounds/buttonClick.wav", false), id);
  EXPECT_TRUE(engine_->validateBufferId(id));
}

TEST_F(VaBufferManagerTest, ReleasedIdsAreReusedLastFirst) {
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}) writeToneWav(name, 0.1);
  EXPECT_EQ(manager_->bufferForFile("a.wav", true), 0);
  EXPECT_EQ(manager_->bufferForFile("b.wav", true), 1);
  EXPECT_EQ(manager_->bufferForFile("c.wav", true), 2);
  manager_->releaseBufferForFile("a.wav");
  manager_->releaseBufferForFile("b.wav");
  EXPECT_FALSE(engine_->validateBufferId(0));
  EXPECT_EQ(manager_->bufferForFile("a.wav", false), -1);
  // Ids 0 and 1 were released in that order, so they come back as 1, then 0. With none left to
  // reuse, the next load takes the new id 3.
  EXPECT_EQ(manager_->bufferForFile("d.wav", true), 1);
  EXPECT_EQ(manager_->bufferForFile("e.wav", true), 0);
  EXPECT_EQ(manager_->bufferForFile("a.wav", true), 3);
  manager_->releaseBufferForFile("never-loaded.wav");  // nothing happens
  // Had releasing an unknown name put an id on the free list, this load would have reused it; it
  // gets the new id 4.
  EXPECT_EQ(manager_->bufferForFile("b.wav", true), 4);
}

TEST_F(VaBufferManagerTest, FailedLoadFreesTheIdAndIsTriedAgain) {
  EXPECT_EQ(manager_->bufferForFile("late.wav", true), -1);
  EXPECT_EQ(manager_->bufferForFile("late.wav", false), -1);
  writeToneWav("late.wav", 0.1);
  // The failed search is remembered by the file utilities, so without this the new file would
  // still count as missing.
  VxFileUtils::sharedFileUtils()->forgetMissingFiles();  // as a finished download does
  // Id 0 shows that the failed attempts gave their id back; otherwise the first good load would
  // get a higher one.
  EXPECT_EQ(manager_->bufferForFile("late.wav", true), 0);
}

TEST_F(VaBufferManagerTest, ManagerOutlivingItsEngineLoadsNothing) {
  writeToneWav("kept.wav", 0.1);
  writeToneWav("late.wav", 0.1);
  ASSERT_EQ(manager_->bufferForFile("kept.wav", true), 0);
  // The manager does not keep the engine alive: dropping this reference ends the engine, and later
  // loads have nowhere to go.
  engine_ = nullptr;
  EXPECT_EQ(manager_->bufferForFile("late.wav", true), -1);
  EXPECT_EQ(manager_->bufferForFile("kept.wav", false), 0);  // its record stays until released
  manager_->releaseBufferForFile("kept.wav");
  EXPECT_EQ(manager_->bufferForFile("kept.wav", false), -1);
}

TEST_F(VaBufferManagerTest, UnsupportedOrUnsafeFilesAreRefused) {
  writeResource("deep.wav", wavFile(tone(1000, 1, 0.5), 1, 24));
  writeResource("three.wav", wavFile(tone(1000, 3, 0.5), 3, 16));
  writeResource("garbage.wav", std::string(300, 'x'));
  writeResource("garbage.mp3", std::string(300, 'x'));
  writeToneWav("ok.wav", 0.1);
  // WAV files are read as they are stored, which floating-point samples are not.
  ASSERT_TRUE(writeSndfile("float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.1));
  // Refused here are 24-bit and three-channel WAV data, floating-point WAV samples, bytes that are
  // no sound at all, a file that does not exist and names that climb out of the bundle.
  for (const char* name : {"deep.wav", "three.wav", "float.wav", "garbage.wav", "garbage.mp3", "missing.wav",
                           "../ok.wav", "sub/../../ok.wav", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(manager_->bufferForFile(name, true), -1);
  }
}

// 8-bit WAV data stays 8-bit through the WAV reader and becomes 16-bit through
// the compressed-file decoder, so the buffer size tells which one read it; a
// 24-bit WAV is refused by the WAV reader only.
TEST_F(VaBufferManagerTest, ExtensionChoosesTheDecoder) {
  const auto eightBit = wavFile(tone(1000, 1, 0.5), 1, 8);
  const auto deep = wavFile(tone(1000, 1, 0.5), 1, 24);
  struct Case {
    const char* name;
    const std::string* bytes;
    int size;  // -1: refused
  };
  // 1000 mono frames take 1000 bytes at 8 bits and 2000 at 16 bits. The extension is compared
  // without regard to case, and a name without one goes to the WAV reader. The decoder goes by
  // content, so WAV bytes named .caf or .mp3 still load.
  const Case cases[] = {
      {"lower.wav", &eightBit, 1000}, {"upper.WAV", &eightBit, 1000},
      {"mixed.Wav", &eightBit, 1000}, {"noextension", &eightBit, 1000},
      {"sound.caf", &eightBit, 2000}, {"sound.mp3", &eightBit, 2000},
      {"deep.WAV", &deep, -1},        {"deep", &deep, -1},
      {"deep.caf", &deep, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeResource(c.name, *c.bytes);
    const int id = manager_->bufferForFile(c.name, true);
    if (c.size < 0) {
      EXPECT_EQ(id, -1);
    } else {
      ASSERT_NE(id, -1);
      EXPECT_EQ(engine_->bufferSizeInBytes(id), c.size);
    }
  }
}

TEST_F(VaBufferManagerTest, StereoWavOfOneSecondLastsOneSecond) {
  writeToneWav("stereo.wav", 1.0, 0.5, 2);
  const int id = manager_->bufferForFile("stereo.wav", true);
  ASSERT_NE(id, -1);
  // 44100 frames * 2 channels * 2 bytes = 176400. The duration must allow for both channels, or it
  // would come out as 2 seconds.
  EXPECT_EQ(engine_->bufferSizeInBytes(id), 176400);
  EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(id), 1.0f);
}

TEST_F(VaBufferManagerTest, DecodedFilesPlayTheirTone) {
  writeToneWav("tone.wav");
  ASSERT_TRUE(writeSndfile("tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
  ASSERT_TRUE(writeSndfile("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS));
  ASSERT_TRUE(writeSndfile("tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  // Floating-point samples, full scale at 1.
  ASSERT_TRUE(writeSndfile("float.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT));
  ASSERT_TRUE(writeSndfile("double.caf", SF_FORMAT_CAF | SF_FORMAT_DOUBLE));
  // WAV data under an .aif name, so that the decoder reads it; the WAV reader refuses
  // floating-point samples.
  ASSERT_TRUE(writeSndfile("floatwav.aif", SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  for (const std::string name :
       {"tone.wav", "tone.mp3", "tone.ogg", "tone.flac", "float.caf", "double.caf", "floatwav.aif"}) {
    SCOPED_TRACE(name);
    const int id = manager_->bufferForFile(name, true);
    ASSERT_NE(id, -1);
    // The margin of 0.06 s leaves room for the padding that MP3 encoding adds around the sound.
    EXPECT_NEAR(engine_->bufferDurationInSeconds(id), 1.0f, 0.06f);
    const ALuint source = engine_->playSound(id, 0, 1.0f, 0.0f, 1.0f, false);
    // Two different values mean that no source is playing, so both are ruled out before the sound
    // is measured.
    ASSERT_NE(source, kVaNoSource);
    ASSERT_NE(source, kVaMute);
    // Lossy encoders keep the tone within a few per cent.
    const double expected = 0.5 * kCentreLevel;
    // Three windows are mixed but only the last is measured, which keeps a short silence at the
    // start of an encoded file out of the result.
    EXPECT_NEAR(toneAmplitude(render(engine_.get(), 3 * kWindow), 2), expected, expected * 0.05);
    // Only 0.3 s of the 1 s sound has been mixed; left playing, it would add to the next file's
    // level.
    engine_->stopSound(source);
  }
}

TEST_F(VaBufferManagerTest, AsynchronousLoadFillsBuffersThenTellsTheMainLoop) {
  writeToneWav("one.wav", 0.2);
  writeToneWav("two.wav", 0.3);
  struct Observer : platform::Object {
    void complete(const platform::Notification&) {
      ++posts;
      onMainThread = platform::RunLoop::isMainThread();
    }
    int posts = 0;
    bool onMainThread = false;
  };
  auto observer = make<Observer>();
  platform::NotificationCenter::shared().addObserver(observer.get(), kVaN_AsynchLoadComplete,
                                                     VX_SEL(Observer::complete));
  std::vector<Ref<VaBufferLoadRequest>> requests;
  // The caller picks the buffer ids here, not the manager; they need not be in order or next to
  // each other.
  for (auto [id, name] : {std::pair{3, "one.wav"}, std::pair{70, "two.wav"}, std::pair{4, "missing.wav"}}) {
    auto request = make<VaBufferLoadRequest>();
    request->init(id, name);
    requests.push_back(request);
  }
  engine_->loadBuffersAsynchronously(requests);
  const bool done = platform::RunLoop::main().runUntil([&] { return observer->posts > 0; }, 10.0);
  platform::NotificationCenter::shared().removeObserver(observer.get());
  ASSERT_TRUE(done);
  EXPECT_EQ(observer->posts, 1);
  EXPECT_TRUE(observer->onMainThread);
  // Progress reaches 1 although one file is missing: a failed request counts as dealt with, and
  // only its buffer stays invalid.
  EXPECT_FLOAT_EQ(engine_->asynchLoadProgress(), 1.0f);
  EXPECT_TRUE(engine_->validateBufferId(3));
  EXPECT_TRUE(engine_->validateBufferId(70));
  EXPECT_FALSE(engine_->validateBufferId(4));
  // Id 70 here and id 65 in the last test both end with a total of 80, so the table grows by a
  // step and not just up to the id asked for.
  EXPECT_EQ(engine_->bufferTotal(), 80);
}

// An engine let go by its owner while its load runs lives until the load is
// done and is destroyed on the main thread, after the notification: were the
// worker left with its last reference, the engine would close its device
// there, maybe while the process ends (a crash in OpenAL's exit handler).
TEST_F(VaBufferManagerTest, EngineLetGoDuringAnAsynchronousLoadGoesOnTheMainThreadAfterTheNotice) {
  // Reports its own destruction through pointers to the test's locals, since the engine can no
  // longer be asked once it is gone.
  struct RecordingEngine : VaSoundEngine {
    // The number of posts is copied before the atomic flag is set, so whoever sees the flag also
    // finds the count in place.
    ~RecordingEngine() override {
      *postsBefore = *posts;
      destroyed->store(platform::RunLoop::isMainThread() ? 1 : 2);
    }
    std::atomic<int>* destroyed = nullptr;  // 1: on the main thread, 2: elsewhere
    const int* posts = nullptr;
    int* postsBefore = nullptr;
  };
  struct Observer : platform::Object {
    void complete(const platform::Notification&) { ++posts; }
    int posts = 0;
  };
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) writeToneWav(name, 0.5);
  auto observer = make<Observer>();
  platform::NotificationCenter::shared().addObserver(observer.get(), kVaN_AsynchLoadComplete,
                                                     VX_SEL(Observer::complete));
  std::atomic<int> destroyed{0};
  int postsBeforeDestruction = -1;
  {
    // This engine lives in an inner scope, so its owner's reference goes as soon as the load has
    // been started.
    auto engine = make<RecordingEngine>();
    engine->destroyed = &destroyed;
    engine->posts = &observer->posts;
    engine->postsBefore = &postsBeforeDestruction;
    engine->init();
    ASSERT_TRUE(engine->functioning());
    std::vector<Ref<VaBufferLoadRequest>> requests;
    int id = 0;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
      auto request = make<VaBufferLoadRequest>();
      request->init(id++, name);
      requests.push_back(request);
    }
    engine->loadBuffersAsynchronously(requests);
  }
  // Waits for the destruction and not for the notification, because the engine is expected to go
  // only after the notice was delivered.
  const bool gone = platform::RunLoop::main().runUntil([&] { return destroyed.load() != 0; }, 10.0);
  platform::NotificationCenter::shared().removeObserver(observer.get());
  ASSERT_TRUE(gone);
  ASSERT_EQ(destroyed.load(), 1);
  EXPECT_EQ(postsBeforeDestruction, 1);
  EXPECT_EQ(observer->posts, 1);
}

// The worker fills the engine's buffers through the engine's own context,
// whatever the main thread has current meanwhile (none, during an
// interruption).
TEST_F(VaBufferManagerTest, AsynchronousLoadUsesTheEnginesContextWhateverIsCurrent) {
  writeToneWav("one.wav", 0.2);
  struct Observer : platform::Object {
    void complete(const platform::Notification&) { ++posts; }
    int posts = 0;
  };
  auto observer = make<Observer>();
  platform::NotificationCenter::shared().addObserver(observer.get(), kVaN_AsynchLoadComplete,
                                                     VX_SEL(Observer::complete));
  std::vector<Ref<VaBufferLoadRequest>> requests;
  // Both requests name the same file, so the two buffers must end up the same size; id 65 needs
  // the table to grow while the worker runs.
  for (auto [id, name] : {std::pair{1, "one.wav"}, std::pair{65, "one.wav"}}) {
    auto request = make<VaBufferLoadRequest>();
    request->init(id, name);
    requests.push_back(request);
  }
  alcMakeContextCurrent(nullptr);
  engine_->loadBuffersAsynchronously(requests);
  const bool done = platform::RunLoop::main().runUntil([&] { return observer->posts > 0; }, 10.0);
  platform::NotificationCenter::shared().removeObserver(observer.get());
  EXPECT_EQ(alcGetCurrentContext(), nullptr);  // the main thread's choice stands
  // The context comes back before the assertion, which leaves the test when it fails, so teardown
  // finds the engine's context current either way.
  alcMakeContextCurrent(engine_->openALContext());
  ASSERT_TRUE(done);
  EXPECT_TRUE(engine_->validateBufferId(1));
  EXPECT_TRUE(engine_->validateBufferId(65));  // in entries the worker added
  EXPECT_EQ(engine_->bufferSizeInBytes(65), engine_->bufferSizeInBytes(1));
  EXPECT_EQ(engine_->bufferTotal(), 80);
}

}  // namespace
