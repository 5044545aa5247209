/*
 * Keeps three vectors of matrices in one function-local optional, which stacks() fills whenever it
 * finds it empty. Changes go to the last matrix of the vector that `current` selects, while
 * vxMatrixGet reads a stack by name and leaves the selection alone. No lock guards this shared
 * state.
 */
#include "platform/math/MatrixStack.h"

#include <array>
#include <optional>
#include <vector>

namespace platform {
namespace {

struct Stacks {
  std::array<std::vector<kmMat4>, 3> stacks;
  std::size_t current = 0;

  Stacks() {
    kmMat4 identity;
    vxMat4Identity(&identity);
    for (auto& stack : stacks) {
      stack.reserve(32);
      stack.push_back(identity);
    }
  }
  kmMat4& top() { return stacks[current].back(); }
};

std::optional<Stacks>& storage() {
  static std::optional<Stacks> stacks;
  return stacks;
}

Stacks& stacks() {
  // vxMatrixFreeAll empties the optional, so a reference taken from here or from top() must not be
  // kept across it.
  auto& s = storage();
  if (!s) s.emplace();
  return *s;
}

std::optional<std::size_t> indexOf(unsigned int mode) {
  // The three enums are consecutive, so 0x1701 gives index 1. Testing first keeps the unsigned
  // subtraction from wrapping.
  if (mode < kVxGLModelView || mode > kVxGLTexture) return std::nullopt;
  return mode - kVxGLModelView;
}

}  // namespace

void vxMatrixMode(unsigned int mode) {
  Stacks& s = stacks();
  if (auto index = indexOf(mode)) s.current = *index;
}

void vxMatrixPush() {
  Stacks& s = stacks();
  auto& stack = s.stacks[s.current];
  stack.push_back(stack.back());  // push_back copies its argument before it reallocates
}

void vxMatrixPop() {
  Stacks& s = stacks();
  auto& stack = s.stacks[s.current];
  if (stack.size() > 1) stack.pop_back();
}

void vxMatrixLoadIdentity() { vxMat4Identity(&stacks().top()); }

void vxMatrixMultiply(const kmMat4* m) {
  kmMat4& top = stacks().top();
  // The top may be operand and result at once, because vxMat4Multiply builds its product in a
  // temporary.
  vxMat4Multiply(&top, &top, m);
}

void vxMatrixTranslate(float x, float y, float z) {
  kmMat4 translation;
  vxMat4Identity(&translation);
  translation.mat[12] = x;
  translation.mat[13] = y;
  translation.mat[14] = z;
  vxMatrixMultiply(&translation);
}

bool vxMatrixGet(unsigned int mode, kmMat4* out) {
  const auto index = indexOf(mode);
  if (!index) return false;
  *out = stacks().stacks[*index].back();
  return true;
}

void vxMatrixFreeAll() { storage().reset(); }

}  // namespace platform
