// The page loop of every printer, the real printer service over QPrinter and QPrintDialog, and
// the PDF printer.
#include "platform/printing.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/regularfile.h"
#include "foundation/safefile.h"
#include "platform/qtpainterdc.h"
#include "platform/services.h"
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

// The folders of documents being printed into a file, in the system's folder of temporary files,
// and the one file a print makes in its folder.
constexpr const char* kPrintFolderPrefix = "veldrix-print-";
constexpr const char* kPrintFileName = "print.pdf";

std::string TemporaryFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : folder.string();
}

// Whether bytes are a whole PDF file: Qt's PDF writer tells no failed write, so a file cut short
// or missing a piece is found by its end, which gives the offset of its cross-reference table.
bool IsWholePdf(const std::string& bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
  constexpr std::string_view kEnd = "%%EOF";
  if (end < kEnd.size() || bytes.compare(end - kEnd.size(), kEnd.size(), kEnd) != 0) return false;
  const std::size_t start = bytes.rfind("startxref", end);
  if (start == std::string::npos) return false;
  const char* digits = bytes.c_str() + start + 9;
  char* after = nullptr;
  const unsigned long long offset = std::strtoull(digits, &after, 10);
  return after != digits && offset < start && bytes.compare(offset, 4, "xref") == 0;
}

// Tells the user why a printout was not printed.
void ReportPrintFailure(Window* parent, const Printout& printout, const std::string& reason) {
  MessageBox(parent, "\"" + printout.Title() + "\" could not be printed.\n\n" + reason, "Print", MB_OK | MB_ICONSTOP);
}

// Prints into the PDF file path the way every save writes a file: the document is made in a
// folder of the program's own, where nothing else can be put under its name, and then written
// over path by the safe writer with its rules (no link leading out, no pipe or device, a file
// without write permission kept), so that a failed print leaves an older file of that name as
// it was. The pages take the layout and colours of settings (A4 without). A failure is told.
bool PrintIntoFile(Window* parent, const QPrinter* settings, Printout& printout, int fromPage, int toPage,
                   const std::string& path) {
  const HeldFolder folder(TemporaryFolder(), kPrintFolderPrefix, {kPrintFileName});
  const std::string made = folder.FilePath(kPrintFileName);
  bool ok = !made.empty();
  if (ok) {
    // A printer of its own for each document: Qt's PDF writer keeps a failed write's state, and
    // would write nothing into every later document.
    QPrinter printer(QPrinter::HighResolution);
    if (settings) {
      printer.setPageLayout(settings->pageLayout());
      printer.setColorMode(settings->colorMode());
      printer.setFullPage(settings->fullPage());
    } else {
      printer.setPageSize(QPageSize(QPageSize::A4));
    }
    printer.setOutputFileName(QString::fromStdString(made));
    ok = PrintOn(printer, printout, fromPage, toPage);
  }
  std::string bytes;
  if (ok) ok = ReadRegularFile(made, bytes, kAnyFileSize) == FileOpenStatus::Opened && IsWholePdf(bytes);
  std::string error;
  if (!ok) {
    error = "Cannot write \"" + path + "\": the document could not be made whole in the folder of temporary files " +
            (made.empty() ? std::string("(none could be made)") : "(the disk may be full)");
  } else if (WriteFileSafely(path, bytes, &error)) {
    return true;
  }
  ReportPrintFailure(parent, printout, error);
  return false;
}

// The print dialog, whose "Print to File (PDF)" the program writes as it writes every save: when
// Print is pressed, the dialog's own checks are handed a fresh name in a folder of its own instead
// of the chosen one, so that nothing they do with a name (trying it, opening it: a pipe would hold
// the dialog, a link be followed) reaches the file of that name.
class PrintDialog : public QPrintDialog {
 public:
  PrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
      QObject::disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
      QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { Print(); });
    }
  }
  // The file chosen to print into; empty when a printer was chosen.
  const std::string& FileName() const { return fileName_; }

 private:
  void Print() {
    fileName_.clear();
    QLineEdit* name = findChild<QLineEdit*>("filename");
    const QString typed = name && name->isEnabled() && !folder_.Path().empty() ? name->text() : QString();
    if (!typed.isEmpty()) name->setText(QString::fromStdString(folder_.FilePath(kPrintFileName)));
    // The dialog's own checks, which accept it when they pass.
    if (!QMetaObject::invokeMethod(this, "_q_checkFields")) QPrintDialog::accept();
    if (typed.isEmpty()) return;
    name->setText(typed);
    // A name without a folder is taken in the home folder, as the dialog takes it.
    if (result() == QDialog::Accepted) fileName_ = QDir::home().absoluteFilePath(typed).toStdString();
  }

  HeldFolder folder_{TemporaryFolder(), kPrintFolderPrefix, {kPrintFileName}};
  std::string fileName_;
};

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
      // A file is asked about as a save's is, once the dialog has closed; No (or a name refused)
      // shows the dialog again.
      for (;;) {
        PrintDialog dialog(&printer_, parent ? parent->GetWidget() : nullptr);
        dialog.setMinMax(minPage, maxPage);
        if (dialog.exec() != QDialog::Accepted) return false;
        if (dialog.FileName().empty()) break;
        // The dialog left its own name in the printer; the next dialog shows the user's.
        printer_.setOutputFileName(QString::fromStdString(dialog.FileName()));
        if (MayReplaceFile(parent, dialog.FileName(), "Print")) break;
      }
      if (printer_.fromPage() > 0) {
        fromPage = printer_.fromPage();
        toPage = printer_.toPage();
      }
    }
    if (!printer_.outputFileName().isEmpty())
      return PrintIntoFile(parent, &printer_, printout, fromPage, toPage, printer_.outputFileName().toStdString());
    if (PrintOn(printer_, printout, fromPage, toPage)) return true;
    ReportPrintFailure(parent, printout, "The printer did not take the pages.");
    return false;
  }

  bool Setup(Window* parent) override {
    QPageSetupDialog dialog(&printer_, parent ? parent->GetWidget() : nullptr);
    return dialog.exec() == QDialog::Accepted;
  }

 private:
  QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace

bool PdfPrinter::Print(Window* parent, Printout& printout, bool) {
  return PrintIntoFile(parent, nullptr, printout, 0, 0, path_);
}

std::shared_ptr<PrinterService> MakeSystemPrinter() { return std::make_shared<RealPrinter>(); }

void RemoveLeftoversOfKilledPrints() { RemoveUnheldFolders(TemporaryFolder(), kPrintFolderPrefix, {kPrintFileName}); }

std::shared_ptr<PrinterService>& GetPrinterService() {
  static std::shared_ptr<PrinterService> service = MakeSystemPrinter();
  return service;
}

}  // namespace fw
