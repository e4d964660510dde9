// Map point symbols on a raster screen context, copied from the pictures the context keeps of
// each distinct figure, against the same points drawn figure by figure: pixel for pixel alike.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/datalayer.h"
#include "map/map.h"
#include "maptesthelpers.h"
#include "platform/qtpainterdc.h"

namespace {

using maptest::TempDir;

constexpr int kWidth = 520;
constexpr int kHeight = 440;

// A picture whose every pixel differs from its neighbours, so a symbol that covers too much or
// too little shows.
QImage Patterned() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, qRgb((x * 29) & 255, (y * 43) & 255, ((x ^ y) * 7) & 255));
    }
    return image;
}

std::string FirstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

struct SymbolCase {
    const char* name;
    double symbolSize;
    bool mono;
    // The context's state before each drawing of the points; every entry draws them once more.
    std::vector<std::function<void(fw::DC&)>> passes;
};

class SymbolPictures : public ::testing::Test {
protected:
    SymbolPictures() : map("none.rdf", dir.Path()) { VDPoint::SetPointStyle(0); }

    // Every kind of point: each pair of the values below (one value, two values, crosses, missing
    // and full halves, values above 100, nothing), on a grid whose odd step puts the points at
    // every position within a hatch pattern, a second grid over the first, and points cut by the
    // picture's edges.
    VDPointColl Points(int s) {
        const int firsts[] = {-5, -1, 0, 1, 9, 35, 50, 99, 100, 150};
        const int seconds[] = {-3, -2, -1, 0, 1, 13, 50, 99, 100, 120};
        // Odd, and the points of large symbols overlap.
        const int step = std::min(2 * s + 3, 41);
        const int columns = (kWidth - 2 * s - 4) / step + 1;
        std::vector<std::unique_ptr<VDPoint>> points;
        int i = 0;
        auto add = [&](int v1, int v2, fw::Point at) {
            auto p = std::make_unique<VDPoint>(&map, Coordinate(), v1, v2);
            p->SetScreenPoint(at);
            p->SetIndex(i++);
            points.push_back(std::move(p));
        };
        for (int a = 0; a < 10; ++a) {
            for (int b = 0; b < 10; ++b) {
                const int k = a * 10 + b;
                const fw::Point at{s + 2 + k % columns * step, s + 2 + k / columns * step};
                add(firsts[a], seconds[b], at);
                add(seconds[b] < -1 ? firsts[a] : seconds[b], firsts[a], fw::Point{at.x + s / 2 + 1, at.y + s / 3 + 1});
            }
        }
        for (const fw::Point& edge :
             {fw::Point{0, 0}, fw::Point{-3, 50}, fw::Point{kWidth - 2, 77}, fw::Point{90, kHeight}}) {
            add(100, 100, edge);
            add(60, 30, fw::Point{edge.x + 1, edge.y - 1});
        }
        VDPointColl coll(&map);
        coll.AddAll(std::move(points));
        return coll;
    }

    // The picture, and the context's current position and tools after the drawing and after
    // restoring its tools.
    struct Drawn {
        QImage image;
        fw::Point position;
        fw::Pen pen, restoredPen;
        fw::Brush brush, restoredBrush;
    };
    Drawn Draw(const SymbolCase& c, bool pictures) {
        map.SetSymbolSize(c.symbolSize);
        VDPointColl coll = Points(static_cast<int>(c.symbolSize));
        Drawn drawn;
        drawn.image = Patterned();
        fw::QtPainterDC dc(drawn.image);
        dc.SetFigurePicturesAllowed(pictures);
        for (const auto& setup : c.passes) {
            if (setup) setup(dc);
            coll.Draw(dc, c.mono);
        }
        drawn.position = dc.GetCurrentPosition();
        drawn.pen = dc.GetPen();
        drawn.brush = dc.GetBrush();
        dc.RestoreObjects();
        drawn.restoredPen = dc.GetPen();
        drawn.restoredBrush = dc.GetBrush();
        return drawn;
    }

    TempDir dir;
    Map map;
};

TEST_F(SymbolPictures, CopiedSymbolsAreTheDrawnOnes) {
    auto transparent = [](fw::DC& dc) { dc.SetBkMode(fw::BkMode::Transparent); };
    auto cyanBrush = [](fw::DC& dc) { dc.SelectBrush(fw::Brush(fw::Color::LtCyan)); };
    auto greyGaps = [](fw::DC& dc) {
        dc.SetBkMode(fw::BkMode::Opaque);
        dc.SetBkColor(fw::Color::LtGray);
    };
    const std::vector<SymbolCase> cases = {
        {.name = "colour", .symbolSize = 20, .mono = false, .passes = {nullptr}},
        {.name = "mono", .symbolSize = 20, .mono = true, .passes = {nullptr}},
        {.name = "colour, transparent hatch gaps", .symbolSize = 15, .mono = false, .passes = {transparent}},
        // Mono's second half takes the context's brush: a second pass over another brush must not
        // reuse the first pass's pictures.
        {.name = "mono over two brushes", .symbolSize = 15, .mono = true, .passes = {nullptr, cyanBrush}},
        {.name = "hatch gaps of another colour", .symbolSize = 17, .mono = false, .passes = {nullptr, greyGaps}},
        {.name = "smallest symbols", .symbolSize = 1, .mono = false, .passes = {nullptr}},
        {.name = "small symbols", .symbolSize = 4, .mono = true, .passes = {transparent}},
        {.name = "large odd symbols", .symbolSize = 33, .mono = false, .passes = {nullptr}},
        // Crosses take the context's pen.
        {.name = "crosses of two pens",
         .symbolSize = 18,
         .mono = false,
         .passes = {nullptr, [](fw::DC& dc) { dc.SelectPen(fw::Pen(fw::Color::LtGreen, 3, fw::PenStyle::Dot)); }}},
        // A clip area cuts the copies as it cuts the drawn figures, and none after it is reset;
        // each pass draws its crosses in a pen of its own.
        {.name = "clipped, then not",
         .symbolSize = 14,
         .mono = false,
         .passes = {nullptr,
                    [](fw::DC& dc) {
                        dc.IntersectClipRect(fw::Rect{37, 29, 301, 203});
                        dc.SelectPen(fw::Pen(fw::Color::LtGreen));
                    },
                    [](fw::DC& dc) {
                        dc.ResetClip();
                        dc.SelectPen(fw::Pen(fw::Color::LtMagenta));
                    }}},
        {.name = "moved window origin", .symbolSize = 12, .mono = false, .passes = {[](fw::DC& dc) {
                                                                             dc.SetWindowOrg(-5, 3);
                                                                         }}},
    };
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.name);
        fw::QtPainterDC::ClearFigurePictures();
        const Drawn drawn = Draw(c, false);
        const Drawn copied = Draw(c, true);
        EXPECT_GT(fw::QtPainterDC::FigurePictureCount(), 0u);
        EXPECT_EQ(FirstDifference(copied.image, drawn.image), "");
        // The context is left as drawing the figures leaves it.
        EXPECT_EQ(copied.position, drawn.position);
        EXPECT_EQ(copied.pen, drawn.pen);
        EXPECT_EQ(copied.brush, drawn.brush);
        EXPECT_EQ(copied.restoredPen, drawn.restoredPen);
        EXPECT_EQ(copied.restoredBrush, drawn.restoredBrush);
    }
}

// A window that draws the points over the patterned picture, its painter moved by shift.
class PointsWindow : public QWidget {
public:
    PointsWindow(VDPointColl& points, bool pictures) : points_(points), pictures_(pictures) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(kWidth, kHeight);
    }
    QPoint shift;

    // What the window shows, from its backing store.
    QImage Shown() {
        QPaintDevice* device = backingStore() ? backingStore()->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image) return QImage();
        return static_cast<QImage*>(device)->copy(rect()).convertToFormat(QImage::Format_RGB32);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, Patterned());
        painter.translate(shift);
        fw::QtPainterDC dc(painter);
        dc.SetFigurePicturesAllowed(pictures_);
        points_.Draw(dc, false);
    }

private:
    VDPointColl& points_;
    bool pictures_;
};

TEST_F(SymbolPictures, CopiesGoWhereThePainterDrawsAndOnlyWhereItPaints) {
    map.SetSymbolSize(16);
    VDPointColl coll = Points(16);
    fw::QtPainterDC::ClearFigurePictures();
    // A painter moved before the context is made: the copies move with it.
    auto onImage = [&](bool pictures) {
        QImage image = Patterned();
        QPainter painter(&image);
        painter.translate(7, -3);
        fw::QtPainterDC dc(painter);
        dc.SetFigurePicturesAllowed(pictures);
        coll.Draw(dc, false);
        dc.End();
        return image;
    };
    EXPECT_EQ(FirstDifference(onImage(true), onImage(false)), "");
    // A window painted whole, then its points moved and a part of it painted again: a single
    // rectangle (which the copies are cut to) and two (where the pictures are drawn).
    const QRegion parts[] = {QRegion(40, 30, 230, 170), QRegion(40, 30, 150, 150) + QRegion(260, 200, 170, 140)};
    for (const QRegion& part : parts) {
        SCOPED_TRACE(part.rectCount());
        PointsWindow copied(coll, true), drawn(coll, false);
        for (PointsWindow* window : {&copied, &drawn}) {
            window->show();
            QCoreApplication::processEvents();
            window->repaint();
            window->shift = QPoint(5, 9);
            window->repaint(part);
        }
        const QImage shown = drawn.Shown();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(FirstDifference(copied.Shown(), shown), "");
    }
}

TEST_F(SymbolPictures, AScaledContextDrawsTheFigures) {
    // A printout maps the page onto the window's size; the symbols are drawn at the scale.
    const SymbolCase c{.name = "scaled", .symbolSize = 10, .mono = true, .passes = {[](fw::DC& dc) {
                                                                             dc.SetMapMode(fw::MapMode::Isotropic);
                                                                             dc.SetWindowExt(kWidth, kHeight);
                                                                             dc.SetViewportExt(kWidth * 2, kHeight * 2);
                                                                         }}};
    fw::QtPainterDC::ClearFigurePictures();
    const Drawn drawn = Draw(c, false);
    EXPECT_EQ(FirstDifference(Draw(c, true).image, drawn.image), "");
    EXPECT_EQ(fw::QtPainterDC::FigurePictureCount(), 0u);
}

}  // namespace
