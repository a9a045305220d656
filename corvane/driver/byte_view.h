// The one bounds-checked view over Corvane's input bytes. Every read of the
// mapped file goes through it: a read that does not fit gives nothing (or
// zero) and never touches a byte outside the view. A sub-view keeps the file
// offset of its first byte, so a report can say where damage was found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace corvane {

struct ByteView {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t fileOffset = 0;  // file offset of byte 0 of the view

  ByteView() = default;
  ByteView(const uint8_t* bytes, size_t length, size_t offsetInFile = 0)
      : data(bytes), size(length), fileOffset(offsetInFile) {}

  bool empty() const { return size == 0; }

  // True when n bytes from off lie inside the view; no addition can wrap.
  bool has(size_t off, size_t n) const { return off <= size && n <= size - off; }

  // The n bytes at off as a view of their own, or nothing when they do not fit.
  std::optional<ByteView> sub(size_t off, size_t n) const {
    if (!has(off, n)) return std::nullopt;
    return ByteView(data + off, n, fileOffset + off);
  }
  // Everything from off to the end (empty when off is at or past the end).
  ByteView tail(size_t off) const {
    if (off >= size) return ByteView(data + size, 0, fileOffset + size);
    return ByteView(data + off, size - off, fileOffset + off);
  }

  // Checked reads: nothing when the value does not fit.
  std::optional<uint8_t> getU8(size_t off) const {
    if (!has(off, 1)) return std::nullopt;
    return data[off];
  }
  std::optional<uint16_t> getU16(size_t off) const {
    if (!has(off, 2)) return std::nullopt;
    return static_cast<uint16_t>(data[off] | data[off + 1] << 8);
  }
  std::optional<uint32_t> getU32(size_t off) const {
    if (!has(off, 4)) return std::nullopt;
    return static_cast<uint32_t>(data[off]) | static_cast<uint32_t>(data[off + 1]) << 8 |
           static_cast<uint32_t>(data[off + 2]) << 16 | static_cast<uint32_t>(data[off + 3]) << 24;
  }
  std::optional<uint64_t> getU64(size_t off) const {
    if (!has(off, 8)) return std::nullopt;
    return static_cast<uint64_t>(*getU32(off + 4)) << 32 | *getU32(off);
  }

  // Reads that give 0 when the value does not fit; for fields of a structure
  // whose fixed part has already been checked.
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

  // The text from off up to its zero byte. Nothing when off is outside the
  // view or no zero byte follows inside it (the text would run past the view).
  std::optional<std::string_view> cstr(size_t off) const {
    if (off >= size) return std::nullopt;
    const uint8_t* start = data + off;
    const void* zero = std::memchr(start, 0, size - off);
    if (!zero) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(start),
                            static_cast<size_t>(static_cast<const uint8_t*>(zero) - start));
  }
  // The text from off up to its zero byte or the end of the view, whichever
  // comes first; empty when off is outside. For fields whose text may fill
  // the field without a terminator.
  std::string_view text(size_t off) const {
    if (off >= size) return {};
    const uint8_t* start = data + off;
    const void* zero = std::memchr(start, 0, size - off);
    size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : size - off;
    return std::string_view(reinterpret_cast<const char*>(start), length);
  }
};

}  // namespace corvane
