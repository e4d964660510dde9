// Prints as the program's printer does on a page of A4 at a printer's resolution (QPrinter's
// page less its margins), counting the pages; it draws none of them.
#pragma once

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <functional>
#include <memory>

#include "platform/printing.h"
#include "platform/qtpainterdc.h"

class PageCounter : public fw::PrinterService, public fw::PrintDevice {
 public:
  explicit PageCounter(int dotsPerInch = 1200) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(dotsPerInch);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    size_ = fw::Size{area.width(), area.height()};
    const int dotsPerMeter = static_cast<int>(printer.resolution() / 0.0254);
    probe_.setDotsPerMeterX(dotsPerMeter);
    probe_.setDotsPerMeterY(dotsPerMeter);
    measure_ = std::make_unique<fw::QtPainterDC>(probe_);
  }
  bool Print(fw::Window*, fw::Printout& printout, bool) override {
    pages = 0;
    return fw::PrintPages(printout, *this);
  }
  bool Setup(fw::Window*) override { return true; }
  fw::Size PageSize() const override { return size_; }
  fw::DC& MeasureDC() override { return *measure_; }
  bool PrintOnePage(const std::function<void(fw::DC&)>&) override {
    ++pages;
    return true;
  }
  int pages = 0;

 private:
  QImage probe_{1, 1, QImage::Format_RGB32};
  std::unique_ptr<fw::QtPainterDC> measure_;  // made once the probe has the printer's resolution
  fw::Size size_;
};
