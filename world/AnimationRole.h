#pragma once
// AnimationRole: a role's figure, standing on its feet (anchor (0.5, 0)):
// stand (1), run (2) or sit (3), facing one of eight directions. The frames
// come from the folder "images/animations/role/r<id>" (or "r<id>_<suit>"
// with a suit), fetched as a ".qy" pack when it is missing; meanwhile, and
// for role id 0, the placeholder stands. Stand and sit loop at 1/12 s per
// frame as an action; the run frames are stepped by a 1/12 s timer, so a
// turn keeps the run going. On a mount the figure stands while it runs; a
// sitting figure has no direction. An action whose pictures are decoded
// already plays at once; otherwise its pictures decode in the background
// while the figure keeps what it shows, and only the newest action asked
// for plays when they are in. The frames of an action folder are remembered
// while the sprite-frame cache still holds its first frame, so a later turn
// looks for no file. A failed pack leaves the placeholder,
// and nothing more is fetched until the figure is shown again. A parent that
// wants to follow the figure's size implements AnimationRole::Owner.

#include <optional>
#include <string>

#include "world/AnimationViewer.h"

class AnimationRole : public AnimationViewer {
 public:
  // What the figure's parent implements to hear that the figure changed.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void updateViewer() = 0;
  };

  static constexpr int kStand = 1;
  static constexpr int kRun = 2;
  static constexpr int kSit = 3;
  // The resource type of role packs, and the seconds per frame of actions.
  static constexpr int kResourceType = 22;
  static constexpr float kActionDelay = 1.0f / 12;

  static Ref<AnimationRole> node() { return makeNode<AnimationRole>(); }

  // The pack's name ("r3", "r3_12") and an action's frame folder
  // ("images/animations/role/r3_12/2/5/", a sitting one without direction,
  // a running one on a mount standing).
  static std::string packName(int roleId, int suitId);
  static std::string actionFolder(int roleId, int suitId, int action, int dir, bool onCar);

  // (Re)loads the figure of the current role and suit.
  void showRole();
  // A new suit: shown when it differs.
  void showSuit(int suitId);
  void showStand();
  void showRuning();
  void showSit();
  // A facing from 1 to 8 (others are ignored); a new one reloads.
  void setRoleDir(int dir);
  // Mirrors only: a negative value sets -1, any other 1.
  void setScaleX(float scale) override;

  using AnimationViewer::playAnimation;
  void playAnimation(const Frames& frames) override;
  // The run cycle's step.
  void checkRuning(float dt);
  // The action frames decoded in the background.
  void didLoadActionFrames(const Frames& frames);
  // The frames of an action folder when they need no decoding: remembered,
  // or all in the sprite-frame cache; none otherwise.
  static std::optional<Frames> decodedActionFrames(const std::string& folder);
  // While the placeholder stands: its width, and its height plus 5 (10 on
  // a pad) plus |its y|.
  CGSize contentSize() const override;
  void updateParent();

  int roleAction() const { return roleAction_; }
  void setRoleAction(int action) { roleAction_ = action; }
  int roleDir() const { return roleDir_; }
  int roleId() const { return roleId_; }
  void setRoleId(int roleId) { roleId_ = roleId; }
  int suitId() const { return suitId_; }
  void setSuitId(int suitId) { suitId_ = suitId; }
  bool OnCar() const { return onCar_; }
  void setOnCar(bool onCar) { onCar_ = onCar; }
  bool isHasRole() const { return isHasRole_; }
  int runIndex() const { return runIndex_; }
  const Frames& runFrames() const { return runFrames_; }

  void onEnter() override;
  void onExit() override;

 private:
  int figureType() const override { return kResourceType; }
  // The pack's name; none for role id 0, which shows the placeholder.
  std::string figureName() const override;
  void showFigureFolder(const std::string& path) override;
  void showNoFigure() override;
  void loadActionFrames();
  void showBase();
  void removeBase();

  int roleAction_ = kStand;
  int roleDir_ = 5;
  int roleId_ = 0;
  int suitId_ = 0;
  int runIndex_ = 0;
  Frames runFrames_;
  bool isHasRole_ = false;
  bool onCar_ = false;
};
