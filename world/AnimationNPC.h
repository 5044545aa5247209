#pragma once
// AnimationNPC: an NPC's figure. It stands on its feet (anchor (0.5, 0)) and
// shows the placeholder until its frames play: the frames of the folder
// "images/npcs/npc_<id>", fetched as a ".qy" pack when the folder is missing,
// loaded in the background and looped at 0.125 s per frame. A failed pack
// leaves the placeholder, and nothing more is fetched until the figure is
// shown again. A parent that wants to follow the figure's size implements
// AnimationNPC::Owner.

#include "world/AnimationViewer.h"

class AnimationNPC : public AnimationViewer {
 public:
  // What the figure's parent implements to hear that its size changed.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void updateBaseSize() = 0;
  };

  // The resource type of NPC packs.
  static constexpr int kResourceType = 2;

  static Ref<AnimationNPC> node() { return makeNode<AnimationNPC>(); }

  // Shows the placeholder, with the figure's height claimed, and the figure.
  void showAnimationByNPCId(int npcId);
  // The figure's frames when its folder is there, else its pack asked for
  // (after a pending download ends: nothing more when it failed).
  void showNpcAnimation();
  // Removes the placeholder, takes the first frame's size and plays.
  using AnimationViewer::playAnimation;
  void playAnimation(const Frames& frames) override;
  void updateParent();

  int npc_id() const { return npcId_; }

  void onEnter() override;

 private:
  int figureType() const override { return kResourceType; }
  std::string figureName() const override;
  void showFigureFolder(const std::string& path) override;

  int npcId_ = 0;
};
