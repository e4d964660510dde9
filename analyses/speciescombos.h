// The two species combos of an analysis control dialog: a species chosen in one is never
// offered in the other, and both follow the species store.
#pragma once

#include <string>

#include "platform/controls.h"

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
