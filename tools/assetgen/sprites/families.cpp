/*
 * Keeps the list of sprite families, built on first use so that static initialisers elsewhere can
 * register safely.
 */
#include "sprites/families.h"

namespace assetgen {
namespace {

std::vector<SpriteFamily>& Registry() {
  static std::vector<SpriteFamily> families;
  return families;
}

}  // namespace

bool RegisterFamily(const SpriteFamily& family) {
  Registry().push_back(family);
  return true;
}

const std::vector<SpriteFamily>& Families() { return Registry(); }

}  // namespace assetgen
