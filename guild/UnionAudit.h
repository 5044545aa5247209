#pragma once
// The applicants page of the guild window (its audit tab, offered to duties
// whose "ally_right" row has "check"): a title bar over a scrolling list of
// the players who asked to join, each row with name, level, arena rank and an
// accept and a refuse button. The page asks for the applicants
// ("allyApplicants") when it is made. A decision ("allyHDApply") takes the
// row out at once and lays the others out again; success toasts and has the
// guild window refresh its record, a refusal toasts and asks for the list
// again, so that the row comes back when the applicant still waits.
//
// Rows act only on a tap that the list counts as one (not the end of a
// drag). Leaving the scene drops the page's requests.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxSprite.h"
#include "guild/UnionTitle.h"
#include "platform/foundation/Value.h"
#include "ui/VxPanel.h"

class UnionAuditItem;
class UnionAuditDelegate {
 public:
  virtual ~UnionAuditDelegate() = default;
  virtual void auditActionWithTarget(UnionAuditItem* item, bool accept) = 0;
};

// One applicant: tagged (row and buttons) with the player id.
class UnionAuditItem : public VxSprite {
 public:
  static constexpr const char* kBackground = "images/ui/panel/p14.png";
  static constexpr const char* kApproveImage = "images/ui/button/bts_approve";
  static constexpr const char* kRefuseImage = "images/ui/button/bts_refuse";
  static constexpr _vxColor3B kNameColor{4, 175, 238};
  static constexpr _vxColor3B kTextColor{236, 227, 210};

  static Ref<UnionAuditItem> node() { return makeNode<UnionAuditItem>(); }
  static Ref<UnionAuditItem> itemWithUserId(std::int32_t pid, const std::string& name, std::int32_t level,
                                            std::int32_t rank);
  virtual bool initWithUserId(std::int32_t pid, const std::string& name, std::int32_t level,
                              std::int32_t rank);

  void approveTapped(platform::Object* sender);
  void refuseTapped(platform::Object* sender);

  UnionAuditDelegate* delegate() const { return delegate_; }
  void setDelegate(UnionAuditDelegate* delegate) { delegate_ = delegate; }
  std::int32_t pid() const { return pid_; }
  VxMenu* buttons() const { return buttons_.get(); }
  VxMenuItem* approveButton() const { return approve_.get(); }
  VxMenuItem* refuseButton() const { return refuse_.get(); }
  // Name, level, rank.
  std::vector<std::string> texts() const;

 private:
  // A decision, when the page's list counts the touch as a tap.
  void decide(bool accept);

  UnionAuditDelegate* delegate_ = nullptr;  // the page; not held
  std::int32_t pid_ = 0;
  Ref<VxMenu> buttons_;
  Ref<VxMenuItem> approve_, refuse_;
  std::vector<std::string> texts_;
};

class UnionAudit : public VxLayerColor, public UnionAuditDelegate {
 public:
  static constexpr const char* kScrollBar = "images/ui/common/scroll3.png";

  static Ref<UnionAudit> node() { return makeNode<UnionAudit>(); }
  static Ref<UnionAudit> pageWithUnionId(std::int32_t unionId);
  // Builds the page and asks for the applicants.
  virtual bool initWithUnionId(std::int32_t unionId);
  ~UnionAudit() override;

  // An "allyApplicants" reply: with "s" 1 and applicants, the list replaced.
  void didGetAllyApplicants(const platform::Value& reply, const platform::Value& arg);
  // A decision on a row of the list; any other row is ignored.
  void auditActionWithTarget(UnionAuditItem* item, bool accept) override;
  // The remaining rows laid out again, the scroll position kept.
  void resetAuditItemPosition();
  void didAccept(const platform::Value& reply, const platform::Value& arg);
  void didNoAccept(const platform::Value& reply, const platform::Value& arg);
  void onExit() override;

  std::int32_t unionId() const { return unionId_; }
  VxPanel* auditPanel() const { return auditPanel_.get(); }
  VxNode* listLayer() const { return listLayer_.get(); }
  UnionTitle* title() const { return title_.get(); }
  const std::vector<Ref<UnionAuditItem>>& auditArray() const { return auditArray_; }

  // Sizes (pad, or phone).
  static CGSize pageSize();
  static CGSize listViewSize();
  static float rowPitch();

 private:
  void requestApplicants();
  void decided(const platform::Value& reply, bool accept);

  std::int32_t unionId_ = 0;
  Ref<VxNode> listLayer_;
  Ref<VxPanel> auditPanel_;
  Ref<UnionTitle> title_;
  std::vector<Ref<UnionAuditItem>> auditArray_;
};
