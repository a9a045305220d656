// The switches of one run, filled from the command line and the
// partial-decoding set-up; every decoder reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

struct Settings {
  bool terseOutput = false;            // -t: no verbose comments in the XML
  bool degreesMinutes = false;         // -d: coordinates as degrees and decimal minutes
  bool altitudesInFeet = false;        // -f: altitudes and lengths in feet
  bool rangesInNauticalMiles = false;  // -m: ranges in nautical miles
  // -n and -e as typed, or absent. Copies, so that the settings stay valid
  // after the argument list of a run is gone.
  std::optional<std::string> centreLatitudeText;
  std::optional<std::string> centreLongitudeText;
  uint32_t radiusKm = 0;                       // -r

  // Set up once the output is open; see SetUpPartialDecoding.
  bool partialDecoding = false;
  double radiusMetres = 0;
  double centreLatitude = 0;   // degrees, north positive
  double centreLongitude = 0;  // degrees, east positive
};

}  // namespace corvane
