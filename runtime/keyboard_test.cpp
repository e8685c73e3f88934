#include "runtime/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace rt {
namespace {

std::string X(int scan_code) { return ExtendedKey(scan_code); }

TEST(Keyboard, KeyNamesGiveDosKeys) {
  const std::pair<const char*, std::string> cases[] = {
      {"KEY_UP", X(72)},        {"KEY_DOWN", X(80)},     {"KEY_LEFT", X(75)},
      {"KEY_RIGHT", X(77)},     {"KEY_HOME", X(71)},     {"KEY_END", X(79)},
      {"KEY_PPAGE", X(73)},     {"KEY_NPAGE", X(81)},    {"KEY_IC", X(82)},
      {"KEY_DC", X(83)},        {"KEY_BTAB", X(15)},     {"KEY_F(1)", X(59)},
      {"KEY_F(10)", X(68)},     {"kLFT5", X(115)},       {"kRIT5", X(116)},
      {"kEND5", X(117)},        {"kNXT5", X(118)},       {"kHOM5", X(119)},
      {"kPRV5", X(132)},        {"KEY_ENTER", "\r"},     {"KEY_BACKSPACE", "\x08"},
      {"KEY_MOUSE", ""},        {"KEY_F(70)", ""},
  };
  for (const auto& [name, key] : cases) {
    EXPECT_EQ(KeyForKeyName(name), key) << name;
  }
}

TEST(Keyboard, CharactersGiveTheirCodePageByte) {
  EXPECT_EQ(KeyForCharacter(U'a'), "a");
  EXPECT_EQ(KeyForCharacter(13), "\r");
  EXPECT_EQ(KeyForCharacter(9), "\t");
  EXPECT_EQ(KeyForCharacter(0x7F), "\x08");
  EXPECT_EQ(KeyForCharacter(U'é'), "\x82");
  EXPECT_EQ(KeyForCharacter(U'€'), "");
}

// Feeds a fixed list of inputs; kNothing stands for "no more input within
// the Esc delay".
struct FakeTerminal {
  std::vector<TerminalInput> inputs;
  std::size_t next = 0;
  TerminalInput Read(bool short_wait) {
    if (next < inputs.size()) {
      TerminalInput in = inputs[next++];
      if (in.kind == TerminalInput::Kind::kNothing && !short_wait) {
        return Read(short_wait);
      }
      return in;
    }
    return TerminalInput{};
  }
};

TerminalInput Ch(char32_t c) {
  return TerminalInput{TerminalInput::Kind::kCharacter, c, ""};
}
TerminalInput Name(const char* name) {
  return TerminalInput{TerminalInput::Kind::kKeyName, 0, name};
}
TerminalInput Pause() { return TerminalInput{}; }

TEST(Keyboard, EscPrefixGivesAltKeys) {
  struct Case {
    std::vector<TerminalInput> inputs;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {{Ch(27), Ch('a')}, {X(30)}},
      {{Ch(27), Ch('Z')}, {X(44)}},
      {{Ch(27), Ch('1')}, {X(120)}},
      {{Ch(27), Ch('0')}, {X(129)}},
      {{Ch(27), Pause(), Ch('a')}, {"\x1b", "a"}},
      {{Ch(27), Ch(27), Pause()}, {"\x1b", "\x1b"}},
      {{Ch(27), Ch(27), Ch('q')}, {"\x1b", X(16)}},
      {{Ch(27), Ch('.')}, {"\x1b", "."}},
      {{Ch(27), Name("KEY_UP")}, {"\x1b", X(72)}},
      {{Name("KEY_MOUSE"), Ch('x')}, {"x"}},
      {{Ch(0x7F), Ch('\r')}, {"\x08", "\r"}},
      // Input that has ended gives no key, also after an Esc.
      {{Ch('a')}, {"a", ""}},
      {{Ch(27)}, {"\x1b", ""}},
  };
  for (const Case& c : cases) {
    FakeTerminal terminal{c.inputs};
    KeyDecoder decoder([&](bool w) { return terminal.Read(w); });
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.keys.size(); ++i) got.push_back(decoder.NextKey());
    EXPECT_EQ(got, c.keys);
  }
}

TerminalInput B(unsigned char byte) {
  return TerminalInput{TerminalInput::Kind::kByte, byte, ""};
}

TEST(Keyboard, OnlyKeysWithAMeaningArriveTheRestAreRefused) {
  struct Case {
    const char* what;
    std::vector<TerminalInput> inputs;
    std::vector<std::string> keys;
    int refused;
  };
  const Case cases[] = {
      {"UTF-8 bytes", {B(0xC3), B(0xA9), B('x')}, {"\x82", "x"}, 0},
      {"Latin-1 byte", {B(0xE9), B('a'), B('b')}, {"a", "b"}, 1},
      {"cut-off character", {B(0xE2), B(0x95), Name("KEY_UP")}, {X(72)}, 1},
      {"overlong zero", {B(0xC0), B(0x80), B('a')}, {"a"}, 2},
      {"F11 and Shift+F1", {Name("KEY_F(11)"), Name("KEY_F(13)"), B('a')}, {"a"}, 2},
      {"Ctrl+C", {B(3), B('a')}, {"a"}, 1},
      {"Ctrl+@", {Ch(0), B('a')}, {"a"}, 1},
      {"Alt+Enter", {Ch(27), Ch('\r'), Ch('a')}, {"a"}, 1},
      {"Alt+Backspace", {Ch(27), Name("KEY_BACKSPACE"), Ch('a')}, {"a"}, 1},
      {"not in code page 437", {Ch(U'€'), Ch('a')}, {"a"}, 1},
      {"keys that mean something", {B('\r'), B('\t'), B(8), B(27), Pause()}, {"\r", "\t", "\x08", "\x1b"}, 0},
      // Sequences the terminal sends that name no key of the suite: each is
      // one refused key, never Esc, and what follows arrives as typed.
      {"ESC[E", {Ch(27), Ch('['), Ch('E'), Ch('a')}, {"a"}, 1},
      {"ESC[25~", {Ch(27), Ch('['), Ch('2'), Ch('5'), Ch('~'), Ch('a')}, {"a"}, 1},
      {"ESC[999~", {Ch(27), Ch('['), Ch('9'), Ch('9'), Ch('9'), Ch('~'), Ch('a')}, {"a"}, 1},
      {"focus reports", {Ch(27), Ch('['), Ch('I'), Ch(27), Ch('['), Ch('O'), Ch('a')}, {"a"}, 2},
      {"SGR mouse report", {Ch(27), Ch('['), Ch('<'), Ch('0'), Ch(';'), Ch('1'), Ch(';'), Ch('1'), Ch('M'), Ch('a')}, {"a"}, 1},
      {"old mouse report", {Ch(27), Ch('['), Ch('M'), Ch(' '), Ch('!'), Ch('!'), Ch('a')}, {"a"}, 1},
      {"bracketed paste", {Ch(27), Ch('['), Ch('2'), Ch('0'), Ch('0'), Ch('~'), Ch('x'), Ch('y'), Ch(27), Ch('['), Ch('2'), Ch('0'), Ch('1'), Ch('~'), Ch('\r')}, {"x", "y", "\r"}, 2},
      {"cut short", {Ch(27), Ch('['), Ch('2'), Pause(), Ch('a')}, {"a"}, 1},
  };
  for (const Case& c : cases) {
    FakeTerminal terminal{c.inputs};
    int refused = 0;
    KeyDecoder decoder([&](bool w) { return terminal.Read(w); }, [&] { ++refused; });
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.keys.size(); ++i) got.push_back(decoder.NextKey());
    EXPECT_EQ(got, c.keys) << c.what;
    EXPECT_EQ(refused, c.refused) << c.what;
  }
}

TEST(Keyboard, JobCostFormOfAltLetters) {
  struct Case {
    std::string key;
    std::string job_cost;
    int action;
  };
  const Case cases[] = {
      {X(30), "\xDB", 1},  // Alt+A 219
      {X(46), "\xEB", 1},  // Alt+C 235
      {X(23), "\xD4", 1},  // Alt+I 212
      {X(32), "\xDD", 1},  // Alt+D 221
      {X(33), "\xDE", 1},  // Alt+F 222
      {X(38), "\xE3", 1},  // Alt+L 227
      {X(49), "\xEE", 1},  // Alt+N 238
      {X(25), "\xD6", 1},  // Alt+P 214
      {X(44), "\xE9", 0},  // Alt+Z 233, the zoom key
      {X(16), "\xCD", 0},  // Alt+Q 205
      {X(120), X(120), 0}, // Alt+1 stays extended
      {X(59), X(59), 0},
      {"a", "a", 0},
      {"\r", "\r", 0},
  };
  for (const Case& c : cases) {
    int action = 7;
    EXPECT_EQ(JobCostKey(c.key, action), c.job_cost);
    EXPECT_EQ(action, c.action);
  }
}

}  // namespace
}  // namespace rt
