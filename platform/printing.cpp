// The page loop of every printer, the real printer service over QPrinter and QPrintDialog, and
// the PDF printer.
#include "platform/printing.h"

#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "foundation/regularfile.h"
#include "foundation/safefile.h"
#include "platform/qtpainterdc.h"
#include "platform/window.h"

namespace fw {

void Printout::SetPrintParams(DC& dc, const Size& pageSize) {
  printDC_ = &dc;
  pageSize_ = pageSize;
}

void Printout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = 1;
  maxPage = 1;
  selFromPage = 1;
  selToPage = 1;
}

bool Printout::HasPage(int page) { return page == 1; }

bool PrintPages(Printout& printout, PrintDevice& device, int fromPage, int toPage) {
  const Size size = device.PageSize();
  printout.SetPrintParams(device.MeasureDC(), size);
  int minPage, maxPage, selFromPage, selToPage;
  printout.GetDialogInfo(minPage, maxPage, selFromPage, selToPage);
  if (fromPage <= 0) {
    fromPage = minPage;
    toPage = maxPage;
  }
  const Rect pageRect{0, 0, size.cx, size.cy};
  bool ok = true;
  printout.BeginPrinting();
  for (int page = fromPage; page <= toPage && printout.HasPage(page); ++page) {
    if (!device.PrintOnePage([&](DC& dc) { printout.PrintPage(page, dc, pageRect); })) {
      ok = false;
      break;
    }
  }
  printout.EndPrinting();
  return ok;
}

namespace {

Size PrintableSize(QPrinter& printer) {
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  return Size{area.width(), area.height()};
}

// The pages of a QPrinter that a painter has begun on.
class PrinterDevice : public PrintDevice {
 public:
  PrinterDevice(QPrinter& printer, QPainter& painter) : printer_(printer), painter_(painter), measure_(painter) {}
  Size PageSize() const override { return PrintableSize(printer_); }
  DC& MeasureDC() override { return measure_; }
  bool PrintOnePage(const std::function<void(DC&)>& draw) override {
    if (!first_ && !printer_.newPage()) return false;
    first_ = false;
    painter_.save();
    {
      QtPainterDC dc(painter_);
      // Paper gets every figure drawn, never copies of screen pictures.
      dc.SetFigurePicturesAllowed(false);
      draw(dc);
    }
    painter_.restore();
    return true;
  }

 private:
  QPrinter& printer_;
  QPainter& painter_;
  QtPainterDC measure_;
  bool first_ = true;
};

// Begins a painter on the printer and prints the pages from..to (0: all).
bool PrintOn(QPrinter& printer, Printout& printout, int fromPage, int toPage) {
  printer.setDocName(QString::fromStdString(printout.Title()));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  bool printed;
  {
    PrinterDevice device(printer, painter);
    printed = PrintPages(printout, device, fromPage, toPage);
  }
  return painter.end() && printed;
}

class RealPrinter : public PrinterService {
 public:
  bool Print(Window* parent, Printout& printout, bool prompt) override {
    int fromPage = 0, toPage = 0;
    if (prompt) {
      // The printout counts its pages on a picture of the printer's resolution for the dialog;
      // it counts again on the printer itself once printing begins.
      QImage probe(1, 1, QImage::Format_RGB32);
      const int dotsPerMeter = static_cast<int>(printer_.resolution() / 0.0254);
      probe.setDotsPerMeterX(dotsPerMeter);
      probe.setDotsPerMeterY(dotsPerMeter);
      int minPage, maxPage, selFromPage, selToPage;
      {
        QtPainterDC probeDC(probe);
        printout.SetPrintParams(probeDC, PrintableSize(printer_));
        printout.GetDialogInfo(minPage, maxPage, selFromPage, selToPage);
      }
      QPrintDialog dialog(&printer_, parent ? parent->GetWidget() : nullptr);
      dialog.setMinMax(minPage, maxPage);
      if (dialog.exec() != QDialog::Accepted) return false;
      if (printer_.fromPage() > 0) {
        fromPage = printer_.fromPage();
        toPage = printer_.toPage();
      }
    }
    return PrintOn(printer_, printout, fromPage, toPage);
  }

  bool Setup(Window* parent) override {
    QPageSetupDialog dialog(&printer_, parent ? parent->GetWidget() : nullptr);
    return dialog.exec() == QDialog::Accepted;
  }

 private:
  QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace

bool PdfPrinter::Print(Window*, Printout& printout, bool) {
  // The PDF goes to a folder of its own first, where nothing else can be put under its name
  // (a link or a pipe beside the target would be opened as it is found), then through the safe
  // writer, so that a failed print leaves an older file of that name as it was.
  QTemporaryDir folder;
  if (!folder.isValid()) return false;
  const std::string printed = folder.filePath("print.pdf").toStdString();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(printed));
  printer.setPageSize(QPageSize(QPageSize::A4));
  bool ok = PrintOn(printer, printout, 0, 0);
  std::string bytes;
  if (ok) ok = ReadRegularFile(printed, bytes, kAnyFileSize) == FileOpenStatus::Opened;
  return ok && !bytes.empty() && WriteFileSafely(path_, bytes);
}

std::shared_ptr<PrinterService>& GetPrinterService() {
  static std::shared_ptr<PrinterService> service = std::make_shared<RealPrinter>();
  return service;
}

}  // namespace fw
