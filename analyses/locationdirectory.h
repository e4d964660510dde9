// The met-data base's directory as the location picker, the target selection and Match Climates
// read it: a location count, a name and an id for each position in name order, the location data
// of an id; with the type-ahead search over the names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "metdata/locationdata.h"
#include "metdata/metdatabase.h"

class LocationDirectory {
 public:
  virtual ~LocationDirectory() = default;
  // Positions 0 .. count - 1 list the locations in ascending order of name ignoring case.
  virtual int GetLocationCount() const = 0;
  // The name at a position; null outside 0 .. count - 1.
  virtual const char* GetLocationName(int position) const = 0;
  // The location id at a position; 0 outside 0 .. count - 1.
  virtual std::int32_t GetLocationId(int position) const = 0;
  // The position of a location id; -1 when the directory does not hold it.
  virtual int FindLocationId(std::int32_t id) const = 0;
  // Fills out with the location of an id; false (and an empty record) when there is none.
  virtual bool GetLocationData(std::int32_t id, LocationData* out) const = 0;
};

// The directory of a met-data base, which it keeps open.
class BaseLocationDirectory : public LocationDirectory {
 public:
  // The library's current base when none is given.
  explicit BaseLocationDirectory(std::shared_ptr<const MetDatabase> base = currentMetDatabase());
  int GetLocationCount() const override;
  const char* GetLocationName(int position) const override;
  std::int32_t GetLocationId(int position) const override;
  int FindLocationId(std::int32_t id) const override;
  bool GetLocationData(std::int32_t id, LocationData* out) const override;
  const MetDatabase* Base() const { return base_.get(); }

 private:
  std::shared_ptr<const MetDatabase> base_;
};

// A directory of names and ids held in memory, without climates (location data carries the name
// and the id only): for lists of names made elsewhere. The names are sorted on construction.
class ListLocationDirectory : public LocationDirectory {
 public:
  struct Entry {
    std::string name;
    std::int32_t id = 0;
  };
  explicit ListLocationDirectory(std::vector<Entry> entries);
  int GetLocationCount() const override { return static_cast<int>(entries_.size()); }
  const char* GetLocationName(int position) const override;
  std::int32_t GetLocationId(int position) const override;
  int FindLocationId(std::int32_t id) const override;
  bool GetLocationData(std::int32_t id, LocationData* out) const override;

 private:
  std::vector<Entry> entries_;
};

// Compares the first n characters of a name with a typed text after upper-casing ASCII letters,
// bytes taken as unsigned (the directory's own order): -1 when the name sorts before the text,
// 0 when it begins with it, 1 when it sorts after it. A name shorter than n ends with its NUL,
// which sorts before every character.
int ComparePrefix(const char* name, const char* text, int n);

// The first position whose name does not sort before the typed text (ComparePrefix >= 0), or the
// location count when every name sorts before it. The scan looks at the names from the start;
// the bisection gives the same position in logarithmic time, since the directory is sorted.
int FindTypedPositionByScan(const LocationDirectory& directory, const std::string& text);
int FindTypedPosition(const LocationDirectory& directory, const std::string& text);
