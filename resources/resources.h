// The program's resources: InstallResources puts every dialog template, menu, string, picture
// and help page into the platform layer's registry (once; later calls do nothing).
#pragma once

namespace resources {

void InstallResources();

// Parts, for the installer.
void InstallDialogs();
void InstallMenus();
void InstallStrings();
void InstallPictures();
void InstallHelpPages();

}  // namespace resources
