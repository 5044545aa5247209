#pragma once
// The draws of a computed battle. Every chance of a battle (hit, dodge,
// critical, block, penetration, counter-attack, combo, status rate,
// formation-cell heal) is a percentage tested by fightPercentRoll, and every
// roll and random pick takes its number from fightRandom32, so that a seeded
// generator, or a scripted source in a test, makes the same battle each time.

#include <cstdint>
#include <functional>

// One uniformly distributed 32-bit number: the process-wide generator's next
// output, or the installed source's.
std::uint32_t fightRandom32();

// Replaces the generator as the battles' source (an empty function puts the
// generator back). For tests that script the numbers a battle draws.
void setFightRandomSource(std::function<std::uint32_t()> source);

// The percent roll of `chance`, a percentage: above 100 it passes without a
// draw; otherwise a draw r modulo 1,000,000 becomes a roll of 0 to 10000
// (in single precision: trunc((r + 100) / 100 + 0.5 - 1)), which passes when
// it is at most trunc(chance * 100). A chance of 0 passes on a roll of 0, a
// negative one never, and 100 always (after its draw).
bool fightPercentRoll(float chance);
