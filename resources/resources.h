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
void InstallChartResources();  // graph dialogs and the chart menu

// The preference dialogs' templates, each group in a file of its own.
void InstallScenarioDialogs();     // greenhouse scenario choice and editor, irrigation
void InstallOptionsDialogs();      // global options
void InstallTableOptionDialogs();  // result-table columns and match-index weights
void InstallSpeciesDialogs();      // species editor, new species, soil model
void InstallTargetDialogs();       // Match Climates targets, month mask and map options
void InstallDataFileDialogs();     // weather data-file format
void InstallCompareLocationsDialogs();  // the Compare Locations control dialog
void InstallCompareLocationsMapDialogs();  // the Compare Locations map options
void InstallMatchClimatesDialogs();     // the Match Climates control dialog
void InstallMatchResultDialogs();       // the Match Climates Result Details box
void InstallCompareLocationsDetailsDialog();  // the Compare Locations Result Details popup
void InstallCompareYearsDialogs();      // the Compare Years control dialog

// The map result window's menu and hints, and the map legend editor.
void InstallMapResources();

}  // namespace resources
