// The Match Climates targets: each kept by its location id and its name, so that a target is
// never taken for whatever location stands at its old place in another base's directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyses/locationdirectory.h"

struct MatchTarget {
  std::string name;
  std::int32_t id = 0;
  friend bool operator==(const MatchTarget&, const MatchTarget&) = default;
};

using MatchTargets = std::vector<MatchTarget>;

// At most this many targets are chosen.
inline constexpr int kMaxMatchTargets = 5;

// True when the directory holds a location of the target's id under the target's name.
bool TargetResolves(const MatchTarget& target, const LocationDirectory& directory);
// Keeps, in their order, the targets that the directory still holds under the same id and name,
// and answers the names of those it dropped (a location that is gone, or whose id now names
// another location).
std::vector<std::string> ResolveTargets(MatchTargets& targets, const LocationDirectory& directory);
// The message that tells the user which targets were dropped (empty when none was).
std::string DroppedTargetsMessage(const std::vector<std::string>& dropped);
// The location ids of the targets, in their order, for the run.
std::vector<std::int32_t> TargetIds(const MatchTargets& targets);
