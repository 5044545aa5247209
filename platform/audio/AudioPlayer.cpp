/*
 * Streams a decoded sound file through one OpenAL source by keeping a short queue of buffers
 * filled. While playing, a timer on the main run loop calls update, which takes back the played
 * buffers, fills them with the next frames and queues them again, until data and loops are used up
 * and finish reports to the delegate. The decoder runs ahead of the sound, so the position heard
 * is worked out from the records in queued_, which mirror the source's queue. A mutex-guarded list
 * of live players lets the session pause those that are playing.
 */
#include "platform/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/foundation/WeakRef.h"

namespace platform::audio {
namespace {

// Every live player, for the session's interruptions.
std::mutex& playersMutex() {
  // Never deleted, so a player destroyed by a static destructor at exit can still take itself off
  // the list.
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::vector<AudioPlayer*>& livePlayers() {
  static auto* players = new std::vector<AudioPlayer*>;
  return *players;
}

// The live players, held while the session tells them; players on their way
// out (no longer retained) are left alone.
std::vector<Ref<AudioPlayer>> livePlayerRefs() {
  std::vector<Ref<AudioPlayer>> players;
  // Released on return, before any delegate is called: a delegate may then create or destroy
  // players, which takes this same mutex.
  std::lock_guard lock(playersMutex());
  for (AudioPlayer* p : livePlayers()) {
    if (p->retainCount() > 0) players.emplace_back(p);
  }
  return players;
}

}  // namespace

Ref<AudioPlayer> AudioPlayer::playerWithContentsOfFile(const std::string& path, std::string* error) {
  Ref<AudioPlayer> player = make<AudioPlayer>();
  if (!player->initWithContentsOfFile(path, error)) return nullptr;
  return player;
}

AudioPlayer::AudioPlayer() {
  std::lock_guard lock(playersMutex());
  livePlayers().push_back(this);
}

AudioPlayer::~AudioPlayer() {
  {
    std::lock_guard lock(playersMutex());
    std::erase(livePlayers(), this);
  }
  cancelTimer();
  if (source_ == 0) return;
  ScopedCurrentContext guard(context_);
  if (!guard.ok()) return;  // the context and its objects are gone already
  alSourceStop(source_);
  // OpenAL does not delete a buffer that is still attached to a source, so the source is stopped
  // and lets go of its queue first.
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
  alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
}

bool AudioPlayer::initWithContentsOfFile(const std::string& path, std::string* error) {
  std::string reason;
  decoder_ = SoundDecoder::open(path, &reason);
  if (!decoder_) {
    std::fprintf(stderr, "AudioPlayer: %s refused: %s\n", path.c_str(), reason.c_str());
    if (error) *error = reason;
    return false;
  }
  // May be null. Duration and position still work then, but ensureSource refuses and the player
  // cannot play.
  context_ = alcGetCurrentContext();
  scratch_.resize(static_cast<std::size_t>(kBufferFrames) * decoder_->channels());
  return true;
}

// Makes the source on first use. The members are assigned only after both the source and its
// buffers exist, so a failure leaves source_ at 0 and a later call can try again.
bool AudioPlayer::ensureSource() {
  if (source_ != 0) return true;
  if (!context_) return false;
  ScopedCurrentContext guard(context_);
  if (!guard.ok()) return false;
  // Clears an error left by earlier calls, so that the next check speaks for alGenSources alone.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return false;
  std::vector<ALuint> buffers(kQueuedBuffers);
  alGenBuffers(kQueuedBuffers, buffers.data());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &source);
    return false;
  }
  // Music is not placed in the scene: it sits on the listener.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0);
  // Applies a volume set before the source existed, which setVolume could only store.
  alSourcef(source, AL_GAIN, volume_);
  source_ = source;
  buffers_ = buffers;
  freeBuffers_ = buffers;
  return true;
}

bool AudioPlayer::fillBuffer(ALuint buffer) {
  const std::int64_t frames = decoder_->frames();
  if (readFrame_ >= frames) {
    // With numberOfLoops_ at 1, the first arrival at the end finds 0 < 1 and wraps, raising
    // loopsDone_ to 1; the second finds 1 < 1 false and ends, so the file has played twice.
    const bool loopsLeft = numberOfLoops_ < 0 || loopsDone_ < numberOfLoops_;
    // Without the test for 0 frames, an empty file set to loop for ever would keep wrapping
    // without yielding any data.
    if (!loopsLeft || frames == 0 || !decoder_->seek(0)) {
      endOfData_ = true;
      return false;
    }
    readFrame_ = 0;
    ++loopsDone_;
  }
  // A buffer never spans the wrap: a file of 10000 frames is read as 4096, 4096 and 1808, and the
  // next pass starts in a new buffer.
  const std::int64_t got =
      decoder_->read(scratch_.data(), std::min<std::int64_t>(kBufferFrames, frames - readFrame_));
  // An estimated length (MP3) that was too long: the data ended here, so this
  // is the end of the file.
  if (got == 0 && readFrame_ >= decoder_->frames()) return fillBuffer(buffer);
  if (got <= 0) {
    // The header promised more: the file is truncated or corrupt.
    decodeFailed_ = true;
    endOfData_ = true;
    return false;
  }
  const int channels = decoder_->channels();
  alGetError();
  // The size is in bytes, 2 for each 16-bit sample: a full stereo buffer takes 4096 * 2 * 2 =
  // 16384. OpenAL copies the data, so scratch_ can be reused for the next buffer.
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, scratch_.data(),
               static_cast<ALsizei>(got * channels * 2), decoder_->sampleRate());
  alSourceQueueBuffers(source_, 1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    decodeFailed_ = true;
    endOfData_ = true;
    return false;
  }
  queued_.push_back(Queued{buffer, readFrame_, got});
  readFrame_ += got;
  return true;
}

void AudioPlayer::refill() {
  while (!freeBuffers_.empty() && !endOfData_) {
    // The buffer leaves the free list only once it is queued, so a failed fill does not lose it.
    if (!fillBuffer(freeBuffers_.back())) break;
    freeBuffers_.pop_back();
  }
}

void AudioPlayer::unqueueProcessed() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  // OpenAL gives buffers back oldest first, the order of queued_, so the front record belongs to
  // the buffer just unqueued.
  for (; processed > 0 && !queued_.empty(); --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    const Queued done = queued_.front();
    queued_.pop_front();
    position_ = done.startFrame + done.frames;
    freeBuffers_.push_back(buffer);
  }
}

// Needs the player's context to be current. It leaves position_ and the decoder alone, so callers
// follow it with seekFrames to bring both into line with the empty queue.
void AudioPlayer::flushQueue() {
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);  // takes every buffer off the queue
  for (const Queued& q : queued_) freeBuffers_.push_back(q.buffer);
  queued_.clear();
}

std::int64_t AudioPlayer::positionFrames() const {
  if (queued_.empty() || source_ == 0) return position_;
  ScopedCurrentContext guard(context_);
  if (!guard.ok()) return position_;
  ALint state = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // A stopped source has played its whole queue.
  if (state == AL_STOPPED) return queued_.back().startFrame + queued_.back().frames;
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  // The offset counts from the start of the first buffer still queued. With records of 1808 frames
  // from 8192 and 4096 frames from 0, an offset of 2000 leaves 192 after the first record: frame
  // 192 of the next pass.
  std::int64_t left = offset;
  for (const Queued& q : queued_) {
    if (left < q.frames) return q.startFrame + left;
    left -= q.frames;
  }
  return queued_.back().startFrame + queued_.back().frames;
}

// Moves only the decoder and the bookkeeping, so the queue must be empty already. loopsDone_ stays
// as it is: seeking back does not grant further passes.
void AudioPlayer::seekFrames(std::int64_t frame) {
  if (!decoder_->seek(frame)) {
    decodeFailed_ = true;
    endOfData_ = true;
  } else {
    decodeFailed_ = false;
    endOfData_ = false;
  }
  readFrame_ = frame;
  position_ = frame;
}

bool AudioPlayer::prepareToPlay() {
  if (!decoder_ || !ensureSource()) return false;
  ScopedCurrentContext guard(context_);
  if (!guard.ok()) return false;
  // A queue kept by pause is left alone, so play resumes at the very frame where the sound
  // stopped.
  if (queued_.empty()) refill();
  return true;
}

bool AudioPlayer::play() {
  if (playing_) return true;
  if (!prepareToPlay()) return false;
  ScopedCurrentContext guard(context_);
  if (!guard.ok() || queued_.empty()) return false;  // nothing left to play
  alSourcePlay(source_);
  playing_ = true;
  // A player started again during an interruption loses its mark, and interruptionEnded will not
  // tell its delegate.
  interrupted_ = false;
  startTimer();
  return true;
}

void AudioPlayer::pause() {
  if (!playing_) return;
  playing_ = false;
  cancelTimer();
  ScopedCurrentContext guard(context_);
  if (guard.ok()) alSourcePause(source_);
}

void AudioPlayer::stop() {
  playing_ = false;
  cancelTimer();
  if (source_ == 0) return;
  ScopedCurrentContext guard(context_);
  if (!guard.ok()) return;
  // Read before flushQueue empties the records it is computed from. The decoder may be up to four
  // buffers, 16384 frames, ahead, and seekFrames brings it back to what was heard.
  const std::int64_t position = positionFrames();
  flushQueue();
  seekFrames(position);
}

bool AudioPlayer::isPlaying() const { return playing_; }

double AudioPlayer::currentTime() const {
  if (!decoder_ || decoder_->sampleRate() <= 0) return 0;
  return static_cast<double>(positionFrames()) / decoder_->sampleRate();
}

void AudioPlayer::setCurrentTime(double seconds) {
  if (!decoder_) return;
  const double frame = std::isfinite(seconds) ? std::round(seconds * decoder_->sampleRate()) : 0.0;
  // The inner clamp keeps the cast within the range of 64 bits, the outer one keeps the frame
  // within the file. At 44100 Hz, 2.5 seconds become frame 110250; NaN and infinity have become 0
  // above.
  const std::int64_t target = std::clamp(static_cast<std::int64_t>(std::clamp(frame, 0.0, 9e18)),
                                         std::int64_t{0}, decoder_->frames());
  if (source_ == 0) {
    seekFrames(target);
    return;
  }
  ScopedCurrentContext guard(context_);
  if (!guard.ok()) return;
  flushQueue();
  seekFrames(target);
  if (playing_) {
    refill();
    // At the very end nothing is queued: the next update reports the finish.
    if (!queued_.empty()) alSourcePlay(source_);
  }
}

double AudioPlayer::duration() const {
  if (!decoder_ || decoder_->sampleRate() <= 0) return 0;
  return static_cast<double>(decoder_->frames()) / decoder_->sampleRate();
}

void AudioPlayer::setNumberOfLoops(int loops) {
  numberOfLoops_ = loops;
  // The queue may have reached the end under the old count; the next refill
  // wraps round if the new count leaves passes to play.
  const bool loopsLeft = loops < 0 || loopsDone_ < loops;
  // After a decoding failure the flag stays set, so a new loop count does not make refill read on.
  if (endOfData_ && !decodeFailed_ && loopsLeft) endOfData_ = false;
}

void AudioPlayer::setVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (source_ == 0) return;
  ScopedCurrentContext guard(context_);
  if (guard.ok()) alSourcef(source_, AL_GAIN, volume_);
}

void AudioPlayer::update() {
  if (source_ == 0 || !playing_) return;
  ScopedCurrentContext guard(context_);
  if (!guard.ok()) return;
  // The order matters: refill can only use buffers taken back here, and the state is judged after
  // both steps, so an empty queue by then means that no more data can be had.
  unqueueProcessed();
  refill();
  ALint state = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return;
  if (!queued_.empty()) {
    alSourcePlay(source_);  // ran dry before this refill
  } else {
    finish(!decodeFailed_);
  }
}

void AudioPlayer::finish(bool successfully) {
  playing_ = false;
  cancelTimer();
  flushQueue();
  // Everything is rewound before the report, so the delegate may call play from within it and
  // start a fresh run.
  loopsDone_ = 0;
  seekFrames(0);
  // Keeps the player alive until the report has run, also when it is posted. The delegate is read
  // only at that point, so one cleared in between is not called.
  Ref<AudioPlayer> self(this);
  auto report = [self, successfully] {
    if (AudioPlayerDelegate* delegate = self->delegate_)
      delegate->audioPlayerDidFinishPlaying(self.get(), successfully);
  };
  if (RunLoop::isMainThread()) {
    report();
  } else {
    RunLoop::main().post(report);
  }
}

void AudioPlayer::startTimer() {
  if (timer_ != 0) return;
  WeakRef<AudioPlayer> weak(this);
  // A full queue at 44100 Hz lasts 16384 / 44100, about 0.37 seconds, against a refill every 0.02,
  // which leaves room for late timers. The weak reference keeps the timer from owning the player;
  // the Ref from lock holds it through update, even if the delegate drops the last other
  // reference.
  timer_ = RunLoop::main().scheduleTimer(kRefillInterval, true, [weak] {
    if (Ref<AudioPlayer> player = weak.lock()) player->update();
  });
}

void AudioPlayer::cancelTimer() {
  if (timer_ == 0) return;
  RunLoop::main().cancelTimer(timer_);
  timer_ = 0;
}

void AudioPlayer::interruptionBegan() {
  for (const Ref<AudioPlayer>& player : livePlayerRefs()) {
    if (!player->playing_) continue;
    player->pause();
    // Set after the pause and before the delegate hears of it, so a delegate that calls play at
    // once clears the mark again.
    player->interrupted_ = true;
    if (player->delegate_) player->delegate_->audioPlayerBeginInterruption(player.get());
  }
}

void AudioPlayer::interruptionEnded() {
  for (const Ref<AudioPlayer>& player : livePlayerRefs()) {
    if (!player->interrupted_) continue;
    player->interrupted_ = false;
    if (player->delegate_) player->delegate_->audioPlayerEndInterruption(player.get());
  }
}

}  // namespace platform::audio
