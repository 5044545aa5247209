#pragma once
// The guild's practice team list: the open practice teams of the guild, each
// row a box (its monster and drop) and up to three members, the leader first,
// with a join button in each empty slot; a create button hands over to box
// selection (UnionPractice). It is no window of the host's table: statr adds
// it to the window host as the child with tag 34 at z 10 (in place of box
// selection, which shares the tag), and a second statr while one is shown
// does nothing.
//
// Joining, from the list or from a chat link (joinTeam), sends
// "allyTTBoxAdd" "tid::<team>" with the team and box as the request's
// argument, and the reply opens the practice team screen as a member on the
// team and box that request asked for; a "TeamInfo" pushed meanwhile is held
// for that screen (UnionPracticeConfigTeam::holdTeamInfo). One join waits at a time, whoever
// started it: the reply's handler is the class's, so a join still opens the
// screen when the list has gone meanwhile (the server has made the player a
// member). The list's own "allyTTBoxList" is freed when the list leaves.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"

class UnionPracticeCreatJoin : public VxLayer {
 public:
  // On the window host (shared with box selection: they take turns).
  static constexpr int kTag = 34;
  static constexpr int kZ = 10;
  static constexpr std::int32_t kCreateButtonPriority = -999;
  static constexpr const char* kBackground = "images/ui/panel/p1.png";
  static constexpr const char* kCloseButton = "images/ui/button/bt_close.png";
  static constexpr const char* kTitle = "images/ui/union/practice/title.png";
  static constexpr const char* kFrame = "images/ui/union/bounds.png";
  static constexpr const char* kCreateButton = "images/ui/union/practice/creatteambtn.png";
  static constexpr const char* kRowBackground = "images/ui/union/practice/teamlistbg.png";
  // Members a team holds.
  static constexpr int kTeamSize = 3;

  static Ref<UnionPracticeCreatJoin> node() { return makeNode<UnionPracticeCreatJoin>(); }
  ~UnionPracticeCreatJoin() override;

  // Opens the list on the window host, unless one is shown; box selection
  // gives way.
  static void statr();
  // The list shown, or null.
  static UnionPracticeCreatJoin* shown();

  // A chat link's join: nothing during a battle or a quest dialogue (the
  // player's walk and quest step stop first), a toast on a map of type 8 or
  // 9, nothing while a team screen is open or a join waits; else
  // "allyTTBoxAdd" for the team, the screen opening on its success.
  static void joinTeam(std::int32_t teamId, std::int32_t boxId);
  // A join's reply; the argument is the request's {"tid", "tbid"} as decimal
  // texts. Success opens the team screen as a member on them; a failure
  // toasts the server's error.
  static void joinTeamCallBack(const platform::Value& reply, const platform::Value& arg);
  // Whether a join waits for its reply.
  static bool isJoining();
  // Forgets a waiting join and closes the list (the game's end).
  static void stopAll();

  void onEnter() override;
  void onExit() override;

  // The "allyTTBoxList" reply: the rows.
  void didRequest(const platform::Value& reply, const platform::Value& arg);
  // A join button (its user object the team's {"tid", "tbid"}).
  void joinbtnCallBack(platform::Object* sender);
  void creatbtnCallBack(platform::Object* sender);
  void closebtnCallBack(platform::Object* sender);

  // ---- For tests.
  VxSprite* background() const { return bg_.get(); }
  VxPanel* panel() const { return panel_.get(); }
  VxSimpleButton* createButton() const { return createButton_.get(); }
  // The grey frame behind the list.
  VxSprite* listFrame() const { return listFrame_.get(); }
  // The join buttons of the rows, row by row, slot by slot.
  std::vector<VxSimpleButton*> joinButtons() const;
  // The rows shown (their backgrounds), from the top.
  std::vector<VxSprite*> rows() const;
  // The note an empty list shows, or null.
  VxLabelTTF* emptyNote() const { return emptyNote_.get(); }
  std::int32_t currenTid() const { return currenTid_; }
  std::int32_t currenTbid() const { return currenTbid_; }

 private:
  void buildFrame();
  void showTeams(const platform::List& teams);
  void addTeamRow(VxNode* content, const platform::Dict& team, float top);

  Ref<VxSprite> bg_;
  Ref<VxPanel> panel_;
  Ref<VxSimpleButton> createButton_;
  Ref<VxSprite> listFrame_;
  std::vector<Ref<VxSprite>> rows_;
  std::vector<Ref<VxSimpleButton>> joinButtons_;
  Ref<VxLabelTTF> emptyNote_;
  std::int32_t currenTbid_ = 0;
  std::int32_t currenTid_ = 0;
  bool built_ = false;
};
