// The real printer service over QPrinter and QPrintDialog.
#include "platform/printing.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/qtpainterdc.h"
#include "platform/window.h"

namespace fw {

void Printout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = 1;
  maxPage = 1;
  selFromPage = 1;
  selToPage = 1;
}

bool Printout::HasPage(int page) { return page == 1; }

namespace {

class RealPrinter : public PrinterService {
 public:
  bool Print(Window* parent, Printout& printout, bool prompt) override {
    int minPage, maxPage, fromPage, toPage;
    printout.GetDialogInfo(minPage, maxPage, fromPage, toPage);
    if (prompt) {
      QPrintDialog dialog(&printer_, parent ? parent->GetWidget() : nullptr);
      dialog.setMinMax(minPage, maxPage);
      if (dialog.exec() != QDialog::Accepted) return false;
      if (printer_.fromPage() > 0) {
        fromPage = printer_.fromPage();
        toPage = printer_.toPage();
      } else {
        fromPage = minPage;
        toPage = maxPage;
      }
    }
    printer_.setDocName(QString::fromStdString(printout.Title()));
    QPainter painter;
    if (!painter.begin(&printer_)) return false;
    printout.BeginPrinting();
    QRect area = printer_.pageLayout().paintRectPixels(printer_.resolution());
    Rect pageRect{0, 0, area.width(), area.height()};
    bool first = true;
    for (int page = fromPage; page <= toPage && printout.HasPage(page); ++page) {
      if (!first) printer_.newPage();
      first = false;
      QtPainterDC dc(painter);
      printout.PrintPage(page, dc, pageRect);
    }
    printout.EndPrinting();
    return painter.end();
  }

  bool Setup(Window* parent) override {
    QPageSetupDialog dialog(&printer_, parent ? parent->GetWidget() : nullptr);
    return dialog.exec() == QDialog::Accepted;
  }

 private:
  QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace

std::shared_ptr<PrinterService>& GetPrinterService() {
  static std::shared_ptr<PrinterService> service = std::make_shared<RealPrinter>();
  return service;
}

}  // namespace fw
