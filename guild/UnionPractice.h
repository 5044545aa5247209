#pragma once
// Box selection for a new practice team: the chapters that have practice
// boxes (one with a monster) along the top (a strip that scrolls sideways, by chapter id; each
// named by its map, else by itself, else by its number), the boxes of the
// chosen chapter below (at most five: a box past the fifth is not shown, nor
// one whose row names no monster), each its monster's picture, name and drop
// (a plain list of rewards one a row). Tapping a box sends
// "allyTTBoxNew" for it; its success opens the practice team screen as the
// leader on the box that request asked for. One "allyTTBoxNew" waits at a
// time, and its handler is the class's, so the new team's screen opens even
// when the window has gone meanwhile (the server has made the team).
//
// Like the practice team list it is the window host's child with tag 34 at
// z 10; statr opens it unless one is shown, the list giving way. It also holds the checks a
// practice join from a chat link makes first.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"

class UnionPractice : public VxLayer {
 public:
  static constexpr int kTag = 34;
  static constexpr int kZ = 10;
  // The chapter strip on the background.
  static constexpr int kChapterStripTag = 9527;
  // The boxes on the background: kFirstBoxTag + index, index below kMaxBoxes.
  static constexpr int kFirstBoxTag = 1000;
  static constexpr int kMaxBoxes = 5;
  static constexpr std::int32_t kPhoneClosePriority = -128;
  static constexpr const char* kPadBackground = "images/ui/panel/p4.png";
  static constexpr const char* kPhoneBackground = "images/ui/wback/fun_bg.jpg";
  static constexpr const char* kTitle = "images/ui/union/practice/titleselect.png";
  static constexpr const char* kCloseButton = "images/ui/button/bt_close.png";
  static constexpr const char* kFrame = "images/ui/union/bounds.png";
  static constexpr const char* kChapterButton = "images/ui/union/practice/btncityname.png";
  static constexpr const char* kChapterButtonSelected = "images/ui/union/practice/btncitynamesel.png";
  static constexpr const char* kArrow = "images/ui/union/practice/rlogo.png";
  // With the monster id.
  static constexpr const char* kMonsterPicture = "images/ui/union/practice/monster/mos%i.jpg";

  static Ref<UnionPractice> node() { return makeNode<UnionPractice>(); }
  ~UnionPractice() override;

  // Opens box selection on the window host, unless one is shown; the
  // practice team list gives way.
  static void statr();
  // The window shown, or null.
  static UnionPractice* shown();

  // Stops the player's walk and quest step, then NO during a battle or a
  // quest dialogue.
  static bool checkCanJoinTeam();
  // NO on a map of type 8 or 9, with the toast "error_map_type_".
  static bool checkCanJoinTeamWithMap();
  // Whether an "allyTTBoxNew" waits for its reply.
  static bool isCreating();
  // An "allyTTBoxNew" reply; the argument is the request's {"tbid"}.
  static void didRequest(const platform::Value& reply, const platform::Value& arg);
  // Forgets a waiting "allyTTBoxNew" and closes the window (the game's end).
  static void stopAll();

  void onEnter() override;
  void onExit() override;

  // The "allyTTBoxEnter" reply: chapters and boxes.
  void didGameConnection(const platform::Value& reply, const platform::Value& arg);
  // Chapter id (decimal text) -> list of box ids.
  void creatCityNameListAndMosterList(const platform::Dict& bids);
  // The boxes of one chapter (the first kMaxBoxes with a monster shown).
  void creatMonsterList(const platform::List& boxIds);
  // A chapter button (its user object the chapter id): its boxes, unless the
  // strip's touch became a drag.
  void changeCity(platform::Object* sender);
  // A box button (its user object the box id): "allyTTBoxNew".
  void openPraConfigTeam(platform::Object* sender);
  void closebtnCallBack(platform::Object* sender);

  // ---- For tests.
  VxSprite* background() const { return bg_.get(); }
  VxPanel* chapterStrip() const;
  // The chapter ids of the strip's buttons, left to right.
  std::vector<std::int32_t> chapterIds() const;
  std::vector<VxSimpleButton*> chapterButtons() const;
  // The box buttons shown, by index.
  std::vector<VxSimpleButton*> boxButtons() const;
  // The box ids of the box buttons shown.
  std::vector<std::int32_t> shownBoxIds() const;
  std::int32_t midArg() const { return midArg_; }

 private:
  void buildFrame();

  Ref<VxSprite> bg_;
  platform::Dict bidsData_;
  std::vector<Ref<VxSimpleButton>> chapterButtons_;
  std::int32_t midArg_ = 0;
  bool built_ = false;
};
