// The species store: reading and rewriting species.par, lookups, edits with backups, copy,
// add and delete with their notifications, and the soil-model values of a run.
#include "engine/speciesstore.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/speciesfile.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/safefile.h"

namespace {

SpeciesStore* programStore = nullptr;

bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool IsWhite(char c) { return c == ' ' || c == '\t'; }

// The integer at the start of text (white space before it skipped, digits up to the first
// other character); false when there is none or it does not fit a 32-bit id.
bool LeadingInteger(std::string_view text, long& value) {
    std::size_t i = 0;
    while (i < text.size() && (IsWhite(text[i]) || text[i] == '\r')) ++i;
    std::size_t digits = i;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    if (digits >= text.size() || !LQRSstring::IsDigit(text[digits])) return false;
    value = ParseLeadingLong(text.substr(i));
    return value <= INT_MAX && value >= INT_MIN;
}

// The file on disk a configured name stands for: found exactly or case-insensitively, else the
// name with its separators converted (a file still to be made).
std::string DiskPath(const std::string& name) {
    std::string found = FindStoredFile(name);
    return found.empty() ? ToNativePath(name) : found;
}

bool HasReadWriteAccess(const std::string& path) {
    if (path.empty()) return false;
    std::fstream probe(path, std::ios::in | std::ios::out | std::ios::binary);
    return probe.is_open();
}

}  // namespace

SpeciesItem::SpeciesItem(int itemId, std::unique_ptr<Species> itemSpecies)
    : id(itemId), species(std::move(itemSpecies)) {}

SpeciesStore::SpeciesStore(const std::string& file) : fileName(file) {
    items.reserve(30);
    if (HasReadWriteAccess(DiskPath(fileName))) ReadAll();
    loaded = !items.empty();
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

bool SpeciesStore::StoreNew(std::unique_ptr<Species> species) {
    if (nextId >= INT_MAX) return false;  // no id left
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
    if (GetId(newName) != -1 || GetId(copy->GetName()) != -1) return false;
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

bool SpeciesStore::RemoveSpecies(int id, bool deleteCommentFile) {
    const int position = IndexOfId(id);
    if (position < 0) return false;
    SpeciesItem removed = std::move(items[static_cast<std::size_t>(position)]);
    items.erase(items.begin() + position);
    if (!WriteAll()) {
        items.insert(items.begin() + position, std::move(removed));
        return false;
    }
    const LQRSstring& comment = removed.species->GetCommentFile();
    if (deleteCommentFile && !comment.empty()) {
        // A comment file that another species still names is kept.
        const bool shared = std::any_of(items.begin(), items.end(), [&](const SpeciesItem& item) {
            return item.species->GetCommentFile() == comment ||
                   (item.backup && item.backup->GetCommentFile() == comment);
        });
        if (!shared) {
            const std::string path = FindCommentFile(comment);
            if (!path.empty()) std::remove(path.c_str());
        }
    }
    return true;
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
    long result = 0;
    std::string line;
    while (ReadLine(in, line)) {
        std::size_t pos = 0;
        while (pos < line.size() && IsWhite(line[pos])) ++pos;
        std::size_t end = pos;
        while (end < line.size() && !IsWhite(line[end])) ++end;
        if (end - pos != 2 || !LQRSstring(line.substr(pos, 2)).EqualsNoCase("ID")) continue;
        if (nextId < INT_MAX) ++nextId;
        // A missing or unreadable number leaves the previous result.
        long number = 0;
        if (LeadingInteger(std::string_view(line).substr(end), number)) result = number;
        if (result > 0) return static_cast<int>(result);
    }
    return 0;
}

bool SpeciesStore::ReadAll() {
    items.clear();
    nextId = 1;
    std::ifstream in(DiskPath(fileName), std::ios::binary);
    if (!in) return false;
    for (;;) {
        const int id = FindRecordStart(in);
        if (id == 0) break;
        if (id >= nextId) nextId = id == INT_MAX ? INT_MAX : id + 1;
        auto species = std::make_unique<Species>(LQRSstring());
        if (ReadSpecies(in, *species)) InsertItem(id, std::move(species));
    }
    return true;
}

bool SpeciesStore::WriteAll() {
    SafeFileWriter writer(DiskPath(fileName));
    for (const SpeciesItem& item : items) {
        if (item.id <= 0) continue;
        // A species in edit is written as last saved; its pending values are not kept yet.
        WriteSpecies(writer.Stream(), item.backup ? *item.backup : *item.species, item.id);
    }
    if (writer.Commit()) {
        writeError.clear();
        return true;
    }
    writeError = writer.Error();
    return false;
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

float CommonSTRMAX(const LQRSstring& a, const LQRSstring& b) {
    const float first = GetEffectiveSTRMAX(a);
    return first == GetEffectiveSTRMAX(b) ? first : -1.0f;
}

float CommonPETCF(const LQRSstring& a, const LQRSstring& b) {
    const float first = GetEffectivePETCF(a);
    return first == GetEffectivePETCF(b) ? first : -1.0f;
}
