// The percent roll and the battles' source of random numbers.
#include "battle/fightRoll.h"

#include <cmath>
#include <utility>

#include "platform/foundation/Random.h"

namespace {

std::function<std::uint32_t()>& fightRandomSource() {
  static std::function<std::uint32_t()> source;
  return source;
}

}  // namespace

std::uint32_t fightRandom32() {
  const auto& source = fightRandomSource();
  return source ? source() : platform::Random::shared().uniform32();
}

void setFightRandomSource(std::function<std::uint32_t()> source) { fightRandomSource() = std::move(source); }

bool fightPercentRoll(float chance) {
  if (chance > 100.0f) return true;
  const std::uint32_t r = fightRandom32() % 1000000u;
  // Single precision throughout: r is below 2^24, so it converts exactly.
  const float scaled = (static_cast<float>(r) + 100.0f) / 100.0f;
  const float roll = std::trunc(scaled + 0.5f - 1.0f);
  // Compared as floats, so that a huge or NaN chance converts nothing out of
  // range (NaN fails, as any comparison with it does).
  return roll <= std::trunc(chance * 100.0f);
}
