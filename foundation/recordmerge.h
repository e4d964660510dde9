// The merge of a file of records that the program rewrites whole from memory with the changes
// another program or copy made to it meanwhile: each record by its key, from the records as last
// read or written (the base), as they are in memory now and as they are in the file now.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// What a record of the file now does to memory before the rewrite.
enum class MergeStep {
    TakeTheirs,       // the other's record (added, or changed where memory kept the base) replaces memory's
    RemoveMine,       // the other removed a record memory kept as it was
    AddTheirsBeside,  // both changed the record, or both added one under the key: the other's is added apart
};

struct MergeAction {
    std::string key;
    MergeStep step;
};

// Records are their keys and their texts as written. A record of memory that is held (with a
// change in an editor not written yet) counts as changed. Nothing of either side is lost: a change
// of memory wins over the base, a change of the file is taken where memory kept the base, and where
// both changed a record the file's is kept beside memory's. A file that did not read whole
// (missing, empty, cut inside a record) takes nothing away: its lack of a record is no removal, and
// its change of a record memory kept is kept beside, not over it.
std::vector<MergeAction> MergeSteps(const std::map<std::string, std::string>& base,
                                    const std::map<std::string, std::string>& mine,
                                    const std::map<std::string, std::string>& theirs, const std::set<std::string>& held,
                                    bool theirsWhole = true);

// What a file is on disk, to tell whether another program changed it since it was last read or
// written: device, inode, size and modification time. Not there: all zero.
struct FileState {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileState&) const = default;
};
FileState StateOfFile(const std::string& path);
// The same of the file open as fd.
FileState StateOfOpenFile(int fd);
