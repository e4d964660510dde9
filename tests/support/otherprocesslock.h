// The working folder's lock held by another copy of the program: a child process that takes it
// and waits until it is killed, as a copy that is killed midway.
#pragma once

#include <unistd.h>

#include <string>

#include "foundation/folderlock.h"
#include "tests/support/otherprocess.h"

namespace testfiles {

class FolderLockInAnotherProcess : public HeldInAnotherProcess {
public:
    // As another user when user is not -1 (the caller must be the superuser then).
    explicit FolderLockInAnotherProcess(const std::string& folder, int user = -1)
        : HeldInAnotherProcess([&folder, user](auto tell) {
              if (user >= 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(1);
              FolderLock lock(folder);
              tell(lock.GetState() == FolderLock::State::Held ? 1 : 0);
          }) {}

    // Whether the other process took the lock.
    bool Held() const { return Told(1); }
};

}  // namespace testfiles
