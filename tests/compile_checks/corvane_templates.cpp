// Templates that must not build. Each case is compiled on its own by
// run_cases.cmake; case 0 holds calls that must build, every other case must
// fail with the reason in its comment. (A template chosen at run time builds:
// it is read when it is written.)
#include <cstddef>
#include <string>

#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"

namespace corvane {

void Case(RunState& file, const char* text, const unsigned char* bytes, long double wide) {
  char out[64];
  (void)file, (void)text, (void)bytes, (void)wide;
#if CASE == 0  // builds
  FormatText(out, "%d %s %.2f %c %zu %lu %*d %.*s %hhX %#x %o %e %g %%", 1, text, 2.0, 'c', size_t{1}, 1ul, 3, 4,
                  5, text, 6u, 7u, 8u, 9.0f, 10.0);
  WriteFormatted(file, "<a b=\"%s\" c=\"%03d\"/>\n", "x", 7);
  WriteFormatted(file, text[0] ? "<a b=\"%d\"/>\n" : "<long d=\"%d\"/>\n", 8);  // chosen at run time
#elif CASE == 1  // TemplateArgumentTypeDoesNotMatchTheConversion
  FormatText(out, "%d", 1.5);
#elif CASE == 2  // TemplateArgumentTypeDoesNotMatchTheConversion
  FormatText(out, "%s", 7);
#elif CASE == 3  // TemplateArgumentTypeDoesNotMatchTheConversion
  FormatText(out, "%f", text);
#elif CASE == 4  // TemplateHasMoreConversionsThanArguments
  FormatText(out, "%d %d", 1);
#elif CASE == 5  // TemplateHasFewerConversionsThanArguments
  FormatText(out, "%d", 1, 2);
#elif CASE == 6  // TemplateArgumentTypeDoesNotMatchTheConversion
  FormatText(out, "%d", 1L);
#elif CASE == 7  // TemplateArgumentTypeDoesNotMatchTheConversion
  FormatText(out, "%ld", 1);
#elif CASE == 8  // TemplateArgumentTypeDoesNotMatchTheConversion
  FormatText(out, "%X", sizeof out);
#elif CASE == 9  // TemplateStarNeedsAnIntArgument
  FormatText(out, "%*d", 3u, 4);
#elif CASE == 10  // TemplateConversionNotSupported
  FormatText(out, "%p", text);
#elif CASE == 11  // TemplateConversionNotSupported
  FormatText(out, "%n", text);
#elif CASE == 12  // TemplateFlagOrPrecisionUndefinedForTheConversion
  FormatText(out, "%.2c", 'c');
#elif CASE == 13  // TemplateFlagOrPrecisionUndefinedForTheConversion
  FormatText(out, "%05s", text);
#elif CASE == 14  // TemplateFlagOrPrecisionUndefinedForTheConversion
  FormatText(out, "%#d", 1);
#elif CASE == 15  // TemplateConversionNotSupported
  FormatText(out, "%1$d", 1);
#elif CASE == 16  // TemplateEndsInsideAConversion
  FormatText(out, "50%", 1);
#elif CASE == 17  // TemplateConversionNotSupported
  FormatText(out, "%Lf", wide);
#elif CASE == 18  // constant
  std::string format = "%d";
  FormatText(out, format, 1);
#elif CASE == 19  // TemplateArgumentTypeDoesNotMatchTheConversion
  WriteFormatted(file, "<a b=\"%d\"/>\n", text);
#elif CASE == 20  // TemplateArgumentTypeDoesNotMatchTheConversion
  std::string name = "x";
  FormatText(out, "%s", name);
#elif CASE == 21  // TemplateFlagOrPrecisionUndefinedForTheConversion
  FormatText(out, "%+u", 1u);
#elif CASE == 22  // TemplateArgumentTypeDoesNotMatchTheConversion
  FormatText(out, "%s", bytes);
#elif CASE == 23  // TemplateConversionNotSupported
  FormatText(out, "%#f", 1.0);
#endif
}

}  // namespace corvane
