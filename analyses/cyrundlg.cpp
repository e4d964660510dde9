// The Compare Years run dialog's stages and slices, and the record of a verified data file.
#include "analyses/cyrundlg.h"

#include <string_view>

#include "analyses/runscenario.h"
#include "engine/soilmodelguard.h"
#include "engine/speciesstore.h"
#include "foundation/bytehash.h"
#include "foundation/filesizes.h"
#include "foundation/regularfile.h"
#include "platform/services.h"

namespace {

// The size and the hash of the file's bytes, read in pieces through the regular-file opener (no
// pipe or device, at most the size of a weather data file); false with the reason otherwise.
bool MeasureContents(const std::string& path, std::uintmax_t& size, std::uint64_t& hash, std::string* reason) {
  RegularFileStream in(path, filesizes::kWeatherFileMaxBytes);
  size = 0;
  hash = kByteHashStart;
  char piece[65536];
  while (in) {
    in.read(piece, sizeof piece);
    const auto got = static_cast<std::size_t>(in.gcount());
    hash = HashBytes(std::string_view(piece, got), hash);
    size += got;
  }
  if (in.IsOpen() && !in.bad()) return true;
  if (reason) *reason = in.Reason().empty() ? "it cannot be read" : in.Reason();
  return false;
}

}  // namespace

bool VerifiedDataFile::TakeContents(std::string* reason) { return MeasureContents(path, size, contentHash, reason); }

bool VerifiedDataFile::SameContents(std::string* reason) const {
  std::uintmax_t nowSize = 0;
  std::uint64_t nowHash = 0;
  if (reason) reason->clear();
  return MeasureContents(path, nowSize, nowHash, reason) && nowSize == size && nowHash == contentHash;
}

TCYRunDlg::TCYRunDlg(int species1Id, int species2Id, const VerifiedDataFile& dataFile, CompYears* run, bool greenhouse,
                     bool irrigation, fw::Window* parent)
    : TRunDlg(parent),
      CompYearsRun(run),
      SpeciesId{species1Id, species2Id},
      UseGreenhouse(greenhouse),
      UseIrrigation(irrigation),
      DataFile(dataFile) {}

void TCYRunDlg::ReadScenarioAndData() {
  CompYearsRun->ClearScenario();
  if (UseGreenhouse || UseIrrigation) {
    SetStatus("Setting greenhouse/irrigation.");
    if (!ApplyOptionScenario(*CompYearsRun, UseGreenhouse, UseIrrigation)) {
      StopRun(MissingGreenhouseText());
      return;
    }
  }

  Cursor wait;
  SetStatus("Reading climate data...");
  const std::string changed =
      "The data-file \"" + DataFile.path + "\" has changed since it was chosen.\nPlease choose the data-file again.";
  // The years are read with the layout they were verified with, and only from the same file.
  std::string unreadable;
  if (!DataFile.SameContents(&unreadable)) {
    dataFileChanged_ = true;
    StopRun(unreadable.empty() ? changed
                               : "The data-file \"" + DataFile.path + "\" cannot be read: " + unreadable +
                                     ".\nPlease choose the data-file again.");
    return;
  }
  int code = 0;
  {
    // The soil values of species 1 (else 2) shape every year's soil moisture; they stand in the
    // options only while the file is read.
    const int slot = SpeciesId[0] > 0 ? 0 : 1;
    const LQRSstring name = GetSpeciesStore()->GetName(SpeciesId[slot]);
    SoilModelGuard soil(GetEffectiveSTRMAX(name), GetEffectivePETCF(name));
    int badLine = 0;
    code = DataFile.layout.Read(*CompYearsRun, DataFile.path, &badLine);
  }
  if (code != DataFile.result || CompYearsRun->GetNumYears() != DataFile.years) {
    dataFileChanged_ = true;
    StopRun(changed);
  }
}

bool TCYRunDlg::RunStep() {
  switch (step) {
    case 0:
    case 1: {
      const int slot = step;
      if (SpeciesId[slot] > 0) SetStatus(slot == 0 ? "Reading species 1." : "Reading species 2.");
      // An empty name (no species in the slot) leaves the slot empty.
      CompYearsRun->SetSpecies(slot, SpeciesId[slot] > 0 ? GetSpeciesStore()->GetName(SpeciesId[slot]) : "");
      ++step;
      return true;
    }
    case 2:
      ++step;
      ReadScenarioAndData();
      return true;
    case 3:
      SetStatus("Running...");
      step = 4;
      [[fallthrough]];
    case 4: {
      int percent = 0;
      const int code = CompYearsRun->Run(5, &percent);
      gauge->SetValue(percent);
      if (code == RUN_DONE) return false;
      if (code != RUN_OK) {
        StopRun("Error in Compare Years Run!");
        return false;
      }
      return true;
    }
    default: return true;
  }
}
