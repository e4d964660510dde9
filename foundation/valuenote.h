// The start-up note's sentences on stored values: how a value is named as its file holds it,
// and the sentence on one that holds no number.
#pragma once

#include <string>
#include <string_view>

// True for a stored value's text that holds something but no number: "nan", "inf", a word. An
// empty or blank text (a missing value) and one that starts with a number ("12abc") are false.
bool HoldsNoNumber(std::string_view held);

// A stored value's text as a note names it: without the blanks around it, a long one cut after
// 40 bytes and marked so.
std::string HeldText(std::string_view held);

// "The value nan of RH3to9Ratio is not a number; 0 is used instead, which lies outside 0.5 to
// 1.2, the range its dialog accepts.": the value named as the file holds it and the value used
// in its place; the range is named only where that value lies outside it. where begins the
// sentence (`Species "A": `) or is empty.
std::string NotANumberNote(const std::string& where, std::string_view held, const std::string& name, double used,
                           double low, double high);
