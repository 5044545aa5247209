#pragma once
// The support-ticket screens, drawn with engine nodes and presented as a
// modal layer over the game: two tabs (1 the conversation of a ticket, 2 the
// ticket list with the five ticket types and the support contacts), a text
// field with a send button and a close button. They stand in a window frame
// like the game's windows (a WindowComponent: the window frame of the device,
// the caption plate "客服" and the round close button in the frame's
// upper-right corner), the lists and contacts on a dark pane inside it. The
// data and every request belong to GameReporter; at most one screen is open
// at a time, held by the class. While open the screen claims every touch
// before the game; its own controls serve theirs first, and an alert before
// them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ReportTable.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/VxAlertView.h"
#include "ui/VxSimpleButton.h"
#include "ui/VxTextField.h"
#include "ui/WindowComponent.h"

class ReportViewer : public VxLayerColor, public VxTextFieldDelegate {
 public:
  // The modal layer's priority; its controls come just before it, an alert
  // before them all.
  static constexpr std::int32_t kModalPriority = -2147483000;
  static constexpr std::int32_t kControlPriority = kModalPriority - 2;
  static constexpr std::int32_t kTablePriority = kModalPriority - 3;
  // Just below the text field, which joins the scene at VxTextField::kViewZ.
  static constexpr int kZ = VxTextField::kViewZ - 1;
  // Tab titles: gold when not chosen, white when chosen.
  static constexpr _vxColor3B kGold{221, 178, 41};
  static constexpr _vxColor3B kWhite{255, 255, 255};

  // ---- Class methods, used by GameReporter ----
  // The open screen, or a new one (the pad's or the phone's) presented over
  // the game; null without a game scene.
  static ReportViewer* showViewer();
  static bool hasViewer();
  static ReportViewer* openViewer();
  // With a screen open: both tables reload and the conversation shows its end.
  static void reload();
  // With a screen open: it leaves and is released.
  static void closeViewer();

  // ---- Actions ----
  // 1 the conversation, 2 the list: no ticket is chosen any more.
  void selectTab(std::int32_t tab);
  // 1..5.
  void selectTargetType(std::int32_t type);
  // Sends the field's text (a new ticket without a chosen ticket, else a
  // reply), or shows the alert when it is empty.
  virtual void doSend();
  // The close button.
  void closeViewerAction();
  // A row of the list chosen.
  void selectReport(std::int32_t index);
  // A tap on the field: it takes the keyboard.
  virtual void beginEditing();

  // ---- State ----
  std::int32_t selectReportIndex() const { return selectReportIndex_; }
  std::int32_t selectTab() const { return selectTab_; }
  std::int32_t selectType() const { return selectType_; }
  VxTextField* inputText() const { return inputText_.get(); }
  ReportTable* table1() const { return table1_.get(); }
  ReportTable* table2() const { return table2_.get(); }
  VxNode* conten1() const { return conten1_.get(); }
  VxNode* conten2() const { return conten2_.get(); }
  VxSimpleButton* tbtn(std::int32_t tab) const;
  VxSimpleButton* sbtn(std::int32_t type) const;
  VxNode* selectMark(std::int32_t type) const;
  VxNode* tabMark(std::int32_t tab) const;
  VxLabelTTF* titleOf(VxSimpleButton* button) const;
  VxSimpleButton* sendBtn() const { return sendBtn_.get(); }
  // The frame's close button (made as the frame enters the scene).
  VxSimpleButton* closeBtn() const;
  const std::vector<Ref<VxLabelTTF>>& contactLabels() const { return contactLabels_; }
  // The box that holds everything: the frame's whole extent, in the frame.
  VxNode* box() const { return box_.get(); }
  // The window frame (centred on the screen, shrunk to fit a smaller one).
  gameui::WindowComponent* frame() const { return frame_.get(); }
  // The text field's picture, under the platform field.
  VxNode* fieldBack() const { return fieldBack_.get(); }

  // ---- Pure rules ----
  // A conversation row's height for a message measured `textHeight` points
  // high (a row without a message: 35 / 22).
  static float rowHeightFor(float textHeight, bool pad);
  static float emptyRowHeight(bool pad) { return pad ? 35 : 22; }
  // The six contact texts (the setting "ReportContactTexts", its defaults).
  static std::vector<std::string> contactTexts();

  // ---- Node ----
  bool init() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  // VxTextFieldDelegate: the return key sends and never inserts a line.
  bool textFieldShouldReturn(VxTextField* field) override;

 protected:
  // Builds the screen.
  virtual void viewDidLoad();
  void reloadData();
  void scrollToEnd();
  // The field's frame (view points, origin top-left): the inside of its
  // picture where the frame stands now.
  CGRect fieldFrame() const;
  void placeField();
  bool pad() const { return pad_; }

 private:
  struct Layout;
  // A button of the picture `file` (a coloured plate of `size` when it does
  // not load) titled `title` (the label with tag 1).
  Ref<VxSimpleButton> makeButton(const std::string& file, const std::string& title, CGSize size,
                                 float fontSize, std::function<void()> action);
  Ref<VxNode> listRow(std::int32_t index) const;
  Ref<VxNode> conversationRow(std::int32_t info) const;

  bool pad_ = true;
  Ref<gameui::WindowComponent> frame_;
  Ref<VxNode> box_;
  Ref<VxNode> fieldBack_;
  Ref<VxNode> conten1_;
  Ref<VxNode> conten2_;
  Ref<ReportTable> table1_;
  Ref<ReportTable> table2_;
  Ref<VxSimpleButton> tbtn_[2];
  Ref<VxNode> tab_[2];
  Ref<VxSimpleButton> sbtn_[5];
  Ref<VxNode> select_[5];
  Ref<VxSimpleButton> sendBtn_;
  Ref<VxTextField> inputText_;
  std::vector<Ref<VxLabelTTF>> contactLabels_;
  Ref<VxAlertView> alert_;
  std::int32_t selectReportIndex_ = -1;
  std::int32_t selectTab_ = 2;
  std::int32_t selectType_ = 1;
};
