// The one bounds-checked view over the input bytes. Every read of the input
// goes through it: a read that does not fit returns nothing (or zero) and
// never touches a byte outside the view. Sub-views keep the file offset of
// their first byte, so reports can name where damage was found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace tarnwick {

class ByteView {
 public:
  ByteView() = default;
  ByteView(const uint8_t* data, size_t size, size_t fileOffset = 0)
      : data_(data), size_(size), fileOffset_(fileOffset) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // File offset of byte 0 of this view.
  size_t fileOffset() const { return fileOffset_; }
  // Start of the viewed bytes; for copying a whole view out (model files).
  const uint8_t* data() const { return data_; }

  // True when n bytes starting at off lie inside the view. Written so that
  // no addition can wrap.
  bool has(size_t off, size_t n) const { return off <= size_ && n <= size_ - off; }

  // The n bytes at off as a view of their own, or nothing when they do not fit.
  std::optional<ByteView> sub(size_t off, size_t n) const {
    if (!has(off, n)) return std::nullopt;
    return ByteView(data_ + off, n, fileOffset_ + off);
  }
  // Everything from off to the end of the view (empty when off is past it).
  ByteView tail(size_t off) const {
    if (off >= size_) return ByteView(data_ + size_, 0, fileOffset_ + size_);
    return ByteView(data_ + off, size_ - off, fileOffset_ + off);
  }

  // Checked reads: nothing when the value does not fit.
  std::optional<uint8_t> getU8(size_t off) const {
    if (!has(off, 1)) return std::nullopt;
    return data_[off];
  }
  std::optional<uint16_t> getU16(size_t off) const {
    if (!has(off, 2)) return std::nullopt;
    return static_cast<uint16_t>(data_[off] | data_[off + 1] << 8);
  }
  std::optional<uint32_t> getU32(size_t off) const {
    if (!has(off, 4)) return std::nullopt;
    return static_cast<uint32_t>(data_[off]) | static_cast<uint32_t>(data_[off + 1]) << 8 |
           static_cast<uint32_t>(data_[off + 2]) << 16 | static_cast<uint32_t>(data_[off + 3]) << 24;
  }
  std::optional<uint64_t> getU64(size_t off) const {
    if (!has(off, 8)) return std::nullopt;
    return static_cast<uint64_t>(*getU32(off + 4)) << 32 | *getU32(off);
  }

  // Reads that give 0 when the value does not fit. Use them after the
  // enclosing structure has been checked to hold its fixed part.
  uint8_t u8(size_t off) const { return getU8(off).value_or(0); }
  uint16_t u16(size_t off) const { return getU16(off).value_or(0); }
  uint32_t u32(size_t off) const { return getU32(off).value_or(0); }
  uint64_t u64(size_t off) const { return getU64(off).value_or(0); }
  int8_t i8(size_t off) const { return static_cast<int8_t>(u8(off)); }
  int16_t i16(size_t off) const { return static_cast<int16_t>(u16(off)); }
  int32_t i32(size_t off) const { return static_cast<int32_t>(u32(off)); }
  float f32(size_t off) const {
    uint32_t bits = u32(off);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  double f64(size_t off) const {
    uint64_t bits = u64(off);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // The text that starts at off and ends at its first zero byte or at the end
  // of the view, whichever comes first. Empty when off is outside.
  std::string_view cstr(size_t off) const {
    if (off >= size_) return {};
    const auto* start = data_ + off;
    const void* zero = std::memchr(start, 0, size_ - off);
    size_t len = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : size_ - off;
    return std::string_view(reinterpret_cast<const char*>(start), len);
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t fileOffset_ = 0;
};

}  // namespace tarnwick
