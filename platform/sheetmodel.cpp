// The sheet's cells, formats, columns, fonts and selection, and its text writers.
#include "platform/sheetmodel.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>

#include "foundation/numbertext.h"
#include "foundation/safefile.h"

namespace fw {

namespace {

// From half a huge page on a block is mapped fresh from the system, in whole huge pages: filling
// a fresh block of tens of megabytes page by page costs thousands of page faults, in huge pages a
// few. Its pages are zero until written, and given back when it is freed; from the heap, a block
// of a megabyte would mostly be memory the heap held before, zeroed again before a table fills it.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedFrom = kHugePage / 2;

std::size_t Rounded(std::size_t bytes) {
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (rounded < bytes) throw std::bad_alloc();
  return rounded;
}

}  // namespace

void* AllocateZeroed(std::size_t bytes) {
  if (bytes < kMappedFrom) {
    void* block = std::calloc(std::max<std::size_t>(bytes, 1), 1);
    if (!block) throw std::bad_alloc();
    return block;
  }
  // Mapped a huge page larger, then cut to a huge page's boundary at both ends.
  const std::size_t rounded = Rounded(bytes);
  void* mapped = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (const std::size_t after = start + kHugePage - aligned; after > 0) {
    ::munmap(reinterpret_cast<void*>(aligned + rounded), after);
  }
  void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are not offered the block is an ordinary one.
  ::madvise(block, rounded, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeZeroed(void* block, std::size_t bytes) {
  if (!block) return;
  if (bytes < kMappedFrom) {
    std::free(block);
  } else {
    ::munmap(block, Rounded(bytes));
  }
}

namespace {

// The large blocks freed lately, kept mapped for the next store of their size. A table of 260,000
// rows takes about 58 MB in its two stores, and another as large beside it about as much: 128 MB
// keeps both, so that showing either again clears no fresh page (without them it takes a third
// longer), while a closed table leaves no more than that resident.
struct KeptBlocks {
  static constexpr std::size_t kMostBlocks = 8;
  static constexpr std::size_t kMostBytes = std::size_t{128} << 20;
  std::mutex mutex;
  std::vector<std::pair<void*, std::size_t>> blocks;  // oldest first, sizes rounded
  std::size_t bytes = 0;
};

KeptBlocks& Kept() {
  static KeptBlocks* kept = new KeptBlocks;  // never destroyed: blocks may be freed at exit
  return *kept;
}

}  // namespace

void* AllocateBlock(std::size_t bytes) {
  if (bytes < kMappedFrom) {
    void* block = std::malloc(std::max<std::size_t>(bytes, 1));
    if (!block) throw std::bad_alloc();
    return block;
  }
  const std::size_t rounded = Rounded(bytes);
  {
    KeptBlocks& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    // The newest block of that size, or else the smallest larger one cut to it.
    auto best = kept.blocks.end();
    for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it) {
      if (it->second == rounded || (it->second > rounded && (best == kept.blocks.end() || it->second <= best->second)))
        best = it;
    }
    if (best != kept.blocks.end()) {
      void* block = best->first;
      if (best->second > rounded) ::munmap(static_cast<char*>(block) + rounded, best->second - rounded);
      kept.bytes -= best->second;
      kept.blocks.erase(best);
      return block;
    }
  }
  return AllocateZeroed(bytes);
}

void FreeBlock(void* block, std::size_t bytes) {
  if (!block) return;
  if (bytes < kMappedFrom) {
    std::free(block);
    return;
  }
  const std::size_t rounded = Rounded(bytes);
  if (rounded > KeptBlocks::kMostBytes) {
    ::munmap(block, rounded);
    return;
  }
  KeptBlocks& kept = Kept();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  kept.blocks.emplace_back(block, rounded);
  kept.bytes += rounded;
  while (kept.blocks.size() > KeptBlocks::kMostBlocks || kept.bytes > KeptBlocks::kMostBytes) {
    ::munmap(kept.blocks.front().first, kept.blocks.front().second);
    kept.bytes -= kept.blocks.front().second;
    kept.blocks.erase(kept.blocks.begin());
  }
}

SheetRange SheetRange::Normalized() const {
  return SheetRange{std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

// ---------------------------------------------------------------------------------------------
// Number formats

bool NumberFormat::Parse(std::string_view text, NumberFormat& format) {
  // "#" and "0" marks before the point, at least one of them a '0'; after it '0's then '#'s.
  std::size_t i = 0;
  bool wholeDigit = false;
  while (i < text.size() && (text[i] == '#' || text[i] == '0')) wholeDigit |= text[i++] == '0';
  if (!wholeDigit) return false;
  NumberFormat parsed;
  parsed.general = false;
  if (i < text.size()) {
    if (text[i++] != '.') return false;
    while (i < text.size() && text[i] == '0') {
      ++parsed.minDecimals;
      ++i;
    }
    parsed.maxDecimals = parsed.minDecimals;
    while (i < text.size() && text[i] == '#') {
      ++parsed.maxDecimals;
      ++i;
    }
    if (i != text.size() || parsed.maxDecimals == 0 || parsed.maxDecimals > 15) return false;
  }
  format = parsed;
  return true;
}

std::string NumberFormat::Text() const {
  if (general) return "";
  std::string text = "#0";
  if (maxDecimals > 0) {
    text += '.';
    text.append(static_cast<std::size_t>(minDecimals), '0');
    text.append(static_cast<std::size_t>(maxDecimals - minDecimals), '#');
  }
  return text;
}

std::string NumberFormat::Format(double value) const {
  char buffer[kNumberTextRoom];
  return std::string(buffer, Write(buffer, value));
}

char* NumberFormat::Write(char* out, double value) const {
  // A result that is no number shows as such, never as the empty cell of a value not held.
  if (std::isnan(value)) return std::copy_n(kNaNText, sizeof kNaNText - 1, out);
  if (value == 0.0) value = 0.0;  // no "-0"
  if (!general) return WriteRounded(out, value, minDecimals, maxDecimals);
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return WriteRounded(out, value, 0, 0);
  }
  return WriteGeneral(out, value, 10);
}

char* NumberFormat::WriteFloat(char* out, float value) const {
  // Without decimals, below 1e14 a float's magnitude and a half add up exactly, so that the whole
  // part of the sum is the magnitude rounded half away from zero, as Write rounds it. NaN, the
  // infinities and larger values go Write's way.
  const double magnitude = std::fabs(static_cast<double>(value));
  if (general || maxDecimals != 0 || !(magnitude < 1e14)) return Write(out, value);
  const auto rounded = static_cast<long long>(magnitude + 0.5);
  if (value < 0 && rounded != 0) *out++ = '-';
  return std::to_chars(out, out + 20, rounded).ptr;
}

// ---------------------------------------------------------------------------------------------
// Size and cells

SheetModel::SheetModel(int rows, int cols) {
  SetMaxRow(rows);
  SetMaxCol(cols);
  pending_ = false;
}

SheetCode SheetModel::SetMaxRow(int rows) {
  if (rows < 1 || rows > kMaxRows) return SheetCode::TooLarge;
  rows_ = rows;
  if (storedRows_ > rows) {
    for (int r = rows + 1; r <= storedRows_; ++r) {
      const std::uint8_t* metas = RowMetas(r);
      for (int c = 1; c <= stride_; ++c) Release(metas[c - 1], values_[PlaceOf(r, c)]);
    }
    // The patterns the store drops are zeroed, so that growing it again makes empty rows.
    const std::size_t kept = static_cast<std::size_t>(rows) * stride_;
    std::fill(rowPatterns_.begin() + rows, rowPatterns_.end(), 0u);
    patternRows_ = std::min(patternRows_, static_cast<std::size_t>(rows));
    std::erase_if(formatsAside_, [kept](const auto& entry) { return entry.first >= kept; });
    storedRows_ = rows;
    values_.resize(kept);
    rowPatterns_.resize(static_cast<std::size_t>(rows));
    if (lastRow_ > rows) {
      lastRow_ = rows;
      boundsStale_ = true;
    }
  }
  std::erase_if(cellFonts_, [rows](const auto& entry) { return entry.first.first > rows; });
  rowHeights_.erase(rowHeights_.upper_bound(rows), rowHeights_.end());
  if (!Clip(selection_)) selection_ = SheetRange{};
  Changed();
  return SheetCode::Ok;
}

SheetCode SheetModel::SetMaxCol(int cols) {
  if (cols < 1 || cols > kMaxCols) return SheetCode::TooLarge;
  cols_ = cols;
  columns_.resize(static_cast<std::size_t>(cols));
  if (stride_ > cols) {
    // The store narrows to the sheet: the cells past its edge go, and the patterns with them.
    ReusedVector<std::uint32_t> kept(static_cast<std::size_t>(storedRows_) * cols);
    for (int r = 1; r <= storedRows_; ++r) {
      const std::uint8_t* metas = RowMetas(r);
      for (int c = cols + 1; c <= stride_; ++c) Release(metas[c - 1], values_[PlaceOf(r, c)]);
      const auto from = values_.begin() + static_cast<std::ptrdiff_t>(PlaceOf(r, 1));
      std::copy(from, from + cols, kept.begin() + static_cast<std::ptrdiff_t>(r - 1) * cols);
    }
    values_ = std::move(kept);
    const std::size_t count = PatternCount();
    std::vector<std::uint8_t> narrowed(count * static_cast<std::size_t>(cols));
    for (std::size_t p = 0; p < count; ++p) {
      std::copy_n(patterns_.begin() + static_cast<std::ptrdiff_t>(p * stride_), cols,
                  narrowed.begin() + static_cast<std::ptrdiff_t>(p * cols));
    }
    asideEnd_ = values_.size();
    MoveFormatsAside(stride_, cols);
    RebuildPatterns(std::move(narrowed), cols);
    if (lastCol_ > cols) {
      lastCol_ = cols;
      boundsStale_ = true;
    }
  }
  std::erase_if(cellFonts_, [cols](const auto& entry) { return entry.first.second > cols; });
  if (!Clip(selection_)) selection_ = SheetRange{};
  Changed();
  return SheetCode::Ok;
}

void SheetModel::Widen(int col) {
  // Tables are narrow: the whole width at once; a wide sheet widens by doubling.
  const int stride = std::min(cols_, std::max({col, 2 * stride_, 64}));
  ReusedVector<std::uint32_t> wider(static_cast<std::size_t>(storedRows_) * stride);
  for (int r = 0; r < storedRows_; ++r) {
    const auto from = values_.begin() + static_cast<std::ptrdiff_t>(r) * stride_;
    std::copy(from, from + stride_, wider.begin() + static_cast<std::ptrdiff_t>(r) * stride);
  }
  values_ = std::move(wider);
  // Each pattern widened by empty cells of the general format.
  const std::size_t count = std::max<std::size_t>(PatternCount(), 1);
  std::vector<std::uint8_t> widened(count * static_cast<std::size_t>(stride));
  for (std::size_t p = 0; p < PatternCount(); ++p) {
    std::copy_n(patterns_.begin() + static_cast<std::ptrdiff_t>(p * stride_), stride_,
                widened.begin() + static_cast<std::ptrdiff_t>(p * stride));
  }
  asideEnd_ = values_.size();
  MoveFormatsAside(stride_, stride);
  RebuildPatterns(std::move(widened), stride);
}

namespace {

// Whether the processor and the system offer AVX, whose vzeroupper clears the upper halves of
// the vector registers.
bool HasAvx() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return has;
#else
  return false;
#endif
}

// The program is built for processors without AVX: its floating-point code is SSE code, which
// writes only the low half of a vector register. Where AVX code ran before (a library's) and
// left the upper halves in use, each such write also waits for the register's last value, so
// that a table's rows, each of which loads its values into the same registers, are read one
// load after the other instead of together (a table of 260,000 rows of 30 values filled in 74
// instead of 30 ms). vzeroupper marks the upper halves clear again and keeps the low ones; the
// registers are named as changed, so that code built for AVX keeps no wide value in them across it.
void ClearUpperVectorHalves() {
#if defined(__x86_64__)
  if (HasAvx()) {
    asm volatile("vzeroupper" ::
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
                       "xmm12", "xmm13", "xmm14", "xmm15");
  }
#elif defined(__i386__)
  if (HasAvx()) asm volatile("vzeroupper" ::: "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
#endif
}

}  // namespace

void SheetModel::StoreRows(int row) {
  // Tables are filled top to bottom: room for the whole sheet at the first row, unless that
  // is more than a table holds; the store then grows as the vector does. The rows after row
  // are stored with it, empty, so that a table's rows do not grow the store one by one. The
  // rows are written next, by the table's loop and the sheet's: the vector registers' upper
  // halves are cleared first, every 256 rows, so that code run between (a progress report)
  // cannot leave them in use for long.
  ClearUpperVectorHalves();
  constexpr std::size_t kWholeSheetCells = std::size_t{1} << 24;
  constexpr int kRowsAtOnce = 256;
  const int stored = std::min(rows_, std::max(row, storedRows_ + kRowsAtOnce));
  const std::size_t needed = static_cast<std::size_t>(stored) * stride_;
  const std::size_t whole = static_cast<std::size_t>(rows_) * stride_;
  if (values_.capacity() < needed && whole <= kWholeSheetCells) {
    values_.reserve(whole);
    // The rows' patterns of a table of 32,768 rows and more lie in a mapped block too: from the
    // heap those of up to 262,000 rows (under a megabyte) would be fresh small pages, each
    // written first at a fault of its own, which where faults are dear (15-40 us each in a
    // virtual machine, against 200-350 us for a huge page's) costs more than one huge page.
    std::size_t patterns = static_cast<std::size_t>(rows_);
    if (patterns * sizeof(std::uint32_t) >= kMappedFrom / 8) {
      patterns = std::max(patterns, kMappedFrom / sizeof(std::uint32_t));
    }
    rowPatterns_.reserve(patterns);
  }
  values_.resize(needed);
  rowPatterns_.resize(static_cast<std::size_t>(stored));
  storedRows_ = stored;
}

namespace {

// The hash of a row pattern's metas.
std::uint64_t HashOf(const std::uint8_t* metas, std::size_t count) {
  std::uint64_t hash = count * 0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, metas + i, sizeof word);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 29;
  }
  for (; i < count; ++i) hash = (hash ^ metas[i]) * 0x94D049BB133111EBull;
  return hash ^ hash >> 31;
}

// The patterns no row uses are swept once there are twice as many as after the last sweep, and
// never fewer than these.
constexpr std::size_t kLeastSweep = 1024;

}  // namespace

std::uint32_t SheetModel::Intern(const std::uint8_t* metas) {
  const auto width = static_cast<std::size_t>(stride_);
  const std::uint64_t hash = HashOf(metas, width);
  for (auto [at, end] = patternIndex_.equal_range(hash); at != end; ++at) {
    if (std::memcmp(patterns_.data() + at->second * width, metas, width) == 0) return at->second;
  }
  const std::size_t id = PatternCount();
  if (id >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many row patterns");
  patterns_.insert(patterns_.end(), metas, metas + width);
  patternIndex_.emplace(hash, static_cast<std::uint32_t>(id));
  edits_.emplace_back();
  return static_cast<std::uint32_t>(id);
}

std::pair<std::uint32_t, std::uint32_t> SheetModel::Reshape(int row, const std::function<void(std::uint8_t*)>& apply) {
  // Sweeping renumbers the patterns: the row's is read after it.
  if (PatternCount() >= sweepAt_) RebuildPatterns(std::move(patterns_), stride_);
  std::vector<std::uint8_t> metas(RowMetas(row), RowMetas(row) + stride_);
  apply(metas.data());
  const std::uint32_t from = PatternOfRow(row);
  const std::uint32_t pattern = Intern(metas.data());
  SetPatternOfRow(row, pattern);
  return {from, pattern};
}

void SheetModel::EditRowSlowly(int row, std::uint64_t edit, const std::function<void(std::uint8_t*)>& apply) {
  const auto [from, pattern] = Reshape(row, apply);
  Edits& known = edits_[from];
  known.edit[EditSlot(edit)] = edit;
  known.to[EditSlot(edit)] = pattern;
}

void SheetModel::WriteRowSlowly(int row, const RowWrite& write, std::size_t slot) {
  const auto [from, pattern] = Reshape(row, [&write](std::uint8_t* metas) {
    TextsMetas(metas, write.what[0], write.what[2]);
    const auto code = static_cast<std::uint8_t>(write.what[3] & 0xff);
    for (int k = 0; k < write.what[3] >> 8; ++k) {
      const int col = write.what[4 + 2 * k], last = col + write.what[5 + 2 * k] - 1;
      NumbersMetas(metas, col, last, last + 1, code);
    }
  });
  RowWrite& kept = rowWrites_[slot];
  kept = write;
  kept.from = from;
  kept.to = pattern;
}

void SheetModel::RebuildPatterns(std::vector<std::uint8_t> patterns, int stride) {
  const auto width = static_cast<std::size_t>(stride);
  const std::size_t count = width == 0 ? 0 : patterns.size() / width;
  stride_ = stride;
  patterns_.clear();
  patternIndex_.clear();
  edits_.clear();
  ForgetRowWrites();
  if (width == 0) return;
  // Pattern 0, the empty row, first; then each pattern a row uses, once.
  std::vector<std::uint32_t> renumbered(count, 0xffffffffu);
  const std::vector<std::uint8_t> empty(width, 0);
  Intern(empty.data());
  for (std::size_t r = 0; r < patternRows_; ++r) {
    std::uint32_t& pattern = rowPatterns_[r];
    std::uint32_t& now = renumbered[pattern];
    if (now == 0xffffffffu) now = Intern(patterns.data() + std::size_t{pattern} * width);
    pattern = now;
  }
  sweepAt_ = std::max(2 * PatternCount(), kLeastSweep);
}

void SheetModel::FindBounds() const {
  int lastRow = 0, lastCol = 0;
  for (int r = 1; r <= std::min(lastRow_, storedRows_); ++r) {
    const std::uint8_t* metas = RowMetas(r);
    for (int c = std::min(lastCol_, stride_); c > 0; --c) {
      if (StoredOf(metas[c - 1]) == Stored::Empty) continue;
      lastRow = r;
      lastCol = std::max(lastCol, c);
      break;
    }
  }
  lastRow_ = lastRow;
  lastCol_ = lastCol;
  boundsStale_ = false;
}

namespace {

// The length before a stored text: seven bits a byte, lowest first.
constexpr std::size_t kLengthRoom = 10;

std::size_t PutLength(char* out, std::size_t length) {
  std::size_t n = 0;
  while (length >= 0x80) {
    out[n++] = static_cast<char>((length & 0x7f) | 0x80);
    length >>= 7;
  }
  out[n++] = static_cast<char>(length);
  return n;
}

// The text stored at at, after its length.
std::string_view StoredText(const char* at) {
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    length |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if (byte < 0x80) break;
  }
  return std::string_view(at, length);
}

}  // namespace

std::string_view SheetModel::TextOf(std::uint32_t value) const { return StoredText(texts_.data() + value); }

double SheetModel::NumberOf(const Cell& cell) const {
  if (cell.stored() == Stored::Double) return numbers_[cell.value];
  float number;
  std::memcpy(&number, &cell.value, sizeof number);
  return number;
}

std::uint8_t SheetModel::FormatOf(const Cell& cell) const {
  if (CodeOf(cell.meta) < kFormatAside) return CodeOf(cell.meta);
  return formatsAside_.at(cell.place);
}

void SheetModel::SetFormat(int row, int col, std::uint8_t index) {
  const std::size_t place = PlaceOf(row, col);
  const std::uint8_t meta = RowMetas(row)[col - 1];
  if (CodeOf(meta) == kFormatAside) formatsAside_.erase(place);
  if (index < kFormatAside) {
    SetMeta(row, col, WithCode(meta, index));
  } else {
    SetMeta(row, col, WithCode(meta, kFormatAside));
    formatsAside_[place] = index;
  }
}

void SheetModel::MoveFormatsAside(int oldStride, int newStride) {
  if (formatsAside_.empty()) return;
  std::unordered_map<std::size_t, std::uint8_t> moved;
  for (const auto& [place, index] : formatsAside_) {
    const std::size_t row = place / static_cast<std::size_t>(oldStride);
    const auto col = static_cast<int>(place % static_cast<std::size_t>(oldStride));
    if (col < newStride) moved[row * static_cast<std::size_t>(newStride) + static_cast<std::size_t>(col)] = index;
  }
  formatsAside_ = std::move(moved);
}

void SheetModel::Release(std::uint8_t meta, std::uint32_t value) {
  if (StoredOf(meta) == Stored::Text) {
    const char* at = texts_.data() + value;
    const std::string_view text = StoredText(at);
    unusedTextBytes_ += static_cast<std::size_t>(text.data() + text.size() - at);
  } else if (StoredOf(meta) == Stored::Double) {
    freeNumbers_.push_back(value);
  }
}

void SheetModel::Empty(int row, int col) {
  const Cell cell = CellAt(row, col);
  Release(cell.meta, cell.value);
  values_[cell.place] = 0;
  SetMeta(row, col, WithStored(cell.meta, Stored::Empty));
}

void SheetModel::StoreText(int row, int col, std::string_view text) {
  const char* data = texts_.data();
  if (data && text.data() >= data && text.data() < data + textsEnd_) {
    // A text of this sheet's own store is copied first: the store may move as it grows.
    const std::string own(text);
    StoreText(row, col, own);
    return;
  }
  const Cell cell = CellAt(row, col);
  Release(cell.meta, cell.value);
  if (unusedTextBytes_ > std::max(textsEnd_ - unusedTextBytes_, std::size_t{1} << 20)) CompactTexts();
  char length[kLengthRoom];
  const std::size_t lengthBytes = PutLength(length, text.size());
  const std::size_t at = textsEnd_;
  const std::size_t end = at + lengthBytes + text.size();
  if (end > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("the sheet's texts are too long");
  if (end > texts_.size()) {
    // Room for the texts of a table of short names at once; pages are only taken as they fill.
    if (texts_.capacity() == 0) {
      texts_.reserve(std::clamp<std::size_t>(std::size_t{48} * rows_, 4096, std::size_t{64} << 20));
    }
    // The store's bytes are made a block at a time rather than a text at a time.
    texts_.resize(std::max(end, std::min(texts_.capacity(), texts_.size() + kTextBlock)));
  }
  HeldAside(cell.place);
  values_[cell.place] = static_cast<std::uint32_t>(at);
  SetMeta(row, col, WithStored(cell.meta, Stored::Text));
  char* to = texts_.data() + at;
  for (std::size_t i = 0; i < lengthBytes; ++i) *to++ = length[i];
  if (!text.empty()) std::memcpy(to, text.data(), text.size());
  textsEnd_ = end;
}

void SheetModel::StoreNumber(int row, int col, double number) {
  const float narrow = static_cast<float>(number);
  const double back = narrow;
  const Cell cell = CellAt(row, col);
  if (HoldsAside(cell.meta)) Release(cell.meta, cell.value);
  // Kept in the cell when a float holds it bit for bit.
  if (std::memcmp(&back, &number, sizeof number) == 0) {
    std::memcpy(&values_[cell.place], &narrow, sizeof narrow);
    SetMeta(row, col, WithStored(cell.meta, Stored::Float));
    return;
  }
  std::uint32_t entry;
  if (!freeNumbers_.empty()) {
    entry = freeNumbers_.back();
    freeNumbers_.pop_back();
    numbers_[entry] = number;
  } else {
    if (numbers_.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many numbers");
    entry = static_cast<std::uint32_t>(numbers_.size());
    numbers_.push_back(number);
  }
  HeldAside(cell.place);
  values_[cell.place] = entry;
  SetMeta(row, col, WithStored(cell.meta, Stored::Double));
}

void SheetModel::CompactTexts() {
  ReusedVector<char> kept;
  kept.reserve(textsEnd_ - unusedTextBytes_);
  for (int r = 1; r <= storedRows_; ++r) {
    const std::uint8_t* metas = RowMetas(r);
    for (int c = 1; c <= stride_; ++c) {
      if (StoredOf(metas[c - 1]) != Stored::Text) continue;
      std::uint32_t& value = values_[PlaceOf(r, c)];
      const char* from = texts_.data() + value;
      const std::string_view text = StoredText(from);
      value = static_cast<std::uint32_t>(kept.size());
      kept.insert(kept.end(), from, text.data() + text.size());
    }
  }
  texts_ = std::move(kept);
  textsEnd_ = texts_.size();
  unusedTextBytes_ = 0;
}

SheetCode SheetModel::SetText(int row, int col, std::string_view text) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  Store(row, col);
  StoreText(row, col, text);
  Filled(row, col);
  Changed();
  return SheetCode::Ok;
}

SheetCode SheetModel::SetNumber(int row, int col, double value) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  Store(row, col);
  StoreNumber(row, col, value);
  Filled(row, col);
  Changed();
  return SheetCode::Ok;
}

SheetCode SheetModel::SetNumbers(int row, int col, const float* values, int count) {
  if (count <= 0) return SheetCode::Ok;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return SheetCode::OutsideSheet;
  const int last = std::min(col + count - 1, cols_);
  Store(row, last);
  const std::uint8_t* metas = RowMetas(row);
  for (int c = col; c <= last; ++c) {
    const std::size_t place = PlaceOf(row, c);
    if (HoldsAside(metas[c - 1])) Release(metas[c - 1], values_[place]);
    // A float is its own double exactly.
    std::memcpy(&values_[place], &values[c - col], sizeof(float));
  }
  // The cells keep their formats.
  EditRow(row, EditKey(kFloats, col, last, 0, 0), [col, last](std::uint8_t* edited) {
    for (int c = col; c <= last; ++c) edited[c - 1] = WithStored(edited[c - 1], Stored::Float);
  });
  Filled(row, last);
  Changed();
  return last - col + 1 == count ? SheetCode::Ok : SheetCode::OutsideSheet;
}

SheetCode SheetModel::SetNumbers(int row, int col, const float* values, int count, const NumberFormat& format,
                                 int formatted) {
  count = std::max(count, 0);
  formatted = std::max(formatted, count);
  if (formatted == 0) return SheetCode::Ok;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return SheetCode::OutsideSheet;
  const std::uint8_t index = FormatIndex(format);
  const int last = std::min(col + count - 1, cols_);
  const int lastFormatted = std::min(col + formatted - 1, cols_);
  Store(row, lastFormatted);
  // Past every value held aside (where a table is written) nothing is there to free.
  if (PlaceOf(row, col) < asideEnd_) {
    const std::uint8_t* metas = RowMetas(row);
    for (int c = col; c <= last; ++c) {
      if (HoldsAside(metas[c - 1])) Release(metas[c - 1], values_[PlaceOf(row, c)]);
    }
  }
  if (last >= col) {
    std::memcpy(&values_[PlaceOf(row, col)], values, static_cast<std::size_t>(last - col + 1) * sizeof(float));
  }
  if (index < kFormatAside && formatsAside_.empty()) {
    // The format and the way of storing of the whole run in one edit of the row's pattern.
    SetNumbersMetas(row, col, last, lastFormatted, index);
  } else {
    for (int c = col; c <= last; ++c) SetMeta(row, c, WithStored(RowMetas(row)[c - 1], Stored::Float));
    for (int c = col; c <= lastFormatted; ++c) SetFormat(row, c, index);
  }
  if (last >= col) Filled(row, last);
  Changed();
  return last - col + 1 == count ? SheetCode::Ok : SheetCode::OutsideSheet;
}

SheetCode SheetModel::ClearCell(int row, int col) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  if (InStore(row, col)) {
    if (StoredOf(RowMetas(row)[col - 1]) != Stored::Empty) Emptied(row, col);
    Empty(row, col);
    Changed();
  }
  return SheetCode::Ok;
}

SheetCode SheetModel::SetTabbedText(int row, int col, std::string_view text) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  SheetCode code = SheetCode::Ok;
  const bool wasOn = repaint_;
  repaint_ = false;  // one notification for the whole text
  int r = row;
  int c = col;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const char ch = end ? '\0' : text[i];
    if (!end && ch != '\t' && ch != '\n') continue;
    std::string_view part = text.substr(start, i - start);
    if (ch == '\n' && !part.empty() && part.back() == '\r') part.remove_suffix(1);
    // A line end at the very end of the text starts no further row.
    if (!(end && part.empty() && c == col && r > row)) {
      SheetCode written = part.empty() ? ClearCell(r, c) : SetText(r, c, part);
      if (written != SheetCode::Ok) code = written;
    }
    start = i + 1;
    if (ch == '\n') {
      ++r;
      c = col;
    } else {
      ++c;
    }
  }
  SetRepaint(wasOn);
  return code;
}

CellKind SheetModel::Kind(int row, int col) const {
  return InStore(row, col) ? KindOf(RowMetas(row)[col - 1]) : CellKind::Empty;
}

std::string_view SheetModel::Text(int row, int col) const {
  if (!InStore(row, col)) return std::string_view();
  const Cell cell = CellAt(row, col);
  return cell.stored() == Stored::Text ? TextOf(cell.value) : std::string_view();
}

double SheetModel::Number(int row, int col) const {
  if (!InStore(row, col)) return 0.0;
  const Cell cell = CellAt(row, col);
  return KindOf(cell.meta) == CellKind::Number ? NumberOf(cell) : 0.0;
}

std::string SheetModel::DisplayText(int row, int col) const {
  if (!InStore(row, col)) return "";
  const Cell cell = CellAt(row, col);
  switch (KindOf(cell.meta)) {
    case CellKind::Text: return std::string(TextOf(cell.value));
    case CellKind::Number: return formats_[FormatOf(cell)].Format(NumberOf(cell));
    case CellKind::Empty: break;
  }
  return "";
}

int SheetModel::LastFilledRow() const {
  if (boundsStale_) FindBounds();
  return lastRow_;
}

int SheetModel::LastFilledCol() const {
  if (boundsStale_) FindBounds();
  return lastCol_;
}

// ---------------------------------------------------------------------------------------------
// Formats, columns, fonts

std::uint8_t SheetModel::FindFormat(const NumberFormat& format) {
  // At most 137: the general form and each pair of 0 <= places shown <= places kept <= 15.
  auto found = std::find(formats_.begin(), formats_.end(), format);
  if (found == formats_.end()) found = formats_.insert(formats_.end(), format);
  lastFormat_ = static_cast<std::uint8_t>(found - formats_.begin());
  const NumberFormat& last = formats_[lastFormat_];
  const bool quick = !last.general && last.minDecimals == (last.maxDecimals > 0 ? 1 : 0) && lastFormat_ < kFormatAside;
  quickDecimals_ = quick ? last.maxDecimals : -1;
  return lastFormat_;
}

bool SheetModel::Clip(SheetRange& range) const {
  range = range.Normalized();
  if (range.row2 < 1 || range.col2 < 1 || range.row1 > rows_ || range.col1 > cols_) return false;
  range.row1 = std::max(range.row1, 1);
  range.col1 = std::max(range.col1, 1);
  range.row2 = std::min(range.row2, rows_);
  range.col2 = std::min(range.col2, cols_);
  return true;
}

SheetCode SheetModel::SetNumberFormat(const SheetRange& range, std::string_view text) {
  NumberFormat format;
  if (!NumberFormat::Parse(text, format)) return SheetCode::BadFormat;
  return SetNumberFormat(range, format);
}

SheetCode SheetModel::SetNumberFormat(const SheetRange& range, const NumberFormat& format) {
  SheetRange block = range;
  if (!Clip(block)) return SheetCode::OutsideSheet;
  const std::uint8_t index = FormatIndex(format);
  Store(block.row2, block.col2);
  for (int r = block.row1; r <= block.row2; ++r) {
    if (index < kFormatAside && formatsAside_.empty()) {
      EditRow(r, EditKey(kFormats, block.col1, block.col2, 0, index), [&block, index](std::uint8_t* metas) {
        for (int c = block.col1; c <= block.col2; ++c) metas[c - 1] = WithCode(metas[c - 1], index);
      });
    } else {
      for (int c = block.col1; c <= block.col2; ++c) SetFormat(r, c, index);
    }
  }
  Changed();
  return SheetCode::Ok;
}

NumberFormat SheetModel::CellFormat(int row, int col) const {
  return InStore(row, col) ? formats_[FormatOf(CellAt(row, col))] : NumberFormat{};
}

SheetCode SheetModel::SetColWidth(int col1, int col2, int width) {
  if (col1 > col2) std::swap(col1, col2);
  if (col2 < 1 || col1 > cols_) return SheetCode::OutsideSheet;
  width = std::max(width, 0);
  for (int c = std::max(col1, 1); c <= std::min(col2, cols_); ++c) {
    columns_[static_cast<std::size_t>(c - 1)].width = width;
  }
  Changed();
  return SheetCode::Ok;
}

int SheetModel::ColWidth(int col) const {
  return col >= 1 && col <= cols_ ? columns_[static_cast<std::size_t>(col - 1)].width : 0;
}

SheetCode SheetModel::SetColText(int col, std::string_view text) {
  if (col < 1 || col > cols_) return SheetCode::OutsideSheet;
  columns_[static_cast<std::size_t>(col - 1)].text.assign(text);
  Changed();
  return SheetCode::Ok;
}

const std::string& SheetModel::ColText(int col) const {
  static const std::string empty;
  return col >= 1 && col <= cols_ ? columns_[static_cast<std::size_t>(col - 1)].text : empty;
}

void SheetModel::SetDefaultFont(const SheetFont& font) {
  defaultFont_ = font;
  Changed();
}

SheetCode SheetModel::SetCellFont(int row, int col, const SheetFont& font) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  auto found = std::find(fonts_.begin(), fonts_.end(), font);
  if (found == fonts_.end()) found = fonts_.insert(fonts_.end(), font);
  cellFonts_[{row, col}] = static_cast<int>(found - fonts_.begin());
  Changed();
  return SheetCode::Ok;
}

const SheetFont& SheetModel::CellFont(int row, int col) const {
  auto found = cellFonts_.find({row, col});
  return found == cellFonts_.end() ? defaultFont_ : fonts_[static_cast<std::size_t>(found->second)];
}

bool SheetModel::HasOwnFont(int row, int col) const { return cellFonts_.count({row, col}) != 0; }

int SheetModel::RowHeightForFontSize(int points) { return (std::max(points, 1) * 5 + 2) / 2 + 4; }

SheetCode SheetModel::FitRowHeights(const SheetRange& range) {
  SheetRange block = range;
  if (!Clip(block)) return SheetCode::OutsideSheet;
  for (int r = block.row1; r <= block.row2; ++r) {
    int size = defaultFont_.size;
    for (auto it = cellFonts_.lower_bound({r, block.col1});
         it != cellFonts_.end() && it->first.first == r && it->first.second <= block.col2; ++it) {
      size = std::max(size, fonts_[static_cast<std::size_t>(it->second)].size);
    }
    if (size == defaultFont_.size) {
      rowHeights_.erase(r);
    } else {
      rowHeights_[r] = RowHeightForFontSize(size);
    }
  }
  Changed();
  return SheetCode::Ok;
}

int SheetModel::RowHeightHalfPoints(int row) const {
  auto found = rowHeights_.find(row);
  return found == rowHeights_.end() ? RowHeightForFontSize(defaultFont_.size) : found->second;
}

// ---------------------------------------------------------------------------------------------
// Active cell, selection, switches, repaint

SheetCode SheetModel::SetSelection(const SheetRange& range) {
  SheetRange block = range;
  if (!Clip(block)) return SheetCode::OutsideSheet;
  selection_ = block;
  Changed();
  return SheetCode::Ok;
}

void SheetModel::SetSwitches(const SheetSwitches& switches) {
  switches_ = switches;
  Changed();
}

void SheetModel::SetRepaint(bool on) {
  repaint_ = on;
  if (on && pending_) {
    pending_ = false;
    if (listener_) listener_();
  }
}

// ---------------------------------------------------------------------------------------------
// Text and files

namespace {

// Whether the field holds none of the characters of a kind of file: compared one by one, as
// find_first_of would look each character up in the set.
bool NoTabOrLineEnd(std::string_view field) {
  return std::none_of(field.begin(), field.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
}

bool NoCsvSpecial(std::string_view field) {
  return std::none_of(field.begin(), field.end(),
                      [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; });
}

// The field at out, which has room for it: a tab or line end inside a cell becomes a blank.
char* PutTabField(char* out, std::string_view field) {
  if (NoTabOrLineEnd(field)) return std::copy(field.begin(), field.end(), out);
  for (char c : field) *out++ = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  return out;
}

// The field at out, which has room for twice its size and two.
char* PutCsvField(char* out, std::string_view field) {
  if (NoCsvSpecial(field)) return std::copy(field.begin(), field.end(), out);
  *out++ = '"';
  for (char c : field) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  return out;
}

// What the writers hand on to the file at a time.
constexpr std::size_t kWriteBlock = std::size_t{1} << 16;

}  // namespace

void SheetModel::AppendSeparated(std::string& out, const SheetRange& range, const SheetTextOptions& options, bool csv,
                                 const std::function<bool()>& lineDone) const {
  SheetRange block = range;
  if (!Clip(block)) return;
  std::vector<int> columns;
  for (int c = block.col1; c <= block.col2; ++c) {
    if (!IsColHidden(c)) columns.push_back(c);
  }
  const char separator = csv ? ',' : '\t';
  const std::string_view lineEnd = csv ? "\r\n" : "\n";
  auto field = csv ? PutCsvField : PutTabField;
  // A line is put together in line, field by field, and appended to out at once. It always has
  // room for a number in each field still to come and the line's end; a text takes more room
  // first, as much as it may need (twice its length within quotes).
  const std::size_t numbersRoom = (kNumberTextRoom + 1) * columns.size() + lineEnd.size();
  std::vector<char> line(numbersRoom);
  char* p = line.data();
  auto putText = [&](bool first, std::string_view text) {
    const auto used = static_cast<std::size_t>(p - line.data());
    if (const std::size_t needed = used + 2 * text.size() + 3 + numbersRoom; line.size() < needed) {
      line.resize(std::max(needed, 2 * line.size()));
      p = line.data() + used;
    }
    if (!first) *p++ = separator;
    p = field(p, text);
  };
  auto endLine = [&] {
    p = std::copy(lineEnd.begin(), lineEnd.end(), p);
    out.append(line.data(), p);
    p = line.data();
    return lineDone();
  };
  if (options.headings && std::any_of(columns.begin(), columns.end(), [&](int c) { return !ColText(c).empty(); })) {
    for (std::size_t i = 0; i < columns.size(); ++i) putText(i == 0, ColText(columns[i]));
    if (!endLine()) return;
  }
  for (int r = block.row1; r <= block.row2; ++r) {
    const bool stored = r <= storedRows_;
    const std::uint8_t* metas = stored ? RowMetas(r) : nullptr;
    const std::size_t rowPlace = stored ? PlaceOf(r, 1) : 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const int c = columns[i];
      const std::uint8_t meta = stored && c <= stride_ ? metas[c - 1] : 0;
      if (StoredOf(meta) == Stored::Empty) {
        if (i > 0) *p++ = separator;
        continue;
      }
      const Cell cell{rowPlace + static_cast<std::size_t>(c - 1), meta,
                      values_[rowPlace + static_cast<std::size_t>(c - 1)]};
      if (cell.stored() == Stored::Text) {
        putText(i == 0, TextOf(cell.value));
        continue;
      }
      if (i > 0) *p++ = separator;
      // A number holds no separator, quote or line end.
      const NumberFormat& format = formats_[FormatOf(cell)];
      if (cell.stored() == Stored::Float) {
        float narrow;
        std::memcpy(&narrow, &cell.value, sizeof narrow);
        p = format.WriteFloat(p, narrow);
      } else {
        p = format.Write(p, NumberOf(cell));
      }
    }
    if (!endLine()) return;
  }
}

std::string SheetModel::TabSeparatedText(const SheetRange& range, const SheetTextOptions& options) const {
  std::string out;
  AppendSeparated(out, range, options, false, [] { return true; });
  return out;
}

std::string SheetModel::CommaSeparatedText(const SheetRange& range, const SheetTextOptions& options) const {
  std::string out;
  AppendSeparated(out, range, options, true, [] { return true; });
  return out;
}

SheetRange SheetModel::UsedRange() const {
  int lastCol = LastFilledCol();
  for (int c = cols_; c > lastCol; --c) {
    if (!ColText(c).empty()) {
      lastCol = c;
      break;
    }
  }
  return SheetRange{1, 1, std::max(LastFilledRow(), 1), std::max(lastCol, 1)};
}

SheetCode SheetModel::WriteSeparated(const std::string& path, bool csv, std::string* error,
                                     const SheetTextOptions& options) const {
  // Written while it is formatted, a block at a time, so that a large table is never held
  // whole as text.
  SafeFileOutput file(path);
  std::string block;
  block.reserve(kWriteBlock + 4096);
  AppendSeparated(block, UsedRange(), options, csv, [&] {
    if (block.size() < kWriteBlock) return true;
    const bool written = file.Write(block);
    block.clear();
    return written;
  });
  file.Write(block);
  return file.Commit(error) ? SheetCode::Ok : SheetCode::WriteFailed;
}

SheetCode SheetModel::WriteTabSeparated(const std::string& path, std::string* error,
                                        const SheetTextOptions& options) const {
  return WriteSeparated(path, false, error, options);
}

SheetCode SheetModel::WriteCommaSeparated(const std::string& path, std::string* error,
                                          const SheetTextOptions& options) const {
  return WriteSeparated(path, true, error, options);
}

}  // namespace fw
