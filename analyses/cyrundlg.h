// The Compare Years run dialog: sets the control dialog's run up one stage per timer tick
// (species 1, species 2, scenario and the weather data file read again), then runs it through
// the years in slices of 5 percent with a status line and the gauge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "analyses/datafilecheck.h"
#include "engine/compyears.h"
#include "foundation/lqrsstring.h"
#include "shell/progressdialogs.h"

// A weather data file as its check accepted it: the layout it was read with, the engine's code
// and year count, and the file's contents then, so that a run reads the same file the same way.
struct VerifiedDataFile {
  std::string path;
  DataFileLayout layout;
  int result = -1;
  int years = 0;
  std::uintmax_t size = 0;
  std::uint64_t contentHash = 0;

  // Takes the file's present size and contents; false, with the reason in *reason, when it is no
  // longer a readable regular file of at most the size of a weather data file.
  bool TakeContents(std::string* reason = nullptr);
  // The file can be read and is unchanged since TakeContents; when it cannot be read, *reason
  // says why (it stays empty for a file that reads but has changed).
  bool SameContents(std::string* reason = nullptr) const;
};

class TCYRunDlg : public TRunDlg {
 public:
  TCYRunDlg(int species1Id, int species2Id, const VerifiedDataFile& dataFile, CompYears* run, bool greenhouse,
            bool irrigation, fw::Window* parent);
  bool RunStep() override;
  // The run stopped because the data file no longer reads as it did when it was chosen.
  bool DataFileChanged() const { return dataFileChanged_; }

 private:
  // Stage 2: the scenario, then the data file read again with the soil values of the species.
  void ReadScenarioAndData();

  CompYears* CompYearsRun;
  int SpeciesId[2];
  bool UseGreenhouse;
  bool UseIrrigation;
  VerifiedDataFile DataFile;
  bool dataFileChanged_ = false;
};
