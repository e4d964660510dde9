// The Match Climates window's copy of the match-index weights.
#include "analyses/matchweights.h"

#include <algorithm>

#include "foundation/globaloptions.h"
#include "shell/tableoptionsdialogs.h"

namespace {

// Supplies the match-index weights, from the program's options until the window has its own copy.
// Without a copy, Effective reads the options anew on each call; Edit makes the copy and stores
// the dialog's values in it.
std::array<float, MatchWeights::Count> ProgramWeights() {
  std::array<float, MatchWeights::Count> weights{};
  const float* program = GetOptions()->MC_Weights;
  std::copy(program, program + MatchWeights::Count, weights.begin());
  return weights;
}

}  // namespace

std::array<float, MatchWeights::Count> MatchWeights::Effective() const {
  return weights_ ? *weights_ : ProgramWeights();
}

bool MatchWeights::Edit(fw::Window* parent) {
  static_assert(Count == TMCWeightsDialog::WeightCount);
  if (!weights_) weights_ = ProgramWeights();
  TMCWeightsTransferBuffer record;
  TMCWeightsDialog::FillTransfer(record, weights_->data());
  TMCWeightsDialog dialog(parent, &record);
  if (dialog.Execute() != fw::IDOK) return false;
  // The dialog works on the record, so weights_ takes edited values only after OK.
  TMCWeightsDialog::StoreTransfer(record, weights_->data());
  return true;
}
