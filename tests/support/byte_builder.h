// Little-endian byte writers for building BGL fixtures in tests, the sample
// generator, the fuzz seed corpus and the benchmark input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

using Bytes = std::vector<uint8_t>;

class ByteBuilder {
 public:
  ByteBuilder& u8(uint8_t v) { bytes_.push_back(v); return *this; }
  ByteBuilder& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  ByteBuilder& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  ByteBuilder& u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
  ByteBuilder& i16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
  ByteBuilder& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  ByteBuilder& f32(float v) { uint32_t b; std::memcpy(&b, &v, 4); return u32(b); }
  ByteBuilder& f64(double v) { uint64_t b; std::memcpy(&b, &v, 8); return u64(b); }
  ByteBuilder& zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); return *this; }
  ByteBuilder& raw(const Bytes& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); return *this; }
  ByteBuilder& text(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); return *this; }
  // The text and its zero byte.
  ByteBuilder& cstr(std::string_view s) { return text(s).u8(0); }
  // Zero bytes up to the next multiple of `n`.
  ByteBuilder& align(size_t n) { while (bytes_.size() % n) bytes_.push_back(0); return *this; }

  size_t size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }

  // Starts a record with the 6-byte head (u16 id, u32 size); returns its
  // start, to be handed to endRecord, which fills in the size.
  size_t beginRecord(uint16_t id) { size_t at = size(); u16(id).u32(0); return at; }
  void endRecord(size_t at) { put32(at + 2, static_cast<uint32_t>(size() - at)); }

  void put8(size_t at, uint8_t v) { bytes_.at(at) = v; }
  void put16(size_t at, uint16_t v) { put8(at, v & 0xFF); put8(at + 1, v >> 8); }
  void put32(size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); }

 private:
  Bytes bytes_;
};

inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put16(Bytes& b, size_t at, uint16_t v) {
  for (int i = 0; i < 2; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// `size` bytes from a number generator seeded by the size, so that bytes
// read into the wrong place show.
inline Bytes PatternBytes(size_t size) {
  Bytes bytes(size);
  uint64_t state = 0x9E3779B97F4A7C15ull ^ size;
  for (uint8_t& b : bytes) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    b = static_cast<uint8_t>(state >> 56);
  }
  return bytes;
}

}  // namespace fixture
