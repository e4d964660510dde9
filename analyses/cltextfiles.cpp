// The comma-separated result files of the Compare Locations dialog.
#include <ostream>

#include "analyses/compareloc.h"

void TCLDialog::WriteTextFiles(const LQRSstring&) {}

bool TCLDialog::WriteYearlyFile(std::ostream& out) { return out.good(); }

bool TCLDialog::WriteYearlyHeader(std::ostream& out) { return out.good(); }

bool TCLDialog::WriteWeeklyFile(std::ostream& out, int) { return out.good(); }

bool TCLDialog::WriteWeeklyHeader(std::ostream& out) { return out.good(); }

LQRSstring TCLDialog::WeekFileName(const LQRSstring& path, int) { return path; }
