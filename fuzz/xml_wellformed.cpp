/*
 * Reads an XML text once from front to back with a single cursor and reports the first place where
 * it breaks the rules, building no tree. The file's bytes go through a checker whose methods each
 * consume one construct at the cursor: prolog, root element with its content, then trailing
 * comments and instructions. Two stacks, of open elements and of declared namespace prefixes,
 * carry the nesting. The first fault is kept and stops the loops. Names are views into the text,
 * so the text must outlive the check. Two options relax which characters may stand in attribute
 * values and comments.
 */
#include "fuzz/xml_wellformed.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace xmlcheck {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The characters that a text from the input may bring along: the C0 controls
// that XML forbids.
bool IsForbiddenControl(uint32_t c) { return c < 0x20 && c != 0x9 && c != 0xA && c != 0xD; }

// The gaps between the ranges matter: 0xD7 and 0xF7, the multiplication and division signs, lie
// between accepted letters and are left out.
bool IsNameStartChar(uint32_t c) {
  return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(uint32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Length of the UTF-8 character at p (its value in c), or 0 when the bytes
// there are not UTF-8: overlong forms, surrogates and values past U+10FFFF
// included.
size_t DecodeUtf8(std::string_view s, size_t p, uint32_t& c) {
  // char may be signed, so a byte such as 0xC3 would compare as negative in the range tests below
  // without this cast.
  auto at = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t b = at(p);
  if (b < 0x80) {
    c = b;
    return 1;
  }
  size_t length;
  // Only the second byte can give away an overlong form, a surrogate or a value past U+10FFFF, so
  // the lead byte narrows this range. E0 80 80 fails because 0x80 is below 0xA0, and ED A0 80,
  // which would be U+D800, fails because 0xA0 is above 0x9F.
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    // Lands here for stray continuation bytes (0x80 to 0xBF), for 0xC0 and 0xC1, which could only
    // start overlong forms, and for 0xF5 and up.
    return 0;
  }
  // Needs p below s.size(), which callers make sure of by testing for the end first; the
  // subtraction then cannot wrap.
  if (s.size() - p < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = at(p + i);
    if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return 0;
    // Each further byte adds six bits: for C3 A9, c starts as 3 and becomes (3 << 6) | 0x29 =
    // 0xE9.
    c = (c << 6) | (next & 0x3F);
  }
  return length;
}

class Checker {
 public:
  Checker(std::string_view xml, const Options& options) : s_(xml), options_(options) {}

  std::optional<Violation> Run() {
    Document();
    return fault_;
  }

 private:
  // Where a character is read: texts from the input may land in attribute
  // values and comments only.
  enum class Place { Markup, Text };

  bool Failed() const { return fault_.has_value(); }
  bool AtEnd() const { return p_ >= s_.size(); }
  // Near the end substr returns a shorter piece, which compares unequal, so no length test is
  // needed. The cursor must not pass the end, or substr throws; that is why it is moved by a fixed
  // count only after a match of that length.
  bool LooksAt(std::string_view what) const { return s_.substr(p_, what.size()) == what; }

  // Later calls are ignored, so a follow-up fault cannot hide the first cause. Line and column are
  // counted from the start of the text only here, which costs a faultless text nothing. Columns
  // count bytes, not characters: in "a\nbc", offset 3 is one line down at column 2.
  void Fail(size_t at, std::string what) {
    if (fault_) return;
    Violation v;
    v.offset = at;
    v.what = std::move(what);
    for (size_t i = 0; i < at && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++v.line;
        v.column = 1;
      } else {
        ++v.column;
      }
    }
    fault_ = std::move(v);
  }

  static std::string Hex(uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
  }

  // Reads one character at p_ into c and moves past it; false (and a fault)
  // when the bytes there are not an allowed character.
  bool NextChar(Place place, uint32_t& c) {
    size_t length = DecodeUtf8(s_, p_, c);
    if (length == 0) {
      // Steps over one byte only, so that a delimiter right after a broken sequence is still seen:
      // with E2 22 in a double-quoted value, E2 is skipped and the quote closes the value.
      if (place == Place::Text && options_.allowInvalidUtf8InTexts) {
        c = 0xFFFD;
        ++p_;
        return true;
      }
      Fail(p_, "bytes that are not UTF-8");
      return false;
    }
    // The option lets through C0 controls alone; U+FFFE, for instance, is a fault in texts too.
    if (!IsXmlChar(c) && !(place == Place::Text && options_.allowControlCharactersInTexts && IsForbiddenControl(c))) {
      Fail(p_, "character " + Hex(c) + " is not allowed in XML");
      return false;
    }
    p_ += length;
    return true;
  }

  // The result tells whether there was a blank at all, which callers use where the grammar demands
  // one.
  bool SkipBlanks() {
    size_t start = p_;
    while (!AtEnd() && IsBlank(s_[p_])) ++p_;
    return p_ > start;
  }

  // A Name at p_; empty (and a fault) when none starts there.
  std::string_view Name() {
    size_t start = p_;
    uint32_t c = 0;
    size_t length = AtEnd() ? 0 : DecodeUtf8(s_, p_, c);
    if (length == 0 || !IsNameStartChar(c)) {
      Fail(p_, "a name was expected");
      return {};
    }
    p_ += length;
    // Stops without a fault at the first character that cannot continue a name, bad UTF-8
    // included; the caller then judges what follows the name.
    while (!AtEnd()) {
      length = DecodeUtf8(s_, p_, c);
      if (length == 0 || !IsNameChar(c)) break;
      p_ += length;
    }
    return s_.substr(start, p_ - start);
  }

  // Does nothing once a fault is set, so callers can chain it with SkipBlanks and test Failed once
  // at the end.
  void Expect(std::string_view what, const char* fault) {
    if (Failed()) return;
    if (!LooksAt(what)) {
      Fail(p_, fault);
      return;
    }
    p_ += what.size();
  }

  void Document() {
    // The character after "<?xml" decides: "<?xml-stylesheet" is an ordinary processing
    // instruction and is left to Misc.
    if (LooksAt("<?xml") && (p_ + 5 < s_.size()) && (IsBlank(s_[p_ + 5]) || s_[p_ + 5] == '?')) XmlDeclaration();
    Misc();
    if (Failed()) return;
    if (AtEnd()) return Fail(p_, "no root element");
    if (LooksAt("<!DOCTYPE")) return Fail(p_, "a document type declaration (not checked here)");
    if (s_[p_] != '<' || LooksAt("</")) return Fail(p_, "text or an end tag before the root element");
    Elements();
    if (Failed()) return;
    Misc();
    if (Failed()) return;
    if (!AtEnd()) Fail(p_, "content after the root element");
  }

  void XmlDeclaration() {
    p_ += 5;
    bool blank = SkipBlanks();
    if (!blank || !LooksAt("version")) return Fail(p_, "the XML declaration must begin with its version");
    p_ += 7;
    std::string_view version = QuotedDeclarationValue();
    if (Failed()) return;
    // At least one digit must follow "1.", so "1.0" passes and "1." does not.
    bool versionOk = version.size() > 2 && version.substr(0, 2) == "1.";
    for (size_t i = 2; versionOk && i < version.size(); ++i) versionOk = version[i] >= '0' && version[i] <= '9';
    if (!versionOk) return Fail(p_, "the XML version must be 1.x");
    // This blank serves whichever part comes next. If an encoding is read, it is measured anew, so
    // standalone needs a blank of its own. Standalone before encoding is refused, as "?>" is
    // expected after it.
    blank = SkipBlanks();
    if (blank && LooksAt("encoding")) {
      p_ += 8;
      std::string_view encoding = QuotedDeclarationValue();
      if (Failed()) return;
      // Setting bit 0x20 folds ASCII capitals to small letters, so one range test covers both
      // cases. The first character must be a letter.
      bool encodingOk = !encoding.empty() && ((encoding[0] | 0x20) >= 'a' && (encoding[0] | 0x20) <= 'z');
      for (char c : encoding)
        encodingOk = encodingOk && (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                                    c == '_' || c == '-');
      if (!encodingOk) return Fail(p_, "a bad encoding name in the XML declaration");
      blank = SkipBlanks();
    }
    if (blank && LooksAt("standalone")) {
      p_ += 10;
      std::string_view standalone = QuotedDeclarationValue();
      if (Failed()) return;
      if (standalone != "yes" && standalone != "no") return Fail(p_, "standalone must be yes or no");
      SkipBlanks();
    }
    Expect("?>", "the XML declaration is not closed by ?>");
  }

  std::string_view QuotedDeclarationValue() {
    SkipBlanks();
    Expect("=", "'=' expected in the XML declaration");
    SkipBlanks();
    if (Failed()) return {};
    if (AtEnd() || (s_[p_] != '"' && s_[p_] != '\'')) {
      Fail(p_, "a quoted value expected in the XML declaration");
      return {};
    }
    char quote = s_[p_++];
    size_t start = p_;
    while (!AtEnd() && s_[p_] != quote && s_[p_] != '<' && s_[p_] != '>') ++p_;
    // The scan above also stops at '<' and '>', so a missing quote is reported near the
    // declaration instead of at some later quote.
    if (AtEnd() || s_[p_] != quote) {
      Fail(p_, "an unclosed value in the XML declaration");
      return {};
    }
    // The length uses the cursor before its increment, so the closing quote is left out of the
    // value but stepped over.
    return s_.substr(start, p_++ - start);
  }

  // Blanks, comments and processing instructions outside the root element.
  void Misc() {
    while (!Failed() && !AtEnd()) {
      if (SkipBlanks()) continue;
      if (LooksAt("<!--")) {
        Comment();
      } else if (LooksAt("<?")) {
        ProcessingInstruction();
      } else {
        return;
      }
    }
  }

  void Comment() {
    size_t start = p_;
    // Moving past the whole opener first keeps its hyphens from counting as part of the end:
    // "<!-->" is still an open comment.
    p_ += 4;
    while (!Failed()) {
      if (AtEnd()) return Fail(start, "a comment that is never closed");
      // Tested before each character is read, so a comment ending in "--->" is refused: its first
      // two hyphens are not followed by '>'.
      if (LooksAt("--")) {
        if (p_ + 2 < s_.size() && s_[p_ + 2] == '>') {
          p_ += 3;
          return;
        }
        return Fail(p_, "'--' inside a comment");
      }
      uint32_t c;
      NextChar(Place::Text, c);
    }
  }

  void ProcessingInstruction() {
    size_t start = p_;
    p_ += 2;
    std::string_view target = Name();
    if (Failed()) return;
    // The target is refused in any mix of cases, but only as a whole name; longer names that begin
    // with these letters pass.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
      return Fail(start, "an XML declaration that is not at the very start");
    if (LooksAt("?>")) {
      p_ += 2;
      return;
    }
    if (!SkipBlanks()) return Fail(p_, "a blank expected after the processing instruction's target");
    while (!Failed()) {
      if (AtEnd()) return Fail(start, "a processing instruction that is never closed");
      if (LooksAt("?>")) {
        p_ += 2;
        return;
      }
      uint32_t c;
      NextChar(Place::Markup, c);
    }
  }

  void CData() {
    size_t start = p_;
    p_ += 9;
    while (!Failed()) {
      if (AtEnd()) return Fail(start, "a CDATA section that is never closed");
      if (LooksAt("]]>")) {
        p_ += 3;
        return;
      }
      uint32_t c;
      // Read as markup, so the relaxations for texts do not apply here, and '&' and '<' are plain
      // characters.
      NextChar(Place::Markup, c);
    }
  }

  // A reference after '&' (p_ is at the '&').
  void Reference(Place place) {
    size_t start = p_++;
    if (!AtEnd() && s_[p_] == '#') {
      ++p_;
      // Only a small 'x' marks hexadecimal; "&#X41;" finds no digit and counts as malformed.
      bool hex = !AtEnd() && s_[p_] == 'x';
      if (hex) ++p_;
      uint32_t value = 0;
      size_t digits = 0;
      while (!AtEnd()) {
        char d = s_[p_];
        int digit = d >= '0' && d <= '9'                ? d - '0'
                    : hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f' ? (d | 0x20) - 'a' + 10
                                                                     : -1;
        if (digit < 0) break;
        // The value stops growing once it is past U+10FFFF, so it cannot wrap round to an allowed
        // character: "&#x100000041;" stays at 0x1000000 and is refused, where 32-bit wrapping
        // would give 0x41.
        value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + digit;
        ++digits;
        ++p_;
      }
      if (digits == 0 || AtEnd() || s_[p_] != ';') return Fail(start, "a malformed character reference");
      ++p_;
      if (!IsXmlChar(value) &&
          !(place == Place::Text && options_.allowControlCharactersInTexts && IsForbiddenControl(value)))
        return Fail(start, "a character reference to " + Hex(value) + ", which XML does not allow");
      return;
    }
    size_t nameStart = p_;
    uint32_t c = 0;
    size_t length = AtEnd() ? 0 : DecodeUtf8(s_, p_, c);
    // Tested before Name is called, so the fault is reported at the '&' and not as a missing name.
    if (length == 0 || !IsNameStartChar(c)) return Fail(start, "'&' that does not begin a reference");
    std::string_view name = Name();
    if (AtEnd() || s_[p_] != ';') return Fail(start, "'&' that does not begin a reference");
    ++p_;
    // Document refuses a document type declaration, so no entity beyond these five can have been
    // declared.
    if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos")
      return Fail(nameStart, "a reference to the undeclared entity '" + std::string(name) + "'");
  }

  struct Open {
    std::string_view name;
    // Position of the start tag's '<', where an element that is never closed is reported.
    size_t offset;
  };

  // A namespace prefix is declared for the element that declares it and
  // everything inside it.
  struct Prefix {
    std::string_view name;
    // Nesting level of the declaring element, 1 for the root. Entries are pushed with rising or
    // equal depth, which lets PopPrefixes work from the back only.
    size_t depth;
  };

  bool PrefixDeclared(std::string_view prefix) const {
    if (prefix == "xml") return true;
    // A prefix declared again further in has two entries; dropping the inner one leaves the outer
    // one in force.
    for (const auto& declared : prefixes_)
      if (declared.name == prefix) return true;
    return false;
  }

  // The prefix of a qualified name (empty for none); a fault for a name that
  // is not one.
  std::string_view PrefixOf(std::string_view name, size_t at) {
    size_t colon = name.find(':');
    if (colon == std::string_view::npos) return {};
    // Refuses names such as ":a", "a:" and "a:b:c".
    if (colon == 0 || colon + 1 == name.size() || name.find(':', colon + 1) != std::string_view::npos) {
      Fail(at, "'" + std::string(name) + "' is not a qualified name");
      return {};
    }
    return name.substr(0, colon);
  }

  // A start tag at p_; returns true when the element stays open.
  bool StartTag() {
    // A false result means either a fault or an element closed by "/>"; callers tell them apart
    // with Failed.
    size_t start = p_++;
    std::string_view name = Name();
    if (Failed()) return false;
    struct Attribute {
      std::string_view name;
      size_t offset;
    };
    std::vector<Attribute> attributes;
    // The element is not on open_ yet, hence the 1. While its end tag is handled, open_.size()
    // gives the same number.
    size_t depth = open_.size() + 1;
    while (!Failed()) {
      bool blank = SkipBlanks();
      if (AtEnd()) {
        Fail(start, "the start tag <" + std::string(name) + "> is never closed");
        return false;
      }
      // Tested before the blank rule, so "<a>" and "<a/>" need no blank, while a second attribute
      // directly after a closing quote is refused.
      if (s_[p_] == '>' || LooksAt("/>")) break;
      if (!blank) {
        Fail(p_, "a blank is needed before each attribute");
        return false;
      }
      size_t attributeStart = p_;
      std::string_view attribute = Name();
      if (Failed()) return false;
      for (const auto& earlier : attributes)
        if (earlier.name == attribute) {
          Fail(attributeStart, "the attribute '" + std::string(attribute) + "' is written twice in <" +
                                   std::string(name) + ">");
          return false;
        }
      attributes.push_back({attribute, attributeStart});
      SkipBlanks();
      Expect("=", "'=' expected after an attribute name");
      SkipBlanks();
      if (Failed()) return false;
      if (AtEnd() || (s_[p_] != '"' && s_[p_] != '\'')) {
        Fail(p_, "an attribute value must stand in quotes");
        return false;
      }
      char quote = s_[p_++];
      size_t valueStart = p_;
      while (!Failed()) {
        if (AtEnd()) {
          Fail(valueStart, "an attribute value that is never closed");
          return false;
        }
        char c = s_[p_];
        if (c == quote) {
          ++p_;
          break;
        }
        if (c == '<') {
          Fail(p_, "'<' inside an attribute value");
          return false;
        }
        if (c == '&') {
          Reference(Place::Text);
        } else {
          uint32_t character;
          NextChar(Place::Text, character);
        }
      }
      // Prefixes are only collected here and checked after the last attribute, because a tag may
      // use a prefix before declaring it, as in <p:a xmlns:p="u">.
      if (attribute.substr(0, 6) == "xmlns:") prefixes_.push_back({attribute.substr(6), depth});
    }
    if (Failed()) return false;
    PrefixCheck(name, start + 1);
    for (const auto& attribute : attributes)
      if (attribute.name != "xmlns" && attribute.name.substr(0, 6) != "xmlns:") PrefixCheck(attribute.name, attribute.offset);
    if (Failed()) return false;
    if (s_[p_] == '>') {
      ++p_;
      open_.push_back({name, start});
      return true;
    }
    p_ += 2;
    // A self-closed element gets no end tag, so its prefixes must go now or its following siblings
    // would see them.
    PopPrefixes(depth);
    return false;
  }

  void PrefixCheck(std::string_view name, size_t at) {
    std::string_view prefix = PrefixOf(name, at);
    if (!prefix.empty() && !PrefixDeclared(prefix))
      Fail(at, "the namespace prefix '" + std::string(prefix) + "' is not declared");
  }

  void PopPrefixes(size_t depth) {
    while (!prefixes_.empty() && prefixes_.back().depth >= depth) prefixes_.pop_back();
  }

  // Needs an open element, which the loop in Elements guarantees. The prefix of the name is not
  // checked again, since the name must equal that of the start tag.
  void EndTag() {
    size_t start = p_;
    p_ += 2;
    std::string_view name = Name();
    if (Failed()) return;
    SkipBlanks();
    Expect(">", "an end tag is closed by '>'");
    if (Failed()) return;
    if (name != open_.back().name)
      return Fail(start, "the end tag </" + std::string(name) + "> does not close <" +
                             std::string(open_.back().name) + ">");
    // Must come before pop_back: the size of open_ is the depth of the element being closed only
    // until then.
    PopPrefixes(open_.size());
    open_.pop_back();
  }

  // The root element and everything in it, without recursion.
  void Elements() {
    // False here means that the root was self-closed or at fault; either way there is no content
    // to read. Nesting lives in open_ rather than in the call stack, so deep input cannot exhaust
    // that stack.
    if (!StartTag()) return;
    while (!Failed() && !open_.empty()) {
      if (AtEnd())
        return Fail(open_.back().offset, "the element <" + std::string(open_.back().name) + "> is never closed");
      char c = s_[p_];
      if (c == '<') {
        // The order of these tests matters: comments and CDATA sections also begin with "<!", so
        // they must be recognized before the general case that refuses declarations.
        if (LooksAt("</")) {
          EndTag();
        } else if (LooksAt("<!--")) {
          Comment();
        } else if (LooksAt("<![CDATA[")) {
          CData();
        } else if (LooksAt("<?")) {
          ProcessingInstruction();
        } else if (LooksAt("<!")) {
          Fail(p_, "a declaration inside an element");
        } else {
          // The result is not needed, as an element that stays open has put itself on open_.
          StartTag();
        }
      } else if (c == '&') {
        Reference(Place::Markup);
      } else if (LooksAt("]]>")) {
        Fail(p_, "']]>' in character data");
      } else {
        uint32_t character;
        NextChar(Place::Markup, character);
      }
    }
  }

  std::string_view s_;
  Options options_;
  size_t p_ = 0;
  std::optional<Violation> fault_;
  std::vector<Open> open_;
  std::vector<Prefix> prefixes_;
};

}  // namespace

std::optional<Violation> FindViolation(std::string_view xml, const Options& options) {
  return Checker(xml, options).Run();
}

std::string Describe(std::string_view xml, const Violation& violation) {
  char head[96];
  std::snprintf(head, sizeof head, "line %zu, column %zu (byte %zu): ", violation.line, violation.column,
                violation.offset);
  // The search starts one byte before the violation, so a fault at a line break shows the line
  // which that break ends. In "ab\ncd" with offset 4 the break is found at 2, begin becomes 3 and
  // the line shown is "cd".
  size_t begin = xml.rfind('\n', violation.offset > 0 ? violation.offset - 1 : 0);
  begin = begin == std::string_view::npos || violation.offset == 0 ? 0 : begin + 1;
  size_t end = xml.find('\n', violation.offset);
  if (end == std::string_view::npos) end = xml.size();
  // Limits the excerpt to the first 200 bytes of the line, as XML may be written without line
  // breaks.
  if (end - begin > 200) end = begin + 200;
  if (end > begin && xml[end - 1] == '\r') --end;
  std::string line(xml.substr(begin, end - begin));
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = '?';
  return head + violation.what + "\n  " + line;
}

void AbortUnlessWellFormed(const std::string& path, const Options& options) {
  // Binary mode keeps offsets equal to the bytes in the file. A file that cannot be opened reads
  // as empty, which is reported as having no root element and aborts as well.
  std::ifstream in(path, std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto violation = FindViolation(xml, options);
  if (!violation) return;
  std::fprintf(stderr, "XML not well-formed: %s\n", Describe(xml, *violation).c_str());
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace xmlcheck
