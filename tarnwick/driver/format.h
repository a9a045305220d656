// A printf-compatible formatter for the conversions the XML templates use,
// much faster than the C library's for the common cases. The result is
// byte-identical to vsnprintf in the C locale: integers and texts are
// formatted here, %f through std::to_chars (which rounds exactly as printf
// does); any conversion or flag outside that set sends the whole call to
// vsnprintf.
#pragma once

#include <cstdarg>
#include <string>

namespace tarnwick {

// Appends the formatted text to out.
void AppendFormattedV(std::string& out, const char* format, va_list args);
void AppendFormatted(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tarnwick
