// The fixture of the chart tests: an application with an MDI frame, chart windows made on it,
// and readers of what a chart drew on the recorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/dcrecorder.h"
#include "resources/resources.h"
#include "results/chartwindow.h"
#include "resultwindowtest.h"
#include "windowtest.h"

namespace charttest {

using resultstest::TestApp;

class ChartTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    app = std::make_unique<TestApp>("VDWIN_MENU");
    app->InitInstance();
  }
  void TearDown() override {
    WindowTest::TearDown();
    app.reset();
  }
  fw::MdiClient& Client() { return *app->client; }

  std::unique_ptr<TestApp> app;
  TGlobalOptions options;
  ScopedOptions scoped{&options};
};

// What a chart drew on the recorder over an area of its canvas's size (screen styles, or paper
// ones when printing).
inline std::vector<fw::DrawRecord> Draw(TChartWindow& chart, bool paper = false) {
  fw::RecorderDC dc(fw::DeviceCaps::ForPixels(chart.GetCanvasWidth(), chart.GetCanvasHeight()));
  const fw::Size size{chart.GetCanvasWidth(), chart.GetCanvasHeight()};
  const fw::Rect page{0, 0, size.cx, size.cy};
  chart.DrawChart(dc, size, paper ? &page : nullptr);
  return dc.Drawings();
}

// A straight segment as drawn (LineTo: from the current position to the point), in logical
// units, with its pen.
struct Segment {
  fw::Point from;
  fw::Point to;
  fw::Pen pen;
};

inline std::vector<Segment> Segments(const std::vector<fw::DrawRecord>& records) {
  std::vector<Segment> out;
  for (const fw::DrawRecord& r : records)
    if (r.kind == fw::DrawRecord::Kind::LineTo) out.push_back({r.points[0], r.points[1], r.state.pen});
  return out;
}

inline std::vector<Segment> SegmentsWith(const std::vector<fw::DrawRecord>& records, const fw::Pen& pen) {
  std::vector<Segment> out;
  for (const Segment& s : Segments(records))
    if (s.pen == pen) out.push_back(s);
  return out;
}

struct Box {
  fw::Rect rect;
  fw::Pen pen;
  fw::Brush brush;
};

inline std::vector<Box> Boxes(const std::vector<fw::DrawRecord>& records) {
  std::vector<Box> out;
  for (const fw::DrawRecord& r : records)
    if (r.kind == fw::DrawRecord::Kind::Rectangle)
      out.push_back({fw::Rect{r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y}, r.state.pen, r.state.brush});
  return out;
}

inline std::vector<Box> BoxesWith(const std::vector<fw::DrawRecord>& records, const fw::Brush& brush) {
  std::vector<Box> out;
  for (const Box& b : Boxes(records))
    if (b.brush == brush) out.push_back(b);
  return out;
}

struct Written {
  std::string text;
  fw::Point at;  // the top left the text was written at
  fw::Font font;
};

inline std::vector<Written> Texts(const std::vector<fw::DrawRecord>& records) {
  std::vector<Written> out;
  for (const fw::DrawRecord& r : records)
    if (r.kind == fw::DrawRecord::Kind::TextOut) out.push_back({r.text, r.points[0], r.state.font});
  return out;
}

inline std::vector<std::string> TextStrings(const std::vector<fw::DrawRecord>& records) {
  std::vector<std::string> out;
  for (const Written& w : Texts(records)) out.push_back(w.text);
  return out;
}

// The Compare Years note of the values above the scale as one sentence: its lines, written one
// under the other at x 1760 from y 470 on, 36 apart, the three of its heading joined by blanks
// and the curves' by "; " ("^ above the scale, drawn along its top: HS 222 %; DS 300-999 %");
// "" for none. A line out of its place is added as "(misplaced ...)".
inline std::string OffScaleNote(const std::vector<fw::DrawRecord>& records) {
  std::vector<Written> lines;
  for (const Written& w : Texts(records))
    if (w.at.x == 1760) lines.push_back(w);
  std::string note;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].at.y != 470 + 36 * static_cast<int>(i)) note += "(misplaced " + lines[i].text + ")";
    note += i == 0 ? "" : i <= 3 ? " " : "; ";
    note += lines[i].text;
  }
  return note;
}

// The screen pens of the charts' curves.
inline fw::Pen ScreenPen(int slot) { return chartstyles::ScreenPen(slot); }
inline fw::Pen PaperPen(int slot) { return chartstyles::PrinterPen(slot); }

}  // namespace charttest
