// fw::SheetPrintout: a printout of a sheet's print area, laid out on the printer's pages by the
// sheet painter, so that paper shows what the screen shows.
#pragma once

#include <memory>
#include <string>

#include "platform/printing.h"
#include "platform/sheetpainter.h"

namespace fw {

class SheetPrintout : public Printout {
 public:
  // The model must outlive the printout.
  SheetPrintout(const std::string& title, const SheetModel& model, const SheetPrintSetup& setup);
  ~SheetPrintout() override;

  // Lays the print area out on pages of that size, so that the page count (and "&N") is known.
  void SetPrintParams(DC& dc, const Size& pageSize) override;
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
  bool HasPage(int page) override;
  void PrintPage(int page, DC& dc, const Rect& pageRect) override;
  // The number of pages of the last layout (0 before SetPrintParams).
  int PageCount() const;

 private:
  const SheetModel& model_;
  SheetPrintSetup setup_;
  std::unique_ptr<SheetPages> pages_;
};

}  // namespace fw
