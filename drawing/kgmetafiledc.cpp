// Recording a drawing as metafile records and writing the placeable metafile safely.
#include "drawing/kgmetafiledc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/safefile.h"

namespace {

// Record functions of the metafile format.
enum : std::uint16_t {
  MetaEof = 0x0000,
  MetaSaveDC = 0x001E,
  MetaSetBkMode = 0x0102,
  MetaSetTextAlign = 0x012E,
  MetaRestoreDC = 0x0127,
  MetaSelectObject = 0x012D,
  MetaDeleteObject = 0x01F0,
  MetaSetBkColor = 0x0201,
  MetaSetTextColor = 0x0209,
  MetaSetWindowOrg = 0x020B,
  MetaSetWindowExt = 0x020C,
  MetaLineTo = 0x0213,
  MetaMoveTo = 0x0214,
  MetaCreatePenIndirect = 0x02FA,
  MetaCreateFontIndirect = 0x02FB,
  MetaCreateBrushIndirect = 0x02FC,
  MetaPolygon = 0x0324,
  MetaPolyline = 0x0325,
  MetaIntersectClipRect = 0x0416,
  MetaEllipse = 0x0418,
  MetaRectangle = 0x041B,
  MetaTextOut = 0x0521,
  MetaPie = 0x081A,
  MetaExtTextOut = 0x0A32,
};

// The fields that MetafileBytes writes ahead of the records: five single words and two double
// words.
constexpr int MetaHeaderWords = 9;
constexpr int RecordHeaderWords = 3; // size (two words) and function
// The face name takes a fixed 16 words of the font record, whatever its length.
constexpr int FaceNameBytes = 32;

// A coordinate as the 16-bit signed word the records hold, clamped to its range.
std::uint16_t Word(int v) {
  // Clamping keeps a far point on its own side: a plain cast would turn 40000 into -25536, here it
  // becomes 32767.
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)));
}

// Two words, low half first: a reference of 0x00112233 goes in as 0x2233, then 0x0011.
void PutColor(std::vector<std::uint16_t>& w, fw::Color c) {
  std::uint32_t ref = c.ToColorRef();
  w.push_back(static_cast<std::uint16_t>(ref & 0xFFFF));
  w.push_back(static_cast<std::uint16_t>(ref >> 16));
}

// Bytes packed two to a word, low byte first, padded with a NUL to a whole word.
void PutBytes(std::vector<std::uint16_t>& w, const std::string& bytes) {
  // "ABC" becomes 0x4241 and 0x0043. The padding is not counted here, so text records carry their
  // own byte count.
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    std::uint16_t lo = static_cast<std::uint8_t>(bytes[i]);
    std::uint16_t hi = i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[i + 1]) : 0;
    w.push_back(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
}

// Splitting the value by shifts fixes the file's byte order as low byte first, whatever the order
// of the machine.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Text is written in the Windows Western code page: Latin-1 and the common punctuation of
// 0x80-0x9F; other characters become '?'.
std::string ToCodePage(std::string_view utf8) {
  struct Extra {
    char32_t code;
    unsigned char byte;
  } static const extras[] = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x201E, 0x84}, {0x2026, 0x85},
                             {0x2020, 0x86}, {0x2021, 0x87}, {0x2030, 0x89}, {0x2018, 0x91},
                             {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
                             {0x2013, 0x96}, {0x2014, 0x97}, {0x2122, 0x99}};
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t code = c;
    int length = 1;
    // The lead byte gives the length of the sequence and the top bits of the code; each later byte
    // adds six bits. The euro sign E2 82 AC starts as 2, becomes 0x82, then 0x20AC, which the
    // table maps to byte 0x80.
    if (c >= 0xC0 && c < 0xE0) {
      code = c & 0x1F;
      length = 2;
    } else if (c >= 0xE0 && c < 0xF0) {
      code = c & 0x0F;
      length = 3;
    } else if (c >= 0xF0) {
      code = c & 0x07;
      length = 4;
    } else if (c >= 0x80) {
      length = 0; // a stray continuation byte
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    bool ok = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; ok && k < length; ++k) {
      unsigned char n = static_cast<unsigned char>(utf8[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      code = (code << 6) | (n & 0x3F);
    }
    // Only one byte is skipped, so decoding picks up again at the next character. A broken
    // sequence may therefore give several '?'.
    if (!ok) {
      out += '?';
      i += 1;
      continue;
    }
    i += static_cast<std::size_t>(length);
    // ASCII and 0xA0 to 0xFF have the same value in the code page. Codes 0x80 to 0x9F do not, so
    // they go through the table and end as '?'.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out += static_cast<char>(code);
      continue;
    }
    char byte = '?';
    for (const Extra& e : extras) {
      if (e.code == code) byte = static_cast<char>(e.byte);
    }
    out += byte;
  }
  return out;
}

} // namespace

// ----- the placeable header -----

PlaceableHeader::PlaceableHeader(std::int16_t width, std::int16_t height)
    : right(width), bottom(height) {}

// Writes the fields one by one, so padding in the class cannot reach the file. They add up to 22
// bytes, with the checksum in the last two.
std::array<std::uint8_t, 22> PlaceableHeader::Bytes() const {
  std::vector<std::uint8_t> b;
  Put32(b, key);
  Put16(b, handle);
  Put16(b, static_cast<std::uint16_t>(left));
  Put16(b, static_cast<std::uint16_t>(top));
  Put16(b, static_cast<std::uint16_t>(right));
  Put16(b, static_cast<std::uint16_t>(bottom));
  Put16(b, inch);
  Put32(b, reserved);
  Put16(b, checksum);
  std::array<std::uint8_t, 22> out{};
  std::copy(b.begin(), b.end(), out.begin());
  return out;
}

// XOR of the first ten words. The checksum's own bytes, 20 and 21, are left out, so a second call
// gives the same result. Call it after the last change to any other field.
void PlaceableHeader::SetChecksum() {
  std::array<std::uint8_t, 22> b = Bytes();
  std::uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) {
    sum ^= static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
  }
  checksum = sum;
}

// ----- construction and closing -----

KGMetaFileDC::KGMetaFileDC(const char* fileName_, int width_, int height_)
    : DC(fw::DeviceCaps::ForPixels(width_ > 0 ? width_ : 0, height_ > 0 ? height_ : 0,
                                   PlaceableHeader::UnitsPerInch,
                                   PlaceableHeader::UnitsPerInch)),
      fileName(fileName_ ? fileName_ : ""), width(width_), height(height_) {
  // The picture's frame: its logical window is the bounding box.
  Record(MetaSetWindowOrg, {Word(0), Word(0)});
  // The same casts as in FileBytes, so the window extent equals the frame in the placeable header.
  // A zero side writes no extent.
  std::int16_t w = static_cast<std::int16_t>(width);
  std::int16_t h = static_cast<std::int16_t>(height);
  if (w != 0 && h != 0) Record(MetaSetWindowExt, {Word(h), Word(w)});
}

// Writes the file if Close was not called. The result is lost here, so a caller that needs it
// calls Close itself.
KGMetaFileDC::~KGMetaFileDC() {
  if (open) Close();
}

// Ends the recording and writes the file once; later calls return the first result without writing
// again.
bool KGMetaFileDC::Close() {
  if (!open) return closedOk;
  // Undoes the save that SyncClip left pending, so that every recorded save has its restore.
  if (clipSaved) {
    Record(MetaRestoreDC, {Word(-1)});
    clipSaved = false;
  }
  // The end record must come before open is cleared, because Record ignores calls on a closed
  // context.
  Record(MetaEof, {});
  open = false;
  // Without a file name the picture stays in memory, to be read through MetafileBytes or
  // FileBytes.
  if (fileName.empty()) {
    closedOk = true;
    return true;
  }
  std::vector<std::uint8_t> bytes = FileBytes();
  std::string contents(bytes.begin(), bytes.end());
  std::string why;
  closedOk = WriteFileSafely(fileName, contents, &why);
  error = closedOk ? std::string() : why;
  return closedOk;
}

// The sizes in the header come from the records made so far, so the result is a complete metafile
// only after Close has added the end record. A picture closed with nothing drawn holds 9 header
// words, 5 for the origin, 5 for the extent and 3 for the end: 22 words, or 44 bytes.
std::vector<std::uint8_t> KGMetaFileDC::MetafileBytes() const {
  std::vector<std::uint8_t> out;
  const std::uint32_t totalWords = static_cast<std::uint32_t>(MetaHeaderWords + records.size());
  out.reserve(totalWords * 2);
  Put16(out, 1);                // a metafile in memory form (the usual type of files too)
  Put16(out, MetaHeaderWords);  // header size in words
  Put16(out, 0x0300);           // version
  Put32(out, totalWords);       // file size in words
  Put16(out, static_cast<std::uint16_t>(objectTableSize));
  Put32(out, maxRecord);
  Put16(out, 0);
  for (std::uint16_t w : records) Put16(out, w);
  return out;
}

std::vector<std::uint8_t> KGMetaFileDC::FileBytes() const {
  PlaceableHeader header(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
  header.SetChecksum();
  std::array<std::uint8_t, 22> head = header.Bytes();
  std::vector<std::uint8_t> out(head.begin(), head.end());
  std::vector<std::uint8_t> body = MetafileBytes();
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// ----- records and objects -----

void KGMetaFileDC::Record(std::uint16_t function, const std::vector<std::uint16_t>& params) {
  // Drawing after Close must not put records behind the end record.
  if (!open) return;
  // The size counts words and includes the header: a line record with two coordinates has size 5.
  const std::uint32_t size = static_cast<std::uint32_t>(RecordHeaderWords + params.size());
  records.push_back(static_cast<std::uint16_t>(size & 0xFFFF));
  records.push_back(static_cast<std::uint16_t>(size >> 16));
  records.push_back(function);
  records.insert(records.end(), params.begin(), params.end());
  maxRecord = std::max(maxRecord, size);
}

// Creates an object in the lowest free slot of the player's object table, as the player does.
int KGMetaFileDC::CreateObject(const std::vector<std::uint16_t>& params,
                               std::uint16_t function) {
  // The records do not name the slot of a new object, so this must arrive at the same index as the
  // player. With use counts 1, 0, 1 the new object gets slot 1.
  int index = 0;
  while (index < static_cast<int>(objectUses.size()) && objectUses[index] > 0) ++index;
  if (index == static_cast<int>(objectUses.size())) objectUses.push_back(0);
  // The single use stands for the selection that follows; SyncClip adds another while a saved
  // state refers to the object.
  objectUses[index] = 1;
  // The header needs the largest table ever in use, so this does not shrink when objects are
  // deleted.
  objectTableSize = std::max(objectTableSize, index + 1);
  Record(function, params);
  return index;
}

// Drops one use and records the deletion when none is left. Callers first make the player select
// something else, since a selected object must not be deleted. An index of -1, meaning no object
// of ours, is ignored.
void KGMetaFileDC::Release(int object) {
  if (object < 0 || object >= static_cast<int>(objectUses.size())) return;
  if (--objectUses[object] == 0) Record(MetaDeleteObject, {Word(object)});
}

// Width 0 is not scaled: it asks for a pen one pixel wide at any scale.
int KGMetaFileDC::DevicePenWidth(int w) const { return w <= 0 ? 0 : LengthXToDevice(w); }

// Scales the font to device units. The sign of the height is kept, as it tells character height
// from cell height. A height that scales to 0 becomes 1, because 0 would ask for a default size:
// -1 at half scale cannot vanish. Width 0 stays 0 and leaves the width to the font.
fw::Font KGMetaFileDC::DeviceFont(const fw::Font& font) const {
  fw::Font f = font;
  int h = LengthYToDevice(std::abs(font.height));
  if (font.height != 0 && h == 0) h = 1;
  f.height = font.height < 0 ? -h : h;
  f.width = font.width > 0 ? std::max(1, LengthXToDevice(font.width)) : 0;
  return f;
}

// Brings the player's state up to the context's before a drawing record. It compares the state
// with played, which mirrors what the player has, and records only the differences in the parts
// asked for, plus clip and background.
void KGMetaFileDC::Sync(unsigned parts) {
  if (!open) return;
  // The clip comes first: it may restore an older state and rewind played, which would undo
  // selections recorded before it.
  SyncClip();
  const fw::DCState& s = State();
  if ((parts & SyncPen) && (played.penObject < 0 || !(played.pen == s.pen))) {
    // While no pen has been created, the default pen needs no record, as the player starts with
    // it.
    if (!(played.penObject < 0 && s.pen == fw::Pen())) {
      std::vector<std::uint16_t> p;
      p.push_back(static_cast<std::uint16_t>(s.pen.style));
      p.push_back(Word(DevicePenWidth(s.pen.width)));
      p.push_back(0);
      PutColor(p, s.pen.color);
      // Create, select, then release the old one: the old pen is still selected until the second
      // record. With pens alone, the first takes slot 0, the second slot 1, and the third slot 0
      // again.
      int object = CreateObject(p, MetaCreatePenIndirect);
      Record(MetaSelectObject, {Word(object)});
      Release(played.penObject);
      played.penObject = object;
    }
    played.pen = s.pen;
  }
  if ((parts & SyncBrush) && (played.brushObject < 0 || !(played.brush == s.brush))) {
    // Same rule as for the pen: the player's initial brush serves until another is needed.
    if (!(played.brushObject < 0 && s.brush == fw::Brush())) {
      std::vector<std::uint16_t> p;
      p.push_back(static_cast<std::uint16_t>(s.brush.style));
      PutColor(p, s.brush.color);
      p.push_back(static_cast<std::uint16_t>(s.brush.hatch));
      int object = CreateObject(p, MetaCreateBrushIndirect);
      Record(MetaSelectObject, {Word(object)});
      Release(played.brushObject);
      played.brushObject = object;
    }
    played.brush = s.brush;
  }
  if (parts & SyncFont) {
    // Fonts are compared after scaling, so a change of scale alone also creates a new font.
    fw::Font device = DeviceFont(s.font);
    if (played.fontObject < 0 || !(played.font == device)) {
      std::vector<std::uint16_t> p;
      p.push_back(Word(device.height));
      p.push_back(Word(device.width));
      p.push_back(Word(device.escapement));
      p.push_back(Word(device.orientation));
      p.push_back(Word(device.weight));
      // Packs two byte fields into one word, the first in the low byte: underline without italic
      // gives 0x0100.
      auto pair = [](int lo, int hi) {
        return static_cast<std::uint16_t>((lo & 0xFF) | ((hi & 0xFF) << 8));
      };
      p.push_back(pair(device.italic ? 1 : 0, device.underline ? 1 : 0));
      p.push_back(pair(device.strikeOut ? 1 : 0, device.charSet));
      p.push_back(pair(device.outPrecision, device.clipPrecision));
      p.push_back(pair(device.quality, device.pitchAndFamily));
      // Cut to 31 bytes so that at least one NUL ends the name within its 32.
      std::string face = ToCodePage(device.faceName).substr(0, FaceNameBytes - 1);
      face.resize(FaceNameBytes, '\0');
      PutBytes(p, face);
      int object = CreateObject(p, MetaCreateFontIndirect);
      Record(MetaSelectObject, {Word(object)});
      Release(played.fontObject);
      played.fontObject = object;
      played.font = device;
    }
  }
  if (parts & SyncText) {
    if (!(played.textColor == s.textColor)) {
      std::vector<std::uint16_t> p;
      PutColor(p, s.textColor);
      Record(MetaSetTextColor, p);
      played.textColor = s.textColor;
    }
    // The position of every text is written out, so the player never updates its own.
    unsigned align = s.textAlign & ~fw::TextAlign::UpdateCP;
    // Compared without the UpdateCP flag, so switching only that flag records nothing.
    if (played.textAlign != align) {
      Record(MetaSetTextAlign, {static_cast<std::uint16_t>(align)});
      played.textAlign = align;
    }
  }
  // The background shows behind text, hatches and styled lines: kept for every drawing.
  if (!(played.bkColor == s.bkColor)) {
    std::vector<std::uint16_t> p;
    PutColor(p, s.bkColor);
    Record(MetaSetBkColor, p);
    played.bkColor = s.bkColor;
  }
  if (played.bkMode != s.bkMode) {
    Record(MetaSetBkMode, {static_cast<std::uint16_t>(s.bkMode)});
    played.bkMode = s.bkMode;
  }
}

// A narrower clip area is one more intersection; a wider one needs the state saved before the
// first intersection back.
void KGMetaFileDC::SyncClip() {
  const fw::DCState& s = State();
  auto inside = [](const fw::Rect& a, const fw::Rect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
  };
  // An unchanged clip returns here and leaves the known position valid, so joined lines need no
  // new move.
  if (played.clipped == s.clipped && (!s.clipped || played.clip == s.clipDevice)) return;
  // Intersections can only shrink the area. From 0-100 to 20-50 needs no restore; from there to
  // 0-80 does.
  if (played.clipped && (!s.clipped || !inside(s.clipDevice, played.clip))) {
    Record(MetaRestoreDC, {Word(-1)});
    clipSaved = false;
    // The player is back to the state of the save. An object selected since then loses its
    // selection; one selected at the save is selected again, its saved reference becoming the
    // selection's.
    Played restored = beforeClip;
    // Say pen 0 was selected at the save and pen 1 since. Pen 1 is released and deleted, while pen
    // 0 keeps the one use that the save held. Had pen 0 stayed selected, its two uses would drop
    // to one, with no deletion.
    const int made[] = {played.penObject, played.brushObject, played.fontObject};
    const int kept[] = {restored.penObject, restored.brushObject, restored.fontObject};
    for (int k = 0; k < 3; ++k) {
      if (made[k] != kept[k]) {
        Release(made[k]);
      } else if (kept[k] >= 0) {
        --objectUses[kept[k]];
      }
    }
    // Colours, modes and clip go back as well; the rest of Sync then records again whatever
    // differs from the context.
    played = restored;
  }
  if (s.clipped && !(played.clipped && played.clip == s.clipDevice)) {
    // One save serves a whole run of narrowing clips. beforeClip must be copied before the clip is
    // noted in played, so that it describes the unclipped state.
    if (!clipSaved) {
      Record(MetaSaveDC, {});
      clipSaved = true;
      beforeClip = played;
      // The extra use stops Release from deleting an object that the restore will select again.
      for (int object : {played.penObject, played.brushObject, played.fontObject}) {
        if (object >= 0) ++objectUses[object];
      }
    }
    const fw::Rect& c = s.clipDevice;
    Record(MetaIntersectClipRect, {Word(c.bottom), Word(c.right), Word(c.top), Word(c.left)});
    played.clipped = true;
    played.clip = c;
  }
  // A restore also takes the player's position back to that of the save, so the next line has to
  // record its start.
  played.positionKnown = false;
}

// ----- drawing -----

void KGMetaFileDC::LineTo(int x, int y) {
  // Read before DC::MoveTo replaces the current position, which is where the line starts.
  fw::Point from = Device(GetCurrentPosition().x, GetCurrentPosition().y);
  fw::Point to = Device(x, y);
  DC::MoveTo(x, y);
  if (!open) return;
  Sync(SyncPen);
  // Joined lines share one move: A to B, then B to C gives one move and two line records.
  if (!played.positionKnown || !(played.position == from)) {
    Record(MetaMoveTo, {Word(from.y), Word(from.x)});
  }
  Record(MetaLineTo, {Word(to.y), Word(to.x)});
  played.position = to;
  played.positionKnown = true;
}

// The count, then each point as x and y, unlike the fixed records, which put y first. Count and
// loop share the limit of 32767, so they agree. A triangle gives 7 words.
std::vector<std::uint16_t> KGMetaFileDC::PointList(std::span<const fw::Point> points) const {
  std::vector<std::uint16_t> p;
  p.reserve(1 + 2 * points.size());
  p.push_back(Word(static_cast<int>(std::min<std::size_t>(points.size(), 32767))));
  for (std::size_t i = 0; i < points.size() && i < 32767; ++i) {
    fw::Point d = LPtoDP(points[i]);
    p.push_back(Word(d.x));
    p.push_back(Word(d.y));
  }
  return p;
}

// Neither uses nor moves the current position, so played.position stays valid.
void KGMetaFileDC::Polyline(std::span<const fw::Point> points) {
  if (!open || points.size() < 2) return;
  Sync(SyncPen);
  Record(MetaPolyline, PointList(points));
}

void KGMetaFileDC::Polygon(std::span<const fw::Point> points) {
  if (!open || points.size() < 2) return;
  Sync(SyncPen | SyncBrush);
  Record(MetaPolygon, PointList(points));
}

void KGMetaFileDC::Rectangle(int left, int top, int right, int bottom) {
  if (!open) return;
  Sync(SyncPen | SyncBrush);
  fw::Point a = Device(left, top);
  fw::Point b = Device(right, bottom);
  // Parameters stand in reverse order of the call: corners (10, 20) and (110, 70) in device units
  // are written 70, 110, 20, 10.
  Record(MetaRectangle, {Word(b.y), Word(b.x), Word(a.y), Word(a.x)});
}

void KGMetaFileDC::Ellipse(int left, int top, int right, int bottom) {
  if (!open) return;
  Sync(SyncPen | SyncBrush);
  fw::Point a = Device(left, top);
  fw::Point b = Device(right, bottom);
  Record(MetaEllipse, {Word(b.y), Word(b.x), Word(a.y), Word(a.x)});
}

void KGMetaFileDC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2,
                       int y2) {
  if (!open) return;
  Sync(SyncPen | SyncBrush);
  fw::Point a = Device(left, top);
  fw::Point b = Device(right, bottom);
  fw::Point r1 = Device(x1, y1);
  fw::Point r2 = Device(x2, y2);
  // Reversed as in Rectangle: the end points of the two radials come first, the second before the
  // first, then the bounding box.
  Record(MetaPie, {Word(r2.y), Word(r2.x), Word(r1.y), Word(r1.x), Word(b.y), Word(b.x),
                   Word(a.y), Word(a.x)});
}

// A rectangle of the brush without outline: a null pen and the brush, one pixel wider and
// higher because a figure without outline is one pixel smaller.
void KGMetaFileDC::FillRect(const fw::Rect& rect, const fw::Brush& brush) {
  if (!open || brush.style == fw::BrushStyle::Null) return;
  fw::Pen pen = GetPen();
  fw::Brush old = GetBrush();
  DC::SelectPen(fw::Pen::Null());
  DC::SelectBrush(brush);
  Sync(SyncPen | SyncBrush);
  fw::Point a = Device(rect.left, rect.top);
  fw::Point b = Device(rect.right, rect.bottom);
  // Put in order first, so that the added pixel widens the figure even where the mapping flips an
  // axis. A fill of 0, 0 to 10, 10 is written as 11, 11, 0, 0.
  fw::Rect r = fw::Rect{a.x, a.y, b.x, b.y}.Normalized();
  Record(MetaRectangle, {Word(r.bottom + 1), Word(r.right + 1), Word(r.top), Word(r.left)});
  // Only the context's state goes back; played keeps the null pen and this brush. A further fill
  // with the same brush thus records no new objects, and the next outlined figure selects its pen
  // through Sync.
  MutableState().pen = pen;
  MutableState().brush = old;
}

void KGMetaFileDC::TextOut(int x, int y, std::string_view text) {
  WriteText(x, y, 0, nullptr, text);
}

void KGMetaFileDC::ExtTextOut(int x, int y, unsigned options, const fw::Rect* rect,
                              std::string_view text) {
  // The bit above the 16 option bits tells WriteText which record to make; it is masked off there
  // and does not reach the file.
  WriteText(x, y, options | 0x10000u, rect, text);
}

void KGMetaFileDC::WriteText(int x, int y, unsigned options, const fw::Rect* rect,
                             std::string_view text) {
  const bool extended = (options & 0x10000u) != 0;
  options &= 0xFFFFu;
  const unsigned align = GetTextAlign();
  fw::Point at{x, y};
  // With UpdateCP the text starts at the current position and x and y are ignored. The position
  // then moves by the width: from 100 with a width of 40 to 140 for left alignment, 60 for right;
  // centred text leaves it. This precedes the check of open, so the position stays right after
  // Close too.
  if (align & fw::TextAlign::UpdateCP) {
    at = GetCurrentPosition();
    fw::Size extent = GetTextExtent(text);
    unsigned horizontal = align & fw::TextAlign::HorizontalMask;
    if (horizontal == fw::TextAlign::Left) DC::MoveTo(at.x + extent.cx, at.y);
    if (horizontal == fw::TextAlign::Right) DC::MoveTo(at.x - extent.cx, at.y);
  }
  if (!open) return;
  Sync(SyncFont | SyncText);
  const std::string bytes = ToCodePage(text);
  const fw::Point d = LPtoDP(at);
  // Counts converted bytes, not UTF-8 bytes: an accented letter that took two bytes counts once.
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), 32767));
  std::vector<std::uint16_t> p;
  if (!extended) {
    p.push_back(Word(length));
    // "ABC" gives the count 3, two words of characters, then y and x: 8 words with the record
    // header.
    PutBytes(p, bytes.substr(0, length));
    p.push_back(Word(d.y));
    p.push_back(Word(d.x));
    Record(MetaTextOut, p);
    return;
  }
  unsigned opts = options & (fw::TextOutOption::Opaque | fw::TextOutOption::Clipped);
  // The rectangle is written only with nonzero options, so without one they must be 0, or a reader
  // would take characters for its corners.
  if (!rect) opts = 0;
  p.push_back(Word(d.y));
  p.push_back(Word(d.x));
  p.push_back(Word(length));
  p.push_back(static_cast<std::uint16_t>(opts));
  if (opts != 0) {
    fw::Point a = LPtoDP(fw::Point{rect->left, rect->top});
    fw::Point b = LPtoDP(fw::Point{rect->right, rect->bottom});
    fw::Rect r = fw::Rect{a.x, a.y, b.x, b.y}.Normalized();
    p.push_back(Word(r.left));
    p.push_back(Word(r.top));
    p.push_back(Word(r.right));
    p.push_back(Word(r.bottom));
  }
  PutBytes(p, bytes.substr(0, length));
  Record(MetaExtTextOut, p);
}

// ----- text measures -----

fw::Size KGMetaFileDC::GetTextExtent(std::string_view text) const {
  // Measures the logical font, not the scaled one of DeviceFont, because callers such as WriteText
  // and KGText::Align add the result to logical positions.
  return fw::FaceTextExtent(GetFont(), text);
}

fw::TextMetrics KGMetaFileDC::GetTextMetrics() const { return fw::FaceTextMetrics(GetFont()); }
