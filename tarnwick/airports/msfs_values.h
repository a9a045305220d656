// Values and elements of the airports that the newest simulator's compiler
// writes (airport record 0x0056). These elements follow that compiler's
// schema: plain numbers in metres without a unit suffix, TRUE and FALSE,
// materials as GUID texts. Every number is written so that it reads back as
// the stored value: an f32 as its shortest exact text, millimetres with three
// decimals. The layout is Tarnwick's: two blanks per level, the first
// attribute on the element's line and every further one on a line of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

class XmlFile;
struct RunState;

// The shortest fixed-point text that reads back as the same f32 ("119.4",
// "0.20202", "-1"); "NaN", "INF" and "-INF" as XML Schema writes them.
std::string FormatF32(float value);
// Millimetres as metres with three decimals ("489.532", "-0.005").
std::string FormatMillimetres(int32_t millimetres);
// Hertz as megahertz: three decimals, six when the kilohertz are not whole.
std::string FormatMegahertz(uint32_t hertz);
inline const char* BoolText(bool value) { return value ? "TRUE" : "FALSE"; }

// True when the 16 bytes at off are all zero (or do not fit).
bool IsZeroGuid(const ByteView& bytes, size_t off);

// One element's start tag, put together before it is written. Attribute
// values are written as given; texts from the file go through Text, which
// escapes them. Keyword attributes whose code has no keyword are left out
// and named in a comment line "<!-- unknown <what> code <n> -->" that is
// written before the element.
class MsfsElement {
 public:
  MsfsElement(std::string_view indent, std::string_view name);

  MsfsElement& Attribute(std::string_view name, std::string_view value);
  MsfsElement& Text(std::string_view name, std::string_view text);
  MsfsElement& Flag(std::string_view name, bool value) { return Attribute(name, BoolText(value)); }
  MsfsElement& F32(std::string_view name, float value) { return Attribute(name, FormatF32(value)); }
  MsfsElement& Millimetres(std::string_view name, int32_t value) { return Attribute(name, FormatMillimetres(value)); }
  MsfsElement& Number(std::string_view name, int64_t value);
  MsfsElement& Latitude(std::string_view name, uint32_t code);
  MsfsElement& Longitude(std::string_view name, uint32_t code);
  // The GUID text of the 16 bytes at off.
  MsfsElement& Guid(std::string_view name, const ByteView& bytes, size_t off);
  // The keyword, or the unknown-code comment when it is null.
  MsfsElement& Keyword(std::string_view name, const char* keyword, const char* what, uint32_t code);

  // Writes the comments and the start tag closed as an empty element
  // ("/>\n"), with a blank line after it when `blankLine`.
  void WriteEmpty(XmlFile& out, bool blankLine = false);
  // Writes the comments and the start tag of an element with children (">\n").
  void WriteOpen(XmlFile& out);

 private:
  std::string indent_;
  std::string comments_;
  std::string tag_;
  bool first_ = true;
};

// A "Coloration" child from a colour word whose bytes are blue, green, red,
// alpha; nothing when the word is 0, which stands for no colour.
void WriteColoration(XmlFile& out, std::string_view indent, uint32_t colour);

// The "Vertex" children of a list of `count` 8-byte vertices (longitude code,
// latitude code) at `start` of `owner`. Vertices that do not lie whole in the
// owner are not written; the list is then reported once as a damaged `what`.
void WriteVertices(RunState& run, std::string_view indent, const ByteView& owner, size_t start, uint32_t count,
                   const char* what);

}  // namespace tarnwick
