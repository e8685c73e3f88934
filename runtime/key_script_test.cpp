#include "runtime/key_script.h"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/keyboard.h"

namespace rt {
namespace {

std::string X(int scan_code) { return ExtendedKey(scan_code); }

TEST(KeyScript, ParsesTextAndNamedKeys) {
  struct Case {
    const char* script;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"ab c", {"a", "b", " ", "c"}},
      {"A\nB\r\nC\rD", {"A", "B", "C", "D"}},
      {"<Enter><esc><TAB><Backspace>", {"\r", "\x1b", "\t", "\x08"}},
      {"<F1><F2><F10>", {X(59), X(60), X(68)}},
      {"<Up><Down><Left><Right>", {X(72), X(80), X(75), X(77)}},
      {"<Home><End><PgUp><PgDn><Ins><Del>", {X(71), X(79), X(73), X(81), X(82), X(83)}},
      {"<Shift-Tab><Ctrl-Left><Ctrl-Right>", {X(15), X(115), X(116)}},
      {"<Ctrl-End><Ctrl-PgDn><Ctrl-Home><Ctrl-PgUp>", {X(117), X(118), X(119), X(132)}},
      {"<Alt-A><alt-z><Alt-1><Alt-0>", {X(30), X(44), X(120), X(129)}},
      {"<Lt>x<Gt><Space>", {"<", "x", ">", " "}},
      {"<#233><#0>", {"\xE9", std::string(1, '\0')}},
      {"é═", {"\x82", "\xCD"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(c.script, keys, error)) << c.script << ": " << error;
    EXPECT_EQ(keys, c.keys) << c.script;
  }
}

TEST(KeyScript, RejectsMalformedScripts) {
  const std::pair<const char*, const char*> cases[] = {
      {"ab<Foo>", "line 1, column 3: unknown key <Foo>"},
      {"x\n<Enter", "line 2, column 1: \"<\" without \">\""},
      {"a<Ent\r\ner>", "line 1, column 2: \"<\" without \">\""},
      {"<F11>", "unknown key <F11>"},
      {"<#256>", "unknown key <#256>"},
      {"€", "not in code page 437"},
      {"\xC3", "not UTF-8"},
      {"a\xC0\x80", "line 1, column 2: text is not UTF-8"},
      {"\xE0\x80\x80", "not UTF-8"},
  };
  for (const auto& [script, message] : cases) {
    std::vector<std::string> keys;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(script, keys, error)) << script;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

TEST(KeyScript, FileIsReadOnlyWhenRegularAndWithinTheLimit) {
  const std::string dir = ::testing::TempDir();
  const std::string small = dir + "/keys-small", big = dir + "/keys-big";
  std::ofstream(small) << "ab<Enter>";
  std::ofstream(big) << std::string(kKeyScriptLimit + 1, 'x');
  struct Case {
    std::string path;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {small, true, ""},
      {big, false, "is larger than"},
      {dir, false, "is not a regular file"},
      {"/dev/zero", false, "is not a regular file"},
      {dir + "/no-such-keys", false, "cannot read the key script"},
  };
  for (const Case& c : cases) {
    std::string text, error;
    EXPECT_EQ(ReadKeyScriptFile(c.path, text, error), c.ok) << c.path;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    if (c.ok) {
      EXPECT_EQ(text, "ab<Enter>");
    }
  }
}

TEST(KeyScript, SourceKeepsItsPosition) {
  ScriptKeySource source({"a", "b", "c"});
  std::string key;
  ASSERT_TRUE(source.Next(key));
  EXPECT_EQ(source.position(), 1u);

  ScriptKeySource next_program({"a", "b", "c"});
  next_program.set_position(source.position());
  ASSERT_TRUE(next_program.Next(key));
  EXPECT_EQ(key, "b");
  ASSERT_TRUE(next_program.Next(key));
  EXPECT_FALSE(next_program.Next(key));
}

TEST(KeyScript, TakeIfTakesOnlyTheKeyAskedFor) {
  ScriptKeySource source({"a", "\x1b"});
  EXPECT_FALSE(source.TakeIf("\x1b"));
  EXPECT_EQ(source.position(), 0u);
  EXPECT_TRUE(source.TakeIf("a"));
  EXPECT_TRUE(source.TakeIf("\x1b"));
  EXPECT_FALSE(source.TakeIf("\x1b"));  // run out: no key, no end
  EXPECT_EQ(source.position(), 2u);
}

}  // namespace
}  // namespace rt
