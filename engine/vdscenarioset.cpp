// The greenhouse scenario set: reading scenario.par block by block, rewriting it after each
// change, and the program-wide set.
#include "engine/vdscenarioset.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <locale>
#include <sstream>

#include "engine/speciesfile.h"
#include "foundation/filesizes.h"
#include "foundation/numberednames.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "foundation/safefile.h"
#include "foundation/textencoding.h"
#include "foundation/valuenote.h"

namespace {

VDScenarioSet* programSet = nullptr;

bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string DiskPath(const std::string& name) {
    std::string found = FindStoredFile(name);
    return found.empty() ? ToNativePath(name) : found;
}

// The next key line of a block: blank lines skipped, the line stripped, its start matched
// against the keys in key order; held is the value's text. False at the end of the input or when
// no key matches.
bool ParseKeyLine(std::istream& in, int& key, LQRSstring& held) {
    LQRSstring line;
    do {
        if (!ReadLine(in, line)) return false;
        line.Strip();
    } while (line.empty());
    for (int k = 0; k < SCENARIO_KEY_COUNT; ++k) {
        const std::string keyName = GetScenarioKeyName(k);
        if (line.compare(0, keyName.size(), keyName) != 0) continue;
        key = k;
        held = line.SubString(static_cast<unsigned>(keyName.size()) + 1, 100);
        return true;
    }
    return false;
}

// The range the scenario dialog accepts for each value, for the note on a value outside it; the
// irrigation amounts and the protection flag are not edited there.
struct ValueRange {
    float low;
    float high;
};
constexpr float kAny = 3.4e38f;
constexpr ValueRange kValueRanges[SCENARIO_KEY_COUNT] = {
    {0.0f, 90.0f},                                                                          // EQULAT
    {-20.0f, 20.0f},   {-0.2f, 0.2f}, {-20.0f, 20.0f},   {-0.2f, 0.2f}, {-20.0f, 20.0f},    // minimum
    {-20.0f, 20.0f},   {-0.2f, 0.2f}, {-20.0f, 20.0f},   {-0.2f, 0.2f}, {-20.0f, 20.0f},    // maximum
    {-200.0f, 200.0f}, {-4.0f, 4.0f}, {-200.0f, 200.0f}, {-4.0f, 4.0f}, {-200.0f, 200.0f},  // rainfall
    {-kAny, kAny},     {-kAny, kAny}, {-kAny, kAny},  // WINIRRI, SUMIRRI, PROTECTED
};

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

bool IsScenarioHeader(const std::string& line) { return line.compare(0, 8, "SCENARIO") == 0; }

ScenarioParams::ScenarioParams() {
    for (float& v : value) v = 0.0f;
}

VDScenarioSet::VDScenarioSet(const std::string& file) : fileName(file) {
    const std::string path = DiskPath(fileName);
    fileStatus = CheckRegularFile(path, false, &fileProblem, filesizes::kScenarioFileMaxBytes);
    if (fileStatus != FileOpenStatus::Opened) return;
    if (!HoldsScenarios(path)) {
        // Another kind of file (a species file chosen by mistake) is neither used nor written.
        notScenarioFile = true;
        return;
    }
    writable = CheckRegularFile(path, true, nullptr, filesizes::kScenarioFileMaxBytes) == FileOpenStatus::Opened;
    loaded = ReadAll();
}

bool VDScenarioSet::HoldsScenarios(const std::string& path) {
    RegularFileStream in(path, filesizes::kScenarioFileMaxBytes);
    SkipByteOrderMark(in);
    bool anyText = false;
    bool anyHeader = false;
    std::string line;
    while (ReadLine(in, line)) {
        int id = 0;
        if (IsSpeciesIdLine(line, id) && id > 0) return false;
        anyHeader = anyHeader || IsScenarioHeader(line);
        anyText = anyText || !IsBlank(line);
    }
    return anyHeader || !anyText;
}

VDScenarioSet::~VDScenarioSet() = default;

bool VDScenarioSet::ReadAll() {
    RegularFileStream in(DiskPath(fileName), filesizes::kScenarioFileMaxBytes);
    if (!in) return true;
    SkipByteOrderMark(in);
    valueNotes.clear();
    readProblem.clear();
    bool faulty = false;
    bool cut = false;
    std::string line;
    while (count < MaxScenarios && !faulty && ReadLine(in, line)) {
        if (!IsScenarioHeader(line)) continue;
        auto block = std::make_unique<ScenarioParams>();
        // "SCENARIO", one separator character of any kind, then the name. Carriage returns at
        // its end belong to the line end (CR CR LF from a file converted twice): the name is
        // written with one line end and would not keep them.
        block->name = line.size() > 9 ? line.substr(9) : std::string();
        while (!block->name.empty() && block->name.back() == '\r') block->name.pop_back();
        bool seen[SCENARIO_KEY_COUNT] = {};
        for (int i = 0; i < SCENARIO_KEY_COUNT; ++i) {
            int key = 0;
            LQRSstring held;
            if (!ParseKeyLine(in, key, held)) {
                faulty = true;
                cut = cut || in.eof();
                continue;
            }
            if (seen[key]) faulty = true;
            seen[key] = true;
            // Read by the stored-number rule (a value that is no finite number reads as 0, the
            // value that changes nothing); a value the dialog would not accept is used and
            // written back as stored. Each is told to the user.
            const ValueRange& range = kValueRanges[key];
            const StoredNumber read = ReadStoredFloat(held);
            block->value[key] = static_cast<float>(read.value);
            std::string note = StoredValueNote("Scenario \"" + block->name + "\": ", held, GetScenarioKeyName(key),
                                               read, range.low, range.high);
            if (!note.empty()) valueNotes.push_back(std::move(note));
        }
        for (bool keySeen : seen)
            if (!keySeen) faulty = true;
        item[count++] = std::move(block);
    }
    if (faulty) item[--count].reset();
    // Blocks past the 20th are not read.
    bool more = false;
    while (!faulty && !more && ReadLine(in, line)) more = IsScenarioHeader(line);
    if (cut) readProblem = "it ends inside a block";
    else if (faulty) readProblem = "a block of it is faulty";
    else if (more) readProblem = "it holds more than " + std::to_string(MaxScenarios) + " scenarios";
    else if (count == 0) readProblem = "it holds no scenario";
    // A file that grew past its bound while it was read is never replaced by what was read of it.
    if (in.Status() == FileOpenStatus::TooLarge) writable = false;
    fileState = StateOfFile(DiskPath(fileName));
    baseRecords = Records();
    return !faulty;
}

std::string VDScenarioSet::BlockText(const ScenarioParams& scenario) const {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "SCENARIO " << scenario.name << "\n";
    for (int k = 0; k < SCENARIO_KEY_COUNT; ++k)
        out << GetScenarioKeyName(k) << " " << FormatGeneral(scenario.value[k], 6) << "\n";
    out << "\n";
    return out.str();
}

std::string VDScenarioSet::KeyAt(int position) const {
    LQRSstring key = item[position]->name;
    key.ToLower();
    int before = 0;
    for (int i = 0; i < position; ++i) before += item[i]->name.EqualsNoCase(item[position]->name);
    return before == 0 ? std::string(key) : std::string(key) + "\n" + std::to_string(before + 1);
}

int VDScenarioSet::PositionOfKey(const std::string& key) const {
    for (int i = 0; i < count; ++i)
        if (KeyAt(i) == key) return i;
    return -1;
}

std::map<std::string, std::string> VDScenarioSet::Records() const {
    std::map<std::string, std::string> records;
    for (int i = 0; i < count; ++i) records[KeyAt(i)] = BlockText(*item[i]);
    return records;
}

void VDScenarioSet::Append(std::unique_ptr<ScenarioParams> scenario) {
    if (count < MaxScenarios) item[count++] = std::move(scenario);
}

void VDScenarioSet::RemoveAt(int position) {
    for (int i = position; i + 1 < count; ++i) item[i] = std::move(item[i + 1]);
    item[--count].reset();
}

bool VDScenarioSet::TakeInChangesOfFile() {
    VDScenarioSet theirs(fileName);
    if (theirs.notScenarioFile ||
        (theirs.fileStatus != FileOpenStatus::Opened && theirs.fileStatus != FileOpenStatus::Missing)) {
        writeError =
            "\"" + fileName +
            "\" was changed by another program since it was read, and its changes cannot be read in (" +
            (theirs.fileProblem.empty() ? std::string("it is no longer a scenario file") : theirs.fileProblem) +
            "); it is not written.";
        return false;
    }
    const std::string damage =
        theirs.fileStatus == FileOpenStatus::Missing ? std::string("it is missing") : theirs.readProblem;
    const std::vector<MergeAction> steps = MergeSteps(baseRecords, Records(), theirs.Records(), {}, damage.empty());
    int after = count;
    for (const MergeAction& step : steps) {
        if (step.step == MergeStep::RemoveMine) --after;
        else if (step.step == MergeStep::AddTheirsBeside || PositionOfKey(step.key) < 0) ++after;
    }
    if (after > MaxScenarios) {
        writeError = "\"" + fileName + "\" was changed by another program since it was read, and with its changes " +
                     "it would hold more than " + std::to_string(MaxScenarios) + " scenarios; it is not written.";
        return false;
    }
    // The blocks each step names, found before any step moves them.
    std::vector<ScenarioParams*> mineOf, theirsOf;
    for (const MergeAction& step : steps) {
        const int here = PositionOfKey(step.key);
        const int there = theirs.PositionOfKey(step.key);
        mineOf.push_back(here >= 0 ? item[here].get() : nullptr);
        theirsOf.push_back(there >= 0 ? theirs.item[there].get() : nullptr);
    }
    // Names compare with letter case ignored, as Add compares them; every name here and there is
    // held, so that the one kept beside takes a name no other block has.
    NumberedNames names(
        [](std::string_view base, std::string_view number) { return std::string(base) + std::string(number); },
        [](std::string_view name) {
            LQRSstring folded{std::string(name)};
            folded.ToLower();
            return std::string(folded);
        });
    for (int i = 0; i < count; ++i) names.Hold(std::string(item[i]->name));
    for (int i = 0; i < theirs.count; ++i) names.Hold(std::string(theirs.item[i]->name));
    std::string note;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const MergeAction& step = steps[s];
        int position = -1;
        for (int i = 0; i < count; ++i)
            if (item[i].get() == mineOf[s]) position = i;
        if (step.step == MergeStep::RemoveMine) {
            note += "\nremoved \"" + std::string(item[position]->name) + "\"";
            RemoveAt(position);
            continue;
        }
        auto copy = std::make_unique<ScenarioParams>(*theirsOf[s]);
        if (step.step == MergeStep::TakeTheirs && position >= 0) {
            note += "\nchanged \"" + std::string(copy->name) + "\"";
            item[position] = std::move(copy);
            mineOf[s] = item[position].get();
            continue;
        }
        if (step.step == MergeStep::AddTheirsBeside) {
            renamedByMerge.emplace_back(copy.get(), copy->name);
            copy->name = names.Next(std::string(copy->name));
            note += !baseRecords.count(step.key) ? "\nadded, beside the one of that name added here, as \""
                    : damage.empty()             ? "\nchanged here and there, the other's kept as \""
                                                 : "\nchanged there, kept beside as the file is not whole: \"";
            note += std::string(copy->name) + "\"";
        } else {
            note += "\nadded \"" + std::string(copy->name) + "\"";
        }
        Append(std::move(copy));
    }
    std::string told = "The scenario file \"" + fileName + "\" was changed by another program since it was read here";
    if (!damage.empty())
        told += ", and what it holds now is not whole (" + damage +
                "): no scenario was taken as removed by that, and this save writes every scenario held here";
    told += note.empty() ? "." : damage.empty() ? "; its changes were read in before this save:" : ". Read in first:";
    if (!note.empty() || !damage.empty()) mergeNote += (mergeNote.empty() ? "" : "\n\n") + told + note;
    // The file as read now is what the next rewrite checks against, whether or not the write that
    // follows succeeds: what was read in here is then no change of this set's to be merged again.
    baseRecords = theirs.Records();
    fileState = theirs.fileState;
    return true;
}

bool VDScenarioSet::WriteAll() {
    renamedByMerge.clear();
    if (notScenarioFile) {
        writeError = "\"" + fileName + "\" is not a scenario file; it is not written.";
        return false;
    }
    if (!writable) {
        writeError = "The scenario file is write protected.";
        return false;
    }
    if (StateOfFile(DiskPath(fileName)) != fileState) {
        // Another program's changes are read in only for a write that can be made.
        if (std::string refusal = WriteProblem(); !refusal.empty()) {
            writeError = std::move(refusal);
            return false;
        }
        if (!TakeInChangesOfFile()) return false;
    }
    SafeFileWriter writer(DiskPath(fileName), OwnFile::Scenario);
    for (int i = 0; i < count; ++i) writer.Write(BlockText(*item[i]));
    if (writer.Commit()) {
        writeError.clear();
        fileState = writer.Written();
        // The blocks written, by the keys a later rewrite matches the file's blocks by.
        baseRecords = Records();
        return true;
    }
    writeError = writer.Error();
    return false;
}

std::string VDScenarioSet::WriteProblem() const {
    return WriteRefusal(DiskPath(fileName), AtLink::FollowInsideWorkingFolder, OwnFile::Scenario);
}

int VDScenarioSet::IndexOf(const LQRSstring& name) const {
    for (int i = 0; i < count; ++i)
        if (item[i]->name == name) return i;
    return -1;
}

bool VDScenarioSet::Exists(const LQRSstring& name) const { return IndexOf(name) >= 0; }

int VDScenarioSet::IndexIgnoringCase(const LQRSstring& name) const {
    for (int i = 0; i < count; ++i)
        if (item[i]->name.EqualsNoCase(name)) return i;
    return -1;
}

bool VDScenarioSet::ExistsIgnoringCase(const LQRSstring& name, LQRSstring* storedName) const {
    const int position = IndexIgnoringCase(name);
    if (position >= 0 && storedName) *storedName = item[position]->name;
    return position >= 0;
}

bool VDScenarioSet::IsProtected(const LQRSstring& name) const {
    const int position = IndexOf(name);
    return position >= 0 && item[position]->value[PROTECTED] != 0.0f;
}

void VDScenarioSet::CopyOut(int position, ClimVar* out) const {
    if (!out) return;
    out->SetName(item[position]->name);
    for (int k = 0; k < SCENARIO_KEY_COUNT; ++k) out->Set(k, item[position]->value[k]);
}

bool VDScenarioSet::Find(const LQRSstring& name, ClimVar* out) const {
    const int position = IndexOf(name);
    if (position < 0) return false;
    CopyOut(position, out);
    return true;
}

bool VDScenarioSet::First(ClimVar* out) {
    cursor = 0;
    if (count < 1) return false;
    CopyOut(0, out);
    return true;
}

bool VDScenarioSet::Next(ClimVar* out) {
    ++cursor;
    if (cursor >= 1 && cursor < count) {
        CopyOut(cursor, out);
        return true;
    }
    cursor = -1;
    return false;
}

bool VDScenarioSet::Add(const ClimVar* scenario) {
    if (!scenario || count >= MaxScenarios || IndexIgnoringCase(scenario->GetName()) >= 0) return false;
    auto added = std::make_unique<ScenarioParams>();
    added->name = scenario->GetName();
    for (int k = 0; k < SCENARIO_KEY_COUNT; ++k) added->value[k] = scenario->Get(k);
    item[count++] = std::move(added);
    if (!writable || WriteAll()) return true;
    // Taken out by its name: a rewrite may have read in another program's changes first.
    if (const int position = IndexOf(scenario->GetName()); position >= 0) RemoveAt(position);
    GiveBackNamesOfMerge();
    return false;
}

void VDScenarioSet::GiveBackNamesOfMerge() {
    for (const auto& renamed : renamedByMerge) {
        for (int i = 0; i < count; ++i) {
            if (item[i].get() != renamed.first) continue;
            if (IndexIgnoringCase(renamed.second) < 0) item[i]->name = renamed.second;
        }
    }
    renamedByMerge.clear();
}

bool VDScenarioSet::Remove(const LQRSstring& name) {
    const int position = IndexOf(name);
    if (position < 0 || IsProtected(name)) return false;
    std::unique_ptr<ScenarioParams> removed = std::move(item[position]);
    for (int i = position; i + 1 < count; ++i) item[i] = std::move(item[i + 1]);
    --count;
    if (!writable || WriteAll()) return true;
    if (count >= MaxScenarios) return false;
    const int back = std::min(position, count);
    for (int i = count; i > back; --i) item[i] = std::move(item[i - 1]);
    item[back] = std::move(removed);
    ++count;
    return false;
}

const ScenarioParams* VDScenarioSet::At(int position) const {
    return position >= 0 && position < count ? item[position].get() : nullptr;
}

VDScenarioSet* GetScenarioSet() { return programSet; }

VDScenarioSet* SetScenarioSet(VDScenarioSet* set) {
    VDScenarioSet* previous = programSet;
    programSet = set;
    return previous;
}
