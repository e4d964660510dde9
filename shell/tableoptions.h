// The result-table option functions (which columns a kind of result table shows) and the
// bodies of the Preferences commands that run them and the match-index weights dialog.
#pragma once

#include "foundation/globaloptions.h"
#include "platform/window.h"

// Each runs its column dialog modally on states (not null) and answers IDOK or IDCANCEL; the
// states change only on IDOK (CYTableOptions first selects the yearly table when neither
// table kind is chosen, and that choice stays even on IDCANCEL).
int CLYearlyTableOptions(TColumnStates* states, fw::Window* parent);
int CLWeeklyTableOptions(TColumnStates* states, fw::Window* parent);
int CYTableOptions(TColumnStates* states, fw::Window* parent);
int MCTableOptions(TColumnStates* states, fw::Window* parent);
int LocMetDataTableOptions(TColumnStates* states, fw::Window* parent);
// The Compare Years choosers of an open yearly or weekly table: they edit a working copy and
// copy back only the entries they offer.
int CYYearlyTableOptions(TColumnStates* states, fw::Window* parent);
int CYWeeklyTableOptions(TColumnStates* states, fw::Window* parent);

// The Preferences commands 821, 822, 823, 825 and 828: the column states of the options
// record with the main window as parent.
void RunCLYearlyTableOptionsCommand(fw::Window* mainWindow);
void RunCLWeeklyTableOptionsCommand(fw::Window* mainWindow);
void RunCYTableOptionsCommand(fw::Window* mainWindow);
void RunMCTableOptionsCommand(fw::Window* mainWindow);
void RunLocMetDataTableOptionsCommand(fw::Window* mainWindow);
// Command 829: the weights dialog on the options' MC_Weights, stored back on OK.
void RunMatchIndexWeightsCommand(fw::Window* mainWindow);
