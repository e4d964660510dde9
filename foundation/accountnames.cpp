// User and group names from the system's database.
#include "foundation/accountnames.h"

#include <grp.h>
#include <pwd.h>

std::string UserName(unsigned user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // The call also returns 0 when no entry matches, leaving found null; an entry too large for
    // the buffer fails, and the number is returned then too.
    const bool named = ::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found;
    return named ? "\"" + std::string(found->pw_name) + "\"" : std::to_string(user);
}

std::string GroupName(unsigned group) {
    struct group entry {};
    struct group* found = nullptr;
    char buffer[4096];
    const bool named = ::getgrgid_r(group, &entry, buffer, sizeof buffer, &found) == 0 && found;
    // gr_name points into buffer, so the returned string copies it.
    return named ? "\"" + std::string(found->gr_name) + "\"" : std::to_string(group);
}
