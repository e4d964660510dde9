// The species store: reading and rewriting species.par, lookups, edits with backups, copy,
// add and delete with their notifications, and the soil-model values of a run.
#include "engine/speciesstore.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/speciesfile.h"
#include "engine/vdscenarioset.h"
#include "foundation/filesizes.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "foundation/safefile.h"
#include "foundation/textencoding.h"
#include "foundation/valuenote.h"
#include "metdata/metdatabase.h"

namespace fs = std::filesystem;

namespace {

SpeciesStore* programStore = nullptr;

bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The file on disk a configured name stands for: found exactly or case-insensitively, else the
// name with its separators converted (a file still to be made).
std::string DiskPath(const std::string& name) {
    std::string found = FindStoredFile(name);
    return found.empty() ? ToNativePath(name) : found;
}

// The real location of a file: links followed, "." and ".." parts gone; empty when it has none.
fs::path RealPath(const std::string& path) {
    if (path.empty()) return fs::path();
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::path() : real;
}

// Two real paths that differ only in letter case are taken for one file, as they are where
// stored names come from.
bool SameFile(const fs::path& a, const fs::path& b) {
    return !a.empty() && !b.empty() && LQRSstring(a.string()).EqualsNoCase(LQRSstring(b.string()));
}

// A note for each pair of values that the species editor keeps in order and the species does
// not: each was read within its own range, so both are kept, and the editor's range of either
// then shows why.
void NoteParamOrder(const Species& species, std::vector<std::string>& notes) {
    for (const ParamOrder& order : species.BrokenOrders()) {
        const std::string low = GetSpeciesParamName(order.low);
        const std::string high = GetSpeciesParamName(order.high);
        notes.push_back("Species \"" + std::string(species.GetName()) + "\": " + low + " is " +
                        FormatGeneral(species.GetParam(order.low)) + " and " + high + " " +
                        FormatGeneral(species.GetParam(order.high)) + ", though the species editor keeps " + high +
                        " at least " + FormatGeneral(Species::NEIGHBOUR_MARGIN) + " above " + low +
                        (order.switchable >= 0 ? " (or " + std::string(GetSpeciesParamName(order.switchable)) + " at 0)"
                                               : std::string()) +
                        "; both are used as stored.");
    }
}

// The notes on a species' stored values: each that is no finite number, named as the record
// holds it with the value used instead; a parameter outside its table's range, which the record
// drops for the value held before (0 unless an earlier line gave one); and a soil-model value
// that the soil-model dialog would not accept, used as stored. A soil-model value held as "not
// set" is no value to note.
void NoteHeldValues(const Species& species, const std::vector<HeldValue>& held, std::vector<std::string>& notes) {
    const std::string where = "Species \"" + std::string(species.GetName()) + "\": ";
    for (const HeldValue& value : held) {
        const bool soil = value.name == "STRMAX" || value.name == "PETCF";
        double low = -FLT_MAX, high = FLT_MAX;
        if (value.name == "STRMAX") low = Species::GetSTRMAXMin(), high = Species::GetSTRMAXMax();
        if (value.name == "PETCF") low = Species::GetPETCFMin(), high = Species::GetPETCFMax();
        StoredNumber read = value.read;
        if (soil && read.kind == StoredNumber::Kind::Number && value.used == Species::SOIL_VALUE_NOT_SET) continue;
        NoteWording wording;
        const SpeciesParamInfo* table = GetSpeciesParamInfo(Species::FindParam(LQRSstring(value.name)));
        if (!soil && table && read.kind == StoredNumber::Kind::Number) {
            low = table->min, high = table->max;
            wording.instead = FormatGeneral(value.used);
            if (table->zeroAllowed) wording.range = "the range its dialog accepts (or 0, which switches it off)";
        } else {
            read.value = value.used;  // a parameter keeps its earlier value where its range refuses 0
        }
        std::string note = StoredValueNote(where, value.held, value.name, read, low, high, wording);
        if (!note.empty()) notes.push_back(std::move(note));
    }
}

// A name as a record gives it back once written: cut to what the record keeps, blanks stripped.
std::string StoredName(std::string_view name) { return std::string(KeepSpeciesName(name).stored); }

// The name's start with the first " (2)", " (3)", ... after it that taken does not refuse, cut so
// that a record stores it whole (a longer one would come back as the name it was to differ from).
std::string NumberedName(std::string_view name, const std::function<bool(const std::string&)>& taken) {
    for (int number = 2;; ++number) {
        const std::string suffix = " (" + FormatInt(number) + ")";
        std::string own = StoredName(CutToBytes(name, SPECIES_NAME_MAX_STORED - suffix.size()) + suffix);
        if (!taken(own)) return own;
    }
}

// A species' record as the file holds it; a species in edit as last saved, its pending values
// not kept yet.
std::string RecordText(const SpeciesItem& item) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    WriteSpecies(text, item.backup ? *item.backup : *item.species, item.id);
    return text.str();
}

}  // namespace

SpeciesItem::SpeciesItem(int itemId, std::unique_ptr<Species> itemSpecies)
    : id(itemId), species(std::move(itemSpecies)) {}

SpeciesStore::SpeciesStore(const std::string& file) : fileName(file) {
    items.reserve(30);
    const std::string path = DiskPath(fileName);
    std::error_code ec;
    const bool exists = !path.empty() && fs::exists(fs::symlink_status(path, ec));
    // The file is read only when it may be read and written: the store rewrites it.
    fileStatus = CheckRegularFile(path, true, &fileProblem, filesizes::kSpeciesFileMaxBytes);
    if (fileStatus == FileOpenStatus::Opened) ReadAll();
    loaded = !items.empty();
    // A file that is there but gave no species (another kind of file, one that cannot be read)
    // is never replaced by this store. An empty file has nothing to lose.
    // A folder, pipe or device is never opened here.
    const bool regular = fileStatus == FileOpenStatus::Opened || fileStatus == FileOpenStatus::NoAccess;
    if (exists && !loaded && (!regular || !IsEmptyTextFile(path))) {
        keepFile = true;
        items.clear();
        RegularFileStream in(path, filesizes::kSpeciesFileMaxBytes);
        notSpeciesFile = in.IsOpen() && !HoldsSpeciesRecords(in);
    }
}

bool SpeciesStore::HoldsSpeciesRecords(std::istream& in) {
    SkipByteOrderMark(in);
    bool any = false;
    std::string line;
    while (ReadLine(in, line)) {
        if (IsScenarioHeader(line)) return false;
        int id = 0;
        any = any || (IsSpeciesIdLine(line, id) && id > 0);
    }
    return any;
}

bool SpeciesStore::IsEmptyTextFile(const std::string& path) {
    RegularFileStream in(path, filesizes::kSpeciesFileMaxBytes);
    if (!in) return false;
    SkipByteOrderMark(in);
    std::string line;
    while (ReadLine(in, line)) {
        if (line.find_first_not_of(" \t") != std::string::npos) return false;
    }
    return !in.bad();
}

SpeciesStore::~SpeciesStore() = default;

// ---- lookups ----------------------------------------------------------------------------

SpeciesItem* SpeciesStore::Item(int id) {
    for (SpeciesItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

const SpeciesItem* SpeciesStore::Item(int id) const {
    for (const SpeciesItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

LQRSstring SpeciesStore::GetNameAt(int position) const {
    if (position < 0 || position >= GetCount()) return LQRSstring();
    return items[static_cast<std::size_t>(position)].species->GetName();
}

LQRSstring SpeciesStore::GetName(int id) const {
    const SpeciesItem* item = Item(id);
    return item ? item->species->GetName() : LQRSstring();
}

int SpeciesStore::GetId(const LQRSstring& name) const {
    for (const SpeciesItem& item : items)
        if (item.species->GetName() == name) return item.id;
    return -1;
}

int SpeciesStore::NameHolder(const LQRSstring& name, int exceptId) const {
    for (const SpeciesItem& item : items) {
        if (item.id == exceptId) continue;
        if (item.species->GetName() == name || (item.backup && item.backup->GetName() == name)) return item.id;
    }
    return -1;
}

int SpeciesStore::IndexOfId(int id) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return static_cast<int>(i);
    return -1;
}

Species* SpeciesStore::GetSpecies(int id) {
    SpeciesItem* item = Item(id);
    return item ? item->species.get() : nullptr;
}

const Species* SpeciesStore::GetSpecies(int id) const {
    const SpeciesItem* item = Item(id);
    return item ? item->species.get() : nullptr;
}

Species* SpeciesStore::FindByName(const LQRSstring& name) {
    const int id = GetId(name);
    return id == -1 ? nullptr : GetSpecies(id);
}

const Species* SpeciesStore::FindByName(const LQRSstring& name) const {
    const int id = GetId(name);
    return id == -1 ? nullptr : GetSpecies(id);
}

Species* SpeciesStore::FirstSpecies() {
    return items.empty() ? nullptr : items.front().species.get();
}

// ---- editing ----------------------------------------------------------------------------

Species* SpeciesStore::BeginEdit(int id) {
    SpeciesItem* item = Item(id);
    if (!item || item->backup) return nullptr;
    item->backup = std::make_unique<Species>(*item->species, true);
    return item->species.get();
}

bool SpeciesStore::IsInEdit(int id) const {
    const SpeciesItem* item = Item(id);
    return item && item->backup;
}

bool SpeciesStore::SaveEdit(int id) {
    SpeciesItem* item = Item(id);
    if (!item) return true;
    const LQRSstring previousStamp = item->species->GetModified();
    const bool inEdit = item->backup != nullptr;
    std::unique_ptr<Species> previousBackup = std::move(item->backup);
    item->species->Touch();
    // A species that is not in edit does not enter the edit state here.
    if (inEdit) item->backup = std::make_unique<Species>(*item->species, true);
    if (WriteAll()) return true;
    // The file still holds the previous save: a later cancel must return there.
    item->backup = std::move(previousBackup);
    item->species->SetModified(previousStamp);
    return false;
}

bool SpeciesStore::EndEdit(int id, bool keep) {
    SpeciesItem* item = Item(id);
    if (!item) return true;
    bool written = true;
    if (keep) {
        item->species->Touch();
        item->backup.reset();  // the species itself is what the file must hold now
        written = WriteAll();
    } else {
        if (item->backup) *item->species = *item->backup;
        DropBackup(id);
    }
    NotifyChanged();
    return written;
}

void SpeciesStore::NotifyEdited(int id) {
    if (IsInEdit(id)) NotifyChanged();
}

bool SpeciesStore::DropBackup(int id) {
    SpeciesItem* item = Item(id);
    if (!item || !item->backup) return false;
    item->backup.reset();
    return true;
}

// ---- changes ----------------------------------------------------------------------------

bool SpeciesStore::CanStoreNew(const Species& species) {
    if (KeepSpeciesName(species.GetName()).Empty()) {
        writeError = "A species whose name keeps no character once stored cannot be stored.";
        return false;
    }
    if (nextId >= INT_MAX) {
        writeError = "No species id is left: the species file holds the highest id a species may have (" +
                     FormatInt(INT_MAX) + ").";
        return false;
    }
    return true;
}

bool SpeciesStore::StoreNew(std::unique_ptr<Species> species) {
    if (!CanStoreNew(*species)) return false;
    const int id = nextId + 1;
    InsertItem(id, std::move(species));
    nextId = id;  // ids only grow, also when the write below fails
    if (!WriteAll()) {
        items.erase(items.begin() + IndexOfId(id));
        return false;
    }
    NotifyChanged();
    return true;
}

bool SpeciesStore::CopySpecies(int sourceId, const LQRSstring& newName) {
    const Species* source = sourceId == -1 ? FirstSpecies() : GetSpecies(sourceId);
    if (!source) return false;
    auto copy = std::make_unique<Species>(*source, false);
    copy->SetName(newName);
    // The stored name is trimmed: check it as well as the name given.
    if (NameHolder(newName) != -1 || NameHolder(copy->GetName()) != -1) return false;
    return StoreNew(std::move(copy));
}

bool SpeciesStore::AddSpecies(const Species* species) {
    if (!species) return false;
    return StoreNew(std::make_unique<Species>(*species, true));
}

bool SpeciesStore::DeleteSpecies(int id) {
    if (GetName(id).empty() || IsInEdit(id)) return false;
    if (GetSpecies(id)->IsProtected()) return false;
    if (!RemoveSpecies(id, true)) return false;
    NotifyChanged();
    return true;
}

bool SpeciesStore::ReplaceSpecies(int id, const Species& incoming) {
    if (GetName(id).empty() || IsInEdit(id) || GetSpecies(id)->IsProtected()) return false;
    if (!CanStoreNew(incoming)) return false;
    const int position = IndexOfId(id);
    SpeciesItem removed = std::move(items[static_cast<std::size_t>(position)]);
    items.erase(items.begin() + position);
    const int newId = nextId + 1;
    InsertItem(newId, std::make_unique<Species>(incoming, true));
    nextId = newId;  // ids only grow, also when the write below fails
    if (!WriteAll()) {
        items.erase(items.begin() + IndexOfId(newId));
        items.insert(items.begin() + position, std::move(removed));
        return false;
    }
    // The incoming species is in the store now: a comment file that it names is kept.
    const std::string path = DeletableCommentFile(removed.species->GetCommentFile());
    if (!path.empty()) std::remove(path.c_str());
    NotifyChanged();
    return true;
}

bool SpeciesStore::RemoveSpecies(int id, bool deleteCommentFile) {
    const int position = IndexOfId(id);
    if (position < 0) return false;
    SpeciesItem removed = std::move(items[static_cast<std::size_t>(position)]);
    items.erase(items.begin() + position);
    if (!WriteAll()) {
        items.insert(items.begin() + position, std::move(removed));
        return false;
    }
    if (deleteCommentFile) {
        const std::string path = DeletableCommentFile(removed.species->GetCommentFile());
        if (!path.empty()) std::remove(path.c_str());
    }
    return true;
}

std::string SpeciesStore::DeletableCommentFile(const std::string& commentName) const {
    const std::string found = FindCommentFile(commentName);
    if (found.empty()) return std::string();
    const fs::path real = RealPath(found);
    const TGlobalOptions* options = GetOptions();
    // Only a comment file inside the species directory, named as one.
    const fs::path speciesFolder = RealPath(options->SpeciesDirectory);
    if (real.empty() || speciesFolder.empty() || !IsStrictlyInsideFolder(speciesFolder.string(), real.string())) {
        return std::string();
    }
    if (!LQRSstring(real.extension().string()).EqualsNoCase(LQRSstring(".cmt"))) return std::string();
    // Never one of the program's own files, whatever its name.
    const std::string ownFiles[] = {DiskPath(fileName), DiskPath(options->ScenFile), DiskPath(options->IniFile),
                                    getMetDataFileName()};
    for (const std::string& own : ownFiles) {
        if (SameFile(real, RealPath(own))) return std::string();
    }
    // Kept while another species (or a backup of one in edit) names it under any spelling.
    if (CommentFileHolder(commentName) > 0) return std::string();
    return found;
}

namespace {

// The real place of the file a stored comment-file name stands for: the file found, else the
// path it would be written to; empty for a name that leaves the program's folders.
fs::path CommentPlace(const std::string& commentName) {
    std::string path = FindCommentFile(commentName);
    if (path.empty()) path = ResolveInsideFolder(GetOptions()->BaseDirectory, commentName);
    return RealPath(path);
}

}  // namespace

int SpeciesStore::CommentFileHolder(const std::string& commentName, int exceptId) const {
    if (commentName.empty()) return -1;
    const fs::path place = CommentPlace(commentName);
    if (place.empty()) return -1;
    for (const SpeciesItem& item : items) {
        if (item.id == exceptId) continue;
        for (const Species* other : {item.species.get(), item.backup.get()}) {
            if (other && !other->GetCommentFile().empty() && SameFile(place, CommentPlace(other->GetCommentFile())))
                return item.id;
        }
    }
    return -1;
}

LQRSstring SpeciesStore::HeatStressWarning(int id1, int id2) const {
    auto flagged = [this](int id) {
        const Species* species = id > 0 ? GetSpecies(id) : nullptr;
        return species && species->GetParam(LQRSstring("DHHS")) > 0.0f &&
               species->GetModified().empty();
    };
    const bool first = flagged(id1);
    const bool second = flagged(id2);
    LQRSstring text;
    if (first && second) text = "Both selected species are";
    else if (first) text = "Species 1 is";
    else if (second) text = "Species 2 is";
    else return LQRSstring();
    text += " using a degree-day based heat stress, which was probably fitted using DV0 as "
            "threshold temperature.\n";
    text += "Version 1.1 of VELDRIX uses DV3 for that threshold, and the heat stress parameters "
            "should be refitted.\n";
    text += "Please refer to your User's Guide for more information.\n";
    text += "Continue with this run ?";
    return text;
}

// ---- file -------------------------------------------------------------------------------

void SpeciesStore::InsertItem(int id, std::unique_ptr<Species> species) {
    // After the items of an equal id, so a repeated id keeps file order.
    auto at = std::upper_bound(items.begin(), items.end(), id,
                               [](int value, const SpeciesItem& item) { return value < item.id; });
    items.insert(at, SpeciesItem(id, std::move(species)));
}

int SpeciesStore::FindRecordStart(std::istream& in) {
    std::string line;
    while (ReadLine(in, line)) {
        int id = 0;
        if (!IsSpeciesIdLine(line, id)) continue;
        if (nextId < INT_MAX) ++nextId;
        if (id > 0) return id;
    }
    return 0;
}

bool SpeciesStore::ReadAll() {
    items.clear();
    valueNotes.clear();
    nextId = 1;
    RegularFileStream in(DiskPath(fileName), filesizes::kSpeciesFileMaxBytes);
    if (!in) return false;
    SkipByteOrderMark(in);
    if (HoldsScenarioBlock(in)) return true;  // a scenario file: no species in it
    for (;;) {
        const int id = FindRecordStart(in);
        if (id == 0) break;
        if (id >= nextId) nextId = id == INT_MAX ? INT_MAX : id + 1;
        auto species = std::make_unique<Species>(LQRSstring());
        std::vector<HeldValue> held;
        if (!ReadSpecies(in, *species, &held)) continue;
        NoteHeldValues(*species, held, valueNotes);
        InsertItem(id, std::move(species));
    }
    // A file that grew past its bound while it was read is not taken in part: written back, it
    // would lose the rest.
    if (in.Status() == FileOpenStatus::TooLarge) {
        fileStatus = FileOpenStatus::TooLarge;
        fileProblem = in.Reason();
        items.clear();
        valueNotes.clear();
        return false;
    }
    SeparateRepeatedNames();
    for (const SpeciesItem& item : items) NoteParamOrder(*item.species, valueNotes);
    fileState = StateOfFile(DiskPath(fileName));
    baseRecords = Records();
    return true;
}

void SpeciesStore::SeparateRepeatedNames() {
    // Names compare as a record gives them back once written: two that differ only past what it
    // keeps would be stored twice by the next write.
    auto stored = [](const Species& species) { return StoredName(species.GetName()); };
    std::set<std::string> names;  // every name held, so that none is given twice
    for (const SpeciesItem& item : items) names.insert(stored(*item.species));
    struct Separated {
        std::string name;        // the name the file gives it
        const Species* species;  // held under a name of its own now
    };
    std::vector<Separated> separated;
    std::set<std::string> seen;
    std::set<int> ids;
    std::vector<SpeciesItem> renumbered;
    for (std::size_t i = 0; i < items.size();) {
        SpeciesItem& item = items[i];
        const std::string name = stored(*item.species);
        const bool idTaken = !ids.insert(item.id).second;
        if (seen.insert(name).second) {
            ++i;
            continue;
        }
        const std::string own = NumberedName(name, [&names](const std::string& n) { return names.count(n) != 0; });
        names.insert(own);
        item.species->SetName(LQRSstring(own));
        separated.push_back({name, item.species.get()});
        // A record whose id an earlier one holds could not be told from it by its id: it gets the
        // next one, which puts it last in the store's order.
        if (idTaken && nextId < INT_MAX) {
            renumbered.push_back(std::move(item));
            renumbered.back().id = ++nextId;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    for (SpeciesItem& item : renumbered) items.push_back(std::move(item));

    auto idOf = [this](const Species* species) {
        for (const SpeciesItem& item : items)
            if (item.species.get() == species) return item.id;
        return 0;
    };
    const std::string file = fs::path(ToNativePath(fileName)).filename().string();
    std::set<std::string> told;
    for (const Separated& first : separated) {
        if (!told.insert(first.name).second) continue;
        std::vector<const Species*> records;
        for (const Separated& other : separated)
            if (other.name == first.name) records.push_back(other.species);
        std::string ids, listed;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string between = i == 0 ? "" : i + 1 == records.size() ? " and " : ", ";
            ids += between + FormatInt(idOf(records[i]));
            listed += between + "\"" + std::string(records[i]->GetName()) + "\"";
        }
        const bool twice = records.size() == 1;
        std::string note =
            "Species \"" + first.name + "\" is stored " +
            (twice ? std::string("twice") : FormatInt(static_cast<long long>(records.size()) + 1) + " times") + " in " +
            file + "; ";
        note += twice ? "the second record (ID " + ids + ") is listed as " + listed +
                            ", the name it is stored under when the file is next written, and can be opened, renamed, "
                            "exported and deleted by that name."
                      : "the records after the first (IDs " + ids + ") are listed as " + listed +
                            ", the names they are stored under when the file is next written, and can be opened, "
                            "renamed, exported and deleted by those names.";
        valueNotes.push_back(std::move(note));
    }
}

bool SpeciesStore::HoldsScenarioBlock(std::istream& in) {
    std::string line;
    bool found = false;
    while (!found && ReadLine(in, line)) found = IsScenarioHeader(line);
    in.clear();
    in.seekg(0);
    SkipByteOrderMark(in);
    return found;
}

std::map<std::string, std::string> SpeciesStore::Records() const {
    std::map<std::string, std::string> records;
    for (const SpeciesItem& item : items) {
        if (item.id <= 0) continue;
        records[std::to_string(item.id)] += RecordText(item);
    }
    return records;
}

namespace {

// The name, or where another species of the store holds it, its first numbered form that none
// holds.
LQRSstring FreeName(const SpeciesStore& store, const LQRSstring& name, int id) {
    if (store.NameHolder(name, id) < 0) return name;
    return LQRSstring(NumberedName(std::string(name), [&store, id](const std::string& numbered) {
        return store.NameHolder(LQRSstring(numbered), id) >= 0;
    }));
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
}

}  // namespace

bool SpeciesStore::TakeInChangesOfFile() {
    SpeciesStore theirs(fileName);
    if (theirs.keepFile || theirs.fileStatus == FileOpenStatus::TooLarge ||
        (theirs.fileStatus != FileOpenStatus::Opened && theirs.fileStatus != FileOpenStatus::Missing)) {
        writeError = "\"" + fileName +
                     "\" was changed by another program since it was read, and its changes cannot be read in (" +
                     (theirs.fileProblem.empty() ? std::string("it is no longer a species file") : theirs.fileProblem) +
                     "); it is not written.";
        return false;
    }
    std::set<std::string> held;
    for (const SpeciesItem& item : items)
        if (item.backup) held.insert(std::to_string(item.id));
    const std::vector<MergeAction> steps = MergeSteps(baseRecords, Records(), theirs.Records(), held);
    nextId = std::max(nextId, theirs.nextId);
    std::vector<std::string> added, changed, removed, beside;
    for (const MergeAction& step : steps) {
        const int id = std::stoi(step.key);
        if (step.step == MergeStep::RemoveMine) {
            removed.push_back(GetName(id));
            items.erase(items.begin() + IndexOfId(id));
            continue;
        }
        const Species& other = *theirs.GetSpecies(id);
        auto copy = std::make_unique<Species>(other, true);
        if (step.step == MergeStep::TakeTheirs && Item(id)) {
            changed.push_back(other.GetName());
            Item(id)->species = std::move(copy);
            continue;
        }
        int at = id;
        if (step.step == MergeStep::AddTheirsBeside) {
            if (nextId >= INT_MAX) continue;
            at = ++nextId;
        }
        copy->SetName(FreeName(*this, copy->GetName(), at));
        // One added under an id that a species added here took is an addition all the same.
        const bool both = step.step == MergeStep::AddTheirsBeside && baseRecords.count(step.key) != 0;
        (both ? beside : added).push_back(copy->GetName());
        InsertItem(at, std::move(copy));
    }
    if (steps.empty()) return true;
    std::string note = "The species file \"" + fileName +
                       "\" was changed by another program since it was read here; its changes were read in before "
                       "this save:";
    if (!added.empty()) note += "\nadded " + Listed(added);
    if (!changed.empty()) note += "\nchanged " + Listed(changed);
    if (!removed.empty()) note += "\nremoved " + Listed(removed);
    if (!beside.empty()) note += "\nchanged here and there, the other's kept as " + Listed(beside);
    NotifyMerged(note);
    return true;
}

bool SpeciesStore::WriteAll() {
    if (keepFile) {
        writeError = "\"" + fileName + (notSpeciesFile ? "\" is not a species file" : "\" could not be read") +
                     "; it is not written.";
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
    SafeFileWriter writer(DiskPath(fileName), OwnFile::Species);
    // The records written are those a later rewrite compares the file's with.
    std::map<std::string, std::string> written;
    for (const SpeciesItem& item : items) {
        if (item.id <= 0) continue;
        const std::string text = RecordText(item);
        writer.Write(text);
        written[std::to_string(item.id)] += text;
    }
    if (writer.Commit()) {
        writeError.clear();
        fileState = writer.Written();
        baseRecords = std::move(written);
        return true;
    }
    writeError = writer.Error();
    return false;
}

std::string SpeciesStore::WriteProblem() const {
    return WriteRefusal(DiskPath(fileName), AtLink::FollowInsideWorkingFolder, OwnFile::Species);
}

// ---- program-wide store and soil-model values ---------------------------------------------

SpeciesStore* GetSpeciesStore() { return programStore; }

SpeciesStore* SetSpeciesStore(SpeciesStore* store) {
    SpeciesStore* previous = programStore;
    programStore = store;
    return previous;
}

float GetEffectiveSTRMAX(const LQRSstring& speciesName) {
    const SpeciesStore* store = GetSpeciesStore();
    const Species* species = store ? store->FindByName(speciesName) : nullptr;
    if (species && species->HasSTRMAX()) return species->GetSTRMAX();
    return GetOptions()->MaxSoilMoistureStorage;
}

float GetEffectivePETCF(const LQRSstring& speciesName) {
    const SpeciesStore* store = GetSpeciesStore();
    const Species* species = store ? store->FindByName(speciesName) : nullptr;
    if (species && species->HasPETCF()) return species->GetPETCF();
    return GetOptions()->EvapotransporationCoefficient;
}

std::optional<float> CommonSTRMAX(const LQRSstring& a, const LQRSstring& b) {
    const float first = GetEffectiveSTRMAX(a);
    if (first != GetEffectiveSTRMAX(b)) return std::nullopt;
    return first;
}

std::optional<float> CommonPETCF(const LQRSstring& a, const LQRSstring& b) {
    const float first = GetEffectivePETCF(a);
    if (first != GetEffectivePETCF(b)) return std::nullopt;
    return first;
}
