#pragma once
// AnimationMonster: a monster's figure, standing on its feet (anchor
// (0.5, 0)). Its pack "images/monsters/m<id>" (fetched as a ".qy" pack when
// the folder is missing, the placeholder standing meanwhile) holds, for a
// monster of type 1, the folders 1 (facing 5) and 2 (facing 1), and for
// any other type the folder 3. Both load in the background; each plays,
// looping at 0.125 s per frame, when it arrives and the figure faces its
// way (a type 2 monster plays its one set whatever its facing). A failed
// pack leaves the placeholder, and nothing more is fetched until the figure
// is shown again.

#include <optional>
#include <string>

#include "world/AnimationViewer.h"

class AnimationMonster : public AnimationViewer {
 public:
  // The resource type of monster packs.
  static constexpr int kResourceType = 3;

  static Ref<AnimationMonster> node() { return makeNode<AnimationMonster>(); }

  // Shows the placeholder and the figure of a monster of a type.
  void showAnimationByMonsterId(int monsterId, int type);
  // The figure's frames when its folder is there, else its pack asked for
  // (after a pending download ends: nothing more when it failed).
  void checkLoadMonster();
  void didLoadAnimation1(const Frames& frames);
  void didLoadAnimation2(const Frames& frames);
  // Plays the set of the facing, when it has arrived.
  void loadMonsterAnimation();

  int monster_dir() const { return monsterDir_; }
  // 1 or 5: a new facing shows its set.
  void setMonster_dir(int dir);
  const std::string& aniName() const { return aniName_; }
  void setAniName(const std::string& name) { aniName_ = name; }
  int targetId() const { return targetId_; }
  int targetType() const { return targetType_; }

  void onEnter() override;
  void onExit() override;

 private:
  int figureType() const override { return kResourceType; }
  std::string figureName() const override;
  void showFigureFolder(const std::string& path) override;

  int targetId_ = 0;
  int targetType_ = 0;
  int monsterDir_ = 5;
  std::optional<Frames> f1_;
  std::optional<Frames> f2_;
  std::string aniName_;
};
