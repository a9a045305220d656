#include "tarnwick/driver/xml_out.h"

#include "tarnwick/driver/format.h"
#include "tarnwick/driver/platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tarnwick {

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

XmlFile::~XmlFile() {
  if (fd_ >= 0) CloseFile(fd_);
}

bool XmlFile::Open(const std::string& path) {
  fd_ = CreateOutputFile(path);
  failed_ = false;
  used_ = 0;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  return fd_ >= 0;
}

void XmlFile::Flush() {
  const char* p = buffer_.get();
  size_t left = used_;
  while (left > 0 && !failed_) {
    long long n = WriteToFile(fd_, p, left);
    if (n <= 0) {
      failed_ = true;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  used_ = 0;
}

bool XmlFile::Close() {
  if (fd_ < 0) return !failed_;
  Flush();
  if (!CloseFile(fd_)) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void XmlFile::Append(std::string_view text) {
  if (fd_ < 0 || failed_) return;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    // Room for the longest piece: the text up to a line feed, and CR LF.
    if (kBufferSize - used_ < 2 + (left < 256 ? left : 256)) Flush();
    if (failed_) return;
    size_t room = kBufferSize - used_ - 2;
    size_t span = left < room ? left : room;
    const void* lf = std::memchr(p, '\n', span);
    size_t len = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : span;
    std::memcpy(buffer_.get() + used_, p, len);
    used_ += len;
    p += len;
    left -= len;
    if (lf) {
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      ++p;
      --left;
    }
  }
  if (used_ >= kBufferSize / 2) Flush();
}

void WriteText(XmlFile& out, std::string_view text) { out.Append(text); }

void WriteFormatted(XmlFile& out, const char* format, ...) {
  out.LineBuffer.clear();
  va_list args;
  va_start(args, format);
  AppendFormattedV(out.LineBuffer, format, args);
  va_end(args);
  out.Append(out.LineBuffer);
}

}  // namespace tarnwick
