// The number of stations of the default met-data base, for the benchmarks that make a table or a
// map of its size and say so: the one place to change when the default data change.
#pragma once

constexpr int kDefaultBaseStations = 2242;
