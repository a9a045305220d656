// The XML output file. Every text reaches the file through WriteText or
// WriteFormatted; each line feed is written as CR LF. Output is gathered in a
// large buffer and handed to the system in big pieces; the first failed write
// is remembered, later output is dropped, and Close reports the failure so a
// truncated file is never taken for success.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {

class XmlFile {
 public:
  XmlFile() = default;
  XmlFile(const XmlFile&) = delete;
  XmlFile& operator=(const XmlFile&) = delete;
  ~XmlFile();

  // Creates or truncates the file. False when it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Flushes and closes. False when any write of the file failed.
  bool Close();
  bool Failed() const { return failed_; }

  // Appends text, turning each line feed into CR LF.
  void Append(std::string_view text);

  // The line into which WriteFormatted formats before writing; valid only
  // until the next WriteFormatted.
  std::string LineBuffer;

 private:
  void Flush();

  int fd_ = -1;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;  // kBufferSize bytes
  size_t used_ = 0;
};

// Writes a fixed text unchanged.
void WriteText(XmlFile& out, std::string_view text);
// Formats into LineBuffer (C locale) and writes the result.
void WriteFormatted(XmlFile& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tarnwick
