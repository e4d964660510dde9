// KGDrawingKit: numbered slots of pens, brushes and fonts that the graphics of the drawing kit
// draw with, and theDrawingKit, the one program-wide kit.
#pragma once

#include "platform/dc.h"

class KGDrawingKit {
 public:
  // Every slot empty, then slot 0 of each holds the default tool: a black 1-unit solid pen, a
  // solid white brush and the "system" font of weight 400. Counts below 1 are taken as 1.
  KGDrawingKit(int pens, int brushes, int fonts);
  ~KGDrawingKit();
  KGDrawingKit(const KGDrawingKit&) = delete;
  KGDrawingKit& operator=(const KGDrawingKit&) = delete;

  // With an index from 0 to count - 1 the slot's old tool is deleted and the given one (which
  // the kit then owns) stored: true, or false when the tool is null (the slot is emptied).
  // Any other index stores and deletes nothing and answers false; the tool stays the caller's.
  bool SetPen(fw::Pen* pen, int index);
  bool SetBrush(fw::Brush* brush, int index);
  bool SetFont(fw::Font* font, int index);

  // The tool of the slot (null for an empty slot); for an index outside the kit, slot 0's.
  fw::Pen* GetPen(int index) const;
  fw::Brush* GetBrush(int index) const;
  fw::Font* GetFont(int index) const;

  int PenCount() const { return penCount; }
  int BrushCount() const { return brushCount; }
  int FontCount() const { return fontCount; }

  // Makes slots first to last of every kind hold copies of the source's tools of the same slots
  // (an empty source slot empties the slot): how a chart saves the global kit's styles before it
  // installs its own and puts them back afterwards. Slots outside either kit are skipped.
  void CopySlotsFrom(const KGDrawingKit& source, int first, int last);

  // The default tools of slot 0.
  static fw::Pen DefaultPen();
  static fw::Brush DefaultBrush();
  static fw::Font DefaultFont();

 private:
  fw::Pen** pens;
  fw::Brush** brushes;
  fw::Font** fonts;
  int penCount;
  int brushCount;
  int fontCount;
};

// The program-wide kit of 10 pens, 10 brushes and 10 fonts; the lines, rectangles and texts of
// the drawing kit take their tools from it, and only from it, at every drawing.
extern KGDrawingKit theDrawingKit;
