// The Compare Locations dialog's answers to its result windows' requests about one location.
#include "analyses/compareloc.h"

fw::LResult TCLDialog::EvLocationAction(fw::WParam, fw::LParam) { return 1; }

void TCLDialog::ShowWeeklyTable(int) {}

void TCLDialog::ShowGraph(int, int, int) {}

void TCLDialog::ShowResultDetails(int) {}

void TCLDialog::ShowMetData(int) {}

void TCLDialog::NoAction(int) {}

void TCLDialog::FormatDetailValues(char* text, int, int) { text[0] = 0; }
