#pragma once
// The column of hero cards the hero windows share: the selected card's gold
// rim lies round a plate as large as the plain cards' (its plate is no
// narrower than theirs) and stays clear of the next card and of the window's
// fields beside the column.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/VxNode.h"
#include "engine/support/VxArray.h"
#include "tests/support/WorldBox.h"
#include "ui/MessageBox.h"
#include "ui/RoleCard.h"
#include "ui/uiDevice.h"

namespace vxtest {

inline void expectSelectedCardLikeTheOthers(VxNode* column, VxNode* window) {
  ASSERT_NE(column, nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<gameui::RoleCard*> cards;
  for (std::uint32_t i = 0; column->children() && i < column->children()->count(); ++i) {
    if (auto* card = dynamic_cast<gameui::RoleCard*>(column->children()->objectAtIndex(i))) cards.push_back(card);
  }
  gameui::RoleCard* selected = nullptr;
  gameui::RoleCard* plain = nullptr;
  for (gameui::RoleCard* card : cards) {
    if (card->isSelect() && !selected) selected = card;
    if (!card->isSelect() && !plain) plain = card;
  }
  ASSERT_NE(selected, nullptr) << "no card selected";
  ASSERT_NE(plain, nullptr) << "every card selected";
  ASSERT_NE(selected->rim(), nullptr);
  ASSERT_NE(selected->bg2(), nullptr);
  ASSERT_NE(plain->bg1(), nullptr);
  const bool pad = gameui::onPad();
  const float band = pad ? gameui::RoleCard::kPadSelectedRimBand : gameui::RoleCard::kPhoneSelectedRimBand;
  const float border = pad ? gameui::RoleCard::kPadPlainBorder : gameui::RoleCard::kPhonePlainBorder;
  // In the cards' own points (the window may be scaled down on a phone): the
  // plate inside the rim against the plain card's inside its border.
  const CGRect ring = selected->rim()->boundingBox();
  const CGRect lit = selected->bg2()->boundingBox();
  const CGRect other = plain->bg1()->boundingBox();
  EXPECT_NEAR(ring.size.width - 2 * band, other.size.width - 2 * border, 0.05f) << "the selected plate's width";
  EXPECT_NEAR(ring.size.height - 2 * band, other.size.height - 2 * border, 0.05f) << "the selected plate's height";
  EXPECT_NEAR(lit.size.width, ring.size.width, 0.05f) << "the lit plate under the rim";
  EXPECT_NEAR(lit.size.height, ring.size.height, 0.05f) << "the lit plate under the rim";
  const CGRect rim = worldBox(selected->rim());
  // Clear of the other cards and of the fields beside the column.
  for (gameui::RoleCard* card : cards) {
    if (card == selected || !card->bg1()) continue;
    EXPECT_FALSE(overlap(rim, worldBox(card->bg1()))) << "the rim over the card of " << card->RoleID();
  }
  int fields = 0;
  for (std::uint32_t i = 0; window->children() && i < window->children()->count(); ++i) {
    auto* field = dynamic_cast<gameui::MessageBox*>(window->children()->objectAtIndex(i));
    if (!field || !field->visible()) continue;
    ++fields;
    const CGRect box = worldBox(field);
    EXPECT_FALSE(overlap(rim, box)) << "the rim (" << rim.origin.x << ".." << rim.origin.x + rim.size.width
                                    << ") over the field (" << box.origin.x << ".." << box.origin.x + box.size.width
                                    << ")";
  }
  EXPECT_GT(fields, 0) << "no field beside the column";
}

}  // namespace vxtest
