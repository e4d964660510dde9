// VDScenarioSet: the greenhouse scenarios of the scenario file (scenario.par), at most 20 named
// sets of the 19 scenario values, with lookup, iteration, add and remove.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/climate.h"
#include "foundation/lqrsstring.h"
#include "foundation/recordmerge.h"
#include "foundation/regularfile.h"

// One stored scenario: a name and the 19 values in ScenarioKey order.
class ScenarioParams {
public:
    ScenarioParams();

    LQRSstring name;
    float value[SCENARIO_KEY_COUNT];
};

// A header line of a scenario block: it begins with "SCENARIO".
bool IsScenarioHeader(const std::string& line);

class VDScenarioSet {
public:
    static constexpr int MaxScenarios = 20;

    // Reads the file when it exists and can be read; Writable() tells whether it could be
    // opened for reading and writing then. A file of another kind (one that holds species
    // records, or text without any scenario block) is not a scenario file: the set is then
    // empty, not loaded and never writes the file.
    explicit VDScenarioSet(const std::string& file);
    ~VDScenarioSet();

    VDScenarioSet(const VDScenarioSet&) = delete;
    VDScenarioSet& operator=(const VDScenarioSet&) = delete;

    bool Loaded() const { return loaded; }
    bool Writable() const { return writable; }
    bool NotScenarioFile() const { return notScenarioFile; }
    // What the check of the file for reading found when the set was made (Opened when it could be
    // read), and why it was refused otherwise ("it is a folder", ...).
    FileOpenStatus GetFileStatus() const { return fileStatus; }
    const std::string& GetFileProblem() const { return fileProblem; }
    // One sentence for each value read that lay outside the range the scenario dialog accepts
    // (it is used as stored) or was not finite (it reads as 0).
    const std::vector<std::string>& ValueNotes() const { return valueNotes; }
    // Why the file as last read is not a whole set of blocks (it holds none, a block is faulty or
    // cut short, or blocks follow the 20th); empty when it is.
    const std::string& ReadProblem() const { return readProblem; }
    const std::string& GetFileName() const { return fileName; }
    int GetCount() const { return count; }

    // Reads the blocks of the file; stops at the first faulty block and keeps the complete
    // blocks before it. True when no block was faulty (and when the file cannot be opened).
    bool ReadAll();
    // Rewrites the whole file through the safe writer. False when the set is not writable or
    // the write failed (old file intact; LastWriteError() says why). Where another program or
    // copy changed the file since the set last read or wrote it, its changes are read in first,
    // scenario by scenario, as the species store does (a scenario changed on both sides: the
    // other's kept beside under a numbered name), and TakeMergeNote() says which. Blocks are
    // matched as the set finds them: by name with letter case ignored, and a name stored twice as
    // its first and its second block. A file that is not whole (missing, empty, cut inside a
    // block: see ReadProblem) takes no scenario away. A file that would then hold more than 20
    // scenarios or no longer reads as one is not written, nor one that cannot be written (see
    // WriteProblem), whose changes are then not read in either. What was read in stays when the
    // write then fails: the next rewrite checks the file against what it held then.
    bool WriteAll();
    const std::string& LastWriteError() const { return writeError; }
    // Why the file could not be written now (a link leading outside the working folder, a
    // read-only file or folder), as a write would tell it; empty when it could. Nothing changes.
    std::string WriteProblem() const;
    // What the rewrites since the last call read in of another program's changes, for the user;
    // empty when none.
    std::string TakeMergeNote() { return std::exchange(mergeNote, std::string()); }

    // Exact name match.
    bool Exists(const LQRSstring& name) const;
    // True when a stored name equals name with letter case ignored (the scenario itself, or one
    // whose name differs only in case); that stored name goes to storedName.
    bool ExistsIgnoringCase(const LQRSstring& name, LQRSstring* storedName = nullptr) const;
    // True when that scenario is stored with a PROTECTED value other than 0.
    bool IsProtected(const LQRSstring& name) const;
    // Copies name and values of that scenario; false when absent.
    bool Find(const LQRSstring& name, ClimVar* out) const;
    // Iteration in file order; false (cursor -1) past the end.
    bool First(ClimVar* out);
    bool Next(ClimVar* out);
    // Appends a copy and rewrites the file. False when a stored name equals it with letter case
    // ignored (so that a lookup that ignores case can never pick another scenario) or 20 are
    // stored (file untouched), and when the rewrite of a writable set failed (the set is then
    // unchanged and LastWriteError() says why). A set that is not writable changes in memory only.
    bool Add(const ClimVar* scenario);
    // Removes and rewrites the file, moving the later scenarios up. False when absent or
    // protected (file untouched), and when the rewrite of a writable set failed (the set is then
    // unchanged).
    bool Remove(const LQRSstring& name);
    bool IsEmpty() const { return count < 1; }

    // The scenario at position 0..count-1, null outside.
    const ScenarioParams* At(int position) const;

private:
    // False when the file holds species records, or text but no scenario header.
    static bool HoldsScenarios(const std::string& path);
    void CopyOut(int position, ClimVar* out) const;
    int IndexOf(const LQRSstring& name) const;
    int IndexIgnoringCase(const LQRSstring& name) const;
    // The key of the scenario at a position, by which a merge matches blocks: its name with letter
    // case ignored, and for a later block of that name its number among them.
    std::string KeyAt(int position) const;
    int PositionOfKey(const std::string& key) const;
    // The scenarios as the file holds them, by key.
    std::map<std::string, std::string> Records() const;
    std::string BlockText(const ScenarioParams& scenario) const;
    bool TakeInChangesOfFile();
    void Append(std::unique_ptr<ScenarioParams> scenario);
    void RemoveAt(int position);
    // After an addition's failed write: a scenario that the merge before it kept beside under a
    // numbered name gets back its own name where no scenario holds that name now.
    void GiveBackNamesOfMerge();

    std::string fileName;
    bool loaded = false;
    bool writable = false;
    int count = 0;
    int cursor = -1;
    std::unique_ptr<ScenarioParams> item[MaxScenarios];
    std::string writeError;
    bool notScenarioFile = false;
    FileOpenStatus fileStatus = FileOpenStatus::Missing;
    std::string fileProblem;
    std::vector<std::string> valueNotes;
    std::string mergeNote;
    std::string readProblem;
    // The file as last read or written, against which the next rewrite checks it.
    FileState fileState;
    std::map<std::string, std::string> baseRecords;
    // The scenarios the merge of the current rewrite numbered, with the names they had.
    std::vector<std::pair<const ScenarioParams*, LQRSstring>> renamedByMerge;
};

// The program-wide set; null until start-up has installed one.
VDScenarioSet* GetScenarioSet();
// Installs the program-wide set (start-up, tests) and returns the previous one; the caller keeps
// ownership of both.
VDScenarioSet* SetScenarioSet(VDScenarioSet* set);
