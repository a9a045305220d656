// The value codecs shared by every Tarnwick handler: coordinate codes,
// packed idents and region codes, name subrecords, GUIDs and the QMID
// comments that open a subsection. All are stateless and return new texts.
#pragma once

#include <cstdint>
#include <string>

#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/format.h"

namespace tarnwick {

// The 38 characters of packed idents and region codes.
inline constexpr const char* IdentAlphabet = " _0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Unit conversions applied by the handlers.
inline constexpr double kLatitudeFactor = 3.3527612686157227e-7;   // 90 / 2^28
inline constexpr double kLongitudeFactor = 4.470348358154297e-7;   // 120 / 2^28
inline constexpr double kMillimetresToMetres = 0.001;
inline constexpr double kHertzToMegahertz = 1e-6;
inline constexpr double kHertzToKilohertz = 0.001;
inline constexpr double kMetresToNauticalMiles = 0.0005399568034557236;  // 1 / 1852
inline constexpr double kMetresToFeet = 3.28084;
inline constexpr double kHeading16ToDegrees = 0.0054931640625;  // 360 / 65536
inline constexpr double kAngle8ToDegrees = 1.40625;             // 360 / 256

double LatitudeDegrees(uint32_t code);
double LongitudeDegrees(uint32_t code);
// "N47 29.99999": degrees in two digits, minutes "%02.5f", never carried.
std::string FormatLatitudeDegrees(double degrees);
// "W122 15.00001": degrees in three digits.
std::string FormatLongitudeDegrees(double degrees);
std::string FormatLatitude(uint32_t code);
std::string FormatLongitude(uint32_t code);
// The same texts made without allocating, for writers on the hot path.
ShortText LatitudeDegreesText(double degrees);
ShortText LongitudeDegreesText(double degrees);
ShortText LatitudeText(uint32_t code);
ShortText LongitudeText(uint32_t code);

// Five base-38 digits in bits 5..31; leading blanks removed. 0 gives "".
std::string DecodeIdent(uint32_t value);
// The same with all 32 bits holding the digits.
std::string DecodeIdentUnshifted(uint32_t value);
// Two base-38 digits in the low 16 bits; leading blanks removed.
std::string DecodeRegion(uint32_t value);

// The name of a name subrecord: its bytes from offset 6 up to the first zero
// byte or the end of the subrecord (the view is the whole subrecord).
std::string DecodeName(const ByteView& subrecord);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" from 16 bytes at off of the view
// (the empty text when they do not fit).
std::string FormatGuid(const ByteView& bytes, size_t off = 0);
ShortText GuidText(const ByteView& bytes, size_t off = 0);

// Odd bits 1..11 packed into A, even bits 0..12 into B; A + 100 * B.
uint32_t DeinterleaveBits(uint32_t n);
// "<!-- QUAD %d, QMID9: row %d column %d -->\n\n"
std::string FormatQmid9Comment(uint32_t id);
// "<!-- QUAD %d, QMID11: row %d column %d -->\n\n"
std::string FormatQmid11Comment(uint32_t id);

}  // namespace tarnwick
