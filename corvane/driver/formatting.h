// Turning raw record fields into attribute text: coordinates, altitudes,
// lengths, ranges, magnetic variation, packed idents and regions, runway
// numbers and keywords; escaped free text, the verbose comments and hex
// dumps; and the great-circle test of partial decoding.
//
// Each formatter writes into the caller's buffer and returns it, so one line
// can hold several results. kFieldTextSize bytes hold every result; a smaller
// buffer gets the result cut to fit, always terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "corvane/driver/settings.h"

namespace corvane {

struct RunState;

inline constexpr size_t kFieldTextSize = 64;

// value -> keyword, for the values first .. first + count - 1.
struct KeywordTable {
  const char* const* words;
  uint32_t count;
  uint32_t first = 0;
};
extern const KeywordTable BooleanWords;  // 0 FALSE, 1 TRUE
extern const KeywordTable SideWords;     // 0 NONE .. 5 BOTH
extern const KeywordTable SurfaceWords;  // index from SurfaceIndex
extern const KeywordTable CompassWords;  // runway numbers 37 NORTH .. 44 NORTHWEST
// The keyword of a value; the empty text for a value without a row.
const char* Keyword(const KeywordTable& table, uint32_t value);

double DecodeLatitude(int32_t raw);
double DecodeLongitude(int32_t raw);
// "%0.6lf", or with -d degrees and decimal minutes "%d %0.5lf" ("-" in front
// for negative values). No quotes.
const char* FormatCoordinate(const Settings& settings, double degrees, std::span<char> buffer);
// Millimetres; metres "\"%0.2lf\"" or with -f feet "\"%0.3lfF\"", quotes included.
const char* FormatAltitude(const Settings& settings, int32_t millimetres, std::span<char> buffer);
// Metres; metres "\"%0.2lf\"" or with -f feet "\"%0.3lfF\"", quotes included.
const char* FormatLength(const Settings& settings, float metres, std::span<char> buffer);
// Metres; metres "\"%0.2lf\"" or with -m nautical miles "\"%0.2lfN\"", quotes included.
const char* FormatRange(const Settings& settings, float metres, std::span<char> buffer);
// A stored variation of 180 or more is written as its negative counterpart.
double MagvarDegrees(float stored);

// The ident of a packed field (its low 5 bits are flags): "0" for none.
const char* UnpackIdent(uint32_t field, std::span<char> buffer);
// The ident of a number stored without the flag bits: empty for 0.
const char* UnpackIdentPlain(uint32_t number, std::span<char> buffer);
// A region code of 0 to 2 characters.
const char* UnpackRegion(uint32_t field, std::span<char> buffer);
// "36" for 0, "01" .. "36", the compass words for 37 .. 44, empty above.
const char* RunwayNumberText(uint8_t number);
// The SurfaceWords index of a surface byte.
uint32_t SurfaceIndex(uint8_t surface);

// Writes the text between double quotes; every byte other than a space
// character, an ASCII letter or digit, or "/" is written as "&#xHH;".
void WriteQuoted(RunState& run, std::string_view text);

// The text with & < > " written as entity references and bytes 0x80-0xFF as
// character references (&#xE9;), for an attribute value between plain quotes;
// every other byte as it is.
std::string EscapeAttribute(std::string_view text);
// Writes "\n\t<!-- name, offset 0x%.8X (%d) -->\n".
void WriteOffsetComment(RunState& run, std::string_view name, uint32_t fileOffset);
// Writes the file's bytes from the offset for the length as a comment, 16 to
// a row. Only bytes inside the file are dumped.
void WriteHexDump(RunState& run, uint32_t fileOffset, uint32_t length);

// Metres between two points (degrees), on a sphere, by the law of cosines.
double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2);
// True when partial decoding is on and the point lies farther than the radius.
bool OutsideCircle(const Settings& settings, double latitude, double longitude);

// The text with a blank between every two adjacent hyphens, for comments.
std::string CommentSafe(std::string_view text);

}  // namespace corvane
