// FileFormat: reading and writing a weather data file's layout in the configuration file.
#include "analyses/fileformat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "foundation/filesizes.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "foundation/textencoding.h"
#include "foundation/valuenote.h"

namespace {

struct DefaultColumns {
  std::int32_t start;
  std::int32_t width;
};

constexpr DefaultColumns kDefaultColumns[FileFormat::ItemCount] = {
    {1, 3}, {4, 3}, {7, 3}, {10, 6}, {16, 6}, {22, 6}, {28, 6}, {34, 6}, {40, 6},
};

// The latitudes the format dialog takes, in minutes of arc.
constexpr int kLatitudeMinutesLimit = 90 * 60;

// Fields of an entry: location name, latitude in minutes, start and width of each item, the
// three flags and the header lines.
constexpr int kLatitudeField = 1;
constexpr int kFirstItemField = 2;
constexpr int kDailyField = kFirstItemField + 2 * FileFormat::ItemCount;
constexpr int kMetricField = kDailyField + 1;
constexpr int kRelHumidityField = kDailyField + 2;
constexpr int kHeaderLinesField = kDailyField + 3;
constexpr int kFieldCount = kHeaderLinesField + 1;

// A key or data file name as one path, for telling whether two name the same file: "\" as "/",
// a relative name taken from the working folder, "." and ".." resolved as written. Empty for a
// name that cannot be resolved here (a drive letter).
std::string ComparablePath(const std::string& name) {
  const std::string native = ToNativePath(name);
  if (native.empty()) return {};
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  if (ec) return {};
  return std::filesystem::path(ResolvePath(here, native)).lexically_normal().string();
}

}  // namespace

const char* const FileFormat::ItemNames[ItemCount] = {
    "day",
    "month",
    "year",
    "min. temperature",
    "max. temperature",
    "rainfall",
    "9am rel. humidity",
    "3pm rel. humidity",
    "evaporation",
};

FileFormat::FileFormat(const LQRSstring& name) : FileFormat(name, GetOptions()->IniFile) {}

FileFormat::FileFormat(const LQRSstring& name, const std::string& iniFile) : name(name), iniFile_(iniFile) {
  LQRSini ini(iniFile, ",");
  Load(ini);
}

FileFormat::FileFormat(const LQRSstring& name, LQRSini& ini) : name(name), iniFile_(ini.FileName()) { Load(ini); }

void FileFormat::Load(LQRSini& ini) {
  ini.SetNotFoundValue("");
  ini.SetSection(SectionName);
  SetDefaults();
  const LQRSstring key = EntryKey(ini);
  if (!ini.GetString(key, 0).empty()) Read(ini, key);
  for (int i = 0; i < ItemCount; ++i) items[i].name = ItemNames[i];
}

FileFormat::~FileFormat() {
  if (accepted_) Save();
}

void FileFormat::SetDefaults() {
  for (int i = 0; i < ItemCount; ++i) {
    items[i].start = kDefaultColumns[i].start;
    items[i].width = kDefaultColumns[i].width;
  }
  headerLines = 0;
  daily = 1;
  metric = 1;
  relHumidity = 1;
  locationName = "";
  latitude = LatitudeNotSet;
}

LQRSstring FileFormat::EntryKey(LQRSini& ini) const {
  if (!ini.GetString(name, 0).empty()) return name;
  const LQRSini::Section* section = ini.FindSection(SectionName);
  const std::string wanted = ComparablePath(name);
  if (!section || wanted.empty()) return name;
  for (const auto& entry : section->entries) {
    if (entry->key != name && ComparablePath(entry->key) == wanted && !ini.GetString(entry->key, 0).empty())
      return entry->key;
  }
  return name;
}

void FileFormat::Read(LQRSini& ini, const LQRSstring& key) {
  const std::string where = "Format of data file \"" + std::string(key) + "\": ";
  // Field index as a whole number by the stored-number rule.
  auto number = [&](int index, LQRSstring& held) {
    held = ini.GetString(key, index);
    return ReadStoredInt(held);
  };
  auto outside = [](const StoredNumber& read, double low, double high) {
    return read.atLimit || read.value < low || read.value > high;
  };
  // The note on a field read as read, with wording where it lies outside low to high.
  auto note = [&](const LQRSstring& held, const std::string& what, const StoredNumber& read, double low, double high,
                  const NoteWording& wording) {
    return StoredValueNote(where, held, what, read, low, high, outside(read, low, high) ? wording : NoteWording{});
  };
  auto keep = [](std::vector<std::string>& notes, std::string text) {
    if (!text.empty()) notes.push_back(std::move(text));
  };
  LQRSstring held;
  constexpr std::string_view dialogRange = "the range its dialog accepts";
  // A number outside the dialog's range is used as stored; the dialog shows it and refuses it on OK.
  auto whole = [&](int index, const std::string& what, double low, double high, std::string_view range) {
    const StoredNumber read = number(index, held);
    keep(notes_, note(held, what, read, low, high, {.range = range, .instead = "", .dropped = false}));
    return static_cast<std::int32_t>(read.value);
  };
  // One of the engine's switches: any number but 0 is 1.
  auto flag = [&](int index, const char* what, const char* values) {
    const StoredNumber read = number(index, held);
    const bool on = read.value != 0;
    keep(notes_, note(held, what, read, 0, 1, {.range = values, .instead = on ? "1" : "0", .dropped = false}));
    return on ? 1 : 0;
  };
  locationName = ini.GetString(key, 0);
  latitude = static_cast<float>(whole(kLatitudeField, "the latitude in minutes of arc", -kLatitudeMinutesLimit,
                                      kLatitudeMinutesLimit, "the range its dialog accepts (-90 to 90 degrees)")) /
             60.0f;
  // A column outside the dialog's ranges refuses the whole entry.
  std::vector<std::string> refusing;
  const NoteWording defaultLayout{.range = dialogRange, .instead = "the default layout", .dropped = false};
  auto column = [&](int index, const std::string& what, int max) {
    const StoredNumber read = number(index, held);
    keep(outside(read, 0, max) ? refusing : notes_, note(held, what, read, 0, max, defaultLayout));
    return static_cast<std::int32_t>(read.value);
  };
  for (int i = 0; i < ItemCount; ++i) {
    const std::string item = std::string("\"") + ItemNames[i] + "\"";
    items[i].start = column(kFirstItemField + 2 * i, "the start column of " + item, MaxStart);
    items[i].width = column(kFirstItemField + 2 * i + 1, "the width of " + item, MaxWidth);
  }
  daily = flag(kDailyField, "the time base", "the values of the time base (0 monthly, 1 daily)");
  metric = flag(kMetricField, "the units", "the values of the units (0 imperial, 1 metric)");
  relHumidity = flag(kRelHumidityField, "the moisture input",
                     "the values of the moisture input (0 evaporation, 1 relative humidity)");
  headerLines = whole(kHeaderLinesField, "the number of header lines", 0, MaxHeaderLines, dialogRange);
  std::string reason;
  if (ColumnOutOfRange(&reason) < 0) return;
  // The whole layout gives way to the default one: only what made it so is named.
  notes_ = std::move(refusing);
  refused_ = "The format stored for " + std::string(name) + " cannot be used:\n" + reason + ".";
  SetDefaults();
}

int FileFormat::ColumnOutOfRange(std::string* reason) const {
  auto outside = [&](int item, const char* what, int value, int max) {
    if (reason)
      *reason = "the " + std::string(what) + " of \"" + ItemNames[item] + "\" is " + FormatInt(value) +
                ", outside 0 to " + FormatInt(max);
    return item;
  };
  for (int i = 0; i < ItemCount; ++i) {
    if (items[i].start < 0 || items[i].start > MaxStart) return outside(i, "start column", items[i].start, MaxStart);
    if (items[i].width < 0 || items[i].width > MaxWidth) return outside(i, "width", items[i].width, MaxWidth);
  }
  return -1;
}

void FileFormat::Write(LQRSini& ini) const {
  std::string fields[kFieldCount];
  fields[0] = locationName;
  fields[kLatitudeField] = FormatInt(LatitudeMinutes(latitude));
  for (int i = 0; i < ItemCount; ++i) {
    fields[kFirstItemField + 2 * i] = FormatInt(items[i].start);
    fields[kFirstItemField + 2 * i + 1] = FormatInt(items[i].width);
  }
  fields[kDailyField] = FormatInt(daily);
  fields[kMetricField] = FormatInt(metric);
  fields[kRelHumidityField] = FormatInt(relHumidity);
  fields[kHeaderLinesField] = FormatInt(headerLines);
  std::string value;
  for (int i = 0; i < kFieldCount; ++i) {
    if (i > 0) value += ',';
    value += fields[i];
  }
  // The whole value at once, so that fields of an older, longer entry do not linger.
  if (!ini.FindSection(SectionName)) ini.AddSection(SectionName);
  if (ini.FindEntry(SectionName, name)) {
    ini.SetValue(SectionName, name, value);
  } else {
    ini.AddEntry(SectionName, name, value);
  }
}

bool FileFormat::Save(std::string* error) {
  accepted_ = false;
  // The file as it is now, so that what another program wrote since this format was read stays.
  LQRSini ini(iniFile_, ",");
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    ini.DiscardChanges();
    return false;
  };
  // A comma would shift every later field of the entry.
  if (locationName.Find(',') >= 0) return fail("The location name \"" + locationName + "\" contains a comma.");
  Write(ini);
  if (!ini.RefusedChange().empty()) return fail(ini.RefusedChange());
  if (!ini.Write()) return fail(ini.LastError());
  return true;
}

void FileFormat::GetColumns(std::int32_t (&startColumns)[ItemCount], std::int32_t (&widths)[ItemCount]) const {
  for (int i = 0; i < ItemCount; ++i) {
    startColumns[i] = items[i].start;
    widths[i] = items[i].width;
  }
}

std::vector<std::string> DataFileFormatNotes(const std::string& iniFile) {
  std::vector<std::string> notes;
  if (iniFile.empty()) return notes;
  LQRSini ini(iniFile, ",");
  ini.SetNotFoundValue("");
  ini.SetSection(FileFormat::SectionName);
  std::vector<std::string> keys;
  if (const LQRSini::Section* section = ini.FindSection(FileFormat::SectionName))
    for (const auto& entry : section->entries)
      if (std::find(keys.begin(), keys.end(), std::string(entry->key)) == keys.end()) keys.push_back(entry->key);
  for (const std::string& key : keys) {
    if (ini.GetString(key, 0).empty()) continue;  // no entry
    const FileFormat format(LQRSstring(key), ini);
    notes.insert(notes.end(), format.ReadNotes().begin(), format.ReadNotes().end());
  }
  return notes;
}

int LatitudeMinutes(float latitude) {
  const double minutes = static_cast<double>(latitude) * 60.0;
  // The edit shows six digits: 64.2333 is off by 0.002 minutes; a float alone by far less.
  constexpr double kShownRounding = 0.005;
  const double nearest = std::round(minutes);
  if (std::fabs(minutes - nearest) < kShownRounding) return TruncateToInt(nearest);
  return TruncateToInt(minutes);
}

LQRSstring DataFileKey(const std::string& path) {
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  if (ec || here.empty()) return path;
  return RelativeToFolder(path, here);
}

bool ReadDataFilePreview(const std::string& path, std::string& preview, std::string* reason) {
  preview.clear();
  if (reason) reason->clear();
  RegularFileStream in(path, filesizes::kWeatherFileMaxBytes);
  if (!in.IsOpen()) {
    if (reason) *reason = in.Reason();
    return false;
  }
  SkipByteOrderMark(in);
  std::string text;
  for (int i = 0; i < kPreviewLines; ++i) {
    // A longer line is read to its end, but only its start is kept.
    std::string line;
    int c = 0;
    bool any = false;
    while ((c = in.get()) != std::char_traits<char>::eof()) {
      any = true;
      if (c == '\n') break;
      if (line.size() < 4 * kPreviewWidth) line += static_cast<char>(c);
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string shown = CutToBytes(line, kPreviewWidth);
    shown.resize(kPreviewWidth, ' ');
    text += shown + "\r\n";
  }
  preview = std::move(text);
  return true;
}
