// The sheet's printout.
#include "platform/sheetprintout.h"

#include <algorithm>

namespace fw {

// Keeps its own copy of the setup and only a reference to the model; no page exists until
// SetPrintParams has run.
SheetPrintout::SheetPrintout(const std::string& title, const SheetModel& model, const SheetPrintSetup& setup)
    : Printout(title), model_(model), setup_(setup) {}

SheetPrintout::~SheetPrintout() = default;

// A new layout replaces the former one on each call, so pages follow the last context and page
// size given.
void SheetPrintout::SetPrintParams(DC& dc, const Size& pageSize) {
  Printout::SetPrintParams(dc, pageSize);
  pages_ = std::make_unique<SheetPages>(model_, dc, Rect{0, 0, pageSize.cx, pageSize.cy}, setup_);
}

int SheetPrintout::PageCount() const { return pages_ ? pages_->Count() : 0; }

// Without pages the range is still 1 to 1, while HasPage(1) is false.
void SheetPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = selFromPage = 1;
  maxPage = selToPage = std::max(1, PageCount());
}

bool SheetPrintout::HasPage(int page) { return page >= 1 && page <= PageCount(); }

void SheetPrintout::PrintPage(int page, DC& dc, const Rect&) {
  if (pages_) pages_->DrawPage(page, dc);
}

}  // namespace fw
