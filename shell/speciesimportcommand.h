// The species import of the Species menu: reads an exchange file, tells the user what the reading
// found, asks before it replaces a species of the same name, and adds the species to the store.
#pragma once

#include <string>

namespace fw {
class Window;
}

// The name of the species that was added, or an empty text when nothing was added. Every box is
// owned by parent (the main window when null).
std::string ImportSpecies(const std::string& fileName, fw::Window* parent);
