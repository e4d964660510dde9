// The Match Climates targets and their re-resolving against another met-data base.
#include "analyses/matchtargets.h"

// Checks chosen targets against a location directory by id and name together. The id finds the
// entry and the name must then be equal, so an id that now belongs to another place does not
// resolve, nor does one whose name comes back null. ResolveTargets splits the list by this test,
// and the names it answers are the input of DroppedTargetsMessage.
bool TargetResolves(const MatchTarget& target, const LocationDirectory& directory) {
  const char* name = directory.GetLocationName(directory.FindLocationId(target.id));
  return name != nullptr && target.name == name;
}

std::vector<std::string> ResolveTargets(MatchTargets& targets, const LocationDirectory& directory) {
  std::vector<std::string> dropped;
  MatchTargets kept;
  for (const MatchTarget& target : targets) {
    if (TargetResolves(target, directory)) kept.push_back(target);
    else dropped.push_back(target.name);
  }
  // Replaced only after the loop, which still refers to the old elements.
  targets = std::move(kept);
  return dropped;
}

std::string DroppedTargetsMessage(const std::vector<std::string>& dropped) {
  if (dropped.empty()) return std::string();
  std::string text = dropped.size() == 1
                         ? "This target location is not in the met-data base now and was removed:\n"
                         : "These target locations are not in the met-data base now and were removed:\n";
  for (const std::string& name : dropped) text += "\n" + name;
  return text;
}

std::vector<std::int32_t> TargetIds(const MatchTargets& targets) {
  std::vector<std::int32_t> ids;
  ids.reserve(targets.size());
  for (const MatchTarget& target : targets) ids.push_back(target.id);
  return ids;
}
