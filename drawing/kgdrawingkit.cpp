// The slots of the drawing kit and the program-wide kit.
#include "drawing/kgdrawingkit.h"

#include <algorithm>

namespace {

// new leaves the pointers unset. Filling them with null lets Store and FreeSlots delete a slot
// that was never filled.
template <typename Tool>
Tool** MakeSlots(int count) {
  Tool** slots = new Tool*[count];
  std::fill(slots, slots + count, nullptr);
  return slots;
}

// An index out of range returns before the delete, so the caller still owns the tool. The tool
// must come from new and must not be the one already in the slot, which is deleted first.
template <typename Tool>
bool Store(Tool** slots, int count, Tool* tool, int index) {
  if (index < 0 || index >= count) return false;
  delete slots[index];
  slots[index] = tool;
  return tool != nullptr;
}

// Slot 0 exists because the constructor raises counts to at least 1. With 10 slots, index 10 gives
// slot 0's tool, while an empty slot 9 gives null.
template <typename Tool>
Tool* Fetch(Tool* const* slots, int count, int index) {
  if (index < 0 || index >= count) return slots[0];
  return slots[index];
}

template <typename Tool>
void FreeSlots(Tool** slots, int count) {
  for (int i = 0; i < count; ++i) delete slots[i];
  delete[] slots;
}

template <typename Tool>
void CopySlots(Tool** target, int targetCount, Tool* const* source, int sourceCount, int first,
               int last) {
  // The range is cut to both kits: -2 to 12 between kits of 10 slots copies slots 0 to 9.
  for (int i = std::max(first, 0); i <= last && i < targetCount && i < sourceCount; ++i) {
    // The copy is made before the old tool is deleted, so the slot keeps its tool if copying
    // throws.
    Tool* copy = source[i] ? new Tool(*source[i]) : nullptr;
    delete target[i];
    target[i] = copy;
  }
}

} // namespace

KGDrawingKit theDrawingKit(10, 10, 10);

KGDrawingKit::KGDrawingKit(int pens_, int brushes_, int fonts_)
    : penCount(std::max(pens_, 1)), brushCount(std::max(brushes_, 1)),
      fontCount(std::max(fonts_, 1)) {
  // The arrays must exist before SetPen, SetBrush and SetFont, which delete what their slot holds.
  pens = MakeSlots<fw::Pen>(penCount);
  brushes = MakeSlots<fw::Brush>(brushCount);
  fonts = MakeSlots<fw::Font>(fontCount);
  SetPen(new fw::Pen(DefaultPen()), 0);
  SetBrush(new fw::Brush(DefaultBrush()), 0);
  SetFont(new fw::Font(DefaultFont()), 0);
}

KGDrawingKit::~KGDrawingKit() {
  FreeSlots(pens, penCount);
  FreeSlots(brushes, brushCount);
  FreeSlots(fonts, fontCount);
}

bool KGDrawingKit::SetPen(fw::Pen* pen, int index) { return Store(pens, penCount, pen, index); }
bool KGDrawingKit::SetBrush(fw::Brush* brush, int index) {
  return Store(brushes, brushCount, brush, index);
}
bool KGDrawingKit::SetFont(fw::Font* font, int index) {
  return Store(fonts, fontCount, font, index);
}

fw::Pen* KGDrawingKit::GetPen(int index) const { return Fetch(pens, penCount, index); }
fw::Brush* KGDrawingKit::GetBrush(int index) const {
  return Fetch(brushes, brushCount, index);
}
fw::Font* KGDrawingKit::GetFont(int index) const { return Fetch(fonts, fontCount, index); }

void KGDrawingKit::CopySlotsFrom(const KGDrawingKit& source, int first, int last) {
  // Copying a kit onto itself would replace its tools with equal copies and leave pointers from
  // GetPen dangling.
  if (&source == this) return;
  CopySlots(pens, penCount, source.pens, source.penCount, first, last);
  CopySlots(brushes, brushCount, source.brushes, source.brushCount, first, last);
  CopySlots(fonts, fontCount, source.fonts, source.fontCount, first, last);
}

fw::Pen KGDrawingKit::DefaultPen() { return fw::Pen(fw::Color::Black, 1, fw::PenStyle::Solid); }

fw::Brush KGDrawingKit::DefaultBrush() { return fw::Brush(fw::Color::White); }

fw::Font KGDrawingKit::DefaultFont() {
  fw::Font f;
  f.faceName = "system";
  f.height = 0;
  f.width = 0;
  f.escapement = 0;
  f.orientation = 0;
  f.weight = fw::FontWeight::Normal;
  f.pitchAndFamily = 0;
  f.charSet = fw::FontCharSet::Default;
  return f;
}
