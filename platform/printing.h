// Printing: a Printout draws numbered pages; the Printer runs the print dialog (when asked)
// and prints through the printer service, whose scripted double prints into page images.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/fwdefs.h"


namespace fw {

class Window;

// Every printer runs a printout the same way: SetPrintParams with the device and its page
// size, then GetDialogInfo (so the page count may depend on the device), BeginPrinting,
// PrintPage for each page that HasPage in the range, EndPrinting.
class Printout {
 public:
  explicit Printout(const std::string& title) : title_(title) {}
  virtual ~Printout() = default;
  const std::string& Title() const { return title_; }
  // The device the pages will go to (a context for measuring, valid until EndPrinting) and the
  // printable page size in its pixels. Overrides call the base.
  virtual void SetPrintParams(DC& dc, const Size& pageSize);
  DC* GetPrintDC() const { return printDC_; }
  const Size& GetPageSize() const { return pageSize_; }
  // The page range the print dialog offers.
  virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage);
  virtual bool HasPage(int page);
  virtual void BeginPrinting() {}
  // Draws one page; pageRect is the printable area in device pixels.
  virtual void PrintPage(int page, DC& dc, const Rect& pageRect) = 0;
  virtual void EndPrinting() {}

 private:
  std::string title_;
  DC* printDC_ = nullptr;
  Size pageSize_;
};

// A device that printers print pages on.
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  // The printable area of a page in device pixels.
  virtual Size PageSize() const = 0;
  // A context of the device for measuring; it lives as long as the device.
  virtual DC& MeasureDC() = 0;
  // Starts the next page (a new sheet after the first) and hands draw a context on it; false
  // when the page could not be begun.
  virtual bool PrintOnePage(const std::function<void(DC&)>& draw) = 0;
};

// The one page loop of every printer: the printout learns the device and page size, then the
// pages fromPage..toPage that it has are printed (fromPage 0: its whole range). Answers false
// when a page could not be begun.
bool PrintPages(Printout& printout, PrintDevice& device, int fromPage = 0, int toPage = 0);

class PrinterService {
 public:
  virtual ~PrinterService() = default;
  // Prints every page the printout has; with prompt the print dialog is shown first. Answers
  // false when the user cancelled or printing failed.
  virtual bool Print(Window* parent, Printout& printout, bool prompt) = 0;
  // The printer set-up dialog; false when cancelled.
  virtual bool Setup(Window* parent) = 0;
};

// Prints straight into a PDF file, without a dialog (A4 at the printer's resolution), as the
// print dialog's file choice is printed: the document is made in a folder of its own and then
// written over the name by the safe writer, so that a file it may not or cannot replace stays as
// it was. A failure is told to the user.
class PdfPrinter : public PrinterService {
 public:
  explicit PdfPrinter(std::string path) : path_(std::move(path)) {}
  bool Print(Window* parent, Printout& printout, bool prompt) override;
  bool Setup(Window*) override { return true; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The system's printers behind the print dialog; a file chosen there is printed as PdfPrinter
// prints, and the name is asked about as a save's is (MayReplaceFile). A failure is told to the
// user. The program's default service.
std::shared_ptr<PrinterService> MakeSystemPrinter();
// Removes what prints into a file that were killed left in the system's folder of temporary
// files (each document is made in a folder of its own there, held while it is printed): the
// program does this at start-up.
void RemoveLeftoversOfKilledPrints();

std::shared_ptr<PrinterService>& GetPrinterService();

// The program's printer object.
class Printer {
 public:
  bool Print(Window* parent, Printout& printout, bool prompt) { return GetPrinterService()->Print(parent, printout, prompt); }
  bool Setup(Window* parent) { return GetPrinterService()->Setup(parent); }
};

}  // namespace fw
