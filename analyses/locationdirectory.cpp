// The met-data base's directory for the pickers, a directory of names in memory, and the
// type-ahead search.
#include "analyses/locationdirectory.h"

#include <algorithm>

#include "metdata/textfield.h"

// Gives callers one view of locations sorted by name, whether they come from an open met-data base
// or from a list in memory, and finds the position that typed text leads to. The base version
// passes each question on to the base and answers like an empty directory when it holds none. The
// list version sorts its entries once, on construction, and then reads them by index. The
// type-ahead searches use only the LocationDirectory interface, so they serve both, and they rely
// on its name order.
BaseLocationDirectory::BaseLocationDirectory(std::shared_ptr<const MetDatabase> base) : base_(std::move(base)) {}

int BaseLocationDirectory::GetLocationCount() const { return base_ ? base_->getDirectory().getNumLocations() : 0; }

const char* BaseLocationDirectory::GetLocationName(int position) const {
  const DirectoryEntry* entry = base_ ? base_->getDirectory().getLocation(position) : nullptr;
  return entry ? entry->name.c_str() : nullptr;
}

std::int32_t BaseLocationDirectory::GetLocationId(int position) const {
  const DirectoryEntry* entry = base_ ? base_->getDirectory().getLocation(position) : nullptr;
  return entry ? entry->key : 0;
}

int BaseLocationDirectory::FindLocationId(std::int32_t id) const {
  return base_ ? base_->getDirectory().findKey(id) : -1;
}

bool BaseLocationDirectory::GetLocationData(std::int32_t id, LocationData* out) const {
  if (base_) return base_->getLocation(id, out);
  if (out) *out = LocationData();
  return false;
}

ListLocationDirectory::ListLocationDirectory(std::vector<Entry> entries) : entries_(std::move(entries)) {
  // Names that compare equal fall back to the lower id, so their positions do not depend on the
  // order of the input.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    const int byName = compareNamesIgnoringCase(a.name, b.name);
    return byName != 0 ? byName < 0 : a.id < b.id;
  });
}

const char* ListLocationDirectory::GetLocationName(int position) const {
  if (position < 0 || position >= GetLocationCount()) return nullptr;
  return entries_[static_cast<std::size_t>(position)].name.c_str();
}

std::int32_t ListLocationDirectory::GetLocationId(int position) const {
  if (position < 0 || position >= GetLocationCount()) return 0;
  return entries_[static_cast<std::size_t>(position)].id;
}

int ListLocationDirectory::FindLocationId(std::int32_t id) const {
  // The entries are sorted by name, not by id, so the ids need a scan from the start; of duplicate
  // ids the lowest position wins.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) return static_cast<int>(i);
  return -1;
}

bool ListLocationDirectory::GetLocationData(std::int32_t id, LocationData* out) const {
  if (!out) return false;
  *out = LocationData();
  const int position = FindLocationId(id);
  if (position < 0) return false;
  copyTextField(out->name, sizeof out->name, entries_[static_cast<std::size_t>(position)].name);
  copyTextField(out->state, sizeof out->state, kNoState);
  out->key = id;
  return true;
}

namespace {

unsigned char Folded(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

}  // namespace

int ComparePrefix(const char* name, const char* text, int n) {
  for (int k = 0; k < n; ++k) {
    // Neither string is read past its NUL: a NUL against another character returns below, and two
    // NULs end the loop. Name "Oslo" against "osl" gives 0, against "osz" -1, since L sorts before
    // Z.
    const unsigned char a = Folded(name[k]);
    const unsigned char b = Folded(text[k]);
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) break;  // both ended
  }
  return 0;
}

int FindTypedPositionByScan(const LocationDirectory& directory, const std::string& text) {
  const int n = static_cast<int>(text.size());
  const int count = directory.GetLocationCount();
  for (int i = 0; i < count; ++i)
    if (ComparePrefix(directory.GetLocationName(i), text.c_str(), n) >= 0) return i;
  return count;
}

int FindTypedPosition(const LocationDirectory& directory, const std::string& text) {
  // Cut to the length of the text, the names stay in order, so "sorts before the text" holds
  // for a leading run of positions and for none after it.
  const int n = static_cast<int>(text.size());
  // The answer stays within low .. high. With Bergen, Lund, Oslo, Paris and "os", middle 2 (Oslo)
  // sets high to 2, middle 1 (Lund) sets low to 2, and 2 is returned. An empty text matches every
  // name and gives 0.
  int low = 0, high = directory.GetLocationCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (ComparePrefix(directory.GetLocationName(middle), text.c_str(), n) < 0) low = middle + 1;
    else high = middle;
  }
  return low;
}
