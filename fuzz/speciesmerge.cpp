// Fuzzes the merge of the species file: two copies of the program (two stores on one file) and
// a third program that appends to, cuts, empties or removes the file, all from the input, which
// gives the first file (records with ids and names of any form) and a sequence of edits and
// saves (New, also over an existing name, edits, renames, deletes). Each species version carries
// a marker of its own in PDD. After every save the file reads back holding, exactly once and under
// the name the saving copy holds, every version that copy holds and every one the other side added
// or changed, and it lost only what one side removed or changed while the other left it as it was
// (nothing at all where the file the save found did not read whole: there the other's change of a
// record is kept beside it, so a record whose name alone the other changed is held twice). A
// species open in an editor stays where the editor holds it. The copies give only names their
// dialogs accept: none that a record keeps empty or as another's.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/species.h"
#include "engine/speciesfile.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "foundation/textencoding.h"
#include "support/fuzzsupport.h"

namespace {

// What the steps of the input did so far, for a report.
std::string steps;
// The versions a copy wrote over a file that was not whole that the other copy no longer held: the
// copy writes every species it holds, so one the other had replaced comes back to it as a change
// and may stand beside the other's own copy of it (kept beside an earlier change) under another
// name.
std::set<int> restored;

// Names a record may hold; the copies give only those that the store keeps whole and non-empty,
// as their dialogs do.
const char *const kNames[] = {"Alpha",
                              "Beta",
                              "Alpha (2)",
                              "Gamma",
                              "Delta",
                              "Unnamed species (1)",
                              "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                              "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxyz",
                              "",
                              "!",
                              "  \"Beta\"  "};
constexpr int kKeptNames = 7;  // the first of kNames that a record keeps as given

// The ID texts of the first file's records; "+" stands for the next id, "=" for an earlier one.
const char *const kIdTexts[] = {"+", "=", "0", "-3", "0x10", "1e1", "99999999999", "", "2147483647", "1e999"};

// A name as a record gives it back.
std::string Stored(const std::string &name) {
    LQRSstring kept(CutToBytes(name, SPECIES_NAME_MAX_STORED));
    kept.Strip();
    return std::string(kept);
}

int Marker(const Species &species) { return static_cast<int>(species.GetParam(PDD)); }

std::string Record(const std::string &idText, const std::string &name, int marker) {
    return "ID  " + idText + "\r\nSPECIES  " + name + "\r\nPARAM  PDD    " + std::to_string(marker) + "\r\n*END\r\n";
}

// One record as a store holds it for the file: a species in edit as last saved.
struct Held {
    int id;
    std::string name;
    int marker;
    bool operator==(const Held &) const = default;
};

std::vector<Held> HeldBy(const SpeciesStore &store) {
    std::vector<Held> held;
    for (const SpeciesItem &item : store.Items()) {
        const Species &species = item.backup ? *item.backup : *item.species;
        held.push_back({item.id, Stored(species.GetName()), Marker(species)});
    }
    return held;
}

std::string Shown(const std::vector<Held> &records) {
    std::string text;
    for (const Held &r : records)
        text += std::to_string(r.id) + " " + fuzz::Printable(r.name) + " #" + std::to_string(r.marker) + "\n";
    return text;
}

std::multiset<int> Markers(const std::vector<Held> &records) {
    std::multiset<int> markers;
    for (const Held &r : records) markers.insert(r.marker);
    return markers;
}

// The file as a store reads it, and whether it is whole.
struct FileSeen {
    std::vector<Held> records;
    bool whole = false;
};

FileSeen Seen(const std::string &file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    const SpeciesStore store(file);
    return {HeldBy(store), store.ReadProblem().empty() && store.GetCount() > 0};
}

// A copy of the program: its store, the species open in its editors, those with a value changed
// and not saved yet, and the markers of the file as it last read or wrote it.
struct Copy {
    std::unique_ptr<SpeciesStore> store;
    std::map<int, Species *> open;
    std::set<int> pending;
    std::set<int> base;

    void Start(const std::string &file) {
        store = std::make_unique<SpeciesStore>(file);
        open.clear();
        pending.clear();
        base.clear();
        for (const Held &r : HeldBy(*store)) base.insert(r.marker);
    }
    void Stop() {
        for (const auto &[id, species] : open) store->EndEdit(id, false);
        store.reset();
        open.clear();
        pending.clear();
    }
};

// The position of an item of the store from the input, or -1 when none fits.
int Pick(FuzzedDataProvider &input, const SpeciesStore &store, bool inEdit) {
    std::vector<int> ids;
    for (const SpeciesItem &item : store.Items())
        if ((item.backup != nullptr) == inEdit) ids.push_back(item.id);
    if (ids.empty()) return -1;
    return ids[input.ConsumeIntegralInRange<std::size_t>(0, ids.size() - 1)];
}

// Whether a species other than exceptId holds the name as a record keeps it, as its name or the
// saved name of an edit: the dialogs refuse such a name.
bool NameTaken(const SpeciesStore &store, const std::string &name, int exceptId) {
    for (const SpeciesItem &item : store.Items()) {
        if (item.id == exceptId) continue;
        if (Stored(item.species->GetName()) == Stored(name)) return true;
        if (item.backup && Stored(item.backup->GetName()) == Stored(name)) return true;
    }
    return false;
}

std::string KeptName(FuzzedDataProvider &input) { return kNames[input.ConsumeIntegralInRange(0, kKeptNames - 1)]; }

// The checks after a save of copy by the store: before is what the copy held for the file before
// the edit, removed and added the versions the edit itself took away and made.
void CheckSave(const std::string &file, const Copy &copy, const std::vector<Held> &before, const FileSeen &found,
               const std::set<int> &removed, const std::set<int> &added) {
    const std::vector<Held> held = HeldBy(*copy.store);
    const FileSeen now = Seen(file);
    const std::string detail = "found:\n" + Shown(found.records) + (found.whole ? "(whole)\n" : "(not whole)\n") +
                               "held before:\n" + Shown(before) + "held now:\n" + Shown(held) + "file now:\n" +
                               Shown(now.records) + "steps:\n" + steps;
    FUZZ_CHECK(now.records == held, "the store holds what the file holds\n" + detail);
    // Every record of the file once, under a name and an id of its own, as the file stores them.
    const std::string text = fuzz::ReadWhole(file);
    std::set<std::string> names;
    std::set<std::string> ids;
    for (std::size_t at = 0; (at = text.find("\r\nSPECIES  ", at)) != std::string::npos; ++at) {
        const std::size_t from = at + 11;
        const std::string name = text.substr(from, text.find("\r\n", from) - from);
        FUZZ_CHECK(!Stored(name).empty() && names.insert(Stored(name)).second,
                   "a name stored empty or twice: " + fuzz::Printable(name) + "\n" + detail);
    }
    for (std::size_t at = 0; (at = text.find("ID  ", at)) != std::string::npos; at += 4) {
        if (at != 0 && text[at - 1] != '\n') continue;
        const std::string id = text.substr(at + 4, text.find("\r\n", at) - at - 4);
        FUZZ_CHECK(ids.insert(id).second && id != "0" && id[0] != '-', "an id stored twice or unusable: " + id);
    }
    const std::multiset<int> markers = Markers(now.records);
    // The other's change of a record kept beside this copy's (both changed it, one is open with a
    // change in an editor here, or the file is not whole): where the other changed only the name
    // (the merge of its save renamed it), the two hold one marker.
    std::set<int> renamedThere;
    for (const Held &r : found.records)
        for (const Held &b : before)
            if (r.id == b.id && r.marker == b.marker && r.name != b.name) renamedThere.insert(r.marker);
    const std::multiset<int> heldBefore = Markers(before), foundBefore = Markers(found.records);
    for (int marker : markers) {
        if (restored.count(marker)) continue;
        const std::size_t allowed = std::max<std::size_t>({1, heldBefore.count(marker), foundBefore.count(marker)});
        FUZZ_CHECK(markers.count(marker) <= allowed + (renamedThere.count(marker) ? 1 : 0),
                   "a version stored twice\n" + detail);
    }
    std::set<int> had, there;
    for (const Held &r : before) had.insert(r.marker);
    for (const Held &r : found.records) there.insert(r.marker);
    // Nothing made up: every version comes from this copy, the file it found or the edit.
    for (int marker : markers)
        FUZZ_CHECK(had.count(marker) || there.count(marker) || added.count(marker),
                   "a version from nowhere: #" + std::to_string(marker) + "\n" + detail);
    for (int marker : added) FUZZ_CHECK(markers.count(marker), "the edit's own version is lost\n" + detail);
    // What the other side added or changed since this copy last read or wrote the file.
    for (int marker : there)
        if (!copy.base.count(marker))
            FUZZ_CHECK(markers.count(marker), "the other's version #" + std::to_string(marker) + " is lost\n" + detail);
    // A version lost is one the edit replaced, one this copy removed or changed while the other
    // left it, or one the other removed or changed in a whole file while this copy left it.
    std::set<int> lost;
    for (int marker : had)
        if (!markers.count(marker)) lost.insert(marker);
    for (int marker : there)
        if (!markers.count(marker)) lost.insert(marker);
    for (int marker : lost) {
        const bool byTheEdit = removed.count(marker) != 0;
        const bool byThisCopy = there.count(marker) && copy.base.count(marker) && !had.count(marker);
        const bool byTheOther = found.whole && had.count(marker) && copy.base.count(marker) && !there.count(marker);
        FUZZ_CHECK(byTheEdit || byThisCopy || byTheOther,
                   "version #" + std::to_string(marker) + " is lost though neither side took it away\n" + detail);
    }
    // A species with an unsaved change in an editor keeps its saved version.
    for (int id : copy.pending) {
        const auto it = copy.open.find(id);
        if (it == copy.open.end()) continue;
        const Species *saved = nullptr;
        for (const SpeciesItem &item : copy.store->Items())
            if (item.id == id) saved = item.backup.get();
        FUZZ_CHECK(saved && markers.count(Marker(*saved)), "the saved version of a species in edit is lost\n" + detail);
    }
}

// Every species open in an editor is still the one the store holds under its id.
void CheckEditors(const Copy &copy) {
    for (const auto &[id, species] : copy.open)
        FUZZ_CHECK(copy.store->GetSpecies(id) == species && copy.store->IsInEdit(id),
                   "the species open in an editor (ID " + std::to_string(id) + ") is no longer the store's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ClearPrivateFolder();
    static TGlobalOptions options;
    options.BaseDirectory = fuzz::PrivateFolder();
    options.SpeciesDirectory = fuzz::PrivateFolder();
    static ScopedOptions installed(&options);
    FuzzedDataProvider input(data, size);

    // The first file.
    int marker = 0;
    std::vector<int> ids;
    std::string first;
    const int records = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < records; ++i) {
        std::string idText = kIdTexts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kIdTexts) - 1)];
        if (idText == "+")
            idText = std::to_string(ids.empty() ? 1 : *std::max_element(ids.begin(), ids.end()) % 1000 + 1);
        else if (idText == "=")
            idText =
                std::to_string(ids.empty() ? 1 : ids[input.ConsumeIntegralInRange<std::size_t>(0, ids.size() - 1)]);
        if (idText.find_first_not_of("0123456789") == std::string::npos && !idText.empty() && idText.size() < 10)
            ids.push_back(std::stoi(idText));
        first += Record(idText, kNames[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)], ++marker);
    }
    const std::string file = fuzz::WriteInput("species.par", first);
    restored.clear();
    steps = "the first file:\n" + fuzz::Printable(first) + "\n";

    Copy copies[2];
    for (Copy &copy : copies) copy.Start(file);
    for (int step = 0; step < 48 && input.remaining_bytes() > 0; ++step) {
        const int which = input.ConsumeBool() ? 1 : 0;
        Copy &copy = copies[which];
        SpeciesStore &store = *copy.store;
        const int op = input.ConsumeIntegralInRange(0, 13);
        // What the checks of a save compare with; the other steps save nothing.
        const bool saves = op <= 3 || op == 6 || op == 7 || op >= 12;
        const std::vector<Held> before = saves ? HeldBy(store) : std::vector<Held>();
        const FileSeen found = saves ? Seen(file) : FileSeen();
        const std::string bytesBefore = saves ? fuzz::ReadWhole(file) : std::string();
        std::set<int> removed, added;
        bool wrote = false, tried = true;
        std::string what;
        switch (op) {
            case 0: {  // Species > New
                const std::string name = KeptName(input);
                if (NameTaken(store, name, 0)) {
                    tried = false;
                    break;
                }
                Species species{LQRSstring(name)};
                species.SetParam(PDD, static_cast<float>(++marker), true);
                added.insert(marker);
                what = "new " + fuzz::Printable(name) + " #" + std::to_string(marker);
                wrote = store.AddSpecies(&species);
                break;
            }
            case 1:    // a value changed in an editor, saved at its close
            case 2: {  // a rename, saved at its close
                const int id = Pick(input, store, false);
                const std::string name = KeptName(input);
                const bool rename = op == 2;
                if (id < 0 || (rename && NameTaken(store, name, id))) {
                    tried = false;
                    break;
                }
                Species *species = store.BeginEdit(id);
                removed.insert(Marker(*species));
                if (rename) species->SetName(LQRSstring(name));
                species->SetParam(PDD, static_cast<float>(++marker), true);
                added.insert(marker);
                what = "ID " + std::to_string(id) + (rename ? " renamed " + fuzz::Printable(name) : " changed") + " #" +
                       std::to_string(marker);
                wrote = store.EndEdit(id, true);
                break;
            }
            case 3: {  // Species > Delete
                const int id = Pick(input, store, false);
                if (id < 0 || store.GetSpecies(id)->IsProtected()) {
                    tried = false;
                    break;
                }
                removed.insert(Marker(*store.GetSpecies(id)));
                what = "ID " + std::to_string(id) + " deleted";
                wrote = store.DeleteSpecies(id);
                break;
            }
            case 4: {  // an editor opened
                const int id = Pick(input, store, false);
                if (id >= 0) copy.open[id] = store.BeginEdit(id);
                what = "ID " + std::to_string(id) + " opened";
                tried = false;
                break;
            }
            case 5: {  // a value typed into an open editor and committed, not saved
                const int id = Pick(input, store, true);
                if (id >= 0) {
                    store.GetSpecies(id)->SetParam(PDD, static_cast<float>(++marker), true);
                    copy.pending.insert(id);
                }
                what = "ID " + std::to_string(id) + " typed #" + std::to_string(marker);
                tried = false;
                break;
            }
            case 6:    // the editor's Save
            case 7: {  // the editor closed with its changes saved
                const int id = Pick(input, store, true);
                if (id < 0) {
                    tried = false;
                    break;
                }
                const bool close = op == 7;
                what = "ID " + std::to_string(id) + (close ? " saved and closed" : " saved");
                // A save stamps the species, which makes it a change even without a value typed
                // (by the minute of the clock): a value is typed first where none is pending.
                if (!copy.pending.count(id)) store.GetSpecies(id)->SetParam(PDD, static_cast<float>(++marker), true);
                for (const SpeciesItem &item : store.Items())
                    if (item.id == id) removed.insert(Marker(*item.backup));
                added.insert(Marker(*store.GetSpecies(id)));
                wrote = close ? store.EndEdit(id, true) : store.SaveEdit(id);
                // A save that failed keeps the change in the editor, unsaved; a close ends the edit.
                if (wrote || close) copy.pending.erase(id);
                if (close) copy.open.erase(id);
                break;
            }
            case 8: {  // the editor closed without saving
                const int id = Pick(input, store, true);
                if (id >= 0) {
                    store.EndEdit(id, false);
                    copy.open.erase(id);
                    copy.pending.erase(id);
                }
                what = "ID " + std::to_string(id) + " closed without saving";
                tried = false;
                break;
            }
            case 9: {  // another program cuts the file short, empties or removes it
                const std::string bytes = fuzz::ReadWhole(file);
                const int how = input.ConsumeIntegralInRange(0, 2);
                if (how == 2) {
                    std::filesystem::remove(file);
                    what = "the file removed by another program";
                } else {
                    const std::size_t kept = how == 1 ? 0 : input.ConsumeIntegralInRange<std::size_t>(0, bytes.size());
                    fuzz::WriteInput("species.par", bytes.substr(0, kept));
                    what = "the file cut to " + std::to_string(kept) + " bytes by another program";
                }
                tried = false;
                break;
            }
            case 10: {  // another program adds a record of its own
                const std::string idText =
                    kIdTexts[input.ConsumeIntegralInRange<std::size_t>(2, std::size(kIdTexts) - 1)];
                const std::string id = idText.empty() ? "1" : idText;
                const std::string name = kNames[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)];
                fuzz::WriteInput("species.par", fuzz::ReadWhole(file) + Record(id, name, ++marker));
                what = "another program added ID " + id + " " + fuzz::Printable(name) + " #" + std::to_string(marker);
                tried = false;
                break;
            }
            case 11: {  // the copy ends and starts again
                copy.Stop();
                copy.Start(file);
                what = "started again";
                tried = false;
                break;
            }
            case 13: {  // Species > New over an existing name: a copy of another species takes its place
                const int id = Pick(input, store, false);
                const int model = Pick(input, store, false);
                if (id < 0 || model < 0 || model == id) {
                    tried = false;
                    break;
                }
                Species copy(*store.GetSpecies(model), false);
                copy.SetName(store.GetName(id));
                copy.SetParam(PDD, static_cast<float>(++marker), true);
                removed.insert(Marker(*store.GetSpecies(id)));
                added.insert(marker);
                what = "new over ID " + std::to_string(id) + " from ID " + std::to_string(model) + " #" +
                       std::to_string(marker);
                wrote = store.ReplaceSpecies(id, copy);
                break;
            }
            default:  // a save with nothing changed here: a rewrite that takes in the other's changes
                what = "rewrote the file";
                wrote = store.WriteAll();
                break;
        }
        steps += "copy " + std::to_string(which + 1) + ": " + what +
                 (tried && !wrote ? " (not written: " + store.LastWriteError() + ")" : std::string()) + "\n";
        CheckEditors(copy);
        if (!tried) continue;
        if (!wrote) {
            FUZZ_CHECK(fuzz::ReadWhole(file) == bytesBefore, "a save that failed changed the file");
            continue;
        }
        CheckSave(file, copy, before, found, removed, added);
        const std::multiset<int> ofTheOther = Markers(HeldBy(*copies[1 - which].store));
        copy.base.clear();
        for (const Held &r : HeldBy(store)) {
            copy.base.insert(r.marker);
            if (!found.whole && !ofTheOther.count(r.marker)) restored.insert(r.marker);
        }
    }
    for (Copy &copy : copies) copy.Stop();
    return 0;
}
