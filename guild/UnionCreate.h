#pragma once
// The guild list: the face the guild window shows to a player without a
// guild, and the view a member reaches from the information page for the
// other guilds. It lists the server's guilds page by page ("allyAllyList"
// "page::n", six rows to a full page; a shorter page is the last), with a
// "more" row under the last row while another page may follow. Each row
// shows rank, name, leader, level and member count, a view button (the other
// guild viewer, UnionViewer) and, for a player without a guild who has not
// applied to it yet ("pin" 0), an apply button. Above the list: a create
// button (no guild; it opens the create dialog UnionCreateWin) or a return
// button (a member; back to the information face).
//
// Once the last page has come without a single row, the list says so
// ("boss_rank_empty") in the middle of its view.
//
// The list waits for one page at a time. A failed page puts the "more" row
// back, for the same page. An application ("allyApply" "aid::n") waits for
// its answer: on success the toast "union_create_wait_check" and the row's
// apply button goes; on failure the error text. The view, apply and "more"
// rows act on a tap only, never at the end of a drag of the list. One
// "allyCreate" at a time: while one waits, the create button opens no dialog.
// Its answer merges the reply into the player record and asks the guild
// window for the new guild's information face; a failure shows the error and
// "union_create_fail". Leaving the list drops its requests (a late
// "allyCreate" then reaches the reply applier).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "guild/UnionCreateTarget.h"
#include "platform/foundation/Value.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"

class UnionCreate : public VxLayer, public UnionCreateTarget {
 public:
  static constexpr int kContentZ = 100;
  static constexpr int kCreateDialogTag = 1101;
  static constexpr int kCreateDialogZ = 200;
  // The scrolling panel in the content, and the list layer in its content.
  static constexpr int kPanelTag = 101;
  static constexpr int kListTag = 103;
  // A page of this many rows or more leaves another page open.
  static constexpr std::size_t kFullPageRows = 6;
  static constexpr const char* kFrameImage = "images/ui/bound.png";
  static constexpr const char* kHeaderImage = "images/ui/panel/columnTop-1.png";
  static constexpr const char* kRowImage = "images/ui/panel/p14-1.png";

  static Ref<UnionCreate> node() { return makeNode<UnionCreate>(); }
  ~UnionCreate() override;
  // No size of its own: it draws around its origin.
  bool init() override;

  // Builds the frame and asks for page 1.
  void onEnter() override;
  // Drops the rows and the pending requests.
  void onExit() override;

  // The frame (header, column titles, create or return button); page 1
  // asked for.
  void showUnionList();
  // Asks for page tmpPage(); nothing while a page is asked for already.
  void getUnionList();
  // A page's reply: its rows on success; else the "more" row back.
  void didGetUnionList(const platform::Value& reply, const platform::Value& arg);
  // Appends a page of rows (the "d" array of a reply); an empty page ends the
  // list.
  void showUnionList(const platform::Value& rows);

  // The create button: the create dialog (a new one in place of an open
  // one), unless an "allyCreate" waits.
  void doCreate(platform::Object* sender);
  // Sends "allyCreate" for a checked name; the dialog calls it. False when
  // one waits already.
  bool sendCreate(const std::string& name) override;
  // The "allyCreate" reply.
  void didCreate(const platform::Value& reply, const platform::Value& arg);
  // The return button: the guild window's information face.
  void doReturn(platform::Object* sender);
  // An apply button (its tag the guild id).
  void doAdd(platform::Object* sender);
  // The "allyApply" reply; the argument holds the guild id.
  void didApply(const platform::Value& reply, const platform::Value& arg);
  // A view button (its tag the guild id): the other guild viewer.
  void doView(platform::Object* sender);
  // The "more" row: the next page.
  void doNext(platform::Object* sender);

  // ---- State, for the window and tests.
  // The next page to ask for, -1 once the last page has come.
  std::int32_t tmpPage() const { return tmp_page_; }
  // Rows shown so far.
  std::int32_t tmpCount() const { return tmp_count_; }
  // Every row received, in order.
  const std::vector<platform::Value>& alls() const { return alls_; }
  VxLayer* content() const { return content_.get(); }
  // The list's panel, or null before the first page.
  VxPanel* panel() const;
  // The list layer inside the panel's content, or null.
  VxNode* listLayer() const;
  // The "more" row, or null while none shows.
  VxSimpleButton* moreButton() const { return moreButton_.get(); }
  // The create (no guild) or return (member) button.
  VxSimpleButton* topButton() const { return topButton_.get(); }
  // The row sprites, in order.
  const std::vector<Ref<VxSprite>>& rows() const { return rows_; }
  // The note of a list that came without rows, or null while none shows.
  VxNode* emptyNote() const { return emptyNote_.get(); }
  // A row's apply or view button (by guild id), or null.
  VxSimpleButton* applyButton(std::int32_t allyId) const;
  VxSimpleButton* viewButton(std::int32_t allyId) const;
  bool isPageAsked() const { return pageAsked_; }
  bool isCreateAsked() const { return createAsked_; }
  bool isApplyAsked(std::int32_t allyId) const;

 private:
  // Makes the list's panel when there is none; true when it made it.
  bool ensurePanel();
  // The list's content height; the rows keep their places on the screen.
  void setListHeight(float height);
  void addMoreRow();
  void removeMoreRow();
  // The empty list's note shown or taken away as the rows stand.
  void updateEmptyNote();
  // Whether the list's panel counts the current touch as a tap.
  bool isListTap() const;

  std::int32_t tmp_page_ = 1;
  std::int32_t tmp_count_ = 0;
  std::vector<platform::Value> alls_;
  Ref<VxLayer> content_;
  Ref<VxSimpleButton> moreButton_;
  Ref<VxSimpleButton> topButton_;
  Ref<VxNode> emptyNote_;
  std::vector<Ref<VxSprite>> rows_;
  struct RowButtons {
    std::int32_t allyId = 0;
    Ref<VxSimpleButton> apply;
    Ref<VxSimpleButton> view;
  };
  std::vector<RowButtons> buttons_;
  std::vector<std::int32_t> applying_;
  bool pageAsked_ = false;
  bool createAsked_ = false;
};
