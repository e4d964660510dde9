// Saves of the safe writer in another process: one held while it writes, and one killed midway,
// which leaves its temporary file behind. They name their temporary files from the start, as on a
// file system that makes no unnamed files (or as a save killed in the moment before its rename).
#pragma once

#include <string>

#include "foundation/safefile.h"
#include "tests/support/otherprocess.h"

namespace testfiles {

// A save of path in a child process, stopped once it has written into its temporary file and
// holds it, until Kill() kills it.
class SaveInAnotherProcess : public HeldInAnotherProcess {
public:
    explicit SaveInAnotherProcess(const std::string& path)
        : HeldInAnotherProcess([&path](auto tell) {
              AllowUnnamedTemporaryFiles(false);
              SafeFileOutput output(path);
              output.Write("never committed");
              tell(1);
          }) {}

    bool Started() const { return Told(1); }
};

// A save of path killed midway: its temporary file stays in path's folder. False when the save
// could not be made.
inline bool KillASaveMidway(const std::string& path) {
    SaveInAnotherProcess save(path);
    save.Kill();
    return save.Started();
}

}  // namespace testfiles
