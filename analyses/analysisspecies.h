// The species of an analysis control dialog: its two species combos, where a species chosen in
// one is never offered in the other and both follow the species store, and the checks of the
// chosen species before a run.
#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/window.h"

// The entry whose text is exactly the name, -1 when none.
int FindExactEntry(const fw::ComboBox* combo, const std::string& name);
// Selects the entry with exactly that text, else "(none)".
void SelectEntry(fw::ComboBox* combo, const std::string& name);

// The combo of a slot changed: its previous species goes back to the other combo, the new one
// comes out of it, and id becomes the store's id of the new text (-1 for "(none)"). False when
// the text names the species already chosen (nothing changed).
bool ChangeSpeciesCombo(fw::ComboBox* combo, fw::ComboBox* other, int& id);

// Fills both combos again from the store with "(none)", keeping the chosen species that still
// exist; an id the store no longer knows becomes 0.
void RefillSpeciesCombos(fw::ComboBox* combo1, fw::ComboBox* combo2, int& id1, int& id2);

// Asks the species' heat-stress question, when there is one, in a box of that title; true when
// the run may go on.
bool ConfirmSpeciesWarnings(fw::Window* owner, const char* title, int id1, int id2);

// Sends the species editors UM_FLUSHSPECIES when one of the species is open in an editor; false
// (after UM_COMMITEDITS) when an editor could not store its pending value.
bool FlushSpeciesEdits(int id1, int id2);
