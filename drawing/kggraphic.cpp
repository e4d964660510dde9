// Drawing the retained graphics with the tools of theDrawingKit.
#include "drawing/kggraphic.h"

#include "drawing/kgdrawingkit.h"

namespace {

// The kit's tool of a slot; a slot inside the kit that holds no tool draws with slot 0's.
const fw::Pen& KitPen(int slot) {
  const fw::Pen* pen = theDrawingKit.GetPen(slot);
  return pen ? *pen : *theDrawingKit.GetPen(0);
}

const fw::Brush& KitBrush(int slot) {
  const fw::Brush* brush = theDrawingKit.GetBrush(slot);
  return brush ? *brush : *theDrawingKit.GetBrush(0);
}

const fw::Font& KitFont(int slot) {
  const fw::Font* font = theDrawingKit.GetFont(slot);
  return font ? *font : *theDrawingKit.GetFont(0);
}

} // namespace

KGGraphic::~KGGraphic() = default;

// ----- KGDrawing -----

KGDrawing::KGDrawing() { graphics.reserve(10); }

KGDrawing::~KGDrawing() {
  for (KGGraphic* g : graphics) delete g;
}

void KGDrawing::Add(KGGraphic* graphic) {
  if (graphic) graphics.push_back(graphic);
}

void KGDrawing::Draw(fw::DC& dc) {
  for (KGGraphic* g : graphics) g->Draw(dc);
}

// ----- KGLine -----

KGLine::KGLine() { SetPen(0); }

KGLine::KGLine(int x1, int y1, int x2, int y2, int pen_) : p1{x1, y1}, p2{x2, y2} {
  SetPen(pen_);
}

KGLine::KGLine(const fw::Point& p1_, const fw::Point& p2_, int pen_) : p1(p1_), p2(p2_) {
  SetPen(pen_);
}

void KGLine::SetPen(int pen_) { pen = pen_; }

void KGLine::Draw(fw::DC& dc) {
  dc.SelectPen(KitPen(pen));
  dc.MoveTo(p1);
  dc.LineTo(p2);
}

// ----- KGRect -----

KGRect::KGRect() { SetBrush(0); }

KGRect::KGRect(int x1, int y1, int x2, int y2, int pen_, int brush_)
    : KGLine(x1, y1, x2, y2, pen_) {
  SetBrush(brush_);
}

KGRect::KGRect(const fw::Point& p1_, const fw::Point& p2_, int pen_, int brush_)
    : KGLine(p1_, p2_, pen_) {
  SetBrush(brush_);
}

void KGRect::SetBrush(int brush_) { brush = brush_; }

void KGRect::Draw(fw::DC& dc) {
  dc.SelectPen(KitPen(pen));
  dc.SelectBrush(KitBrush(brush));
  dc.Rectangle(p1.x, p1.y, p2.x, p2.y);
}

// ----- KGText -----

KGText::KGText() = default;

KGText::KGText(const char* text_, int x, int y, int font_, int align_, bool vertical_)
    : text(text_ ? text_ : ""), position{x, y}, font(font_), align(align_),
      vertical(vertical_), aligned(align_ == AlignLeftTop) {
  length = static_cast<int>(text.size());
}

KGText::~KGText() = default;

void KGText::Draw(fw::DC& dc) {
  dc.SelectFont(KitFont(font));
  if (!aligned) Align(dc);
  dc.SetTextAlign(fw::TextAlign::Left | fw::TextAlign::Top);
  dc.TextOut(position.x, position.y, text);
}

void KGText::Align(fw::DC& dc) {
  const fw::Size extent = dc.GetTextExtent(text);
  const int w = extent.cx;
  const int h = extent.cy;
  const int horizontal = align & 6;
  const int verticalFlags = align & 0x30;
  // Across the text: the width for horizontal text, the height for upward text; along the
  // vertical the other way round, and upward text runs up from its position.
  const int across = vertical ? h : w;
  if (horizontal == AlignCentre) {
    position.x -= across / 2;
  } else if (horizontal == AlignRight) {
    position.x -= across;
  }
  if (!vertical) {
    if (verticalFlags == AlignMiddle) {
      position.y -= h / 2;
    } else if (verticalFlags == AlignBottom) {
      position.y -= h;
    }
  } else {
    if (verticalFlags == AlignMiddle) {
      position.y += w / 2;
    } else if (verticalFlags == AlignBottom) {
      position.y += w;
    }
  }
  align = AlignLeftTop;
  aligned = true;
}
