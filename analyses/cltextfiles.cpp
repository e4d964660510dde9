// The comma-separated result files of the Compare Locations dialog: the yearly file of the last
// run, or one file per week listed in the options. Each file is written under a temporary name
// beside the chosen one and takes its name only once it is complete.
#include <bitset>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analyses/compareloc.h"
#include "analyses/texttable.h"
#include "foundation/datestamp.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/safefile.h"
#include "foundation/textencoding.h"
#include "platform/services.h"
#include "results/tableheadings.h"
#include "shell/progressdialogs.h"

namespace {

// Cell widths; they matter only to fixed-width files.
constexpr int kLocationWidth = 15;
constexpr int kYearlyWidth = 6;
constexpr int kWeeklyWidth = 7;
constexpr int kWeeklyHeadingWidth = 5;
constexpr int kYearlyValues = 16;
constexpr int kWeeklySeries = 14;
// Week files named in one message; the others are counted.
constexpr std::size_t kNamesListed = 13;

const char kCreatingFile[] = "Creating data file...";

// The progress box of one file, closed however the writer is left; the box is deleted once
// closed.
class FileProgress {
 public:
  explicit FileProgress(fw::Window* owner) : box_(new TPleaseWait(owner, kCreatingFile)) {
    if (!box_->Create()) {
      delete box_;
      box_ = nullptr;
    }
  }
  ~FileProgress() {
    if (box_) box_->Close();
  }
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

  // Location i of count is about to be written: the box shows i x 100 / count once it grows.
  void Location(int i, int count) {
    const int percent = count > 0 ? static_cast<int>(static_cast<long long>(i) * 100 / count) : 0;
    if (percent <= shown_) return;
    shown_ = percent;
    if (box_) box_->SetValue(percent);
  }

 private:
  TPleaseWait* box_;
  int shown_ = 0;
};

std::string Text(int (MultiLoc::*getter)(int, std::string&) const, const MultiLoc& run, int i) {
  std::string text;
  (run.*getter)(i, text);
  return text;
}

// Up to kNamesListed of the names, each on a line of its own, and how many more there are.
std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kNamesListed; ++i) text += "\n" + names[i];
  if (names.size() > kNamesListed)
    text += "\n... and " + FormatInt(static_cast<int>(names.size() - kNamesListed)) + " more";
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names and titles

LQRSstring TCLDialog::WeekFileName(const LQRSstring& path, int week) {
  std::size_t split = 0;
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1])) {
      split = i;
      break;
    }
  const std::string folder = path.substr(0, split);
  const std::string name = path.substr(split);
  const std::string number = FormatInt(week);
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return folder + name + number;
  return folder + CutToBytes(name.substr(0, dot), 6) + number + CutToBytes(name.substr(dot), 4);
}

namespace {

// The title of a file: the kind's prefix with the scenario marks, each species of the run
// followed by " / ", then the selection's title.
std::string FileTitle(TCLDialog& dialog, const char* prefix) {
  std::string title =
      ScenarioCaption(prefix, dialog.RunGreenhouseChecked(), dialog.RunIrrigationChecked(), SCENARIO_MARK_TITLE);
  for (int slot = 0; slot < 2; ++slot)
    if (dialog.SlotInRun(slot)) title += dialog.RunSpeciesName(slot) + " / ";
  std::string selection;
  dialog.GetRun().GetSelectionTitle(selection);
  return title + selection;
}

std::string GeneratedLine(TCLDialog& dialog, std::time_t when) {
  return DateStamp("Generated: ", when) +
         ScenarioCaption("  ", dialog.RunGreenhouseChecked(), dialog.RunIrrigationChecked(), SCENARIO_MARK_GENERATED);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The yearly file

bool TCLDialog::WriteYearlyHeader(std::ostream& out) {
  const bool fixed = FixedWidth != 0;
  out << '\n' << GeneratedLine(*this, static_cast<std::time_t>(RunStamp)) << "\n\n";
  WriteFirstCell(out, fixed, kLocationWidth, CLYearlyHeadings[0]);
  for (int h = 1; h < 4; ++h) WriteStringCell(out, fixed, kLocationWidth, CLYearlyHeadings[h]);
  WriteStringCell(out, fixed, kYearlyWidth, CLYearlyHeadings[4]);
  for (int slot = 0; slot < 2; ++slot) {
    if (!SlotInRun(slot)) continue;
    for (int h = 5; h < 20; ++h) WriteStringCell(out, fixed, kYearlyWidth, CLYearlyHeadings[h]);
  }
  out << '\n';
  return out.good();
}

bool TCLDialog::WriteYearlyFile(std::ostream& out) {
  Cursor wait;
  FileProgress progress(this);
  const bool fixed = FixedWidth != 0;
  out << FileTitle(*this, "Yearly Table: ") << " : Annual\n";
  if (!WriteYearlyHeader(out)) return false;

  const bool chosen[2] = {SlotInRun(0), SlotInRun(1)};
  const int count = CompLocRun.GetNumLocations();
  for (int i = 0; i < count; ++i) {
    out << '\n';
    WriteLocationCells(out, fixed, kLocationWidth, Text(&MultiLoc::GetLocationContinent, CompLocRun, i),
                       Text(&MultiLoc::GetLocationCountry, CompLocRun, i),
                       Text(&MultiLoc::GetLocationState, CompLocRun, i),
                       Text(&MultiLoc::GetLocationName, CompLocRun, i));
    bool rainWritten = false;
    for (int slot = 0; slot < 2; ++slot) {
      if (!chosen[slot]) continue;
      float values[kYearlyValues];
      std::bitset<kYearlyValues> held;
      GetYearlyValues(i, slot, values, held);
      for (int v = rainWritten ? 1 : 0; v < kYearlyValues; ++v) {
        // A value the run does not hold is an empty cell, never a figure; a result that is NaN
        // is written as such.
        if (!held[static_cast<std::size_t>(v)]) WriteBlankCell(out, fixed, kYearlyWidth);
        else WriteFloatCell(out, fixed, kYearlyWidth, values[v], 1);
      }
      rainWritten = true;
    }
    progress.Location(i, count);
  }
  return out.good();
}

// ---------------------------------------------------------------------------------------------
// The week files

bool TCLDialog::WriteWeeklyHeader(std::ostream& out) {
  const bool fixed = FixedWidth != 0;
  out << GeneratedLine(*this, fw::Now()) << '\n';
  WriteFirstCell(out, fixed, kWeeklyHeadingWidth, "Week");
  WriteBlankCell(out, fixed, kWeeklyHeadingWidth);
  WriteFirstCell(out, fixed, kLocationWidth, "Location");
  for (int slot = 0; slot < 2; ++slot) {
    if (!SlotInRun(slot)) continue;
    for (int h = 2; h < 16; ++h) WriteStringCell(out, fixed, kWeeklyHeadingWidth, CLWeeklyHeadings[h]);
  }
  out << '\n';
  return out.good();
}

namespace {

// One week file being written: its stream, its week index and whether its header went well.
struct WeekOutput {
  std::ostream* out;
  int week;
  bool writing;
};

// Writes the week files of all the outputs in one pass over the locations: each location's
// weekly series are computed once for every week.
bool WriteWeeks(TCLDialog& dialog, bool fixed, std::vector<WeekOutput>& outputs) {
  Cursor wait;
  FileProgress progress(&dialog);
  const std::string title = FileTitle(dialog, "Weekly Table: ");
  bool any = false;
  for (WeekOutput& output : outputs) {
    *output.out << title << '\n';
    output.writing = dialog.WriteWeeklyHeader(*output.out);
    any = any || output.writing;
  }
  CompLoc& run = dialog.GetRun();
  const bool chosen[2] = {dialog.SlotInRun(0), dialog.SlotInRun(1)};
  const int count = any ? run.GetNumLocations() : 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = Text(&MultiLoc::GetLocationName, run, i);
    // Copied, so that the run keeps no location's series after its line is written.
    float series[2][kWeeklySeries][WeeklyPattern::WEEKS];
    bool present[2] = {false, false};
    for (int slot = 0; slot < 2; ++slot)
      if (chosen[slot]) present[slot] = run.CopyWeeklyIndices(i, slot, series[slot]) == RUN_OK;
    for (WeekOutput& output : outputs) {
      if (!output.writing) continue;
      std::ostream& out = *output.out;
      out << '\n' << FormatInt(output.week + 1);
      WriteStringCell(out, fixed, kLocationWidth, name);
      for (int slot = 0; slot < 2; ++slot) {
        if (!chosen[slot]) continue;
        for (int s = 0; s < kWeeklySeries; ++s) {
          // A series the run cannot give gets empty cells, never figures.
          if (present[slot]) WriteFloatCell(out, fixed, kWeeklyWidth, series[slot][s][output.week], 3);
          else WriteBlankCell(out, fixed, kWeeklyWidth);
        }
      }
    }
    progress.Location(i, count);
  }
  bool good = true;
  for (const WeekOutput& output : outputs) good = good && output.writing && output.out->good();
  return good;
}

}  // namespace

bool TCLDialog::WriteWeeklyFile(std::ostream& out, int week) {
  if (week < 0 || week >= 52) return false;
  std::vector<WeekOutput> outputs{{.out = &out, .week = week, .writing = false}};
  return WriteWeeks(*this, FixedWidth != 0, outputs);
}

// ---------------------------------------------------------------------------------------------
// The file branch of Show

void TCLDialog::WriteTextFiles(const LQRSstring& path) {
  const TGlobalOptions* options = GetOptions();
  const std::string title = kCompareLocationsTexts[0];
  if (!options->CLWeeklyFile) {
    SafeFileWriter writer(path);
    WriteYearlyFile(writer.Stream());
    if (!writer.Commit()) {
      Box("The result file was not written.\n\n" + writer.Error(), title.c_str(), fw::MB_OK | fw::MB_ICONSTOP);
    }
    return;
  }

  std::vector<int> weeks;
  std::vector<std::string> names, existing;
  for (int w = 1; w <= 52; ++w) {
    if (!options->CLWeekFlags[w - 1]) continue;
    weeks.push_back(w - 1);
    names.push_back(WeekFileName(path, w));
    std::error_code ec;
    // Named by the file that would be replaced, where a link leads elsewhere.
    const std::string shown = ShownReplacedFile(names.back());
    if (std::filesystem::exists(std::filesystem::symlink_status(names.back(), ec)))
      existing.push_back(shown == std::filesystem::path(names.back()).filename().string() ? names.back() : shown);
  }
  if (weeks.empty()) return;
  // A week file that is one of the program's own files, by any name, is refused before anything
  // is asked or written.
  for (const std::string& name : names) {
    if (const std::string refusal = OwnFileRefusal(name); !refusal.empty()) {
      Box("The week files were not written.\n\nCannot write \"" + name + "\": " + refusal + ".", title.c_str(),
          fw::MB_OK | fw::MB_ICONSTOP);
      return;
    }
  }
  // The save dialog asked nothing: the chosen name is not written, the week files are.
  if (!existing.empty()) {
    const std::string question =
        existing.size() == 1
            ? "The week file already exists:" + NameList(existing) + "\n\nDo you want to replace it?"
            : FormatInt(static_cast<int>(existing.size())) + " of the week files already exist:" + NameList(existing) +
                  "\n\nDo you want to replace them?";
    if (Box(question, title.c_str(), fw::MB_YESNO | fw::MB_ICONEXCLAMATION) != fw::IDYES) return;
  }

  std::vector<std::unique_ptr<SafeFileWriter>> writers;
  std::vector<WeekOutput> outputs;
  for (std::size_t n = 0; n < weeks.size(); ++n) {
    writers.push_back(std::make_unique<SafeFileWriter>(names[n]));
    outputs.push_back({.out = &writers.back()->Stream(), .week = weeks[n], .writing = false});
  }
  WriteWeeks(*this, FixedWidth != 0, outputs);
  std::vector<std::string> failed;
  std::string firstError;
  for (auto& writer : writers) {
    if (writer->Commit()) continue;
    failed.push_back(writer->Path());
    if (firstError.empty()) firstError = writer->Error();
  }
  if (failed.empty()) return;
  const std::string message =
      (failed.size() == 1 ? std::string("The week file was not written:")
                          : FormatInt(static_cast<int>(failed.size())) + " of the " +
                                FormatInt(static_cast<int>(names.size())) + " week files were not written:") +
      NameList(failed) + "\n\n" + firstError;
  Box(message, title.c_str(), fw::MB_OK | fw::MB_ICONSTOP);
}
