// Merging fates in the fates window: the keeper, the preview question,
// "mergeFt" and "mergeAllFt". Placeholders until the merge lands: a drop of
// one fate on another puts the dragged fate back, merge all does nothing.

#include "heroes/GXCardLayer.h"
#include "heroes/GuanXing.h"
#include "items/Card.h"

bool GuanXing::synthesizeFateFrom(Card* dragged, Card* /*target*/) {
  if (dragged) dragged->setItemVisible(true);
  changeTouchGXCard(nullptr);
  return false;
}

bool GuanXing::compareCard1(Card* card1, Card* card2) const {
  return card1 && card2 && card2->itemQuality() < card1->itemQuality();
}

void GuanXing::systhesizeBottonYesBackCall(platform::Object* sender) { bottonNoBackCall(sender); }

void GuanXing::didSynthesizeFate(const platform::Value& /*reply*/, const platform::Value& /*snapshot*/) {
  changeTouchGXCard(nullptr);
  setIsSend(false);
}

void GuanXing::onekeySynthesizeFate() {}

bool GuanXing::isOwnOutExpFate() const { return false; }

bool GuanXing::checkOnekeySynthesizeFate() const { return !unUsedFateArray().empty(); }

void GuanXing::onekeySynthesizeFateBackCall(platform::Object* sender) { bottonNoBackCall(sender); }

void GuanXing::didOnekeySynthesizeFate(const platform::Value& /*reply*/, const platform::Value& /*arg*/) {
  loadUnUsedFateList();
  setIsSend(false);
}
