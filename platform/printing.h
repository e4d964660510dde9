// Printing: a Printout draws numbered pages; the Printer runs the print dialog (when asked)
// and prints through the printer service, whose scripted double prints into page images.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/fwdefs.h"


namespace fw {

class Window;

class Printout {
 public:
  explicit Printout(const std::string& title) : title_(title) {}
  virtual ~Printout() = default;
  const std::string& Title() const { return title_; }
  // The page range the print dialog offers.
  virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage);
  virtual bool HasPage(int page);
  virtual void BeginPrinting() {}
  // Draws one page; pageRect is the printable area in device pixels.
  virtual void PrintPage(int page, DC& dc, const Rect& pageRect) = 0;
  virtual void EndPrinting() {}

 private:
  std::string title_;
};

class PrinterService {
 public:
  virtual ~PrinterService() = default;
  // Prints every page the printout has; with prompt the print dialog is shown first. Answers
  // false when the user cancelled or printing failed.
  virtual bool Print(Window* parent, Printout& printout, bool prompt) = 0;
  // The printer set-up dialog; false when cancelled.
  virtual bool Setup(Window* parent) = 0;
};

std::shared_ptr<PrinterService>& GetPrinterService();

// The program's printer object.
class Printer {
 public:
  bool Print(Window* parent, Printout& printout, bool prompt) { return GetPrinterService()->Print(parent, printout, prompt); }
  bool Setup(Window* parent) { return GetPrinterService()->Setup(parent); }
};

}  // namespace fw
