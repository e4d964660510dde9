// The scenario marks of captions, titles and "Generated:" lines.
#include "results/scenariomarks.h"

// Appends the marks of the scenarios that are on to a copy of the base text, in one of three
// styles; with neither on, the text comes back unchanged.
LQRSstring ScenarioCaption(const LQRSstring& base, bool greenhouse, bool irrigation, int style) {
  LQRSstring caption = base;
  if (!greenhouse && !irrigation) return caption;
  switch (style) {
    case SCENARIO_MARK_TITLE:
      if (greenhouse) caption += irrigation ? " GH / " : " GH - ";
      if (irrigation) caption += "IR - ";
      break;
    case SCENARIO_MARK_CAPTION:
      caption += " [ ";
      // Each mark brings its own trailing blank: both give " [ GH / IR ]", irrigation alone " [ IR
      // ]".
      if (greenhouse) caption += irrigation ? "GH / " : "GH ";
      if (irrigation) caption += "IR ";
      caption += "]";
      break;
    // Any other style value lands here: both give " [Greenhouse+Irrigation]".
    default:
      caption += " [";
      if (greenhouse) caption += "Greenhouse";
      if (greenhouse && irrigation) caption += "+";
      if (irrigation) caption += "Irrigation";
      caption += "]";
      break;
  }
  return caption;
}
