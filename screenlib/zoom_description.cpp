/*
 * Turns a readable description into zoom definition records, line by line. Each line is split into
 * words, which either open a record, set a value of the open definition, choose one of its three
 * field lists or add a field to the chosen list. An alias becomes a record at once; a definition
 * stays open in the Builder until the next definition or alias line, or the end of the text,
 * closes it. The first error ends the reading and is given the number of the line reached.
 */
#include "screenlib/zoom_description.h"

#include <charconv>
#include <optional>
#include <sstream>

#include "runtime/cp437.h"
#include "runtime/utf8.h"
#include "screenlib/zoom_definition.h"

namespace screen {

namespace {

// quoted keeps "12" apart from 12: Number refuses a quoted word, while masks and literals demand
// one.
struct Token {
  std::string text;
  bool quoted = false;
};

// Quoted text comes out as code page 437 bytes; unquoted words are copied byte for byte. A blank
// or comment line gives true with no tokens, and the caller has to check for that before looking
// at the first one.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
  tokens.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    // Reached only at the start of a word, so a # inside a word or a quoted text is an ordinary
    // character.
    if (line[i] == '#') break;
    Token t;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') t.text += line[i++];
      tokens.push_back(t);
      continue;
    }
    t.quoted = true;
    ++i;
    for (;;) {
      if (i >= line.size()) {
        error = "unterminated quote";
        return false;
      }
      if (line[i] == '"') {
        ++i;
        break;
      }
      // A backslash that ends the line is taken as a character, and the next turn then reports the
      // open quote.
      if (line[i] == '\\' && i + 1 < line.size()) {
        const char e = line[i + 1];
        if (e == '"' || e == '\\') {
          t.text += e;
          i += 2;
          continue;
        }
        // Both digits must be on the line, and from_chars must use both: \x41 gives the byte 41h,
        // while \x4G stops after one digit and is refused. The byte goes in as it is, without the
        // mapping from Unicode.
        if (e == 'x' && i + 3 < line.size()) {
          int v = 0;
          auto r = std::from_chars(line.data() + i + 2, line.data() + i + 4, v, 16);
          if (r.ec != std::errc() || r.ptr != line.data() + i + 4) {
            error = "bad \\x escape";
            return false;
          }
          t.text += static_cast<char>(v);
          i += 4;
          continue;
        }
        error = "bad escape";
        return false;
      }
      char32_t cp = 0;
      // DecodeUtf8 has to move i past the character, since nothing else on this path does.
      if (!rt::DecodeUtf8(line, i, cp)) {
        error = "text is not UTF-8";
        return false;
      }
      const int ch = rt::UnicodeToCp437(cp);
      if (ch < 0) {
        error = "a character code page 437 does not have";
        return false;
      }
      t.text += static_cast<char>(ch);
    }
    tokens.push_back(t);
  }
  return true;
}

// The whole word must be a number that fits an int: "12x" and "+5" are refused, since from_chars
// takes no plus sign. An index past the end gives nullopt, so callers may ask without checking the
// count.
std::optional<int> Number(const std::vector<Token>& t, std::size_t i) {
  if (i >= t.size() || t[i].quoted) return std::nullopt;
  int v = 0;
  auto r = std::from_chars(t[i].text.data(), t[i].text.data() + t[i].text.size(), v);
  if (r.ec != std::errc() || r.ptr != t[i].text.data() + t[i].text.size()) return std::nullopt;
  return v;
}

// Reads four words from i on. g is already overwritten when the window turns out not to fit.
bool Geometry(const std::vector<Token>& t, std::size_t i, ZoomGeometry& g) {
  auto top = Number(t, i), left = Number(t, i + 1), width = Number(t, i + 2), lines = Number(t, i + 3);
  if (!top || !left || !width || !lines) return false;
  g = {*top, *left, *width, *lines};
  return ZoomGeometryFits(g);
}

// Expects at least one token and an f with default values. i is the next unread word; place moves
// it by two, so the options start right after whatever the kind has used.
bool ParseField(const std::vector<Token>& t, ZoomFieldSpec& f, std::string& error) {
  const std::string& kind = t[0].text;
  std::size_t i = 1;
  auto place = [&]() {
    auto pos = Number(t, i), len = Number(t, i + 1);
    if (!pos || !len) return false;
    f.position = *pos;
    f.length = *len;
    i += 2;
    return true;
  };
  bool ok = true;
  if (kind == "text") {
    f.type = kZoomFieldText;
    ok = place();
  } else if (kind == "int") {
    f.type = kZoomFieldInteger;
    ok = place();
  } else if (kind == "real") {
    f.type = kZoomFieldReal;
    ok = place();
  } else if (kind == "numtext") {
    f.type = kZoomFieldNumericText;
    ok = place();
  } else if (kind == "literal") {
    f.type = kZoomFieldLiteral;
    ok = i < t.size() && t[i].quoted;
    // A literal's text is stored as its mask, so a mask option after it would replace the text.
    if (ok) f.mask = t[i++].text;
  } else if (kind == "position") {
    f.type = kZoomFieldPosition;
  } else if (kind == "code") {
    // i moves on even if the code is no number, but place then does not run. "code 42 1 2" gives
    // type 42, position 1, length 2.
    auto code = Number(t, i++);
    ok = code.has_value() && place();
    if (ok) f.type = *code;
  } else {
    error = "unknown line \"" + kind + "\"";
    return false;
  }
  if (!ok) {
    error = "a " + kind + " field needs its position and length (or its text)";
    return false;
  }
  f.flags = kZoomSeparatorNone << 1;
  // Options may come in any order, and a repeated mask or sep replaces the earlier one. A mask
  // without a quoted text is reported as an unexpected word.
  while (i < t.size()) {
    const std::string& word = t[i].text;
    if (word == "mask" && i + 1 < t.size() && t[i + 1].quoted) {
      f.mask = t[i + 1].text;
      i += 2;
    } else if (word == "keep") {
      f.flags |= kZoomKeepBlanks;
      ++i;
    } else if (word == "sep" && i + 1 < t.size()) {
      const std::string& s = t[i + 1].text;
      const int code = s == "bar" ? kZoomSeparatorBar : s == "double" ? kZoomSeparatorDouble
                       : s == "blank" ? kZoomSeparatorBlank : s == "none" ? kZoomSeparatorNone : -1;
      if (code < 0) {
        error = "sep is bar, double, blank or none";
        return false;
      }
      // The old separator bits are cleared first; or-ing the new code onto the default would mix
      // the two codes.
      f.flags = (f.flags & ~kZoomSeparatorMask) | (code << 1);
      i += 2;
    } else {
      error = "unexpected \"" + word + "\"";
      return false;
    }
  }
  return true;
}

// Holds the definition being read. records refers to the caller's vector; list is the index into
// lists that field lines go to, or -1 before one is chosen.
struct Builder {
  std::vector<std::string>& records;
  std::optional<ZoomDefinition> definition;
  std::vector<ZoomFieldSpec> lists[3];
  int list = -1;

  // Closes the open definition, if there is one; without one it does nothing and gives true, so it
  // can be called before each new record. The order of texts has to match the indexes that
  // ParseLine gives to display, result and restrict.
  bool Finish(std::string& error) {
    if (!definition) return true;
    std::string* texts[] = {&definition->display_list, &definition->result_list, &definition->restrict_list};
    for (int k = 0; k < 3; ++k) {
      if (!MakeFieldList(lists[k], *texts[k])) {
        error = "a field does not fit its bytes";
        return false;
      }
      // Otherwise the next definition would begin with these fields.
      lists[k].clear();
    }
    std::string record;
    if (!MakeZoomDefinitionRecord(*definition, record)) {
      error = "definition " + definition->name + " does not fit in a record";
      return false;
    }
    records.push_back(record);
    definition.reset();
    list = -1;
    return true;
  }
};

bool ParseLine(Builder& b, const std::vector<Token>& t, std::string& error) {
  const std::string& word = t[0].text;
  if (word == "definition" || word == "alias") {
    // The sizes of a definition are checked here, so one that does not fit is reported under the
    // number of the line that closes it. After an alias no definition is open, and a title line
    // there is an error.
    if (!b.Finish(error)) return false;
    if (word == "definition") {
      if (t.size() != 2) {
        error = "definition NAME";
        return false;
      }
      b.definition = ZoomDefinition{};
      b.definition->name = t[1].text;
      return true;
    }
    ZoomAlias a;
    // The count is tested first, so the indexes after it exist: 8 words without a title, 10 with
    // one. A window off the screen gives this same message.
    if (t.size() < 8 || t[3].text != "place" || !Geometry(t, 4, a.geometry) ||
        (t.size() != 8 && (t.size() != 10 || t[8].text != "title"))) {
      error = "alias NAME DEFINITION place TOP LEFT WIDTH LINES [title TEXT], the window on the screen";
      return false;
    }
    a.zoom_name = t[1].text;
    a.definition_name = t[2].text;
    if (t.size() == 10) a.title = t[9].text;
    std::string record;
    if (!MakeZoomAliasRecord(a, record)) {
      error = "alias does not fit in a record";
      return false;
    }
    b.records.push_back(record);
    return true;
  }
  if (!b.definition) {
    error = "\"" + word + "\" outside a definition";
    return false;
  }
  ZoomDefinition& d = *b.definition;
  const bool one_value = t.size() == 2;
  // These words are tried before field lines, so a title or key may still follow display without
  // ending the list. One with the wrong number of words falls through, and once a list is chosen
  // it is read as a field and reported as an unknown line.
  if (word == "title" && one_value) {
    d.title = t[1].text;
  } else if (word == "file" && one_value) {
    d.data_file = t[1].text;
  } else if (word == "header" && one_value) {
    d.header = t[1].text;
  } else if (word == "key" && one_value && Number(t, 1)) {
    d.key_number = *Number(t, 1);
  } else if (word == "place" && t.size() == 5) {
    if (!Geometry(t, 1, d.geometry)) {
      error = "the window does not fit on the screen";
      return false;
    }
  } else if (word == "mode" && one_value && (t[1].text == "prefix" || t[1].text == "filter")) {
    d.flags = (d.flags & ~kZoomFilterMode) | (t[1].text == "filter" ? kZoomFilterMode : 0);
  } else if (word == "case-blind" && t.size() == 1) {
    d.flags |= kZoomCaseBlind;
  } else if ((word == "display" || word == "result" || word == "restrict") && t.size() == 1) {
    b.list = word == "display" ? 0 : word == "result" ? 1 : 2;
  } else if (b.list >= 0) {
    ZoomFieldSpec f;
    if (!ParseField(t, f, error)) return false;
    b.lists[b.list].push_back(f);
  } else {
    error = "cannot read \"" + word + "\" here";
    return false;
  }
  return true;
}

}  // namespace

// On failure, records keeps the ones finished before the bad line. error is written only on
// failure, so the result is what tells. An empty text gives true and no records.
bool ParseZoomDescription(const std::string& text, std::vector<std::string>& records, std::string& error) {
  records.clear();
  Builder b{records, std::nullopt, {}, -1};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  std::vector<Token> tokens;
  while (std::getline(in, line)) {
    ++number;
    // getline removes just the line feed, so the carriage return of a CRLF file would otherwise
    // end up in the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string message;
    if (!Tokenize(line, tokens, message) || (!tokens.empty() && !ParseLine(b, tokens, message))) {
      error = "line " + std::to_string(number) + ": " + message;
      return false;
    }
  }
  // Nothing follows the last definition to close it, so without this call it would be lost.
  if (!b.Finish(error)) {
    error = "line " + std::to_string(number) + ": " + error;
    return false;
  }
  return true;
}

}  // namespace screen
