// SpeciesStore: every species of the species parameter file, with lookups, editing with a
// backup, copy, add and delete, the heat-stress warning and the soil-model values of a run.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/species.h"
#include "foundation/lqrsstring.h"
#include "foundation/recordmerge.h"
#include "foundation/regularfile.h"

// One entry of the store: a species under its id, with the backup taken when editing began.
class SpeciesItem {
public:
    SpeciesItem(int id, std::unique_ptr<Species> species);

    int id;
    std::unique_ptr<Species> species;
    std::unique_ptr<Species> backup;  // set while the species is in edit

    bool operator==(const SpeciesItem& other) const { return id == other.id; }
    bool operator<(const SpeciesItem& other) const { return id < other.id; }
};

class SpeciesStore {
public:
    // Reads the file when it exists with read and write access. Loaded() tells whether that
    // gave at least one species. A file that exists and is not empty but gave no species (a
    // scenario file or another kind of file, or one that cannot be read) is never written by
    // the store; NotSpeciesFile() tells a readable file of another kind.
    explicit SpeciesStore(const std::string& fileName);
    virtual ~SpeciesStore();

    SpeciesStore(const SpeciesStore&) = delete;
    SpeciesStore& operator=(const SpeciesStore&) = delete;

    // Called after every committed change: copy, add, delete, end of an edit and each value
    // committed in an editor. Empty here; the window-aware store tells the open windows.
    virtual void NotifyChanged() {}
    // Called when a rewrite found the file changed by another program or copy since the store
    // last read or wrote it, and took those changes in first (see WriteAll); note says which, for
    // the user. Empty here; the window-aware store tells the user.
    virtual void NotifyMerged(const std::string& note) { (void)note; }

    bool Loaded() const { return loaded; }
    bool NotSpeciesFile() const { return notSpeciesFile; }
    // What the read-write check of the file found when the store was made (Opened when the file
    // could be read), and why it was refused otherwise ("it is a folder", ...).
    FileOpenStatus GetFileStatus() const { return fileStatus; }
    const std::string& GetFileProblem() const { return fileProblem; }
    const std::string& GetFileName() const { return fileName; }
    int GetNextId() const { return nextId; }
    // One sentence for each stored value that is no finite number (it reads as 0) or lies outside
    // the range its dialog accepts (it is used as stored), for each pair of parameters out of the
    // editor's order, for each record whose name line leaves no name (held as "Unnamed species
    // (1)", ...), for each id given to more than one record and each ID line that gives no id
    // (the records after the first of an id, and those, are held under ids of their own after
    // every id of the file), and for each name stored more than once: the records after the first
    // of a name are held under names of their own ("Name (2)"), so that each can be opened,
    // renamed, exported and deleted; the file holds them so from its next write on.
    const std::vector<std::string>& ValueNotes() const { return valueNotes; }
    // Why the file as last read is not a whole set of records (it holds no species, ends inside
    // a record, or gives fewer species than its ID lines and record ends announce); empty when it
    // is. A rewrite takes no removals from a file that is not whole.
    const std::string& ReadProblem() const { return readProblem; }

    // Lookups. Positions are the store order (ascending id) that every species list shows.
    int GetCount() const { return static_cast<int>(items.size()); }
    LQRSstring GetNameAt(int position) const;   // "" outside 0..count-1
    LQRSstring GetName(int id) const;           // "" for an id not in the store
    int GetId(const LQRSstring& name) const;    // exact name, letter case counts; -1 when none
    // The id of the first species other than exceptId that holds the name as the file keeps it
    // (KeepSpeciesName: letter case counts, a name longer than a record stores by its first bytes):
    // as its name or, while it is in edit, as its saved name, which a close without saving returns
    // it to. -1 when none. A new or changed name must be held by no other species.
    int NameHolder(const LQRSstring& name, int exceptId = 0) const;
    int IndexOfId(int id) const;                // -1 when none
    Species* GetSpecies(int id);
    const Species* GetSpecies(int id) const;
    Species* FindByName(const LQRSstring& name);
    const Species* FindByName(const LQRSstring& name) const;
    Species* FirstSpecies();
    const std::vector<SpeciesItem>& Items() const { return items; }

    // Editing. BeginEdit hands out the stored species to be changed in place and keeps a
    // backup; null when the id is absent or already in edit. The file always holds the last
    // saved state: a species in edit is written from its backup.
    Species* BeginEdit(int id);
    bool IsInEdit(int id) const;
    // The editor's save: stamps the species, makes it the new backup and rewrites the file.
    // False when the file could not be written (the previous backup and stamp then stay).
    bool SaveEdit(int id);
    // Ends the edit. keep: stamps the species and rewrites the file; false when that write
    // failed (the edit ends all the same and the values stay in memory). Without keep the
    // species returns to its backup and the file is not touched. Notifies in both cases.
    bool EndEdit(int id, bool keep);
    // Notifies when the species is in edit; the editor calls it after each committed value.
    void NotifyEdited(int id);
    // False when the id is absent or has no backup.
    bool DropBackup(int id);

    // Changes. Each rewrites the file and notifies; when the file cannot be written the store
    // is left as it was and the result is false. A new species (a copy, an addition, a
    // replacement) is refused as well where its name keeps nothing once stored or no id is left;
    // LastWriteError() then says so.
    // Copies the species of sourceId (-1: the first in the store) under a new name, as a new
    // unprotected species without comment file, stamped now. False when the source is absent
    // or the name is taken (NameHolder).
    bool CopySpecies(int sourceId, const LQRSstring& newName);
    // Stores a full copy under a new id; the caller keeps its species and checks the name.
    bool AddSpecies(const Species* species);
    // Refused when the id is absent, in edit or protected. Deletes the species' comment file
    // too, once the delete stands in the file: only a .cmt file inside the species directory that
    // no other species names (see DeletableCommentFile), and only when the store ends, so that a
    // species another copy stores again meanwhile (one it held in an editor) keeps its comment; a
    // species file that does not read whole then keeps every such comment file.
    bool DeleteSpecies(int id);
    // Replaces the species of id by a full copy of incoming under a new id, in one rewrite of the
    // file, so that a failed write keeps the old species. Refused as DeleteSpecies is. The old
    // species' comment file is deleted as DeleteSpecies deletes it, and so is kept when the
    // incoming species names it.
    bool ReplaceSpecies(int id, const Species& incoming);
    // Removes without the checks of DeleteSpecies; no notification.
    bool RemoveSpecies(int id, bool deleteCommentFile);
    // The file a comment-file name stands for when the store may delete it: it lies (links
    // followed) inside the species directory, has the extension .cmt, is none of the program's
    // own files (species, scenario, configuration, met-data base) and no species of the store
    // names the same file under any spelling. Empty otherwise.
    std::string DeletableCommentFile(const std::string& commentName) const;
    // The id of a species other than exceptId that names the file a comment-file name stands for
    // (one not written yet too), under any spelling: as its comment file or, while it is in edit,
    // as its saved one. -1 when none. A comment file is one species' own: an edit of it would
    // change the comment of every species that names it.
    int CommentFileHolder(const std::string& commentName, int exceptId = 0) const;

    // The question shown before a run when a chosen species has a degree-day heat stress
    // (DHHS above 0) and was never saved by this version; "" when neither has. An id of 0 or
    // less is an empty slot.
    LQRSstring HeatStressWarning(int id1, int id2) const;

    // Reads the file, replacing what the store holds. False when it cannot be opened.
    bool ReadAll();
    // Rewrites the whole file through the safe writer. False (old file intact) on failure;
    // LastWriteError() then says why. Where another program or copy changed the file since the
    // store last read or wrote it, its changes are read in first, record by record, and told by
    // NotifyMerged (and NotifyChanged): a species it added, changed or removed is taken in where
    // the store kept that species as it was, also into a species open in an editor that holds no
    // change yet to be saved (in place, so the editor shows it); where both changed one, or one
    // with a change pending in an editor, the other's is kept beside as a species of its own under
    // the next free number of its name. A species open in an editor stays. Where both added one
    // under an id, the other's keeps it and this store's takes the next (so the failed write of
    // an add finds its species by the species, not the id). The other's record that is one held
    // here as the file holds it (also under a numbered name of its own where the other holds
    // another version under its id) is not taken in again, and records this store and the other read
    // alike are known by the id and name this store gave them (see MatchRecordsReadAlike). Every
    // name is one species' after the merge: the other's species that takes a name held here is
    // renamed. A file that is not whole (missing, empty, cut inside a record: see ReadProblem)
    // takes nothing away: the store writes every species it holds, and the other's change of one
    // is kept beside it. A file that no longer reads as a species file is not written, nor one
    // that cannot be written (see WriteProblem), whose changes are then not read in either. What
    // was read in stays when the write then fails (a full disk): the next rewrite checks the file
    // against what it held then, so that nothing read in is taken for a change of this store's.
    bool WriteAll();
    const std::string& LastWriteError() const { return writeError; }
    // Why the file could not be written now (a link leading outside the working folder, a
    // read-only file or folder), as a write would tell it; empty when it could. Nothing changes.
    std::string WriteProblem() const;

private:
    struct ReadRecord;
    // What a reading found of the file's record starts and ends.
    struct ReadCounts {
        long long starts = 0;  // ID lines that begin a record
        long long ends = 0;    // lines that begin with "*"
        bool cut = false;      // the input ended inside a record
    };
    // Finds the next ID line that begins a record; its id (0 when it gives none the store can
    // keep) and the line. False at the end of the input.
    bool FindRecordStart(std::istream& in, int& id, std::string& line, ReadCounts& counts);
    // The records read, in file order, into the store: ids and names made unique, and told.
    void KeepRecords(std::vector<ReadRecord>& records);
    // An id for a record that needs one of its own: the next after every id given while there is
    // one, else the lowest that used does not hold (lowest is where to look from); it joins used.
    int TakeRecordId(std::set<int>& used, int& lowest);
    // True when the text holds a scenario header; the stream is put back to its start.
    static bool HoldsScenarioBlock(std::istream& in);
    // True when the text holds a record start and no scenario header.
    static bool HoldsSpeciesRecords(std::istream& in);
    // True for a file of blank lines only (or none).
    static bool IsEmptyTextFile(const std::string& path);
    void InsertItem(int id, std::unique_ptr<Species> species);
    // Undoing a change whose write failed, after a merge may have moved items: removes the item
    // that holds species, and puts an item back in id order unless one of its id is there now.
    void RemoveItemOf(const Species* species);
    void PutBack(SpeciesItem item);
    // After a new species' failed write: a species that the merge before it renamed gets back the
    // name the other's file gives it where no species holds that name now.
    void GiveBackNamesOfMerge();
    // Gives each record after the first of a name, and each without a name, a name of its own,
    // and adds a note on each name stored more than once to notes. Answers the species that those
    // notes tell (with their ids).
    std::set<const Species*> SeparateRepeatedNames(std::vector<std::string>& notes);
    // Removes the comment files of the species deleted here that no species names now, in the
    // store or in the file as another copy may have changed it since.
    void RemoveCommentFilesOfDeletedSpecies();
    SpeciesItem* Item(int id);
    const SpeciesItem* Item(int id) const;
    // False, with the reason in writeError, when a new species cannot be stored: its name keeps
    // nothing once stored (KeepSpeciesName), or no id is left.
    bool CanStoreNew(const Species& species);
    // Stores a new species under nextId + 1 and rewrites the file; undone when writing fails.
    bool StoreNew(std::unique_ptr<Species> species);
    // The records as the file would hold them now, by id.
    std::map<std::string, std::string> Records() const;
    // Takes in what another program changed in the file since fileState; false when the file can
    // no longer be read as a species file (writeError says so).
    bool TakeInChangesOfFile();
    // Gives each record that this store read alike with one of reader's (its ID and name lines as
    // they stand and the rest of it) the id and name that reader keeps that one under, the record
    // of its own id first: so that the merge knows the records of a file that another program cut
    // or extended before any copy wrote it under the ids and names the reading gave (ID lines that
    // give none, or one an earlier record holds; names another record holds, or none) as the
    // records reader read. A record is also known again where another copy stored it under
    // another id than reader holds it under (their readings gave it ids of their own): reader's
    // record of the same text but for its ID line, where neither id holds that text on the other
    // side. A record so known that would take the id of one the other changed, where reader keeps
    // that one whatever the other did (keptByReader: its records changed by it, or with a change
    // pending in an editor, by id) and holds it as this one is but for the number of its name, is
    // the other's copy of reader's version kept beside its change, and is left out. Another record
    // whose id one of them takes takes one after every id; where no such id is left, nothing is
    // matched.
    void MatchRecordsReadAlike(const SpeciesStore& reader, const std::map<std::string, std::string>& keptByReader);
    // The file as last read or written, against which the next rewrite checks it.
    FileState fileState;
    std::map<std::string, std::string> baseRecords;
    // Each record as the last reading found it, while no write has stored the records under the
    // ids and names it gave: by that id, what the file gives (its ID and name lines as they stand
    // and the rest of it, hashed) and the name it is kept under.
    struct ReadAs {
        std::size_t source;
        std::string name;
        bool givenByReading = false;  // kept under an id or a name the reading gave, not its file's
    };
    std::unordered_map<int, ReadAs> readAs;
    // The species the merge of the current rewrite renamed, with the names they had.
    std::vector<std::pair<const Species*, std::string>> renamedByMerge;

    int nextId = 1;
    std::string fileName;
    bool loaded = false;
    bool notSpeciesFile = false;  // readable, but a file of another kind
    bool keepFile = false;        // there, but gave no species: never replaced
    FileOpenStatus fileStatus = FileOpenStatus::Missing;
    std::string fileProblem;
    std::vector<SpeciesItem> items;
    std::vector<std::string> valueNotes;
    std::string writeError;
    std::string readProblem;
    // The comment-file names of species deleted here, removed when the store ends.
    std::vector<std::string> deletedComments;
};

// The program-wide store; null until start-up has installed one.
SpeciesStore* GetSpeciesStore();
// Installs the program-wide store (start-up, tests) and returns the previous one; the caller
// keeps ownership of both.
SpeciesStore* SetSpeciesStore(SpeciesStore* store);

// Soil-model values of a run, by exact species name: the species' own value when it has one,
// else the options' soil moisture capacity or evapotranspiration coefficient.
float GetEffectiveSTRMAX(const LQRSstring& speciesName);
float GetEffectivePETCF(const LQRSstring& speciesName);
// The effective value of both species when they are exactly equal, else none. Every value is one
// the two can share, -1 and others outside the soil-model dialog's range too.
std::optional<float> CommonSTRMAX(const LQRSstring& a, const LQRSstring& b);
std::optional<float> CommonPETCF(const LQRSstring& a, const LQRSstring& b);
