// The retained graphics of the drawing kit: a chart is built once as a tree of lines,
// rectangles and texts grouped in drawings, and drawn again into any device context.
#pragma once

#include <string>
#include <vector>

#include "platform/dc.h"

// A drawable thing. Graphics hold no tools of their own: they name slots of theDrawingKit.
class KGGraphic {
 public:
  KGGraphic() = default;
  virtual ~KGGraphic();
  virtual void Draw(fw::DC& dc) = 0;
  // Graphics are never equal: a drawing does not look for duplicates.
  bool operator==(const KGGraphic&) const { return false; }
};

// An ordered group of graphics that it owns; a drawing may be a member of another one.
class KGDrawing : public KGGraphic {
 public:
  KGDrawing();
  ~KGDrawing() override;
  KGDrawing(const KGDrawing&) = delete;
  KGDrawing& operator=(const KGDrawing&) = delete;

  // Appends the graphic; the drawing owns it from then on (add each graphic once, to one
  // drawing). A null graphic is ignored.
  void Add(KGGraphic* graphic);
  // Draws every member in the order of addition.
  void Draw(fw::DC& dc) override;
  int Count() const { return static_cast<int>(graphics.size()); }

 protected:
  std::vector<KGGraphic*> graphics;
};

// A straight line from p1 to p2 (the end point not drawn) with a pen slot of the kit.
class KGLine : public KGGraphic {
 public:
  KGLine();
  KGLine(int x1, int y1, int x2, int y2, int pen);
  KGLine(const fw::Point& p1, const fw::Point& p2, int pen);
  virtual void SetPen(int pen);
  // Selects the pen of the slot, moves to p1 and draws to p2; the pen stays selected.
  void Draw(fw::DC& dc) override;

  const fw::Point& P1() const { return p1; }
  const fw::Point& P2() const { return p2; }
  int Pen() const { return pen; }

 protected:
  fw::Point p1;
  fw::Point p2;
  int pen = 0;
};

// A rectangle with p1 and p2 as opposite corners, outlined with a pen slot and filled with a
// brush slot of the kit.
class KGRect : public KGLine {
 public:
  KGRect();
  KGRect(int x1, int y1, int x2, int y2, int pen, int brush);
  KGRect(const fw::Point& p1, const fw::Point& p2, int pen, int brush);
  virtual void SetBrush(int brush);
  // Selects the pen and brush of their slots and draws the rectangle; both stay selected.
  void Draw(fw::DC& dc) override;

  int Brush() const { return brush; }

 protected:
  int brush = 0;
};

// A text anchored at a point by its alignment, written with a font slot of the kit.
// align holds one horizontal flag (1 left, 2 centre, 4 right) and one vertical flag (8 top,
// 0x10 middle, 0x20 bottom); vertical texts (their font writes upwards) align by their height
// across and their width along the vertical.
class KGText : public KGGraphic {
 public:
  enum : int {
    AlignLeft = 1,
    AlignCentre = 2,
    AlignRight = 4,
    AlignTop = 8,
    AlignMiddle = 0x10,
    AlignBottom = 0x20,
    AlignLeftTop = AlignLeft | AlignTop,
  };

  // An empty text at (0, 0) with font slot 0, left and top.
  KGText();
  // A copy of the characters (null: none), anchored at (x, y).
  KGText(const char* text, int x, int y, int font, int align, bool vertical);
  ~KGText() override;

  // Selects the font of the slot; at the first drawing moves the position to the top left of
  // the text by its alignment (KGText::Align) and keeps it there for every later drawing; then
  // writes the text with the context's alignment set to left and top. The font stays selected.
  void Draw(fw::DC& dc) override;

  const std::string& Text() const { return text; }
  int Length() const { return length; }
  const fw::Point& Position() const { return position; }
  int Alignment() const { return align; }
  bool IsVertical() const { return vertical; }
  bool IsAligned() const { return aligned; }

 protected:
  // Adjusts position by the text's extent in dc and the alignment, then marks it aligned.
  void Align(fw::DC& dc);

  std::string text;
  int length = 0;
  fw::Point position;
  int font = 0;
  int align = AlignLeftTop;
  bool vertical = false;
  bool aligned = true;
};
