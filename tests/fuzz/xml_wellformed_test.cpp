/*
 * Gives XML documents to FindViolation and checks whether a fault is found, what it is called and
 * where it lies. The result is an optional: no value means the document is well-formed, otherwise
 * it carries the message and the place, which Describe turns into readable text with the help of
 * the same document. One table is judged under the default rules and by a second parser as well;
 * another is judged under Options that relax the rules for attribute values and comments. Two more
 * tests pin down the reported place and the handling of very deep nesting. The tests share only a
 * constant document, so their order does not matter.
 */
#include "fuzz/xml_wellformed.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/xml_check.h"

namespace {

using xmlcheck::FindViolation;
using xmlcheck::Options;

// The documents the programs write look like this one: declaration, comment,
// a namespace-qualified root with attributes on several lines, CR LF ends.
const char* const kProgramLike =
    "<?xml version=\"1.0\"?>\r\n\r\n"
    "<!-- in.bgl disassembled by Tarnwick Sat Jan 06 18:18:23 2007 -->\r\n\r\n"
    "<FSData version=\"9.0\"\r\n"
    "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\r\n"
    "xsi:noNamespaceSchemaLocation=\"bglcomp.xsd\">\r\n\r\n"
    "<Airport\r\n  ident=\"KSEA\"\r\n  name=\"A&amp;M &lt;Field&gt; &quot;x&quot; &apos;y&apos; &#233;&#xE9;\">\r\n"
    "  <Tower lat=\"N47 26.00000\"/>\r\n"
    "  <Runway\r\n    number=\"16\" >\r\n  </Runway>\r\n"
    "</Airport>\r\n\r\n</FSData>\r\n";

struct Case {
  const char* name;
  // Built from a literal, so the text would end at a zero byte; the table below can bring U+0000
  // in only as a reference.
  std::string xml;
  const char* fault;  // part of the message; nullptr for a well-formed document
};

// Every case is also given to xmllint, so the expectation itself is checked
// against an independent parser. Undeclared namespace prefixes and names that
// are no qualified names break the namespace rules, which xmllint reports as
// "namespace error" without failing; the scenery compiler refuses them.
TEST(XmlWellFormed, AgreesWithTheReferenceParser) {
  // Accepted documents come first, then the refused ones. In the byte cases, C0 AF is a two-byte
  // spelling of 0x2F, which fits in one byte; ED A0 80 decodes to U+D800; EF BF BE is sound UTF-8
  // but decodes to U+FFFE, which XML forbids. A hex escape takes in every hex digit after it, so a
  // new case with a letter from a to f or a digit right behind such a byte must split the literal.
  const Case cases[] = {
      {"program-like document", kProgramLike, nullptr},
      {"empty root", "<a/>", nullptr},
      {"declaration with encoding and standalone", "<?xml version='1.0' encoding=\"UTF-8\" standalone='no' ?><a/>",
       nullptr},
      {"comment, instruction and blanks around the root", "<!-- c --><?pi data?>\n<a/>\n<!-- d -->\n", nullptr},
      {"CDATA, character data and nested elements", "<a>x<![CDATA[<&]]>y<b><c/></b>&amp;</a>", nullptr},
      {"multibyte UTF-8 in names and values", "<\xC3\xA9t\xC3\xA9 n=\"Z\xC3\xBCrich \xF0\x9F\x98\x80\"/>", nullptr},
      {"prefix declared on an ancestor", "<a xmlns:p='u'><b p:x='1'/></a>", nullptr},
      {"hyphens apart in a comment", "<a><!-- - - - --></a>", nullptr},

      {"unclosed root", "<a><b></b>", "<a> is never closed"},
      {"misnested elements", "<a><b></a></b>", "</a> does not close <b>"},
      {"end tag without a start", "<a></a></b>", "content after the root element"},
      {"unclosed start tag", "<a x='1'", "never closed"},
      {"two root elements", "<a/><b/>", "content after the root element"},
      {"no root", "<!-- only -->", "no root element"},
      {"text before the root", "x<a/>", "before the root element"},
      {"attribute written twice", "<a x='1' y='2' x='3'/>", "'x' is written twice"},
      {"no blank between attributes", "<a x='1'y='2'/>", "blank is needed"},
      {"unquoted attribute value", "<a x=1/>", "in quotes"},
      {"unclosed attribute value", "<a x='1/>", "never closed"},
      {"'<' in an attribute value", "<a x='a<b'/>", "'<' inside an attribute value"},
      {"bare '&' in an attribute value", "<a x='A&M'/>", "'&' that does not begin a reference"},
      {"bare '&' in character data", "<a>A & M</a>", "'&' that does not begin a reference"},
      {"undeclared entity", "<a x='&nbsp;'/>", "undeclared entity 'nbsp'"},
      {"'--' inside a comment", "<a><!-- a--b --></a>", "'--' inside a comment"},
      {"comment ending in '-'", "<a><!-- a ---></a>", "'--' inside a comment"},
      {"unclosed comment", "<a><!-- a </a>", "never closed"},
      {"']]>' in character data", "<a>x]]>y</a>", "']]>' in character data"},
      {"declaration not at the start", "\n<?xml version='1.0'?><a/>", "not at the very start"},
      {"declaration without version", "<?xml encoding='UTF-8'?><a/>", "version"},
      {"control character in character data", "<a>\x01</a>", "U+0001"},
      {"control character in an attribute value", "<a x='\x1F'/>", "U+001F"},
      {"control character in a comment", "<a><!-- \x07 --></a>", "U+0007"},
      {"reference to a control character", "<a x='&#x01;'/>", "character reference to U+0001"},
      {"reference to a surrogate", "<a x='&#xD800;'/>", "character reference to U+D800"},
      {"malformed character reference", "<a x='&#x;'/>", "malformed character reference"},
      {"U+FFFE written as UTF-8", "<a x='\xEF\xBF\xBE'/>", "U+FFFE"},
      {"Latin-1 byte", "<a x='Z\xFCrich'/>", "not UTF-8"},
      {"overlong UTF-8", "<a x='\xC0\xAF'/>", "not UTF-8"},
      {"UTF-8 of a surrogate", "<a x='\xED\xA0\x80'/>", "not UTF-8"},
      {"cut UTF-8 sequence", "<a x='\xE2\x82'/>", "not UTF-8"},
      {"undeclared prefix on an element", "<p:a/>", "prefix 'p' is not declared"},
      {"undeclared prefix on an attribute", "<a q:x='1'/>", "prefix 'q' is not declared"},
      {"prefix declared on a sibling only", "<a><b xmlns:p='u'/><c p:x='1'/></a>", "prefix 'p' is not declared"},
      {"name that is no qualified name", "<a:b:c xmlns:a='u'/>", "not a qualified name"},
      {"element name starting with a digit", "<1a/>", "a name was expected"},
      {"document type declaration", "<!DOCTYPE a><a/>", "document type declaration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto violation = FindViolation(c.xml);
    if (c.fault) {
      // ASSERT leaves the whole test function, so the cases after a missed fault are not run;
      // going on would dereference an empty optional.
      ASSERT_TRUE(violation.has_value());
      // Only a part of the message is compared, so a case fixes the kind of fault and not the full
      // wording.
      EXPECT_NE(violation->what.find(c.fault), std::string::npos) << violation->what;
    } else {
      // The streamed text is evaluated only when the expectation fails, and then the optional does
      // hold a violation.
      EXPECT_FALSE(violation.has_value()) << xmlcheck::Describe(c.xml, *violation);
    }
    std::string report;
    bool referenceAccepts = fixture::XmlIsWellFormed(c.xml, &report);
    // A std::string must not be built from a null pointer. The substitute contains none of the
    // words sought below, so a well-formed case reaches the last comparison and xmllint has to
    // accept it.
    std::string fault = c.fault ? c.fault : "";
    // The words of the expected fault choose the check. If a namespace case lost the word "prefix"
    // or "qualified name", it would be compared with xmllint's verdict, which is acceptance, and
    // fail.
    if (fault.find("prefix") != std::string::npos || fault.find("qualified name") != std::string::npos) {
      EXPECT_NE(report.find("namespace error"), std::string::npos) << report;
    } else if (fault.find("document type declaration") == std::string::npos) {
      // (xmllint reads a document type declaration; the programs never write one.)
      EXPECT_EQ(referenceAccepts, c.fault == nullptr) << report;
    }
  }
}

// Where the fault lies: the offset and its line and column, and the text
// that names it.
TEST(XmlWellFormed, PlaceOfTheFault) {
  std::string xml = "<a>\r\n  <b x='1' x='2'/>\r\n</a>\r\n";
  auto violation = FindViolation(xml);
  ASSERT_TRUE(violation.has_value());
  // Counted from zero: "<a>" and CR LF fill bytes 0 to 4, two blanks 5 and 6, "<b x='1' " 7 to 15,
  // so the second x is byte 16.
  EXPECT_EQ(violation->offset, 16u);
  EXPECT_EQ(violation->line, 2u);
  EXPECT_EQ(violation->column, 12u);
  EXPECT_EQ(xmlcheck::Describe(xml, *violation),
            "line 2, column 12 (byte 16): the attribute 'x' is written twice in <b>\n    <b x='1' x='2'/>");
}

// The texts of the input may bring control characters or bytes that are not
// UTF-8 into attribute values and comments; the options let exactly those
// through and nothing else.
TEST(XmlWellFormed, TextsOfTheInput) {
  // Separates the two permissions: the byte FC in a value is refused with this set and accepted
  // with the next.
  const Options controls{/*allowControlCharactersInTexts=*/true, /*allowInvalidUtf8InTexts=*/false};
  const Options both{/*allowControlCharactersInTexts=*/true, /*allowInvalidUtf8InTexts=*/true};
  struct TextCase {
    const char* name;
    std::string xml;
    Options options;
    const char* fault;
  };
  // Most refusals use both permissions, to show that even the widest setting keeps the rule. The
  // value ending in C3 also checks that a lead byte without its continuation does not swallow the
  // closing quote.
  const TextCase cases[] = {
      {"raw control character in a value", "<a x='\x01\x0B\x0C'/>", controls, nullptr},
      {"reference to a control character in a value", "<a x='&#x01;&#x00;'/>", controls, nullptr},
      {"control character in a comment", "<a><!-- \x1B --></a>", controls, nullptr},
      {"control character in character data", "<a>\x01</a>", both, "U+0001"},
      {"control character in a start tag", "<a\x01/>", both, "blank is needed"},
      {"reference to a control character in character data", "<a>&#x01;</a>", both, "U+0001"},
      {"reference to a surrogate in a value", "<a x='&#xD800;'/>", both, "U+D800"},
      {"U+FFFE in a value", "<a x='\xEF\xBF\xBE'/>", both, "U+FFFE"},
      {"Latin-1 byte in a value, controls only", "<a x='\xFC'/>", controls, "not UTF-8"},
      {"Latin-1 byte in a value", "<a x='Z\xFCrich \xC3'/>", both, nullptr},
      {"Latin-1 byte in a comment", "<a><!-- \xE9 --></a>", both, nullptr},
      {"Latin-1 byte in character data", "<a>\xE9</a>", both, "not UTF-8"},
      {"structure is still checked", "<a x='\x01' x='\x02'/>", both, "written twice"},
      {"'--' is still checked", "<a><!-- \xE9--\x01 --></a>", both, "'--' inside a comment"},
      {"'&' is still checked", "<a x='\x01&'/>", both, "'&' that does not begin a reference"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // xmllint is not asked here, since it refuses the very characters and bytes that these options
    // let through.
    auto violation = FindViolation(c.xml, c.options);
    if (c.fault) {
      ASSERT_TRUE(violation.has_value());
      EXPECT_NE(violation->what.find(c.fault), std::string::npos) << violation->what;
    } else {
      EXPECT_FALSE(violation.has_value()) << xmlcheck::Describe(c.xml, *violation);
    }
  }
}

// Deep nesting is checked without recursion.
TEST(XmlWellFormed, DeepNesting) {
  std::string xml;
  for (int i = 0; i < 200000; ++i) xml += "<a>";
  for (int i = 0; i < 200000; ++i) xml += "</a>";
  EXPECT_FALSE(FindViolation(xml).has_value());
  // Cuts exactly the last "</a>". The remaining 199999 end tags close the inner elements, which
  // leaves the outermost one open.
  xml.resize(xml.size() - 4);
  auto violation = FindViolation(xml);
  ASSERT_TRUE(violation.has_value());
  // The fault is placed at the start tag left open, byte 0, and not at the end of the text where
  // the lack shows.
  EXPECT_EQ(violation->offset, 0u);
  EXPECT_EQ(violation->what, "the element <a> is never closed");
}

}  // namespace
