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
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/speciesfile.h"
#include "engine/vdscenarioset.h"
#include "foundation/filesizes.h"
#include "foundation/globaloptions.h"
#include "foundation/numberednames.h"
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

// A base name followed by its number as a record stores it: the base cut so that the number fits
// (a longer name would come back as the name it was to differ from).
std::string FitSpeciesName(std::string_view base, std::string_view number) {
    return StoredName(CutToBytes(base, SPECIES_NAME_MAX_STORED - number.size()) + std::string(number));
}

// Numbered names as records store them; two names are one when a record keeps them alike.
NumberedNames SpeciesNumberedNames() {
    return NumberedNames(FitSpeciesName, [](std::string_view name) { return StoredName(name); });
}

// What a record of the species holds under the id.
std::string SpeciesRecordText(const Species& species, int id) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    WriteSpecies(text, species, id);
    return text.str();
}

// A species' record as the file holds it; a species in edit as last saved, its pending values
// not kept yet.
std::string RecordText(const SpeciesItem& item) {
    return SpeciesRecordText(item.backup ? *item.backup : *item.species, item.id);
}

// The name a record's text holds (its line after the ID line).
std::string NameInRecord(const std::string& text) {
    const std::size_t line = text.find('\n') + 1;
    const std::size_t from = text.find("  ", line);
    const std::size_t end = text.find("\r\n", line);
    return from < end && end != std::string::npos ? text.substr(from + 2, end - from - 2) : std::string();
}

// The base of a name as every number of it keeps it: a numbered name is its base cut so that the
// number fits the record, so two numbers of a long name keep bases of different lengths. The base
// is cut to what leaves room for the longest number.
std::string NameBase(std::string_view name) {
    constexpr std::size_t kLongestNumber = 13;  // " (2147483647)"
    return CutToBytes(NumberedNames::BaseOf(name), SPECIES_NAME_MAX_STORED - kLongestNumber);
}

// A record's text but for its ID line, with a numbered name standing for all numbers of its base:
// merges number names, so that two copies may hold one record under two numbers of one name.
std::string RecordKin(const std::string& text) {
    const std::string rest = text.substr(text.find('\n') + 1);
    const std::string name = NameInRecord(text);
    if (NumberedNames::BaseOf(name).size() == name.size()) return rest;
    return NameBase(name) + " (n)" + rest.substr(rest.find("\r\n"));
}

// A record's text but for its ID line, with the base of its name for its name.
std::string RecordBase(const std::string& text) {
    const std::string rest = text.substr(text.find('\n') + 1);
    return NameBase(NameInRecord(text)) + rest.substr(rest.find("\r\n"));
}

// The base of the names given to records whose name line leaves no name.
constexpr char kUnnamedSpecies[] = "Unnamed species";

// "1 record start", "2 record starts".
std::string Counted(long long count, const std::string& what) {
    return FormatInt(count) + " " + what + (count == 1 ? "" : "s");
}

// "a", "a and b", "a, b and c".
std::string Enumerated(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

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

SpeciesStore::~SpeciesStore() { RemoveCommentFilesOfDeletedSpecies(); }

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
    // Names compare as the file keeps them: two that differ only past what a record stores would
    // be stored as one.
    const std::string stored = StoredName(name);
    for (const SpeciesItem& item : items) {
        if (item.id == exceptId) continue;
        if (StoredName(item.species->GetName()) == stored ||
            (item.backup && StoredName(item.backup->GetName()) == stored))
            return item.id;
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
    const Species* added = species.get();
    const int id = nextId + 1;
    InsertItem(id, std::move(species));
    nextId = id;  // ids only grow, also when the write below fails
    if (!WriteAll()) {
        // A merge before the write may have moved the new species to another id.
        RemoveItemOf(added);
        GiveBackNamesOfMerge();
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
    auto stored = std::make_unique<Species>(incoming, true);
    const Species* added = stored.get();
    InsertItem(newId, std::move(stored));
    nextId = newId;  // ids only grow, also when the write below fails
    if (!WriteAll()) {
        RemoveItemOf(added);
        PutBack(std::move(removed));
        GiveBackNamesOfMerge();
        return false;
    }
    // The incoming species is in the store now: a comment file that it names is kept.
    if (!removed.species->GetCommentFile().empty()) deletedComments.push_back(removed.species->GetCommentFile());
    NotifyChanged();
    return true;
}

bool SpeciesStore::RemoveSpecies(int id, bool deleteCommentFile) {
    const int position = IndexOfId(id);
    if (position < 0) return false;
    SpeciesItem removed = std::move(items[static_cast<std::size_t>(position)]);
    items.erase(items.begin() + position);
    if (!WriteAll()) {
        PutBack(std::move(removed));
        return false;
    }
    if (deleteCommentFile && !removed.species->GetCommentFile().empty())
        deletedComments.push_back(removed.species->GetCommentFile());
    return true;
}

void SpeciesStore::RemoveCommentFilesOfDeletedSpecies() {
    if (deletedComments.empty() || !GetOptions()) return;
    // The file as another copy left it: a species that it stored again keeps its comment. A file
    // that does not read whole (removed, emptied, cut short, of another kind) tells nothing of what
    // another copy holds, which writes every species it holds into such a file: the comments stay.
    std::unique_ptr<SpeciesStore> now;
    if (!keepFile && StateOfFile(DiskPath(fileName)) != fileState) now = std::make_unique<SpeciesStore>(fileName);
    if (now && (now->keepFile || now->fileStatus != FileOpenStatus::Opened || !now->readProblem.empty())) {
        deletedComments.clear();
        return;
    }
    for (const std::string& name : deletedComments) {
        const std::string path = DeletableCommentFile(name);
        if (path.empty() || (now && now->DeletableCommentFile(name).empty())) continue;
        std::remove(path.c_str());
    }
    deletedComments.clear();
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

void SpeciesStore::RemoveItemOf(const Species* species) {
    const auto at = std::find_if(items.begin(), items.end(),
                                 [species](const SpeciesItem& item) { return item.species.get() == species; });
    if (at != items.end()) items.erase(at);
}

void SpeciesStore::GiveBackNamesOfMerge() {
    bool given = false;
    for (const auto& renamed : renamedByMerge) {
        const Species* species = renamed.first;
        const LQRSstring name(renamed.second);
        const auto at = std::find_if(items.begin(), items.end(),
                                     [species](const SpeciesItem& item) { return item.species.get() == species; });
        if (at == items.end() || NameHolder(name, at->id) != -1) continue;
        at->species->SetName(name);
        if (at->backup) at->backup->SetName(name);
        given = true;
    }
    renamedByMerge.clear();
    if (given) NotifyChanged();
}

void SpeciesStore::PutBack(SpeciesItem item) {
    // A merge before the failed write took in the other's record of the id: that one stays.
    if (Item(item.id)) return;
    const auto at = std::lower_bound(items.begin(), items.end(), item);
    items.insert(at, std::move(item));
}

void SpeciesStore::InsertItem(int id, std::unique_ptr<Species> species) {
    // After the items of an equal id, so a repeated id keeps file order.
    auto at = std::upper_bound(items.begin(), items.end(), id,
                               [](int value, const SpeciesItem& item) { return value < item.id; });
    items.insert(at, SpeciesItem(id, std::move(species)));
}

bool SpeciesStore::FindRecordStart(std::istream& in, int& id, std::string& idLine, ReadCounts& counts) {
    std::string line;
    bool more = ReadLine(in, line);
    while (more) {
        int lineId = 0;
        if (!IsSpeciesIdLine(line, lineId)) {
            if (!line.empty() && line[0] == '*') ++counts.ends;
            more = ReadLine(in, line);
            continue;
        }
        if (nextId < INT_MAX) ++nextId;
        if (lineId <= 0) {
            // An ID line that gives no id begins a record all the same, unless the next line that
            // is not blank is another ID line: nothing of a record lies between the two.
            const std::istream::pos_type at = in.tellg();
            std::string next;
            bool found = false;
            while ((found = ReadLine(in, next)) && IsBlankLine(next)) {
            }
            int nextLineId = 0;
            if (found && IsSpeciesIdLine(next, nextLineId)) {
                line = std::move(next);
                continue;
            }
            in.clear();
            in.seekg(at);
        }
        id = lineId;
        idLine = std::move(line);
        ++counts.starts;
        return true;
    }
    return false;
}

// A record as it was read, until every record of the file is read and ids and names can be made
// unique.
struct SpeciesStore::ReadRecord {
    int id = 0;  // 0: its ID line gives none the store can keep
    std::string idLine;
    std::unique_ptr<Species> species;
    std::vector<HeldValue> held;
    bool unnamed = false;  // its name line leaves no name
    std::string nameText;  // the name as its line holds it
    int keptId = 0;        // the id and name the store keeps it under
    std::string keptName;
};

bool SpeciesStore::ReadAll() {
    items.clear();
    valueNotes.clear();
    readProblem.clear();
    readAs.clear();
    nextId = 1;
    RegularFileStream in(DiskPath(fileName), filesizes::kSpeciesFileMaxBytes);
    if (!in) return false;
    SkipByteOrderMark(in);
    if (HoldsScenarioBlock(in)) return true;  // a scenario file: no species in it
    std::vector<ReadRecord> records;
    ReadCounts counts;
    ReadRecord record;
    while (FindRecordStart(in, record.id, record.idLine, counts)) {
        if (record.id > 0 && record.id >= nextId) nextId = record.id == INT_MAX ? INT_MAX : record.id + 1;
        record.species = std::make_unique<Species>(LQRSstring());
        const RecordRead read = ReadSpeciesRecord(in, *record.species, &record.held, &record.nameText);
        if (read == RecordRead::Cut) counts.cut = true;
        if (read != RecordRead::Cut && read != RecordRead::TooLong) ++counts.ends;
        if (read != RecordRead::Named && read != RecordRead::Unnamed) continue;
        record.unnamed = read == RecordRead::Unnamed;
        records.push_back(std::move(record));
        record = ReadRecord();
    }
    // A file that grew past its bound while it was read is not taken in part: written back, it
    // would lose the rest.
    if (in.Status() == FileOpenStatus::TooLarge) {
        fileStatus = FileOpenStatus::TooLarge;
        fileProblem = in.Reason();
        return false;
    }
    const auto kept = static_cast<long long>(records.size());
    KeepRecords(records);
    if (counts.cut) {
        readProblem = "it ends inside a record";
    } else if (kept == 0) {
        readProblem = "it holds no species";
    } else if (counts.starts != kept || counts.ends != kept) {
        readProblem = "it holds " + Counted(counts.starts, "record start") + " and " +
                      Counted(counts.ends, "record end") + ", but gives " + FormatInt(kept) + " species";
    }
    fileState = StateOfFile(DiskPath(fileName));
    baseRecords = Records();
    // Each record as the file gives it: its ID and name lines as they stand, and the rest of it.
    for (const ReadRecord& read : records) {
        const auto text = baseRecords.find(std::to_string(read.keptId));
        if (text == baseRecords.end()) continue;
        const std::size_t nameEnd = text->second.find('\n', text->second.find('\n') + 1);
        const std::size_t source =
            std::hash<std::string>{}(read.idLine + '\n' + read.nameText + '\n' + text->second.substr(nameEnd + 1));
        readAs[read.keptId] = {source, read.keptName,
                               read.id != read.keptId || read.unnamed || StoredName(read.nameText) != read.keptName};
    }
    return true;
}

int SpeciesStore::TakeRecordId(std::set<int>& used, int& lowest) {
    int id = 0;
    if (nextId < INT_MAX) {
        id = ++nextId;
    } else {
        while (lowest < INT_MAX && used.count(lowest) != 0) ++lowest;
        if (used.count(lowest) == 0) id = lowest;
    }
    used.insert(id);
    return id;
}

void SpeciesStore::KeepRecords(std::vector<ReadRecord>& records) {
    const std::string file = fs::path(ToNativePath(fileName)).filename().string();
    // The first record of an id keeps it; a later one of that id, and one whose ID line gives none,
    // get ids of their own after every id of the file, in file order, so that each species is
    // reached by its own id.
    std::set<int> used;
    std::vector<std::size_t> renumbered;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].id <= 0 || !used.insert(records[i].id).second) renumbered.push_back(i);
    std::vector<int> ids(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) ids[i] = records[i].id;
    int lowest = 1;
    for (std::size_t i : renumbered) ids[i] = TakeRecordId(used, lowest);

    std::vector<const Species*> species(records.size());
    items.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        species[i] = records[i].species.get();
        items.emplace_back(ids[i], std::move(records[i].species));
    }
    // Store order is id order.
    std::stable_sort(items.begin(), items.end(),
                     [](const SpeciesItem& a, const SpeciesItem& b) { return a.id < b.id; });

    std::vector<std::string> nameNotes;
    const std::set<const Species*> toldByName = SeparateRepeatedNames(nameNotes);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].keptId = ids[i];
        records[i].keptName = species[i]->GetName();
    }
    for (std::size_t i = 0; i < records.size(); ++i) NoteHeldValues(*species[i], records[i].held, valueNotes);
    const std::string listed =
        ", the name it is stored under when the file is next written, and can be opened, "
        "renamed, exported and deleted by that name.";
    // The ID line of a record as the file holds it, blanks around it left out.
    auto idLine = [&records](std::size_t i) {
        std::string line = records[i].idLine;
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t") + 1);
        return line;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].unnamed) continue;
        const std::string why = records[i].nameText.empty()
                                    ? std::string()
                                    : " (\"" + records[i].nameText +
                                          "\" keeps nothing once the blanks and marks a name cannot begin or end with "
                                          "are left out)";
        // The record as the file gives it: the id it is listed under, where it has another, is told
        // by the note on its id.
        const std::string record =
            records[i].id > 0 ? "of ID " + FormatInt(records[i].id) : "under \"" + idLine(i) + "\"";
        valueNotes.push_back("The species record " + record + " in " + file + " has no name" + why +
                             "; it is listed as \"" + std::string(species[i]->GetName()) + "\"" + listed);
    }
    // The records that another took the id of, by that id in file order, and those whose ID line
    // gives none; a record that a note on its name tells is not told again.
    std::vector<int> repeatedIds;
    std::map<int, std::vector<std::size_t>> repeats;
    std::map<int, std::size_t> keepers;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].id > 0 && ids[i] == records[i].id) keepers.emplace(records[i].id, i);
    for (std::size_t i : renumbered) {
        if (toldByName.count(species[i]) != 0) continue;
        if (records[i].id <= 0) {
            // A record without a name of its own is told by the name it is listed as.
            const std::string name = std::string(species[i]->GetName());
            valueNotes.push_back(
                (records[i].unnamed ? "The species record listed as \"" + name + "\"" : "Species \"" + name + "\"") +
                " is stored in " + file + " under \"" + idLine(i) +
                "\", which gives it no ID it can keep; it is listed under ID " + FormatInt(ids[i]) +
                ", the ID it is stored under when the file is next written.");
            continue;
        }
        std::vector<std::size_t>& of = repeats[records[i].id];
        if (of.empty()) repeatedIds.push_back(records[i].id);
        of.push_back(i);
    }
    for (int id : repeatedIds) {
        const std::vector<std::size_t>& of = repeats[id];
        long long given = 0;
        for (const ReadRecord& record : records) given += record.id == id;
        std::vector<std::string> names, newIds;
        for (std::size_t i : of) {
            names.push_back("\"" + std::string(species[i]->GetName()) + "\"");
            newIds.push_back(FormatInt(ids[i]));
        }
        const bool one = of.size() == 1;
        valueNotes.push_back("ID " + FormatInt(id) + " is given to " + FormatInt(given) + " records in " + file +
                             ": \"" + std::string(species[keepers[id]]->GetName()) + "\" keeps it, and " +
                             Enumerated(names) + (one ? " is listed under ID " : " are listed under IDs ") +
                             Enumerated(newIds) + (one ? ", the ID it is" : ", the IDs they are") +
                             " stored under when the file is next written, so that each is reached by its own name.");
    }
    for (std::string& note : nameNotes) valueNotes.push_back(std::move(note));
    for (const SpeciesItem& item : items) NoteParamOrder(*item.species, valueNotes);
}

std::set<const Species*> SpeciesStore::SeparateRepeatedNames(std::vector<std::string>& notes) {
    // Names compare as a record gives them back once written: two that differ only past what it
    // keeps would be stored twice by the next write.
    NumberedNames names = SpeciesNumberedNames();  // every name held, so that none is given twice
    for (const SpeciesItem& item : items)
        if (!item.species->GetName().empty()) names.Hold(std::string(item.species->GetName()));
    std::unordered_set<std::string> seen;
    std::vector<std::string> repeatedNames;  // in the order of their second record
    std::unordered_map<std::string, std::vector<const SpeciesItem*>> separated;
    for (SpeciesItem& item : items) {
        if (item.species->GetName().empty()) {
            item.species->SetName(LQRSstring(names.Next(kUnnamedSpecies, 1)));
            continue;
        }
        const std::string name = StoredName(item.species->GetName());
        if (seen.insert(name).second) continue;
        item.species->SetName(LQRSstring(names.Next(name)));
        std::vector<const SpeciesItem*>& records = separated[name];
        if (records.empty()) repeatedNames.push_back(name);
        records.push_back(&item);
    }

    const std::string file = fs::path(ToNativePath(fileName)).filename().string();
    std::set<const Species*> told;
    for (const std::string& name : repeatedNames) {
        const std::vector<const SpeciesItem*>& records = separated[name];
        std::vector<std::string> ids, listed;
        for (const SpeciesItem* record : records) {
            ids.push_back(FormatInt(record->id));
            listed.push_back("\"" + std::string(record->species->GetName()) + "\"");
            told.insert(record->species.get());
        }
        const bool twice = records.size() == 1;
        std::string note =
            "Species \"" + name + "\" is stored " +
            (twice ? std::string("twice") : FormatInt(static_cast<long long>(records.size()) + 1) + " times") + " in " +
            file + "; ";
        note += twice
                    ? "the second record (ID " + Enumerated(ids) + ") is listed as " + Enumerated(listed) +
                          ", the name it is stored under when the file is next written, and can be opened, renamed, "
                          "exported and deleted by that name."
                    : "the records after the first (IDs " + Enumerated(ids) + ") are listed as " + Enumerated(listed) +
                          ", the names they are stored under when the file is next written, and can be opened, "
                          "renamed, exported and deleted by those names.";
        notes.push_back(std::move(note));
    }
    return told;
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

void SpeciesStore::MatchRecordsReadAlike(const SpeciesStore& reader,
                                         const std::map<std::string, std::string>& keptByReader) {
    std::map<int, int> given;
    std::set<int> taken;
    if (!reader.readAs.empty() && !readAs.empty()) {
        // Each record takes the reader's record of its id where the two read alike, else the first
        // other of the reader's that reads alike and that none takes yet, by id.
        for (const SpeciesItem& item : items) {
            const auto here = readAs.find(item.id);
            const auto there = reader.readAs.find(item.id);
            if (here != readAs.end() && there != reader.readAs.end() && here->second.source == there->second.source) {
                given[item.id] = item.id;
                taken.insert(item.id);
            }
        }
        std::map<std::size_t, std::vector<int>> others;  // the reader's records not taken, by source
        for (const auto& [id, read] : reader.readAs)
            if (taken.count(id) == 0) others[read.source].push_back(id);
        for (auto& [source, ids] : others) std::sort(ids.begin(), ids.end(), std::greater<int>());
        for (const SpeciesItem& item : items) {
            const auto here = readAs.find(item.id);
            if (given.count(item.id) != 0 || here == readAs.end()) continue;
            const auto alike = others.find(here->second.source);
            if (alike == others.end() || alike->second.empty()) continue;
            given[item.id] = alike->second.back();
            taken.insert(alike->second.back());
            alike->second.pop_back();
        }
    }
    // A record that another copy stored under another id than the reader's: two readings gave a
    // record whose ID line gives no id of its own ids of their own, and each copy writes the
    // records under the ids it holds (and its merges number names by the names it holds). It is
    // the reader's record of the same text but for the ID line and the number of its name, where
    // neither of the two ids holds that text on the other side; else the reader's record of the
    // same text but for the base of its name (a merge that kept the reader's change beside its own
    // numbered it, or the reader's reading named it for want of a name of its own). It takes the
    // reader's name, but where the reader's reading gave that name or its id: the name the file
    // holds is then the record's own.
    std::unordered_map<int, std::string> here;  // this store's records, under the ids taken so far
    for (const SpeciesItem& item : items) {
        const auto to = given.find(item.id);
        if (to != given.end()) here[to->second] = RecordText(item);
        else if (taken.count(item.id) == 0) here[item.id] = RecordText(item);
    }
    // The reader's records not held here under their id (none taken yet), and those by their text
    // as RecordKin gives it and by the base of their name and the rest.
    std::vector<std::pair<int, const std::string*>> unheld;
    for (const auto& [key, text] : reader.baseRecords) {
        const int id = std::stoi(key);
        const auto same = here.find(id);
        if (taken.count(id) == 0 && (same == here.end() || same->second != text)) unheld.emplace_back(id, &text);
    }
    std::map<std::string, std::vector<int>> elsewhere, elsewhereByBase;
    for (const auto& [id, text] : unheld) {
        elsewhere[RecordKin(*text)].push_back(id);
        elsewhereByBase[RecordBase(*text)].push_back(id);
    }
    for (auto* of : {&elsewhere, &elsewhereByBase})
        for (auto& [text, ids] : *of) std::sort(ids.begin(), ids.end(), std::greater<int>());
    std::set<int> claimed;
    // The reader's id of the first unclaimed record under the key, 0 where none is left.
    auto claim = [&claimed](std::map<std::string, std::vector<int>>& of, const std::string& key) {
        const auto alike = of.find(key);
        if (alike == of.end()) return 0;
        while (!alike->second.empty() && claimed.count(alike->second.back()) != 0) alike->second.pop_back();
        if (alike->second.empty()) return 0;
        const int id = alike->second.back();
        alike->second.pop_back();
        claimed.insert(id);
        return id;
    };
    // Such a record takes the reader's id only where no record of this store keeps that id: none
    // is held under it here, or the one held under it moves to an id of the reader's itself. So a
    // record the other changed under its id stays the other's change of it.
    std::unordered_map<int, std::string> namedAs;  // the reader's name of a record known by its text
    std::unordered_map<int, int> wanted;           // the reader's id a record here would move to, by its id
    std::unordered_map<int, std::string> candidateBase;  // and its text as RecordBase gives it
    std::unordered_map<int, int> waitingOn;  // a record that would move to an id another record here keeps, by that id
    std::vector<int> free;                   // records whose id to come is kept by none here
    auto want = [&](int from, int to) {
        wanted[from] = to;
        if (here.count(to) == 0) free.push_back(from);
        else waitingOn[to] = from;
    };
    for (const SpeciesItem& item : items) {
        if (given.count(item.id) != 0) continue;
        const std::string text = RecordText(item);
        const auto there = reader.baseRecords.find(std::to_string(item.id));
        if (there != reader.baseRecords.end() && there->second == text) continue;
        int to = claim(elsewhere, RecordKin(text));
        if (to == 0) to = claim(elsewhereByBase, RecordBase(text));
        if (to == 0) continue;
        candidateBase[item.id] = RecordBase(text);
        const auto read = reader.readAs.find(to);
        if (read == reader.readAs.end() || !read->second.givenByReading)
            namedAs[to] = NameInRecord(reader.baseRecords.at(std::to_string(to)));
        want(item.id, to);
    }
    // Then one the other changed as well: the reader's record of its name (a name is one species'
    // in each store), under an id neither side holds it by.
    std::map<std::string, std::vector<int>> elsewhereByName;
    for (const auto& [id, text] : unheld)
        if (claimed.count(id) == 0) elsewhereByName[NameInRecord(*text)].push_back(id);
    for (const SpeciesItem& item : items) {
        if (given.count(item.id) != 0 || wanted.count(item.id) != 0) continue;
        const std::string text = RecordText(item);
        const auto there = reader.baseRecords.find(std::to_string(item.id));
        if (there != reader.baseRecords.end() && NameInRecord(there->second) == NameInRecord(text)) continue;
        const int to = claim(elsewhereByName, NameInRecord(text));
        if (to == 0) continue;
        candidateBase[item.id] = RecordBase(text);
        want(item.id, to);
    }
    std::set<int> knownByText;  // the records known by their text, by their ids here
    // One that would move to an id another record here keeps and moves nowhere, where the reader
    // keeps its record of that id whatever the other did (changed it, or holds a change of it in an
    // editor) and holds it as this one is but for the number of its name: the other kept the
    // reader's version beside its own change of it, and the reader holds that version already. It
    // is left out, and its id is free for one waiting on it.
    std::set<int> dropped;
    // The one waiting on the id of a record that moves or is left out may move next.
    auto release = [&](int from) {
        if (const auto next = waitingOn.find(from); next != waitingOn.end() && given.count(next->second) == 0)
            free.push_back(next->second);
    };
    auto move = [&](int from) {
        given[from] = wanted.at(from);
        taken.insert(wanted.at(from));
        knownByText.insert(from);
    };
    for (bool more = true; more;) {
        while (!free.empty()) {
            const int from = free.back();
            free.pop_back();
            move(from);
            release(from);
        }
        more = false;
        // Records that would move round a ring, each to the id of the next (two copies hold two
        // records of one base name under each other's ids and numbers): all of them move.
        std::set<int> seen;
        for (const auto& [start, to] : wanted) {
            std::vector<int> path;
            std::unordered_map<int, std::size_t> onPath;
            int at = start;
            while (wanted.count(at) != 0 && given.count(at) == 0 && dropped.count(at) == 0 && seen.insert(at).second) {
                onPath[at] = path.size();
                path.push_back(at);
                at = wanted.at(at);
            }
            const auto ring = onPath.find(at);
            if (ring == onPath.end()) continue;
            for (std::size_t i = ring->second; i < path.size(); ++i) move(path[i]);
            for (std::size_t i = ring->second; i < path.size(); ++i) release(path[i]);
            more = true;
        }
        for (const auto& [from, to] : wanted) {
            if (given.count(from) != 0 || dropped.count(from) != 0 || wanted.count(to) != 0) continue;
            const auto kept = keptByReader.find(std::to_string(to));
            if (kept == keptByReader.end() || here.count(to) == 0) continue;
            if (RecordBase(kept->second) != candidateBase.at(from)) continue;
            dropped.insert(from);
            release(from);
            more = true;
        }
    }
    if (!dropped.empty())
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&dropped](const SpeciesItem& item) { return dropped.count(item.id) != 0; }),
                    items.end());
    if (given.empty()) return;
    // A record read alike takes the reader's id and name; another whose id one of them takes
    // takes one after every id, or where none is left after the top id the lowest that no record
    // here or of the reader holds (none is matched where not enough are left).
    long long displaced = 0;
    for (const SpeciesItem& item : items) displaced += given.count(item.id) == 0 && taken.count(item.id) != 0;
    int after = std::max(nextId, reader.nextId);
    std::vector<int> lowest;
    if (displaced > INT_MAX - static_cast<long long>(after)) {
        std::set<int> held;
        for (const SpeciesItem& item : items) {
            const auto to = given.find(item.id);
            if (to != given.end()) held.insert(to->second);
            else if (taken.count(item.id) == 0) held.insert(item.id);
        }
        for (const SpeciesItem& item : reader.items) held.insert(item.id);
        for (const auto& [key, text] : reader.baseRecords) held.insert(std::stoi(key));
        for (int id = 1; id < INT_MAX && static_cast<long long>(lowest.size()) < displaced; ++id)
            if (held.count(id) == 0) lowest.push_back(id);
        if (static_cast<long long>(lowest.size()) < displaced) return;
        std::reverse(lowest.begin(), lowest.end());
    }
    bool moved = false;
    // What the file gives of each record, now under the id and name the record is kept under.
    std::unordered_map<int, ReadAs> keptAs;
    for (SpeciesItem& item : items) {
        const auto read = readAs.find(item.id);
        const auto to = given.find(item.id);
        if (to != given.end()) {
            // One known by its text takes the reader's name where the reader's reading did not
            // give it, else keeps its own; one read alike takes the reader's.
            const auto known = namedAs.find(to->second);
            const auto read = reader.readAs.find(to->second);
            const bool byText = knownByText.count(item.id) != 0;
            const std::string* name = known != namedAs.end()                    ? &known->second
                                      : !byText && read != reader.readAs.end() ? &read->second.name
                                                                                : nullptr;
            if (name && item.species->GetName() != *name) item.species->SetName(LQRSstring(*name));
            moved = moved || item.id != to->second;
            item.id = to->second;
        } else if (taken.count(item.id) != 0) {
            if (lowest.empty()) {
                item.id = ++after;
            } else {
                item.id = lowest.back();
                lowest.pop_back();
            }
            moved = true;
        }
        if (read != readAs.end())
            keptAs[item.id] = {read->second.source, std::string(item.species->GetName()), read->second.givenByReading};
    }
    readAs = std::move(keptAs);
    nextId = std::max(nextId, after);
    if (moved) std::stable_sort(items.begin(), items.end());
}

namespace {

std::string Quoted(const std::vector<std::string>& names) {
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
    const std::string damage =
        theirs.fileStatus == FileOpenStatus::Missing ? std::string("it is missing") : theirs.readProblem;
    // A species open in an editor counts as changed here only while it holds a change not saved yet.
    std::set<std::string> pending;
    for (const SpeciesItem& item : items)
        if (item.backup && SpeciesRecordText(*item.species, item.id) != SpeciesRecordText(*item.backup, item.id))
            pending.insert(std::to_string(item.id));
    const std::map<std::string, std::string> mine = Records();
    // The records kept here whatever the other did: changed here, or with a change pending.
    std::map<std::string, std::string> keptHere;
    for (const auto& [key, text] : mine) {
        const auto base = baseRecords.find(key);
        if (pending.count(key) != 0 || (base != baseRecords.end() && base->second != text)) keptHere.emplace(key, text);
    }
    theirs.MatchRecordsReadAlike(*this, keptHere);
    const std::map<std::string, std::string> theirsRecords = theirs.Records();
    const std::vector<MergeAction> steps = MergeSteps(baseRecords, mine, theirsRecords, pending, damage.empty());
    // The file as read now is what the next rewrite checks against, whether or not the write that
    // follows succeeds: what was read in here is then no change of this copy's to be merged again.
    auto readNow = [&] {
        baseRecords = theirsRecords;
        fileState = theirs.fileState;
        readAs = std::move(theirs.readAs);
    };
    if (steps.empty() && damage.empty()) {
        readNow();
        return true;
    }
    nextId = std::max(nextId, theirs.nextId);

    // The store by id while the steps add and remove; the species themselves stay where they are,
    // so an editor keeps the species it holds.
    std::map<int, SpeciesItem> byId;
    for (SpeciesItem& item : items) byId.emplace(item.id, std::move(item));
    items.clear();
    std::unordered_map<int, const Species*> theirsById;
    for (const SpeciesItem& item : theirs.items) theirsById.emplace(item.id, item.species.get());
    // Every name here and there is held, so that a number given never takes a name another
    // record brings in.
    NumberedNames names = SpeciesNumberedNames();
    std::set<int> used;
    for (const auto& [id, item] : byId) {
        used.insert(id);
        names.Hold(std::string(item.species->GetName()));
        if (item.backup) names.Hold(std::string(item.backup->GetName()));
    }
    for (const auto& [id, species] : theirsById) {
        used.insert(id);
        names.Hold(std::string(species->GetName()));
    }
    int lowest = 1;

    enum class Taken { Added, Changed, ChangedOpen, ChangedAfterDelete, Beside, BesideOfDamage };
    struct TakenIn {
        int id;
        Taken how;
        std::string name;  // as the other's file holds it
    };
    std::vector<TakenIn> takenIn;
    std::vector<std::string> removed, keptOpen;
    // The records that stay here as they are, but for their ids: one of the other's that would come
    // in beside them is one of them already (a record this copy wrote that the other kept beside
    // its own change) and is not held twice.
    auto body = [](const std::string& text) { return text.substr(text.find('\n') + 1); };
    std::set<std::string> going;  // removed or replaced by the other's
    for (const MergeAction& step : steps) {
        const auto here = byId.find(std::stoi(step.key));
        if (here == byId.end()) continue;
        if (step.step == MergeStep::TakeTheirs || (step.step == MergeStep::RemoveMine && !here->second.backup))
            going.insert(step.key);
    }
    std::set<std::string> staying;
    for (const auto& [key, text] : mine)
        if (going.count(key) == 0) staying.insert(body(text));
    auto afterName = [&body](const std::string& text) { return body(body(text)); };
    // Nor is the other's change of a record that both changed where one that stays here holds it
    // under a name of the same base: this copy kept that change beside its own before, and the
    // other, writing its whole set over a file that was not whole, stored it again as it was.
    std::map<std::string, std::set<std::string>> stayingBases;  // bases of names by the rest of the record
    for (const auto& [key, text] : mine) {
        if (going.count(key) != 0) continue;
        const SpeciesItem& item = byId.at(std::stoi(key));
        const std::string name = StoredName((item.backup ? *item.backup : *item.species).GetName());
        stayingBases[afterName(text)].insert(NameBase(name));
    }
    auto heldUnderItsBase = [&](const std::string& text, const Species& other) {
        const auto alike = stayingBases.find(afterName(text));
        return alike != stayingBases.end() && alike->second.count(NameBase(StoredName(other.GetName()))) != 0;
    };
    // And where the other holds another version under the id of one that stays, the other kept
    // this copy's beside it under a numbered name: by the base of its name and the rest of it.
    std::map<std::string, std::vector<std::string>> keptBesideThere;  // names by the rest of the record
    for (const auto& [key, text] : mine) {
        const auto there = theirsRecords.find(key);
        if (going.count(key) != 0 || there == theirsRecords.end() || there->second == text) continue;
        const SpeciesItem& item = byId.at(std::stoi(key));
        keptBesideThere[afterName(text)].push_back(StoredName((item.backup ? *item.backup : *item.species).GetName()));
    }
    // Whether the other's record is one of those under a number of its name, as a merge numbers it.
    auto keptBeside = [&](const std::string& text, const Species& other) {
        const auto alike = keptBesideThere.find(afterName(text));
        if (alike == keptBesideThere.end()) return false;
        const std::string name = StoredName(other.GetName());
        const std::string_view number = std::string_view(name).substr(NumberedNames::BaseOf(name).size());
        if (number.empty()) return false;
        for (const std::string& held : alike->second)
            if (FitSpeciesName(NumberedNames::BaseOf(held), number) == name) return true;
        return false;
    };
    for (const MergeAction& step : steps) {
        const int id = std::stoi(step.key);
        const auto here = byId.find(id);
        const bool comesBeside =
            step.step == MergeStep::AddTheirsBeside || (step.step == MergeStep::TakeTheirs && here == byId.end());
        if (comesBeside) {
            const std::string& text = theirsRecords.at(step.key);
            if (staying.count(body(text)) != 0) continue;
            if (keptBeside(text, *theirsById.at(id))) continue;
            if (step.step == MergeStep::AddTheirsBeside && heldUnderItsBase(text, *theirsById.at(id))) continue;
        }
        if (step.step == MergeStep::RemoveMine) {
            // An editor holds the species: it stays, and the next save stores it again.
            if (here->second.backup) {
                keptOpen.push_back(here->second.species->GetName());
            } else {
                removed.push_back(here->second.species->GetName());
                byId.erase(here);
            }
            continue;
        }
        const Species& other = *theirsById.at(id);
        if (step.step == MergeStep::TakeTheirs) {
            Taken how = Taken::Added;
            if (here != byId.end() && here->second.backup) {
                *here->second.species = other;
                *here->second.backup = other;
                how = Taken::ChangedOpen;
            } else if (here != byId.end()) {
                here->second.species = std::make_unique<Species>(other, true);
                how = Taken::Changed;
            } else {
                byId.emplace(id, SpeciesItem(id, std::make_unique<Species>(other, true)));
                if (baseRecords.count(step.key) != 0) how = Taken::ChangedAfterDelete;
            }
            takenIn.push_back({id, how, other.GetName()});
            continue;
        }
        if (baseRecords.count(step.key) == 0 && here != byId.end() && !here->second.backup) {
            // Both added a record under the id: the other's, which the file holds and another copy
            // knows by it, keeps the id, and the one added here, in no file yet, takes one of its own.
            SpeciesItem moved = std::move(here->second);
            byId.erase(here);
            moved.id = TakeRecordId(used, lowest);
            byId.emplace(moved.id, std::move(moved));
            byId.emplace(id, SpeciesItem(id, std::make_unique<Species>(other, true)));
            takenIn.push_back({id, Taken::Added, other.GetName()});
            continue;
        }
        // Kept beside, under an id of its own: both changed the record, or the other's file is not
        // whole and the change cannot replace this copy's record.
        const int at = TakeRecordId(used, lowest);
        byId.emplace(at, SpeciesItem(at, std::make_unique<Species>(other, true)));
        Taken how = Taken::Added;
        if (baseRecords.count(step.key) != 0) {
            const bool keptHere = mine.at(step.key) == baseRecords.at(step.key) && pending.count(step.key) == 0;
            how = keptHere ? Taken::BesideOfDamage : Taken::Beside;
        }
        takenIn.push_back({at, how, other.GetName()});
    }

    // Every name is one species' after the merge: a species taken in under a name that another
    // holds is renamed, to the next free number of its base name.
    std::unordered_map<std::string, int> holders;
    for (const auto& [id, item] : byId) {
        const std::string name = StoredName(item.species->GetName());
        ++holders[name];
        if (item.backup && StoredName(item.backup->GetName()) != name) ++holders[StoredName(item.backup->GetName())];
    }
    std::vector<std::string> added, changed, afterDelete, beside, besideOfDamage, renamed, told;
    for (const TakenIn& in : takenIn) {
        SpeciesItem& item = byId.at(in.id);
        const std::string name = StoredName(item.species->GetName());
        std::string own = item.species->GetName();
        const bool clash = holders[name] > 1;
        if (clash) {
            own = names.Next(name);
            --holders[name];
            ++holders[own];
            renamedByMerge.emplace_back(item.species.get(), std::string(item.species->GetName()));
            item.species->SetName(LQRSstring(own));
            if (item.backup) item.backup->SetName(LQRSstring(own));
        }
        // The other's species kept beside takes its number as a matter of course.
        if (clash && in.how != Taken::Beside && in.how != Taken::BesideOfDamage) {
            renamed.push_back(std::string(in.how == Taken::Added ? "added" : "changed") + " \"" + in.name +
                              "\", renamed \"" + own + "\" as a species here has that name");
            continue;
        }
        switch (in.how) {
            case Taken::Added: added.push_back(own); break;
            case Taken::Changed: changed.push_back(own); break;
            case Taken::ChangedOpen:
                told.push_back("changed \"" + own + "\" (open in an editor here, which shows the stored values now)");
                break;
            case Taken::ChangedAfterDelete: afterDelete.push_back(own); break;
            case Taken::Beside: beside.push_back(own); break;
            case Taken::BesideOfDamage: besideOfDamage.push_back(own); break;
        }
    }
    for (auto& [id, item] : byId) items.push_back(std::move(item));

    std::string note = "The species file \"" + fileName + "\" was changed by another program since it was read here";
    if (!damage.empty())
        note += ", and what it holds now is not whole (" + damage +
                "): no species was taken as removed by that, and this save writes every species held here";
    note += steps.empty() ? "." : damage.empty() ? "; its changes were read in before this save:" : ". Read in first:";
    if (!added.empty()) note += "\nadded " + Quoted(added);
    if (!changed.empty()) note += "\nchanged " + Quoted(changed);
    for (const std::string& line : told) note += "\n" + line;
    if (!afterDelete.empty()) note += "\nchanged there after it was deleted here, so kept: " + Quoted(afterDelete);
    if (!removed.empty()) note += "\nremoved " + Quoted(removed);
    if (!keptOpen.empty()) note += "\nremoved there, kept as it is open in an editor here: " + Quoted(keptOpen);
    if (!beside.empty()) note += "\nchanged here and there, the other's kept as " + Quoted(beside);
    if (!besideOfDamage.empty())
        note += "\nchanged there, kept beside as the file is not whole: " + Quoted(besideOfDamage);
    for (const std::string& line : renamed) note += "\n" + line;
    readNow();
    NotifyMerged(note);
    if (!steps.empty()) NotifyChanged();
    return true;
}

bool SpeciesStore::WriteAll() {
    renamedByMerge.clear();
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
        readAs.clear();  // the file holds every record under its id and name now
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
