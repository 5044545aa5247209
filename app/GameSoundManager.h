#pragma once
// The one place through which the game plays music and sound effects, over
// the sound facade (VaSimpleAudio): the player's two switches (music and
// effects, kept in user defaults under "qy_music_bg" and "qy_music_ef"), the
// background music chosen by the current map's type and id, the battle music,
// the victory jingle and every button's click.
//
// Leaving a map pauses its music; entering a map with the same music resumes
// it where it was; a battle stops the music, so the map's music starts from
// the beginning afterwards. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"

class VaSimpleAudio;

class GameSoundManager : public platform::Object {
 public:
  static constexpr std::string_view kMusicKey = "qy_music_bg";
  static constexpr std::string_view kEffectKey = "qy_music_ef";
  static constexpr float kBackgroundVolume = 0.6f;
  // The music table's indices the manager names itself.
  static constexpr int kStageIndex = 0;
  static constexpr int kChapterIndex = 2;
  static constexpr int kFightIndex = 3;
  static constexpr int kFightBossIndex = 4;
  static constexpr int kWinerIndex = 5;
  static constexpr int kClickIndex = 6;
  static constexpr int kMusicCount = 15;

  // The file of a music-table index ("sounds/map_1.mp3" for 11); empty for
  // the unused indices 7 to 10 and for any index outside 0 to 14.
  static std::string musicFile(int index);
  // The music-table index of a map's music; none when the map keeps the
  // music as it is.
  static std::optional<int> mapMusicIndex(int mapType, int mapId);

  // The manager, made on first call.
  static GameSoundManager* shared();
  // Releases the manager; its end shuts the sound facade down.
  static void stopAll();

  ~GameSoundManager() override;
  // Takes the shared facade, sets the music volume to 0.6 and reads both
  // switches (an absent key reads NO).
  virtual bool init();

  // Writes both switches to user defaults and synchronises.
  void saveSettings();
  bool isPlayBackgroundMusic() const { return isPlayBackgroundMusic_; }
  // Stores and saves the switch, then plays the current map's music when on
  // or stops the music when off.
  void setIsPlayBackgroundMusic(bool on);
  bool isPlayEffectMusic() const { return isPlayEffectMusic_; }
  // Stores and saves the switch.
  void setIsPlayEffectMusic(bool on);

  // Music on: the start screen's music ("sounds/chapter_1.mp3").
  void playWelcome();
  // Music on: the music of the current map's type and id.
  void playBackgroundMusic();
  // The map music of a type and id (see mapMusicIndex; on a chapter map the
  // chapter's music).
  void playBackgroundMusicByType(int mapType, int mapId);
  void pauseBackgroundMusic();
  void stopBackgroundMusic();
  // Music on: the battle music, after stopping the map's.
  void playFightBackgroundMusic();
  void playFightBossBackgroundMusic();
  // Effects on: the victory jingle.
  void playWiner();
  // Effects on and a file given: that effect.
  void playEffect(const std::string& file);
  // Effects on: the button click.
  void click();

  // Background music started and not stopped since.
  bool isPlaying() const { return isPlaying_; }
  // The map music index last started; -1 at first.
  int bgIndex() const { return bgIndex_; }
  VaSimpleAudio* sae() const { return sae_.get(); }

 private:
  Ref<VaSimpleAudio> sae_;
  bool isPlaying_ = false;
  int bgIndex_ = -1;
  bool isPlayBackgroundMusic_ = false;
  bool isPlayEffectMusic_ = false;
};
