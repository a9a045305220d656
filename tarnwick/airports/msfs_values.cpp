/*
 * Turns stored airport values into attribute text and gathers that text into one start tag per
 * element. A MsfsElement builds its tag in memory: the setters return the element so that calls
 * can be chained, and they end in Attribute, which does the layout. WriteEmpty or WriteOpen must
 * come last and be called once, because it appends the closing characters to the tag itself before
 * writing it. Comments collected on the way are written ahead of the tag, since XML allows no
 * comment inside one.
 */
#include "tarnwick/airports/msfs_values.h"

#include <charconv>
#include <cmath>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/format.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

std::string FormatF32(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // The longest fixed text of an f32 (the smallest subnormal) has 48 characters.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "NaN";
  return std::string(buffer, result.ptr);
}

std::string FormatMillimetres(int32_t millimetres) {
  // Widened first, since negating the smallest int32_t would overflow in 32 bits. The sign is
  // written apart because -5 / 1000 is 0 and would lose it: -5 gives "-", then 0 and 005, so
  // "-0.005".
  int64_t mm = millimetres;
  std::string text;
  if (mm < 0) {
    text += '-';
    mm = -mm;
  }
  AppendFormatted(text, "%lld.%03lld", static_cast<long long>(mm / 1000), static_cast<long long>(mm % 1000));
  return text;
}

std::string FormatMegahertz(uint32_t hertz) {
  std::string text;
  AppendFormatted(text, "%u.", hertz / 1000000);
  uint32_t rest = hertz % 1000000;
  // 118500000 leaves 500000, whole kilohertz, and gives "118.500"; 118008330 leaves 8330 and gives
  // "118.008330". The zero padding keeps the leading zeros of the fraction.
  if (rest % 1000 == 0)
    AppendFormatted(text, "%03u", rest / 1000);
  else
    AppendFormatted(text, "%06u", rest);
  return text;
}

bool IsZeroGuid(const ByteView& bytes, size_t off) { return bytes.u64(off) == 0 && bytes.u64(off + 8) == 0; }

MsfsElement::MsfsElement(std::string_view indent, std::string_view name) : indent_(indent) {
  tag_.append(indent).append("<").append(name);
}

MsfsElement& MsfsElement::Attribute(std::string_view name, std::string_view value) {
  if (first_) {
    tag_ += ' ';
    first_ = false;
  } else {
    tag_.append("\n").append(indent_).append("  ");
  }
  tag_.append(name).append("=\"").append(value).append("\"");
  return *this;
}

MsfsElement& MsfsElement::Text(std::string_view name, std::string_view text) {
  return Attribute(name, EscapeAttribute(text));
}

MsfsElement& MsfsElement::Number(std::string_view name, int64_t value) {
  std::string text;
  AppendFormatted(text, "%lld", static_cast<long long>(value));
  return Attribute(name, text);
}

MsfsElement& MsfsElement::Latitude(std::string_view name, uint32_t code) { return Attribute(name, FormatLatitude(code)); }

MsfsElement& MsfsElement::Longitude(std::string_view name, uint32_t code) {
  return Attribute(name, FormatLongitude(code));
}

MsfsElement& MsfsElement::Guid(std::string_view name, const ByteView& bytes, size_t off) {
  return Attribute(name, FormatGuid(bytes, off));
}

MsfsElement& MsfsElement::Keyword(std::string_view name, const char* keyword, const char* what, uint32_t code) {
  // A null keyword leaves first_ as it is, so the next attribute written still takes the place on
  // the element's own line.
  if (keyword) return Attribute(name, keyword);
  comments_.append(indent_);
  AppendFormatted(comments_, "<!-- unknown %s code %u -->\n", what, code);
  return *this;
}

void MsfsElement::WriteEmpty(XmlFile& out, bool blankLine) {
  WriteText(out, comments_);
  tag_ += blankLine ? "/>\n\n" : "/>\n";
  WriteText(out, tag_);
}

void MsfsElement::WriteOpen(XmlFile& out) {
  WriteText(out, comments_);
  tag_ += ">\n";
  WriteText(out, tag_);
}

void WriteColoration(XmlFile& out, std::string_view indent, uint32_t colour) {
  if (colour == 0) return;
  MsfsElement e(indent, "Coloration");
  // The shifts bind tighter than the masks. 0xFF102030 gives red 16, green 32, blue 48 and alpha
  // 255.
  e.Number("red", colour >> 16 & 0xFF)
      .Number("green", colour >> 8 & 0xFF)
      .Number("blue", colour & 0xFF)
      .Number("alpha", colour >> 24);
  e.WriteEmpty(out);
}

void WriteVertices(RunState& run, std::string_view indent, const ByteView& owner, size_t start, uint32_t count,
                   const char* what) {
  constexpr size_t kVertexSize = 8;
  XmlFile& out = run.XmlOut;
  std::string lines;
  for (uint32_t i = 0; i < count; ++i) {
    auto vertex = owner.sub(start + size_t{i} * kVertexSize, kVertexSize);
    if (!vertex) {
      // Names the start of the list, not the vertex that is missing. The loop ends here, so a
      // count far beyond the data costs no further steps, and the lines gathered so far are still
      // written below.
      ReportDamage(run, what, owner.fileOffset() + start);
      break;
    }
    lines.append(indent);
    AppendFormatted(lines, "<Vertex lat=\"%s\" lon=\"%s\"/>\n", LatitudeText(vertex->u32(4)).view(),
                    LongitudeText(vertex->u32(0)).view());
  }
  WriteText(out, lines);
}

}  // namespace tarnwick
