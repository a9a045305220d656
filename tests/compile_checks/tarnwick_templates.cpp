// Templates that must not build. Each case is compiled on its own by
// run_cases.cmake; case 0 holds calls that must build, every other case must
// fail with the reason in its comment. (A template chosen at run time builds:
// it is read when it is written.)
#include <cstddef>
#include <string>

#include "tarnwick/driver/xml_out.h"

namespace tarnwick {

void Case(XmlFile& file, const char* text, const unsigned char* bytes, long double wide) {
  std::string out;
  (void)file, (void)text, (void)bytes, (void)wide;
#if CASE == 0  // builds
  AppendFormatted(out, "%d %s %.2f %c %zu %lu %*d %.*s %hhX %#x %o %e %g %%", 1, text, 2.0, 'c', size_t{1}, 1ul, 3, 4,
                  5, text, 6u, 7u, 8u, 9.0f, 10.0);
  WriteFormatted(file, "<a b=\"%s\" c=\"%03d\"/>\n", "x", 7);
  WriteFormatted(file, text[0] ? "<a b=\"%d\"/>\n" : "<long d=\"%d\"/>\n", 8);  // chosen at run time
#elif CASE == 1  // TemplateArgumentTypeDoesNotMatchTheConversion
  AppendFormatted(out, "%d", 1.5);
#elif CASE == 2  // TemplateArgumentTypeDoesNotMatchTheConversion
  AppendFormatted(out, "%s", 7);
#elif CASE == 3  // TemplateArgumentTypeDoesNotMatchTheConversion
  AppendFormatted(out, "%f", text);
#elif CASE == 4  // TemplateHasMoreConversionsThanArguments
  AppendFormatted(out, "%d %d", 1);
#elif CASE == 5  // TemplateHasFewerConversionsThanArguments
  AppendFormatted(out, "%d", 1, 2);
#elif CASE == 6  // TemplateArgumentTypeDoesNotMatchTheConversion
  AppendFormatted(out, "%d", 1L);
#elif CASE == 7  // TemplateArgumentTypeDoesNotMatchTheConversion
  AppendFormatted(out, "%ld", 1);
#elif CASE == 8  // TemplateArgumentTypeDoesNotMatchTheConversion
  AppendFormatted(out, "%X", sizeof out);
#elif CASE == 9  // TemplateStarNeedsAnIntArgument
  AppendFormatted(out, "%*d", 3u, 4);
#elif CASE == 10  // TemplateConversionNotSupported
  AppendFormatted(out, "%p", text);
#elif CASE == 11  // TemplateConversionNotSupported
  AppendFormatted(out, "%n", text);
#elif CASE == 12  // TemplateFlagOrPrecisionUndefinedForTheConversion
  AppendFormatted(out, "%.2c", 'c');
#elif CASE == 13  // TemplateFlagOrPrecisionUndefinedForTheConversion
  AppendFormatted(out, "%05s", text);
#elif CASE == 14  // TemplateFlagOrPrecisionUndefinedForTheConversion
  AppendFormatted(out, "%#d", 1);
#elif CASE == 15  // TemplateConversionNotSupported
  AppendFormatted(out, "%1$d", 1);
#elif CASE == 16  // TemplateEndsInsideAConversion
  AppendFormatted(out, "50%", 1);
#elif CASE == 17  // TemplateConversionNotSupported
  AppendFormatted(out, "%Lf", wide);
#elif CASE == 18  // constant
  std::string format = "%d";
  AppendFormatted(out, format, 1);
#elif CASE == 19  // TemplateArgumentTypeDoesNotMatchTheConversion
  WriteFormatted(file, "<a b=\"%d\"/>\n", text);
#elif CASE == 20  // TemplateArgumentTypeDoesNotMatchTheConversion
  AppendFormatted(out, "%s", out);
#elif CASE == 21  // TemplateFlagOrPrecisionUndefinedForTheConversion
  AppendFormatted(out, "%+u", 1u);
#elif CASE == 22  // TemplateArgumentTypeDoesNotMatchTheConversion
  AppendFormatted(out, "%s", bytes);
#elif CASE == 23  // TemplateConversionNotSupported
  AppendFormatted(out, "%#f", 1.0);
#endif
}

}  // namespace tarnwick
