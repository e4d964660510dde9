// A large met-data base for the benchmarks: the default base's locations repeated, each copy
// moved a little and given its own key and name.
#pragma once

#include <string>

// The path of data/metdata.bmt under the repository root.
std::string DefaultBaseFile();

// A base of `count` locations made from the default base, written once per count to a
// temporary file that is removed at exit; "" when the default base is missing or the file
// cannot be written. Each copy is moved by up to half a degree in latitude and longitude.
const std::string& JitteredBase(int count);
