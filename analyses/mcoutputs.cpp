// Outputs of the Match Climates dialog: the result table, the text file and the map of the last
// run, and the answers to the result windows' requests about one location.
#include <ostream>

#include "analyses/matchclimates.h"

void TMCDialog::CmShow() {
  // The outputs are built from the finished run; Show is enabled only while the run is done.
}

void TMCDialog::ShowMap() {}

void TMCDialog::ShowTable() {}

bool TMCDialog::WriteTableFile(const LQRSstring&) { return false; }

bool TMCDialog::WriteTableFileHeader(std::ostream& out, int, const LQRSstring[], const LQRSstring[], const LQRSstring[],
                                     const LQRSstring[]) {
  return out.good();
}

fw::LResult TMCDialog::EvLocationAction(fw::WParam, fw::LParam) { return 0; }

void TMCDialog::ShowMetChart(int, int) {}

void TMCDialog::ShowResultDetails(int, int) {}

void TMCDialog::ShowLocationMetData(int, int) {}

void TMCDialog::NoAction(int, int) {}
