#pragma once
// GXRRole: the star-gazer, the player's hero standing in the room. It plays
// the hero's standing frames facing down-left ("1/2/" of the hero's figure,
// dressed in the worn body armour when there is one) for ever, mirrored so
// that the figure faces the strip. A figure whose folder is not on the
// device yet is asked for as the world's figures are, and shown when it
// arrives.

#include <cstdint>
#include <string>

#include "world/AnimationViewer.h"

class GXRRole : public AnimationViewer {
 public:
  // The standing action and the direction the star-gazer shows.
  static constexpr int kStandAction = 1;
  static constexpr int kDirection = 2;

  static Ref<GXRRole> node() { return makeNode<GXRRole>(); }

  bool init() override;
  // The figure of the player's hero of that role id: its body armour's
  // "eid" (1 or more) picks the dressed figure.
  void setRoleWithPID(std::int32_t rid);
  // The frame folder the figure plays.
  const std::string& path() const { return path_; }
  // The folder of a role id and body-armour id (0: none).
  static std::string folderOf(std::int32_t rid, std::int32_t eid);

 protected:
  int figureType() const override;
  std::string figureName() const override { return pack_; }
  void showFigureFolder(const std::string& folder) override;

 private:
  std::string path_;
  std::string pack_;
};
