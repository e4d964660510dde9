// The species parameter printout: one page with the species' name, the date, the 40 parameters
// under their group headings in two columns and the stored comment wrapped to the page.
#pragma once

#include <string>

#include "platform/printing.h"

class TEDDialog;

class TSpecParamPrintout : public fw::Printout {
 public:
  TSpecParamPrintout(const char* title, TEDDialog* dialog);
  // One page; the print dialog offers no range beyond it.
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
  void PrintPage(int page, fw::DC& dc, const fw::Rect& pageRect) override;

 private:
  TEDDialog* dialog;
};

// Draws the comment text from x at line y and downwards in the context's font, breaking lines
// after a blank, '.', ',', ';' or '-' before they grow wider than width; a line feed ends a
// line and an empty line stays a blank one. Answers the y of the line after the last.
int PrintWrappedText(fw::DC& dc, const std::string& text, int x, int y, int width, int lineStep);
