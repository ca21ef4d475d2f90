#include "core/probe_rules.hpp"

#include <array>

namespace hk {

namespace {

constexpr std::array<const char*, ProbeRuleCount> RuleNames = {
    "unnamed",         "red-left",         "red-right",      "red-below",    "red-above",
    "red-under-gear",  "pad-left-foot",    "pad-right-foot", "pad-too-fast", "pad-gear-up",
    "pad-corner-left", "pad-corner-right", "take-off",       "brown-floor",  "brown-roof",
    "cyan-upper",      "cyan-lower",       "wall-tip",       "ball-a",       "ball-b",
    "passenger-head",
};
// One name for every rule: a missing one would leave the last entry empty.
static_assert(RuleNames.back() != nullptr);

}  // namespace

const char* ProbeRuleName(ProbeTag rule) {
  const auto i = static_cast<std::size_t>(rule);
  return i < RuleNames.size() ? RuleNames[i] : RuleNames[0];
}

}  // namespace hk
