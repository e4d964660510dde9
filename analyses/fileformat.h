// The column layout of a weather data file (FileFormat, with one FFDataItem per variable), kept
// in section "Dat-File Formats" of the configuration file under the data file's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/lqrsini.h"
#include "foundation/lqrsstring.h"

// One variable of the data file: its first column (from 1) and width (0: not in the file).
struct FFDataItem {
  LQRSstring name;
  std::int32_t start = 0;
  std::int32_t width = 0;
};

class FileFormat {
 public:
  static constexpr int ItemCount = 9;
  static constexpr float LatitudeNotSet = 1000.0f;
  static constexpr const char* SectionName = "Dat-File Formats";
  // The columns the format dialog takes: a start from 0 to MaxStart, a width from 0 to MaxWidth.
  static constexpr int MaxStart = 120;
  static constexpr int MaxWidth = 20;
  // The header lines it takes, from 0.
  static constexpr int MaxHeaderLines = 100;
  // The item names, in item order (the engine's column order).
  static const char* const ItemNames[ItemCount];

  // Reads the entry of that data file's name from the options' configuration file, or else an
  // entry whose key names the same file another way (a full path into the working folder, "\"
  // between folders). Without an entry (none, or an empty location name), or when the entry is
  // refused, every field has its default. The file is read once, here: nothing of it is kept.
  // Every number is read by the stored-number rule; ReadNotes() names each field that reading
  // does not take as the entry holds it (see DataFileFormatNotes).
  explicit FileFormat(const LQRSstring& name);
  // The same from the configuration file named.
  FileFormat(const LQRSstring& name, const std::string& iniFile);
  // Stores the layout when it was accepted and not saved since (a failure is silent here:
  // callers that must know call Save).
  ~FileFormat();

  FileFormat(const FileFormat&) = delete;
  FileFormat& operator=(const FileFormat&) = delete;

  // Puts the 24 fields into the entry of this data file's name in ini (the file itself is written
  // by Save or the destructor).
  void Write(LQRSini& ini) const;
  // Reads the configuration file again as it is now and stores the entry of this data file's name
  // in it, every other entry and section as another program may have left them. False with a
  // reason for the user when the entry could not be stored as it is or the file not written; the
  // old file is then intact.
  bool Save(std::string* error = nullptr);
  // The format dialog ended with OK: the layout is the user's and is stored at destruction.
  void SetAccepted(bool accepted) { accepted_ = accepted; }
  bool IsAccepted() const { return accepted_; }

  // Why the stored entry was refused (a column outside the dialog's ranges), for the user; empty
  // when it was used or there was none. The entry stays in the file as it is.
  const std::string& RefusedEntry() const { return refused_; }
  // One sentence for each field of the stored entry that reading did not take as the entry holds
  // it: a column outside the dialog's ranges (the default layout is used instead), a latitude
  // outside -90 to 90 degrees or a count of header lines outside 0 to 100 (used as stored, which
  // the dialog then refuses), a time base, units or moisture input other than 0 and 1 (1 used), a
  // field that holds no number (0 used).
  const std::vector<std::string>& ReadNotes() const { return notes_; }

  // The first item whose start or width lies outside the dialog's ranges, and why (for the user,
  // "the width of ..."); -1 when there is none.
  int ColumnOutOfRange(std::string* reason = nullptr) const;

  // The engine's arrays of start columns and widths, in item order.
  void GetColumns(std::int32_t (&startColumns)[ItemCount], std::int32_t (&widths)[ItemCount]) const;

  LQRSstring name;
  std::int32_t count = ItemCount;
  FFDataItem items[ItemCount];
  std::int32_t headerLines = 0;
  std::int32_t daily = 1;        // 1 daily records with a day column, 0 monthly records
  std::int32_t metric = 1;       // 1 metric units, 0 imperial
  std::int32_t relHumidity = 1;  // 1 humidity at 9 am and 3 pm, 0 evaporation instead
  LQRSstring locationName;
  float latitude = LatitudeNotSet;  // degrees

 private:
  // The entry of that name in a configuration file read already.
  FileFormat(const LQRSstring& name, LQRSini& ini);
  // Reads the entry of this name, or of another name of the same file, from ini.
  void Load(LQRSini& ini);
  LQRSstring EntryKey(LQRSini& ini) const;
  void Read(LQRSini& ini, const LQRSstring& key);
  void SetDefaults();
  std::string iniFile_;
  bool accepted_ = false;
  std::string refused_;
  std::vector<std::string> notes_;

  friend std::vector<std::string> DataFileFormatNotes(const std::string& iniFile);
};

// The notes of every entry of section "Dat-File Formats" of the configuration file (ReadNotes),
// in file order, each beginning with the entry's name: what start-up names of the weather data
// files' formats. Reading changes nothing.
std::vector<std::string> DataFileFormatNotes(const std::string& iniFile);

// A latitude in degrees as the entry keeps it: whole minutes of arc, truncated toward zero, but
// for a value that falls short of a whole minute only by the rounding of one read back and shown
// (3854 minutes are 64.2333 degrees on the screen, which is 3853.998 minutes): it keeps that
// minute, so that confirming a stored latitude does not move it.
int LatitudeMinutes(float latitude);

// The key of a data file's entry: its path relative to the working folder when it lies inside
// it ("dat/heathrow.dat", as the shipped entries are written), so that a working folder keeps its
// layouts wherever it is moved; any other path as it is.
LQRSstring DataFileKey(const std::string& path);

// The preview the format dialog shows: the first five lines of the data file, each cut to 79
// characters (the rest of a longer line is skipped) and padded with blanks to 79, each followed
// by "\r\n". False when the file cannot be opened (with the reason in *reason: not a regular file,
// larger than a weather data file may be, ...) or has fewer than five lines (*reason empty).
constexpr int kPreviewLines = 5;
constexpr int kPreviewWidth = 79;
bool ReadDataFilePreview(const std::string& path, std::string& preview, std::string* reason = nullptr);
