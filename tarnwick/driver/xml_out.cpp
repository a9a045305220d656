#include "tarnwick/driver/xml_out.h"

#include "tarnwick/driver/format.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

namespace {
constexpr size_t kFlushSize = 1 << 20;
}

XmlFile::~XmlFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool XmlFile::Open(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  failed_ = false;
  buffer_.clear();
  buffer_.reserve(kFlushSize + 4096);
  return fd_ >= 0;
}

void XmlFile::Flush() {
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0 && !failed_) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  buffer_.clear();
}

bool XmlFile::Close() {
  if (fd_ < 0) return !failed_;
  Flush();
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void XmlFile::Append(std::string_view text) {
  if (fd_ < 0 || failed_) return;
  while (!text.empty()) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    if (!lf) {
      buffer_.append(text);
      break;
    }
    size_t len = static_cast<size_t>(static_cast<const char*>(lf) - text.data());
    buffer_.append(text.data(), len);
    buffer_.append("\r\n", 2);
    text.remove_prefix(len + 1);
  }
  if (buffer_.size() >= kFlushSize) Flush();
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
