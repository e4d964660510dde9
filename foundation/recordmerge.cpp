// The record merge of a rewrite and the file state it starts from.
#include "foundation/recordmerge.h"

#include <sys/stat.h>

// Only lists steps, for the caller to apply. The first loop covers the keys in theirs and the
// second those missing from it, so no key gets two steps.
std::vector<MergeAction> MergeSteps(const std::map<std::string, std::string>& base,
                                    const std::map<std::string, std::string>& mine,
                                    const std::map<std::string, std::string>& theirs, const std::set<std::string>& held,
                                    bool theirsWhole) {
    std::vector<MergeAction> steps;
    // A held record fails this test even when its text still equals the base.
    auto keptAsBase = [&](const std::string& key, const std::string& baseText) {
        const auto m = mine.find(key);
        return m != mine.end() && m->second == baseText && held.count(key) == 0;
    };
    for (const auto& [key, text] : theirs) {
        const auto b = base.find(key);
        const auto m = mine.find(key);
        // Comes first so that memory's own change or removal stands when the file kept the base.
        if (b != base.end() && b->second == text) continue;  // not changed by the other
        if (m != mine.end() && m->second == text) continue;  // both made it the same
        // Needs no theirsWhole, since nothing in memory is overwritten.
        if (m == mine.end()) {
            // Added by the other, or changed by it where memory removed it: the change is kept.
            steps.push_back({key, MergeStep::TakeTheirs});
        } else if (b != base.end() && keptAsBase(key, b->second) && theirsWhole) {
            steps.push_back({key, MergeStep::TakeTheirs});
        } else {
            // With base "a", mine "b" and theirs "c", both texts survive.
            steps.push_back({key, MergeStep::AddTheirsBeside});
        }
    }
    if (!theirsWhole) return steps;
    // With base "a" gone from the file, mine "a" is removed, but mine "b" gets no step and stays.
    for (const auto& [key, text] : base)
        if (theirs.count(key) == 0 && keptAsBase(key, text)) steps.push_back({key, MergeStep::RemoveMine});
    return steps;
}

namespace {

// Shared by both functions below, so a state taken by path compares equal to one taken from a
// descriptor of the same unchanged file.
FileState StateOf(const struct stat& info) {
    return {.device = static_cast<unsigned long long>(info.st_dev),
            .inode = static_cast<unsigned long long>(info.st_ino),
            .size = static_cast<long long>(info.st_size),
            .modifiedSeconds = static_cast<long long>(info.st_mtim.tv_sec),
            .modifiedNanoseconds = static_cast<long long>(info.st_mtim.tv_nsec)};
}

}  // namespace

FileState StateOfFile(const std::string& path) {
    struct stat info {};
    // Any failure gives the default state, whose size of -1 sets it apart from an empty file.
    return ::stat(path.c_str(), &info) == 0 ? StateOf(info) : FileState();
}

FileState StateOfOpenFile(int fd) {
    struct stat info {};
    // Describes the file that was opened, even if its path now leads to another one.
    return ::fstat(fd, &info) == 0 ? StateOf(info) : FileState();
}
