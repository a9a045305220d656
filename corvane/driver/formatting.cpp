/*
 * Turns decoded field values into the text of the XML output. The Format and Unpack functions
 * write into a buffer lent by the caller and return a pointer to the text, so a result lasts as
 * long as that buffer and its contents. Fixed-point numbers first try PutFixedField and fall back
 * to the Print template when it returns nullptr. The Write functions send their text to the run's
 * output, and GreatCircleDistance with OutsideCircle decides which positions fall outside the
 * partial-decoding circle.
 */
#include "corvane/driver/formatting.h"

#include <cmath>
#include <string>

#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

const char* const kBooleanWords[] = {"FALSE", "TRUE"};
const char* const kSideWords[] = {"NONE", "LEFT", "RIGHT", "CENTER", "WATER", "BOTH"};
// A word's position is its stored code, so the "UNKNOWN" fillers must stay to keep the later words
// in place. The last one, at 24, is the target of SurfaceIndex.
const char* const kSurfaceWords[] = {
    "CONCRETE", "GRASS",  "WATER",       "UNKNOWN",    "ASPHALT",    "UNKNOWN", "UNKNOWN",
    "CLAY",     "SNOW",   "ICE",         "UNKNOWN",    "UNKNOWN",    "DIRT",    "CORAL",
    "GRAVEL",   "OIL_TREATED", "STEEL_MATS", "BITUMINOUS", "BRICK", "MACADAM", "PLANKS",
    "SAND",     "SHALE",  "TARMAC",      "UNKNOWN"};
const char* const kCompassWords[] = {"NORTH", "NORTHEAST", "EAST", "SOUTHEAST",
                                     "SOUTH", "SOUTHWEST", "WEST", "NORTHWEST"};

// Region codes: two blanks, the digits, the letters.
constexpr char kIdentAlphabet[] = "  0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Formats into the caller's buffer as snprintf does; returns the buffer.
template <class... Args>
[[gnu::always_inline]] inline const char* Print(std::span<char> buffer, FormatFor<Args...> format,
                                                const Args&... args) {
  // An empty buffer has no room even for the zero byte, so a constant empty text is returned in
  // its place.
  if (buffer.empty()) return "";
  FormatText(buffer, format, args...);
  return buffer.data();
}

// The base-38 text of a number, most significant digit first.
const char* Base38Text(uint32_t n, std::span<char> buffer) {
  // Eight places are enough: 38^7 is above 2^32, so a 32-bit number has at most 7 digits. They
  // come out lowest first and are reversed below; a short buffer keeps the leading ones.
  char digits[8];
  size_t count = 0;
  while (n > 0) {
    uint32_t d = n % 38;
    n /= 38;
    // Digits 2 to 11 become '0' to '9' and 12 to 37 become 'A' to 'Z'. For 458 = 12 * 38 + 2 the
    // text is "A0".
    digits[count++] = static_cast<char>(d <= 11 ? d + 46 : d + 53);
  }
  if (buffer.empty()) return "";
  size_t length = count < buffer.size() ? count : buffer.size() - 1;
  for (size_t i = 0; i < length; ++i) buffer[i] = digits[count - 1 - i];
  buffer[length] = '\0';
  return buffer.data();
}

// Characters outside this set, punctuation such as '-' and ',' included, are written by
// WriteQuoted as numeric references.
bool WrittenAsIs(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '/';
}

// The fixed-point text of v between the texts before and after, straight
// into the buffer; nullptr when the buffer is too small for the fast
// conversion or the value is one it does not take (the caller formats it
// through its template then).
const char* PutFixedField(std::span<char> buffer, std::string_view before, double v, int precision,
                          std::string_view after) {
  if (buffer.size() < before.size() + format_detail::kFixedRoom + after.size() + 1) return nullptr;
  char* to = buffer.data();
  for (char c : before) *to++ = c;
  to = format_detail::PutFixed(to, v, precision);
  // The buffer may already hold the text before the number here; the caller's fallback writes
  // again from the start of the buffer.
  if (!to) return nullptr;
  for (char c : after) *to++ = c;
  *to = '\0';
  return buffer.data();
}

}  // namespace

const KeywordTable BooleanWords{kBooleanWords, 2};
const KeywordTable SideWords{kSideWords, 6};
const KeywordTable SurfaceWords{kSurfaceWords, 25};
// The first code is 37, so 37 is NORTH and 44 is NORTHWEST.
const KeywordTable CompassWords{kCompassWords, 8, 37};

const char* Keyword(const KeywordTable& table, uint32_t value) {
  // The lower bound is tested first so that the unsigned subtraction cannot wrap. A code outside
  // the table gives the empty text, not an error.
  if (value < table.first || value - table.first >= table.count) return "";
  return table.words[value - table.first];
}

// The factor is 90 / 2^28, counted down from the north pole: raw 0 is 90, 2^28 is the equator and
// 2^29 is -90.
double DecodeLatitude(int32_t raw) { return 90.0 - raw * 3.3527612686157227e-07; }

// The factor is 120 / 2^28, so raw 0 is -180 and 402653184 (1.5 * 2^28) is 0.
double DecodeLongitude(int32_t raw) { return raw * 4.470348358154297e-07 - 180.0; }

const char* FormatCoordinate(const Settings& settings, double degrees, std::span<char> buffer) {
  // Degrees that do not fit an int (never from a decoded field) stay decimal.
  if (!settings.degreesMinutes || !(std::fabs(degrees) < 2147483647.0)) {
    if (const char* text = PutFixedField(buffer, {}, degrees, 6, {})) return text;
    return Print(buffer, "%0.6lf", degrees);
  }
  // The sign is split off and written on its own, because whole degrees of 0 could not carry it:
  // -0.5 becomes "-0 30.00000".
  double x = degrees < 0 ? -degrees : degrees;
  int d = static_cast<int>(x);
  double minutes = (x - d) * 60;
  // The 12 covers a sign, up to 10 digits of degrees and the blank; the 1 is for the zero byte.
  if (buffer.size() >= 12 + format_detail::kFixedRoom + 1) {
    char* to = buffer.data();
    if (degrees < 0) *to++ = '-';
    to = format_detail::PutDecimal(to, static_cast<unsigned>(d));  // 0 <= x < 2^31
    *to++ = ' ';
    if (char* end = format_detail::PutFixed(to, minutes, 5)) {
      *end = '\0';
      return buffer.data();
    }
  }
  return Print(buffer, "%s%d %0.5lf", degrees < 0 ? "-" : "", d, minutes);
}

// The surrounding quotes are part of the returned text, so it can stand directly as an attribute
// value. For 1000 mm it is "1.00" in metres or "3.281F" in feet.
const char* FormatAltitude(const Settings& settings, int32_t millimetres, std::span<char> buffer) {
  if (settings.altitudesInFeet) {
    double feet = millimetres * 0.0032808000000000004;
    if (const char* text = PutFixedField(buffer, "\"", feet, 3, "F\"")) return text;
    return Print(buffer, "\"%0.3lfF\"", feet);
  }
  double metres = millimetres * 0.001;
  if (const char* text = PutFixedField(buffer, "\"", metres, 2, "\"")) return text;
  return Print(buffer, "\"%0.2lf\"", metres);
}

// Unlike FormatAltitude, this takes metres, yet it follows the same altitudesInFeet switch: 10
// gives "10.00" or "32.808F".
const char* FormatLength(const Settings& settings, float metres, std::span<char> buffer) {
  if (settings.altitudesInFeet) {
    double feet = metres * 3.2808;
    if (const char* text = PutFixedField(buffer, "\"", feet, 3, "F\"")) return text;
    return Print(buffer, "\"%0.3lfF\"", feet);
  }
  auto plain = static_cast<double>(metres);
  if (const char* text = PutFixedField(buffer, "\"", plain, 2, "\"")) return text;
  return Print(buffer, "\"%0.2lf\"", plain);
}

// Ranges have a switch of their own and ignore altitudesInFeet: 10000 m gives "10000.00" or
// "5.40N".
const char* FormatRange(const Settings& settings, float metres, std::span<char> buffer) {
  if (settings.rangesInNauticalMiles) {
    double miles = metres * 0.0005396071659831643;
    if (const char* text = PutFixedField(buffer, "\"", miles, 2, "N\"")) return text;
    return Print(buffer, "\"%0.2lfN\"", miles);
  }
  auto plain = static_cast<double>(metres);
  if (const char* text = PutFixedField(buffer, "\"", plain, 2, "\"")) return text;
  return Print(buffer, "\"%0.2lf\"", plain);
}

// Stored values from 180 up to 360 become negative: 350 gives -10, and 180 itself gives -180.
double MagvarDegrees(float stored) {
  double m = stored;
  return m >= 180 ? m - 360 : m;
}

// The low 5 bits are dropped before the base-38 conversion: 14656 >> 5 = 458 gives "A0". Zero gets
// its own text here, as Base38Text would return an empty one.
const char* UnpackIdent(uint32_t field, std::span<char> buffer) {
  uint32_t n = field >> 5;
  if (n == 0) return Print(buffer, "0");
  return Base38Text(n, buffer);
}

const char* UnpackIdentPlain(uint32_t number, std::span<char> buffer) { return Base38Text(number, buffer); }

const char* UnpackRegion(uint32_t field, std::span<char> buffer) {
  // 1443 is 38 * 38 - 1, the largest two-digit code. A larger field is cut to its low 11 bits,
  // which can still reach 2047, hence the second range test below.
  uint32_t v = field > 1443 ? field & 0x7FF : field;
  if (v == 0) return Print(buffer, "%s", "");
  if (v < 2 || v > 1443) return Print(buffer, "AA");
  // 848 = 22 * 38 + 12 gives 'K' and 'A'. A code below 38 has a blank first place, and just the
  // second character is written.
  char first = kIdentAlphabet[v / 38];
  char second = kIdentAlphabet[v % 38];
  if (first == ' ') return Print(buffer, "%c", second);
  return Print(buffer, "%c%c", first, second);
}

// Both 0 and 36 read "36". Numbers 37 to 44 are compass words, and larger ones give the empty
// text.
const char* RunwayNumberText(uint8_t number) {
  static const char* const kNumbers[] = {"36", "01", "02", "03", "04", "05", "06", "07", "08", "09",
                                         "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
                                         "20", "21", "22", "23", "24", "25", "26", "27", "28", "29",
                                         "30", "31", "32", "33", "34", "35", "36"};
  if (number <= 36) return kNumbers[number];
  return Keyword(CompassWords, number);
}

uint32_t SurfaceIndex(uint8_t surface) { return surface == 254 ? 24 : surface; }

void WriteQuoted(RunState& run, std::string_view text) {
  char chunk[1024];
  size_t used = 0;
  chunk[used++] = '"';
  for (char c : text) {
    // Room for one entity (6 bytes) and the closing quote after it.
    if (used + 7 > sizeof chunk) {
      WriteText(run, std::string_view(chunk, used));
      used = 0;
    }
    // Without the unsigned cast, a byte such as 0xE9 could be negative and its shifted value would
    // index outside kHexDigits.
    auto b = static_cast<unsigned char>(c);
    if (WrittenAsIs(b)) {
      chunk[used++] = c;
      continue;
    }
    chunk[used++] = '&';
    chunk[used++] = '#';
    chunk[used++] = 'x';
    chunk[used++] = kHexDigits[b >> 4];
    chunk[used++] = kHexDigits[b & 15];
    chunk[used++] = ';';
  }
  chunk[used++] = '"';
  WriteText(run, std::string_view(chunk, used));
}

void WriteOffsetComment(RunState& run, std::string_view name, uint32_t fileOffset) {
  // XML does not allow "--" inside a comment, so such a name goes through CommentSafe first.
  if (name.find("--") != std::string_view::npos) {
    std::string safe = CommentSafe(name);
    WriteFormatted(run, "\n\t<!-- %s, offset 0x%.8X (%d) -->\n", safe.c_str(), fileOffset,
                   static_cast<int32_t>(fileOffset));
    return;
  }
  // A name without "--" is written as it is, up to a zero byte.
  name = name.substr(0, name.find('\0'));
  // The name is a view that need not end in a zero byte, so its length is passed along with the
  // pointer.
  WriteFormatted(run, "\n\t<!-- %.*s, offset 0x%.8X (%d) -->\n", static_cast<int>(name.size()), name.data(),
                 fileOffset, static_cast<int32_t>(fileOffset));
}

// Returns the text without quotes and, unlike WriteQuoted, keeps ASCII punctuation other than the
// four markup characters. Byte 0xE9 becomes "&#xE9;".
std::string EscapeAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x80) {
          out += c;
        } else {
          // The file declares no encoding, so readers take it as UTF-8; a byte
          // of a one-byte code page stands as the character of its value.
          auto b = static_cast<unsigned char>(c);
          out += "&#x";
          out += kHexDigits[b >> 4];
          out += kHexDigits[b & 15];
          out += ';';
        }
    }
  }
  return out;
}

void WriteHexDump(RunState& run, uint32_t fileOffset, uint32_t length) {
  ByteView bytes = run.File.tail(fileOffset);
  // The dump ends at the requested length or the end of the file, whichever comes first; a start
  // past the end writes a comment without bytes.
  if (bytes.size > length) bytes.size = length;
  std::string text = "\t\t<!--";
  // Three characters per byte, five per full row of 16 (line break, three tabs, middle blank), and
  // 16 for a partial row and the closing lines.
  text.reserve(text.size() + bytes.size * 3 + bytes.size / 16 * 5 + 16);
  for (size_t i = 0; i < bytes.size; ++i) {
    if (i % 16 == 0) text += "\n\t\t\t";
    if (i % 16 == 8) text += ' ';
    uint8_t b = bytes.u8(i);
    text += kHexDigits[b >> 4];
    text += kHexDigits[b & 15];
    text += ' ';
  }
  text += "\n\t\t-->\n\n";
  WriteText(run, text);
}

double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2) {
  const double k = 0.01745329251993889;
  double a = lat1 * k;
  double b = lat2 * k;
  double delta = (lon2 - lon1) * k;
  // Equals sin a * sin b + cos a * cos b * cos(delta), the cosine of the angle between the two
  // points. Times the earth radius in metres, one degree of latitude comes to about 111.13 km.
  double c = 0.5 * (std::cos(a - b) * (1 + std::cos(delta)) - std::cos(a + b) * (1 - std::cos(delta)));
  return std::acos(c) * 6367311.808279065;
}

// With partial decoding off, no position counts as outside. A point exactly on the circle is kept.
bool OutsideCircle(const Settings& settings, double latitude, double longitude) {
  if (!settings.partialDecoding) return false;
  return GreatCircleDistance(settings.centreLatitude, settings.centreLongitude, latitude, longitude) >
         settings.radiusMetres;
}

// A blank goes between two neighbouring hyphens, judged on the input text, so runs are broken up
// too: "a--b" becomes "a- -b" and "---" becomes "- - -".
std::string CommentSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') out += ' ';
  }
  return out;
}

}  // namespace corvane
