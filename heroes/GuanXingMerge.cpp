// Merging fates in the fates window: a fate dropped on another fate is
// merged after a question that previews the outcome ("mergeFt"); the
// merge-all button merges every unworn fate after a question that warns of
// experience lost to an overflow ("mergeAllFt"). The rules that read data
// alone are heroes/fateMerge.h.

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/GXCardLayer.h"
#include "heroes/GuanXing.h"
#include "heroes/fateMerge.h"
#include "items/Card.h"
#include "net/GameConnection.h"
#include "ui/ClickAnimation.h"
#include "ui/localizedFormat.h"

namespace {

using platform::Dict;
using platform::Value;

constexpr const char* kGuanXingMergeFont = "Verdana-Bold";

// Reads one whole number out of a reply or snapshot by its key, so that the reply handlers below
// share a single way of reading ids, flags and status.
std::int32_t guanXingMergeInt(const Value& from, std::string_view key) {
  return platform::intValue(platform::get(from, key));
}

// Without the database the result is an empty Value, so the question text is still built, from an
// empty row.
Value guanXingMergeFateRow(std::int32_t fid) {
  const Ref<GameDB> db = GameDB::shared();
  return db ? db->getFateInfo(fid) : Value();
}

// Copies what the merge rules need from a card into plain data. The experience flag comes from the
// window, which looks it up by item id. The same copy feeds both the preview and, after a yes, the
// request.
fates::MergeSide guanXingMergeSide(const GuanXing& window, Card* card) {
  fates::MergeSide side;
  side.id = card->getItemID();
  side.fid = card->getBaseID();
  side.level = card->itemLevel();
  side.exp = card->itemExp();
  side.quality = card->itemQuality();
  side.used = card->itemUsed();
  side.isExp = window.isEXPFateWithItemID(side.id);
  return side;
}

}  // namespace

// Returns true only when the question is on screen; the merge itself waits for
// systhesizeBottonYesBackCall. Past the null check, every false return first runs putBack, so the
// dragged fate is shown again and no longer held.
bool GuanXing::synthesizeFateFrom(Card* dragged, Card* target) {
  if (!dragged || !target) return false;
  // Holds the dragged card for the whole method, because putBack keeps just a raw pointer to it
  // and runs after other calls.
  Ref<Card> keepDragged(dragged);
  auto putBack = [this, dragged] {
    dragged->setItemVisible(true);
    changeTouchGXCard(nullptr);
  };
  const fates::MergeSide draggedSide = guanXingMergeSide(*this, dragged);
  const fates::MergeSide targetSide = guanXingMergeSide(*this, target);
  const fates::MergeKeeper keeper =
      fates::chooseMergeKeeper(draggedSide, targetSide, dragged == target,
                               isEqualFateWithCard(dragged, target), !isCouldWearFateWithCard(dragged));
  switch (keeper) {
    case fates::MergeKeeper::kSameCard:
      putBack();
      return false;
    case fates::MergeKeeper::kBothExperience:
      if (Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(gameui::localizedText("guanxing_exp_fate"),
                                                              kGuanXingMergeFont, 20)) {
        const CGPoint at{heroPoint().x, onPadLayout() ? 100.0f : 50.0f};
        gameui::ClickAnimation::showSpriteInLayer(this, kMessageZ, nullptr, at, at, label, false);
      }
      putBack();
      return false;
    case fates::MergeKeeper::kBodyUse:
      showTextWithString(gameui::localizedText("guanxing_body_use"));
      putBack();
      return false;
    case fates::MergeKeeper::kDragged:
    case fates::MergeKeeper::kTarget:
      break;
  }
  // The keeper decides whose id, level and cap count from here on; the other side is consumed and
  // gives its experience. With kDragged the dragged fate is kept, though it was dropped on the
  // other.
  const bool draggedKeeps = keeper == fates::MergeKeeper::kDragged;
  const fates::MergeSide& kept = draggedKeeps ? draggedSide : targetSide;
  const fates::MergeSide& consumed = draggedKeeps ? targetSide : draggedSide;
  // The cap and the level lookup both use the kept fate's fid, since that is the fate which grows.
  // The consumed side's fid matters only for its name row in the text.
  const fates::MergePreview preview =
      fates::previewMerge(kept, consumed, getFateMaxExpWithFid(kept.fid),
                          [this, &kept](std::int64_t exp) { return getFateLevelWithFid(kept.fid, exp); });
  // A kept fate that previews as full can gain nothing, so a notice is shown in place of the
  // question.
  if (preview.kind == fates::MergePreviewKind::kFull) {
    showTextWithString(gameui::localizedText("guanxing_fate_top"));
    putBack();
    return false;
  }
  addDialogWithTaget(kDialogMerge, fates::mergePreviewText(preview, guanXingMergeFateRow(kept.fid),
                                                           guanXingMergeFateRow(consumed.fid), consumed.exp));
  // The question could not show (a detail box holds its place): the fate
  // goes back rather than stay held with nothing to answer.
  if (!dynamic_cast<gameui::CFDialog*>(getChildByTag(kBoxTag))) {
    putBack();
    return false;
  }
  return true;
}

// The test is strict: card1 of quality 4 against card2 of quality 3 gives true, while equal
// qualities or a missing card give false.
bool GuanXing::compareCard1(Card* card1, Card* card2) const {
  return card1 && card2 && card2->itemQuality() < card1->itemQuality();
}

// Runs on a yes. The cards are read again from the window, since either may be gone or another
// request may be under way by the time the question is answered; then nothing is sent and the held
// card is let go.
void GuanXing::systhesizeBottonYesBackCall(platform::Object* /*sender*/) {
  removeChildByTag(kBoxTag, true);
  Ref<Card> dragged(touchCard());
  Ref<Card> target(tagetCard());
  if (!dragged || !target || isSend()) {
    if (dragged) dragged->setItemVisible(true);
    changeTouchGXCard(nullptr);
    return;
  }
  const Dict data = fates::mergeRequestData(guanXingMergeSide(*this, dragged.get()),
                                            guanXingMergeSide(*this, target.get()), cardRoleID());
  // Raised before the request leaves, so that a second yes or a merge-all is refused until
  // didSynthesizeFate clears it. The selector dict travels along and comes back as the snapshot.
  setIsSend(true);
  GameConnection::request("mergeFt", data, this, VX_SEL(GuanXing::didSynthesizeFate), getSelectorDict());
  dragged->setItemVisible(true);
  removeChildByTag(kFloatingIconTag, true);
}

// Works from the snapshot taken at sending for ids, hero and place, and uses the window's present
// cards only for display. A reply with status 1 but no data object changes nothing except ending
// the request.
void GuanXing::didSynthesizeFate(const Value& reply, const Value& snapshot) {
  const Value& data = platform::get(reply, "d");
  if (guanXingMergeInt(reply, "s") != 1) {
    showTextWithString(gameui::localizedText("guanxing_no_synthesize"));
  } else if (data.is_object()) {
    GameConfigure& store = GameConfigure::shared();
    const Value& draggedDict = platform::get(snapshot, "touchCardDict");
    const Value& targetDict = platform::get(snapshot, "tagetCardDict");
    const std::int32_t heroId = guanXingMergeInt(snapshot, "cardRoleID");
    if (const std::optional<Value> merged = fates::singleMergedFate(data)) {
      // Kinds are told before the record changes.
      const Dict card = fates::mergedCardDict(draggedDict, targetDict, *merged,
                                              isEXPFateWithItemID(guanXingMergeInt(draggedDict, "id")),
                                              isEXPFateWithItemID(guanXingMergeInt(targetDict, "id")));
      const std::int32_t mergedId = guanXingMergeInt(*merged, "id");
      // Order matters here: both fates leave the hero first, then the old record under the merged
      // id is dropped, then the reply is taken in. Wearing comes last because it needs the merged
      // fate's new record.
      store.tackOffFate(guanXingMergeInt(targetDict, "id"), heroId);
      store.tackOffFate(guanXingMergeInt(draggedDict, "id"), heroId);
      store.removeFate(mergedId);
      store.updatePackage(data);
      // The merged fate is worn only if the target was worn when the request was sent, at the
      // place and hero held in the snapshot.
      if (guanXingMergeInt(targetDict, "used") == 1) {
        store.wearFate(mergedId, guanXingMergeInt(snapshot, "cardPlace"), heroId);
      }
      // The target card turns into the merged fate and the dragged one goes away. The comparison
      // keeps the merged card from being removed should both names point at one card.
      if (Card* target = tagetCard()) target->changeItemWithDict(card);
      if (Card* dragged = touchCard(); dragged && dragged != tagetCard()) dragged->removeItem();
      updateFateForceWithRoleID(cardRoleRID());
    } else {
      // The reply does not name the one merged fate: what it deletes and
      // adds is still taken into the record, and the lists are built anew
      // from it rather than show fates the record no longer has.
      store.updatePackage(data);
      if (Card* dragged = touchCard()) dragged->setItemVisible(true);
      loadFateList();
      updateFateForceWithRoleID(cardRoleRID());
    }
  }
  // Reached on success and failure alike: the card is shown again before the hold on it is given
  // up, and the send flag drops last so that new merges may start.
  if (Card* dragged = touchCard()) dragged->setItemVisible(true);
  changeTouchGXCard(nullptr);
  setIsSend(false);
}

// The overflow check only picks the wording: the question is asked either way, and its yes leads
// to onekeySynthesizeFateBackCall.
void GuanXing::onekeySynthesizeFate() {
  addDialogWithTaget(kDialogMergeAll,
                     gameui::localizedText(isOwnOutExpFate() ? "guanxing_same_synthesize_over"
                                                             : "guanxing_same_synthesize"));
}

// Tells whether merging everything could push a fate past its experience cap. Without a grid the
// answer is false, which selects the plain question.
bool GuanXing::isOwnOutExpFate() const {
  GXCardLayer* layer = grid();
  if (!layer) return false;
  const std::vector<Card*> cards = layer->getLayerItemArray();
  // Each card's kind read once: the walk compares every pair.
  const std::vector<fates::FateKindMask> kinds = gridKindMasks();
  std::vector<fates::MergeAllCell> cells(cards.size());
  // Cells, cards and kinds share one index. A place without an own fate, or beyond the end of the
  // kinds, keeps its default cell, so positions never shift.
  for (std::size_t k = 0; k < cards.size() && k < kinds.size(); ++k) {
    Card* card = cards[k];
    fates::MergeAllCell& cell = cells[k];
    cell.holdsFate = card && card->isOwnItem();
    if (!cell.holdsFate) continue;
    cell.fid = card->getBaseID();
    cell.exp = card->itemExp();
    cell.quality = card->itemQuality();
    cell.kind = kinds[k];
  }
  return fates::mergeAllOverflows(cells, [this](std::int32_t fid) { return getFateMaxExpWithFid(fid); });
}

bool GuanXing::checkOnekeySynthesizeFate() const { return !unUsedFateArray().empty(); }

// Runs on a yes to the merge-all question. The unworn fates are counted only now, so with none
// left the player gets a notice and no request is sent.
void GuanXing::onekeySynthesizeFateBackCall(platform::Object* /*sender*/) {
  removeChildByTag(kBoxTag, true);
  if (isSend()) return;
  if (!checkOnekeySynthesizeFate()) {
    showTextWithString(gameui::localizedText("guanxing_no_synthesize"));
    return;
  }
  setIsSend(true);
  GameConnection::request("mergeAllFt", Dict{}, this, VX_SEL(GuanXing::didOnekeySynthesizeFate));
}

void GuanXing::didOnekeySynthesizeFate(const Value& reply, const Value& /*arg*/) {
  if (guanXingMergeInt(reply, "s") == 1) {
    GameConfigure::shared().updatePackage(platform::get(reply, "d"));
  } else {
    showTextWithString(gameui::localizedText("guanxing_no_synthesize"));
  }
  // The unworn list is built anew after a refusal too, so it always matches the record as it
  // stands now.
  loadUnUsedFateList();
  setIsSend(false);
}
