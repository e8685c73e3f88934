#include "runtime/display_terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <utility>
#include <vector>

#include "runtime/cp437.h"

namespace rt {
namespace {

// DOS colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
// grey) as curses colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                    COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                    COLOR_YELLOW, COLOR_WHITE};

constexpr const char* kTooSmall[] = {
    "This program needs a screen of 80 columns and 25 rows.",
    "Please enlarge the window, or press Esc to leave.",
};
constexpr int kEscByte = 0x1B;
constexpr int kCtrlC = 0x03;

// Wide-character output needs a UTF-8 character type; the numeric and
// other categories of the locale stay as they are.
void EnsureUtf8Ctype() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

// Sequences that terminals send for the cursor and editing keys besides
// the ones their terminfo entry names (normal against application cursor
// mode, other terminal families). Each is taught to ncurses unless the
// entry already binds it.
struct ExtraSequence {
  const char* sequence;
  int key;
};
constexpr ExtraSequence kExtraSequences[] = {
    {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},  {"\x1b[C", KEY_RIGHT},
    {"\x1b[D", KEY_LEFT},  {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN},
    {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},  {"\x1b[H", KEY_HOME},
    {"\x1b[F", KEY_END},   {"\x1bOH", KEY_HOME},  {"\x1bOF", KEY_END},
    {"\x1b[1~", KEY_HOME}, {"\x1b[4~", KEY_END},  {"\x1b[7~", KEY_HOME},
    {"\x1b[8~", KEY_END},  {"\x1b[2~", KEY_IC},   {"\x1b[3~", KEY_DC},
    {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE}, {"\x1b[Z", KEY_BTAB},
    {"\x1bOP", KEY_F(1)},  {"\x1bOQ", KEY_F(2)},  {"\x1bOR", KEY_F(3)},
    {"\x1bOS", KEY_F(4)},  {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)},
    {"\x1b[13~", KEY_F(3)}, {"\x1b[14~", KEY_F(4)}, {"\x1b[15~", KEY_F(5)},
    {"\x1b[17~", KEY_F(6)}, {"\x1b[18~", KEY_F(7)}, {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)}, {"\x1b[[A", KEY_F(1)},
    {"\x1b[[B", KEY_F(2)}, {"\x1b[[C", KEY_F(3)}, {"\x1b[[D", KEY_F(4)},
    {"\x1b[[E", KEY_F(5)},
};

// Ctrl with a cursor key, as xterm-like terminals send it, and the ncurses
// extended key name it stands for.
struct CtrlSequence {
  const char* sequence;
  const char* name;
};
constexpr CtrlSequence kCtrlSequences[] = {
    {"\x1b[1;5D", "kLFT5"}, {"\x1b[1;5C", "kRIT5"}, {"\x1b[1;5F", "kEND5"},
    {"\x1b[6;5~", "kNXT5"}, {"\x1b[1;5H", "kHOM5"}, {"\x1b[5;5~", "kPRV5"},
};

void TeachExtraSequences() {
  for (const ExtraSequence& e : kExtraSequences) {
    if (key_defined(e.sequence) == 0) define_key(e.sequence, e.key);
  }
  for (const CtrlSequence& c : kCtrlSequences) {
    if (key_defined(c.sequence) != 0) continue;
    // Bind the sequence to the code ncurses gave the capability's name,
    // when the terminal's entry names it under another sequence.
    for (int k = KEY_MAX + 1; k < KEY_MAX + 512; ++k) {
      const char* name = keyname(k);
      if (name != nullptr && std::strcmp(name, c.name) == 0) {
        define_key(c.sequence, k);
        break;
      }
    }
  }
}

// How light a DOS colour looks (0-7, without the intensity bit), weighing
// green over red over blue as the eye does.
int Lightness(int colour) {
  return (colour & 1) + (colour & 4 ? 2 : 0) + (colour & 2 ? 4 : 0);
}

bool NoColourWanted() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour != nullptr && *no_colour != '\0';
}

}  // namespace

MonochromeLook MonochromeLookOf(std::uint8_t attribute) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  MonochromeLook look;
  look.reverse = Lightness(bg) > Lightness(fg & 7);
  look.bold = fg >= 8;
  // Blue on black is what the monochrome adapter underlines.
  look.underline = bg == 0 && (fg & 7) == 1;
  return look;
}

struct TerminalDisplay::Impl {
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  std::string term_type;
  SCREEN* screen = nullptr;
  bool started = false;
  bool ended = false;
  bool too_small = false;
  bool leave_asked = false;  // Esc or Ctrl+C on the too-small screen
  // Fewer colour pairs than the 64 combinations of eight colours: pairs
  // are taken as cells need them (ncurses reuses the least recent).
  bool pairs_on_demand = false;
  std::string held_key;  // decoded by TakeWaitingKey, not yet read
  bool many_colours = false;  // 16 foreground colours without bold
  bool has_colour = false;
  // What the programs want shown, and what the terminal shows; `shown_valid`
  // is false for a row whose terminal contents are unknown.
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> wanted{};
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> shown{};
  std::array<bool, kScreenRows> shown_valid{};
  std::array<RowDamage, kScreenRows> dirty{};
  CursorState cursor;
  int cursor_shape = -1;  // last value given to curs_set

  attr_t AttributeOf(std::uint8_t dos, short& pair) {
    const int fg = dos & 0x0F;
    const int bg = (dos >> 4) & 0x07;
    attr_t attrs = A_NORMAL;
    if (!has_colour) {
      pair = 0;
      const MonochromeLook look = MonochromeLookOf(dos);
      if (look.reverse) attrs |= A_REVERSE;
      if (look.bold) attrs |= A_BOLD;
      if (look.underline) attrs |= A_UNDERLINE;
      return attrs;
    }
    if (many_colours) {
      pair = static_cast<short>(1 + bg * 16 + fg);
    } else if (pairs_on_demand) {
      pair = static_cast<short>(std::max(0, alloc_pair(kCursesColour[fg & 7], kCursesColour[bg])));
      if (fg >= 8) attrs |= A_BOLD;
    } else {
      pair = static_cast<short>(1 + bg * 8 + (fg & 7));
      if (fg >= 8) attrs |= A_BOLD;
    }
    return attrs;
  }
};

TerminalDisplay::TerminalDisplay(std::FILE* in, std::FILE* out,
                                 std::string term_type)
    : impl_(std::make_unique<Impl>()),
      decoder_([this](bool short_wait) { return ReadInput(short_wait); }, [this] { Beep(); }) {
  impl_->in = in;
  impl_->out = out;
  impl_->term_type = std::move(term_type);
}

TerminalDisplay::~TerminalDisplay() {
  Shutdown();
  if (impl_->screen != nullptr) delscreen(impl_->screen);
}

bool TerminalDisplay::Start(std::string& error) {
  EnsureUtf8Ctype();
  const char* env_type = std::getenv("TERM");
  const std::string type = !impl_->term_type.empty() ? impl_->term_type
                           : env_type != nullptr   ? env_type
                                                   : "";
  if (type.empty()) {
    error = "TERM is not set: set it to the type of this terminal, for example TERM=xterm-256color";
    return false;
  }
  impl_->screen = newterm(type.c_str(), impl_->out, impl_->in);
  if (impl_->screen == nullptr) {
    error = "The terminal type \"" + type + "\" (TERM) is not known here: set TERM to the type of this "
            "terminal, for example TERM=xterm-256color";
    return false;
  }
  set_term(impl_->screen);
  // The screens are drawn by moving the cursor; a terminal that cannot do
  // that would show them as one run of text.
  const char* move = tigetstr(const_cast<char*>("cup"));
  if (move == nullptr || move == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(impl_->screen);
    impl_->screen = nullptr;
    error = "The terminal type \"" + type + "\" (TERM) cannot move the cursor, which these programs need: "
            "use a terminal that can, for example TERM=xterm-256color";
    return false;
  }
  impl_->started = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(25);
  leaveok(stdscr, FALSE);
  TeachExtraSequences();
  if (has_colors() && !NoColourWanted()) {
    start_color();
    // Every cell has a colour pair of its own; pair 0 is only the rest
    // state between updates, and as the terminal's default it costs the
    // fewest bytes to return to.
    use_default_colors();
    impl_->has_colour = true;
    impl_->many_colours = COLORS >= 16 && COLOR_PAIRS > 128;
    if (impl_->many_colours) {
      for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
          init_pair(static_cast<short>(1 + bg * 16 + fg),
                    static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0)),
                    kCursesColour[bg]);
        }
      }
    } else if (COLOR_PAIRS > 64) {
      for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 8; ++fg) {
          init_pair(static_cast<short>(1 + bg * 8 + fg), kCursesColour[fg],
                    kCursesColour[bg]);
        }
      }
    } else if (COLORS >= 8 && COLOR_PAIRS > 1) {
      impl_->pairs_on_demand = true;
    } else {
      impl_->has_colour = false;
    }
  }
  impl_->shown_valid.fill(false);
  impl_->dirty.fill(RowDamage{0, kScreenColumns});
  HandleResize();
  return true;
}

void TerminalDisplay::Present(ScreenBuffer& screen, const CursorState& cursor,
                              PresentReason) {
  const auto damage = screen.TakeDamage();
  for (int r = 0; r < kScreenRows; ++r) {
    const RowDamage& d = damage[r];
    if (d.empty()) continue;
    for (int c = d.first; c < d.last; ++c) {
      impl_->wanted[r][c] = screen.Get(r + 1, c + 1);
    }
    RowDamage& dirty = impl_->dirty[r];
    dirty.first = std::min(dirty.first, d.first);
    dirty.last = std::max(dirty.last, d.last);
  }
  impl_->cursor = cursor;
  if (!impl_->started || impl_->ended) return;
  Draw();
}

void TerminalDisplay::Draw() {
  Impl& m = *impl_;
  if (m.too_small) return;
  std::vector<cchar_t> run;
  for (int r = 0; r < kScreenRows; ++r) {
    RowDamage& d = m.dirty[r];
    if (!m.shown_valid[r]) d = RowDamage{0, kScreenColumns};
    int c = d.first;
    while (c < d.last) {
      if (m.shown_valid[r] && m.shown[r][c] == m.wanted[r][c]) {
        ++c;
        continue;
      }
      const int start = c;
      run.clear();
      while (c < d.last &&
             !(m.shown_valid[r] && m.shown[r][c] == m.wanted[r][c])) {
        const Cell cell = m.wanted[r][c];
        short pair = 0;
        const attr_t attrs = m.AttributeOf(cell.attr, pair);
        wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
        cchar_t cc;
        setcchar(&cc, text, attrs, pair, nullptr);
        run.push_back(cc);
        m.shown[r][c] = cell;
        ++c;
      }
      mvwadd_wchnstr(stdscr, r, start, run.data(), static_cast<int>(run.size()));
    }
    d = RowDamage{};
    m.shown_valid[r] = true;
  }
  const int shape = !m.cursor.visible ? 0
                    : (m.cursor.stop_line - m.cursor.start_line >= 3) ? 2
                                                                      : 1;
  if (shape != m.cursor_shape) {
    curs_set(shape);
    m.cursor_shape = shape;
  }
  const int row = std::clamp(m.cursor.row, 1, kScreenRows);
  const int column = std::clamp(m.cursor.column, 1, kScreenColumns);
  wmove(stdscr, row - 1, column - 1);
  wrefresh(stdscr);
}

void TerminalDisplay::HandleResize() {
  Impl& m = *impl_;
  const bool small = LINES < kScreenRows || COLS < kScreenColumns;
  if (small) {
    m.too_small = true;
    werase(stdscr);
    // Each line wraps at the window edge of a narrow window.
    waddstr(stdscr, kTooSmall[0]);
    waddstr(stdscr, "\n");
    waddstr(stdscr, kTooSmall[1]);
    wrefresh(stdscr);
    return;
  }
  if (m.too_small) {
    clearok(curscr, TRUE);
    werase(stdscr);
  }
  m.too_small = false;
  m.shown_valid.fill(false);
  Draw();
}

// Characters arrive as the bytes the terminal sent, so that the key
// decoder alone judges their UTF-8 (ncurses' own wide-character reading
// waits on after a byte that is not UTF-8 and swallows what follows).
TerminalInput TerminalDisplay::ReadInput(bool short_wait) {
  for (;;) {
    wtimeout(stdscr, short_wait ? kEscWaitMs : -1);
    errno = 0;
    const int got = wgetch(stdscr);
    TerminalInput in;
    // A wait without a time limit ends without a key only when a signal
    // broke it off or the input has ended (end of file, a hang-up); asking
    // again at once would never wait again.
    if (got == ERR && (short_wait || errno != EINTR)) return in;
    if (got == ERR) continue;
    if (got == KEY_RESIZE) {
      HandleResize();
      continue;
    }
    if (impl_->too_small) {
      // Nothing else can be done on this screen: Esc and Ctrl+C leave.
      if (got != kEscByte && got != kCtrlC) continue;
      impl_->leave_asked = true;
      return in;
    }
    if (got >= KEY_MIN) {
      in.kind = TerminalInput::Kind::kKeyName;
      const char* name = keyname(got);
      in.key_name = name != nullptr ? name : "";
      return in;
    }
    in.kind = TerminalInput::Kind::kByte;
    in.ch = static_cast<char32_t>(got & 0xFF);
    return in;
  }
}

bool TerminalDisplay::ReadKey(std::string& key) {
  if (!impl_->started || impl_->ended || impl_->leave_asked) return false;
  key = impl_->held_key.empty() ? decoder_.NextKey() : std::exchange(impl_->held_key, "");
  return !key.empty();
}

bool TerminalDisplay::TakeWaitingKey(const std::string& key) {
  if (!impl_->started || impl_->ended) return false;
  if (impl_->held_key.empty()) {
    wtimeout(stdscr, 0);
    const int got = wgetch(stdscr);
    if (got == ERR) return false;
    ungetch(got);
    impl_->held_key = decoder_.NextKey();
  }
  if (impl_->held_key != key) return false;
  impl_->held_key.clear();
  return true;
}

bool TerminalDisplay::LeaveAsked() const { return impl_->leave_asked; }

void TerminalDisplay::Beep() {
  if (impl_->started && !impl_->ended) beep();
}

void TerminalDisplay::Shutdown() {
  if (!impl_->started || impl_->ended) return;
  impl_->ended = true;
  endwin();
}

}  // namespace rt
