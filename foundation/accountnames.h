// The names of users and groups as the user is told them.
#pragma once

#include <string>

// A user's or group's name in quotes as the system's database has it ("\"bob\""), else its number.
std::string UserName(unsigned user);
std::string GroupName(unsigned group);
