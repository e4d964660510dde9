// KGMetaFileDC: a device context that records a drawing as a placeable Windows metafile (the
// 22-byte placeable header, then a standard metafile) and writes it safely to disk on closing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dc.h"

// The 22-byte header of a placeable metafile, little-endian and packed.
struct PlaceableHeader {
  static constexpr std::uint32_t Key = 0x9AC6CDD7;
  static constexpr std::uint16_t UnitsPerInch = 100;

  std::uint32_t key = Key;
  std::uint16_t handle = 0;
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  std::uint16_t inch = UnitsPerInch;
  std::uint32_t reserved = 0;
  std::uint16_t checksum = 0;

  // The bounding box (0, 0, width, height); the checksum is left to SetChecksum.
  PlaceableHeader(std::int16_t width, std::int16_t height);
  // The exclusive-or of the ten 16-bit words before the checksum.
  void SetChecksum();
  std::array<std::uint8_t, 22> Bytes() const;
};

// Whatever is drawn between construction and Close becomes the metafile's records, in the
// units of the context's device space: one unit of the bounding box (width x height) is one
// device unit, and 100 units make an inch. The logical mapping (map mode, window and viewport)
// is applied while recording, so the file holds only the window origin and extent of the
// picture. Drawing tools are created, selected and deleted as the drawing needs them.
class KGMetaFileDC : public fw::DC {
 public:
  // Nothing is written before Close. width and height (their low 16 bits) make the bounding
  // box; the device reports 100 pixels per inch.
  KGMetaFileDC(const char* fileName, int width, int height);
  KGMetaFileDC(const std::string& fileName, int width, int height)
      : KGMetaFileDC(fileName.c_str(), width, height) {}
  // Closes the context when it is still open (a failure to write is then silent: call Close to
  // learn of it).
  ~KGMetaFileDC() override;

  // Ends the recording and writes the file: header and metafile go to a temporary file in the
  // target's folder, which then replaces the target. True when written (or, with an empty file
  // name, when there is nothing to write). On failure the answer is false, Error() says why,
  // the old file under that name is unchanged and the recording stays available through
  // FileBytes(). After Close nothing more is recorded; a second Close answers the first's result.
  bool Close();
  bool IsOpen() const { return open; }
  const std::string& Error() const { return error; }
  const std::string& FileName() const { return fileName; }
  int Width() const { return width; }
  int Height() const { return height; }

  // The standard metafile recorded so far (its 18-byte header, the records and, once closed,
  // the end record), and the same behind the placeable header.
  std::vector<std::uint8_t> MetafileBytes() const;
  std::vector<std::uint8_t> FileBytes() const;

  using DC::Ellipse;
  using DC::LineTo;
  using DC::MoveTo;
  using DC::Rectangle;
  using DC::TextOut;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const fw::Point> points) override;
  void Polygon(std::span<const fw::Point> points) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) override;
  void FillRect(const fw::Rect& rect, const fw::Brush& brush) override;
  void TextOut(int x, int y, std::string_view text) override;
  void ExtTextOut(int x, int y, unsigned options, const fw::Rect* rect,
                  std::string_view text) override;
  // Estimated from the font's height and the widths of the Liberation faces.
  fw::Size GetTextExtent(std::string_view text) const override;
  fw::TextMetrics GetTextMetrics() const override;

 private:
  // What the playing context holds: the tools selected (with their object numbers) and the
  // text attributes and clip area written so far.
  struct Played {
    fw::Pen pen;
    fw::Brush brush;
    fw::Font font = fw::Font::SystemFont();
    int penObject = -1; // -1: the player's own default
    int brushObject = -1;
    int fontObject = -1;
    fw::Color textColor = fw::Color::Black;
    fw::Color bkColor = fw::Color::White;
    fw::BkMode bkMode = fw::BkMode::Opaque;
    unsigned textAlign = 0;
    bool clipped = false;
    fw::Rect clip;
    bool positionKnown = false; // the picture may be played where any position is current
    fw::Point position;
  };

  enum SyncParts : unsigned { SyncPen = 1, SyncBrush = 2, SyncFont = 4, SyncText = 8 };
  // Writes the records that make the player's state match this context's for a drawing.
  void Sync(unsigned parts);
  void SyncClip();
  int CreateObject(const std::vector<std::uint16_t>& params, std::uint16_t function);
  void Release(int object);
  void Record(std::uint16_t function, const std::vector<std::uint16_t>& params);
  void WriteText(int x, int y, unsigned options, const fw::Rect* rect, std::string_view text);
  fw::Point Device(int x, int y) const { return LPtoDP(fw::Point{x, y}); }
  // The parameters of a polyline or polygon record: the count and the device points (at most
  // 32767 of them).
  std::vector<std::uint16_t> PointList(std::span<const fw::Point> points) const;
  fw::Font DeviceFont(const fw::Font& font) const;
  int DevicePenWidth(int width) const;

  std::string fileName;
  int width;
  int height;
  bool open = true;
  bool closedOk = false;
  std::string error;
  std::vector<std::uint16_t> records; // every record after the metafile header, in words
  std::uint32_t maxRecord = 0;
  std::vector<int> objectUses; // per object number: references (0 = free)
  int objectTableSize = 0;
  Played played;
  bool clipSaved = false; // a save record stands before the clip records
  Played beforeClip;
};
