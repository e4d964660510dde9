// DateStamp: a prefix followed by the local date and time to the minute, as in
// "Mon Dec 14 19:41 2026" (weekday, month, day right-aligned in two places, hh:mm, year).
#pragma once

#include "foundation/lqrsstring.h"

#include <ctime>
#include <string>

// The prefix followed by the current local date and time.
LQRSstring DateStamp(const std::string& prefix);
// The prefix followed by the local date and time of the moment when.
LQRSstring DateStamp(const std::string& prefix, std::time_t when);
// The prefix followed by the stamp of a broken-down local time (seconds are cut, never rounded).
LQRSstring DateStampOf(const std::string& prefix, const std::tm& localTime);
