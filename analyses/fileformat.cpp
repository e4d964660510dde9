// FileFormat: reading and writing a weather data file's layout in the configuration file.
#include "analyses/fileformat.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "foundation/filesizes.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "foundation/textencoding.h"

namespace {

struct DefaultColumns {
  std::int32_t start;
  std::int32_t width;
};

constexpr DefaultColumns kDefaultColumns[FileFormat::ItemCount] = {
    {1, 3}, {4, 3}, {7, 3}, {10, 6}, {16, 6}, {22, 6}, {28, 6}, {34, 6}, {40, 6},
};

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

FileFormat::FileFormat(const LQRSstring& name, const std::string& iniFile)
    : name(name), ini_(std::make_unique<LQRSini>(iniFile, ",")) {
  ini_->SetNotFoundValue("");
  ini_->SetSection(SectionName);
  SetDefaults();
  const LQRSstring key = EntryKey();
  if (!ini_->GetString(key, 0).empty()) Read(key);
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

LQRSstring FileFormat::EntryKey() {
  if (!ini_->GetString(name, 0).empty()) return name;
  const LQRSini::Section* section = ini_->FindSection(SectionName);
  const std::string wanted = ComparablePath(name);
  if (!section || wanted.empty()) return name;
  for (const auto& entry : section->entries) {
    if (entry->key != name && ComparablePath(entry->key) == wanted && !ini_->GetString(entry->key, 0).empty())
      return entry->key;
  }
  return name;
}

void FileFormat::Read(const LQRSstring& key) {
  locationName = ini_->GetString(key, 0);
  latitude = static_cast<float>(ini_->GetInt(key, kLatitudeField)) / 60.0f;
  for (int i = 0; i < ItemCount; ++i) {
    items[i].start = ini_->GetInt(key, kFirstItemField + 2 * i);
    items[i].width = ini_->GetInt(key, kFirstItemField + 2 * i + 1);
  }
  daily = ini_->GetInt(key, kDailyField);
  metric = ini_->GetInt(key, kMetricField);
  relHumidity = ini_->GetInt(key, kRelHumidityField);
  headerLines = ini_->GetInt(key, kHeaderLinesField);
  std::string reason;
  if (ColumnOutOfRange(&reason) < 0) return;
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

void FileFormat::Write() {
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
  if (!ini_->FindSection(SectionName)) ini_->AddSection(SectionName);
  if (ini_->FindEntry(SectionName, name)) {
    ini_->SetValue(SectionName, name, value);
  } else {
    ini_->AddEntry(SectionName, name, value);
  }
}

bool FileFormat::Save(std::string* error) {
  accepted_ = false;
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    ini_->DiscardChanges();
    return false;
  };
  // A comma would shift every later field of the entry.
  if (locationName.Find(',') >= 0) return fail("The location name \"" + locationName + "\" contains a comma.");
  Write();
  if (!ini_->RefusedChange().empty()) return fail(ini_->RefusedChange());
  if (!ini_->Write()) return fail(ini_->LastError());
  return true;
}

void FileFormat::GetColumns(std::int32_t (&startColumns)[ItemCount], std::int32_t (&widths)[ItemCount]) const {
  for (int i = 0; i < ItemCount; ++i) {
    startColumns[i] = items[i].start;
    widths[i] = items[i].width;
  }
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
