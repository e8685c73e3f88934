/*
 * Shows a modal list of records and hands back text built from the one picked. Zoom makes a
 * ZoomWindow, and Run reads the definition, opens the data file, fills lines_ and loops over keys
 * until ActOnKey gives false. The fill methods set lines_ and loaded_, and DrawFrame copies
 * loaded_ to shown_ and fits the box to it. One ZoomFile serves both files in turn, so the
 * definition file is closed before the data file opens.
 */
#include "screenlib/zoom_window.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/boxes.h"
#include "screenlib/key_line.h"
#include "screenlib/message_box.h"
#include "screenlib/zoom_definition.h"
#include "screenlib/zoom_files.h"

namespace screen {

namespace {

constexpr char kKeyLine[] = "Enter=Select|Esc=Cancel|~U~D";
constexpr char kSearchKeys[] = "|Search";
constexpr char kDefaultZoomFile[] = "FENDRO";
constexpr char kDefaultTitle[] = "Tessaran Window";
constexpr char kRestrictMark[] = "@RESTRICT";
constexpr char kNoRecords[] = "Zoom Window: No matching records on file.~";
constexpr char kIllegalOption[] = "Illegal option passed to Zoom.~";
constexpr char kAliasProgram[] = "GALVER";
constexpr char kDefinitionProgram[] = "GALVER1";
constexpr int kPopUpOpen = 2;
constexpr int kMaxShift = 500;
constexpr std::size_t kSearchKeyLength = 65;
// Length of the record of "*" characters that gives the layout line.
constexpr int kLayoutRecordLength = 1536;

// Scan codes of the extended keys the window takes.
constexpr int kScanUp = 72;
constexpr int kScanDown = 80;
constexpr int kScanPgUp = 73;
constexpr int kScanPgDn = 81;
constexpr int kScanHome = 71;
constexpr int kScanEnd = 79;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanCtrlLeft = 115;
constexpr int kScanCtrlRight = 116;
constexpr int kScanAltZ = 44;

constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;

// The record itself is not kept; the position serves to read it again when the walk goes on from
// this line or the user picks it.
struct ZoomWindowLine {
  std::string position;  // 4 bytes
  std::string text;      // the display text
};

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The kind of a vertical bar: 1 single (B3h), 2 double (BAh), else 0.
int BarKind(std::string_view text, std::size_t index) {
  if (index >= text.size()) return 0;
  if (text[index] == '\xB3') return 1;
  if (text[index] == '\xBA') return 2;
  return 0;
}

class ZoomWindow {
 public:
  ZoomWindow(const std::string& zoom_name, const std::string& start_value, const std::string& options)
      : zoom_name_(zoom_name), start_value_(start_value), options_text_(options) {}

  void Run(std::string& result);

 private:
  // Opening steps; each gives false when the window ends.
  bool ReadDefinition();
  bool OpenDataFile();
  void ZoomNotDefined(const char* program);
  void Close();

  // An empty restriction counts as none. Inside reads restrict_ without a test, so it may be
  // called only after this gives true.
  bool Restricted() const { return restrict_.has_value() && !restrict_->empty(); }
  bool Inside(const std::string& record) const;
  bool Found(int16_t status) const { return status == 0; }
  bool GetEndRestricted(bool last);
  bool StepRestricted(bool back);
  bool GetFirstRestricted() { return GetEndRestricted(false); }
  bool GetLastRestricted() { return GetEndRestricted(true); }
  bool GetNextRestricted() { return StepRestricted(false); }
  bool GetPreviousRestricted() { return StepRestricted(true); }
  bool SearchRestricted(const std::string& key);
  bool ReadAgain(int line);
  ZoomWindowLine CurrentRecord();

  void LoadFirstPage();
  void LoadLastPage();
  void Search();
  std::string FoldCase(const std::string& text) const {
    return definition_.case_blind() ? Upper(text) : text;
  }

  std::string Title() const;
  void DrawFrame();
  void DrawHeader();
  void DrawJunctions();
  void DrawLines();
  void DrawLine(int line);
  void MarkLine(int line);
  // The start is held to the text's length because substr throws beyond it: with a shift of 10, a
  // text of 4 characters starts at 4 and comes out blank.
  std::string Shown(const std::string& text, int width) const {
    return rt::Fit(std::string_view(text).substr(std::min(text.size(), static_cast<std::size_t>(shift_))), width);
  }

  // Acts on a key; gives false when the window ends.
  bool ActOnKey(const std::string& key, std::string& result);
  bool Moved();  // after a fill: false when the window became empty

  std::string zoom_name_;
  std::string start_value_;
  std::string options_text_;
  ZoomOptions options_;
  int16_t held_pop_up_ = 0;
  int held_help_ = 0;
  std::string saved_screen_;
  std::string key_line_ = kKeyLine;
  ZoomFile file_;
  ZoomAlias alias_;
  bool alias_found_ = false;
  ZoomDefinition definition_;
  ZoomGeometry geometry_;
  std::optional<std::string> restrict_;
  // The display line of a record of "*" characters. Bars in it come from the list's fixed text, so
  // DrawJunctions can tell where the columns divide.
  std::string layout_line_;

  std::vector<ZoomWindowLine> lines_ = std::vector<ZoomWindowLine>(kZoomMaxLines + 1);
  int shown_ = 0;    // N, the lines shown
  int loaded_ = 0;   // lines loaded by the last fill
  int current_ = 1;  // 1-based
  int shift_ = 0;
  std::string typed_;
  bool key_line_again_ = false;
  bool last_backspace_ = false;
};

void ZoomWindow::Run(std::string& result) {
  // The caller's pop-up state, help context and screen are fetched before they are replaced; Close
  // gives them back on every way out.
  RtSharedGetInt(kZoomPopUpStatePlace, held_pop_up_);
  RtSharedPutInt(kZoomPopUpStatePlace, kPopUpOpen);
  HelpContextGate(held_help_);
  RtSetHelpContext(kZoomHelpContext);
  RtSaveScreen(saved_screen_);
  if (!ReadDefinition() || !OpenDataFile()) return Close();

  shown_ = geometry_.lines;
  shift_ = 0;
  layout_line_ = BuildFieldListText(
      definition_.display_list, std::string(static_cast<std::size_t>(std::max(kLayoutRecordLength, file_.record_length)), '*'),
      "*");
  current_ = 1;
  typed_ = definition_.filter_mode() ? "" : TrimRight(start_value_);
  loaded_ = shown_;
  if (typed_.empty()) {
    LoadFirstPage();
  } else {
    // Search empties typed_ when it finds nothing; the window then opens on the first page.
    Search();
    if (typed_.empty()) {
      LoadFirstPage();
      current_ = 1;
    }
  }
  DrawFrame();
  if (shown_ == 0) {
    ZoomRmCloseFile(file_);
    return Close();
  }
  DrawLines();

  for (;;) {
    MarkLine(current_);
    if (!typed_.empty()) {
      RtExt4C();
      RtPrintAt(geometry_.top + shown_ + 4, geometry_.left + 3,
                rt::Fit(BuildSearchLayout(definition_.display_list, typed_), geometry_.width - 6));
      key_line_again_ = true;
    } else if (key_line_again_) {
      ShowKeyLine(geometry_.top, geometry_.left, key_line_);
      key_line_again_ = false;
    }
    std::string key;
    RtExt15(key);
    // The bar is taken off before the key is acted on, while current_ still names the marked line.
    DrawLine(current_);
    last_backspace_ = key.size() == 1 && key[0] == kBackspace;
    if (!ActOnKey(key, result)) return Close();
  }
}

// Finds the definition in one or two steps: the alias record gives the definition's name and the
// geometry, while with option D zoom_name_ is that name and the geometry comes from the
// definition. Each false return leaves no file open.
bool ZoomWindow::ReadDefinition() {
  std::string file_name;
  GetZoomFile(file_name);
  file_name = TrimRight(file_name);
  if (file_name.empty()) file_name = kDefaultZoomFile;
  file_name += ".ZDF";
  if (!ParseZoomOptions(options_text_, options_)) ErrorBox(kIllegalOption);
  if (options_.definition_file) file_name = *options_.definition_file;
  restrict_ = options_.restrict_value;

  RtExt13();
  int16_t status = 0;
  ZoomRmOpen(file_, recman::kOpenReadOnly, file_name, "", status);
  if (status != 0) return false;

  std::string definition_name = zoom_name_;
  if (!options_.by_definition) {
    ZoomRmGetEqual(file_, ZoomRecordKey(kZoomAliasType, zoom_name_), status);
    if (status != 0 || !ParseZoomAlias(file_.data, alias_)) {
      ZoomNotDefined(kAliasProgram);
      return false;
    }
    alias_found_ = true;
    definition_name = alias_.definition_name;
    geometry_ = alias_.geometry;
  }
  ZoomRmGetEqual(file_, ZoomRecordKey(kZoomDefinitionType, definition_name), status);
  if (status != 0 || !ParseZoomDefinition(file_.data, definition_)) {
    ZoomNotDefined(kDefinitionProgram);
    return false;
  }
  if (options_.by_definition) geometry_ = definition_.geometry;
  if (!ZoomGeometryFits(geometry_)) {
    ZoomNotDefined(kDefinitionProgram);
    return false;
  }
  if (!definition_.filter_mode()) key_line_ += kSearchKeys;
  ZoomRmCloseFile(file_);
  return true;
}

bool ZoomWindow::OpenDataFile() {
  const std::string name = options_.data_file ? *options_.data_file : definition_.data_file;
  file_.key_number = 0;
  int16_t status = 0;
  ZoomRmOpenDataFile(file_, name, status);
  if (status != 0) return false;
  // Set after the open, which resets the key number to 0.
  file_.key_number = static_cast<int16_t>(definition_.key_number);
  // All three lists are tried against the record length here, because the later calls build text
  // from records without checking.
  for (const std::string* list : {&definition_.display_list, &definition_.result_list, &definition_.restrict_list}) {
    if (!FieldListFitsRecord(*list, file_.record_length)) {
      ZoomNotDefined(kDefinitionProgram);
      return false;
    }
  }
  return true;
}

// The zoom-definition programs lie outside the system; a user who may not
// start them (RtExt17 gives 0) is told instead.
void ZoomWindow::ZoomNotDefined(const char* program) {
  int16_t allowed = 0;
  RtExt17(allowed);
  if (allowed == 0) {
    ErrorBox("Zoom not defined for \"" + zoom_name_ + "\".~");
    ZoomRmCloseFile(file_);
    return;
  }
  // The file is closed and the old screen put back before the other program starts. saved_screen_
  // is kept, because Close restores it once more after that program has run.
  ZoomRmCloseFile(file_);
  RtRestoreScreen(saved_screen_);
  int16_t status = 0;
  RtRunCommand(std::string(program) + " /HDL:" + zoom_name_, status);
}

// Does not close the file: whoever ends the window has done that already or never had it open.
void ZoomWindow::Close() {
  RtRestoreScreen(saved_screen_);
  saved_screen_.clear();
  lines_.clear();
  typed_.clear();
  RtSharedPutInt(kZoomPopUpStatePlace, held_pop_up_);
  RtSetHelpContext(held_help_);
}

// Compares the leading text: restriction "0012" and record text "0012ABC" agree, because the text
// is fitted to 4 characters first.
bool ZoomWindow::Inside(const std::string& record) const {
  const std::string text = BuildFieldListText(definition_.restrict_list, record, "");
  return rt::Fit(text, static_cast<int>(restrict_->size())) == *restrict_;
}

// The first (or last) record inside the restriction: in key prefix mode
// the restriction is where the walk starts and stops; in filter mode the
// records outside it are passed over.
bool ZoomWindow::GetEndRestricted(bool last) {
  int16_t status = 0;
  auto first_or_last = [&] { last ? ZoomRmGetLast(file_, status) : ZoomRmGetFirst(file_, status); };
  if (!Restricted()) {
    first_or_last();
    return Found(status);
  }
  if (!definition_.filter_mode()) {
    // The padding puts the key at the edge of the restricted range. With restriction "07", "07"
    // and FFh bytes sort after the keys that start with "07", so less-or-equal lands on the last
    // of them; zero bytes do the same for the first.
    const std::string bound(kSearchKeyLength, last ? '\xFF' : '\0');
    last ? ZoomRmGetLessOrEqual(file_, *restrict_ + bound, status)
         : ZoomRmGetGreaterOrEqual(file_, *restrict_ + bound, status);
    // With no record in the range the read lands on a neighbour outside it, hence the second test.
    return Found(status) && Inside(file_.data);
  }
  first_or_last();
  while (Found(status) && !Inside(file_.data)) last ? ZoomRmGetPrevious(file_, status) : ZoomRmGetNext(file_, status);
  return Found(status);
}

// Steps from the record manager's current record, so a successful read must come first. In key
// prefix mode the first record outside the restriction ends the walk, since the matching keys lie
// together; in filter mode matches may be anywhere, so it reads on to the next one or the end of
// the file.
bool ZoomWindow::StepRestricted(bool back) {
  int16_t status = 0;
  auto step = [&] { back ? ZoomRmGetPrevious(file_, status) : ZoomRmGetNext(file_, status); };
  step();
  if (!Restricted()) return Found(status);
  if (!definition_.filter_mode()) return Found(status) && Inside(file_.data);
  while (Found(status) && !Inside(file_.data)) step();
  return Found(status);
}

bool ZoomWindow::SearchRestricted(const std::string& key) {
  int16_t status = 0;
  if (!Restricted()) {
    ZoomRmGetGreaterOrEqual(file_, key, status);
    return Found(status);
  }
  ZoomRmGetGreaterOrEqual(file_, *restrict_ + key, status);
  return Found(status) && Inside(file_.data);
}

// Makes the line's record current again, which lets a step go on from that line and puts the
// record in file_.data. False when the record can no longer be read.
bool ZoomWindow::ReadAgain(int line) {
  int16_t status = 0;
  ZoomRmGetDirect(file_, lines_[static_cast<std::size_t>(line)].position, status);
  return Found(status);
}

// Call it right after a successful read: the position and file_.data must belong to the same
// record.
ZoomWindowLine ZoomWindow::CurrentRecord() {
  ZoomWindowLine line;
  int16_t status = 0;
  ZoomRmGetPosition(file_, line.position, status);
  line.text = BuildFieldListText(definition_.display_list, file_.data, "");
  return line;
}

// Leaves loaded_ below shown_ when the records run out, which is how DrawLines learns that the box
// must shrink. The loop stops at the last line before stepping again, so no line past shown_ is
// written.
void ZoomWindow::LoadFirstPage() {
  loaded_ = 0;
  bool found = GetFirstRestricted();
  while (found) {
    lines_[static_cast<std::size_t>(++loaded_)] = CurrentRecord();
    if (loaded_ == shown_) break;
    found = GetNextRestricted();
  }
}

void ZoomWindow::LoadLastPage() {
  int count = shown_;
  for (;;) {
    int k = count + 1;
    bool found = GetLastRestricted();
    while (found) {
      lines_[static_cast<std::size_t>(--k)] = CurrentRecord();
      if (k == 1) break;
      found = GetPreviousRestricted();
    }
    if (k == count + 1) {
      loaded_ = 0;
      return;
    }
    if (k == 1) {
      loaded_ = count;
      return;
    }
    count = count - k + 1;
  }
}

void ZoomWindow::Search() {
  const std::string layout = BuildSearchLayout(definition_.display_list, typed_);
  const int width = static_cast<int>(layout.size());
  // If the current line already starts with the typed text, the bar stays and nothing is read.
  // After Backspace the shorter text would match that line anyway, so the search runs again to get
  // back to the first match.
  if (!last_backspace_ &&
      FoldCase(rt::Fit(lines_[static_cast<std::size_t>(current_)].text, width)) == FoldCase(layout))
    return;
  if (!SearchRestricted(rt::Fit(typed_, kSearchKeyLength))) {
    RtBeep();
    typed_.clear();
    return;
  }
  loaded_ = shown_;
  for (int k = 1; k <= shown_; ++k) {
    lines_[static_cast<std::size_t>(k)] = CurrentRecord();
    if (k == shown_) break;
    if (!GetNextRestricted()) {
      LoadLastPage();
      break;
    }
  }
  for (int k = 1; k <= loaded_; ++k) {
    // Greater-or-equal puts the bar on the next record in order when no line starts with the text
    // exactly.
    if (FoldCase(rt::Fit(lines_[static_cast<std::size_t>(k)].text, width)) >= FoldCase(layout)) {
      current_ = k;
      return;
    }
  }
  RtBeep();
  typed_.clear();
}

// A title from the options wins over the alias's, the definition's and the default, in that order,
// and because it is set after the default it may be empty.
std::string ZoomWindow::Title() const {
  std::string title = alias_found_ && !alias_.title.empty() ? alias_.title : definition_.title;
  if (title.empty()) title = kDefaultTitle;
  if (options_.title) title = *options_.title;
  const std::size_t at = Upper(title).find(kRestrictMark);
  if (at != std::string::npos)
    title.replace(at, std::string_view(kRestrictMark).size(), restrict_ ? *restrict_ : "");
  return title.substr(0, static_cast<std::size_t>(std::max(geometry_.width - 4, 0)));
}

void ZoomWindow::DrawFrame() {
  shown_ = loaded_;
  current_ = std::min(current_, std::max(shown_, 1));
  // The old screen goes back first, or rows of a taller box would remain below the new one.
  RtRestoreScreen(saved_screen_);
  if (shown_ == 0) {
    ErrorBox(kNoRecords);
    return;
  }
  RtColourSet4D();
  const std::string title = Title();
  // An empty title (option T) would drop the footer row the key line and
  // the typed text stand in: the negative top keeps it.
  DrawFrameBox(title.empty() ? -geometry_.top : geometry_.top, geometry_.left, shown_ + 2, geometry_.width, title);
  ShowKeyLine(geometry_.top, geometry_.left, key_line_);
  DrawHeader();
}

// Also runs after a sideways shift, so it redraws the rule and both borders to wipe out junctions
// at their old columns, then puts the title over the top border and the junctions last.
void ZoomWindow::DrawHeader() {
  const int t = geometry_.top;
  const int l = geometry_.left;
  const int w = geometry_.width;
  RtColourSet4D();
  RtPrintAt(t + 1, l + 2, Shown(definition_.header, w - 4));
  RtPrintAt(t + 2, l + 1, std::string(static_cast<std::size_t>(w - 2), '\xC4'));
  RtPrintAt(t, l + 2, std::string(static_cast<std::size_t>(w - 3), '\xCD'));
  RtPrintAt(t, l + 1, " " + Title() + " ");
  RtPrintAt(t + shown_ + 3, l + 1, std::string(static_cast<std::size_t>(w - 2), '\xCD'));
  DrawJunctions();
}

void ZoomWindow::DrawJunctions() {
  const int t = geometry_.top;
  const int l = geometry_.left;
  const int title_length = static_cast<int>(Title().size());
  RtColourSet4D();
  for (int j = 1; j <= static_cast<int>(layout_line_.size()) && j <= geometry_.width - 4; ++j) {
    const int column = l + 1 + j;
    // Column l + 1 + j shows character j + shift_ - 1 of the text: with a shift of 5, the first
    // column shows index 5.
    const auto at = static_cast<std::size_t>(j + shift_ - 1);
    const int hk = BarKind(definition_.header, at);
    const int dk = BarKind(layout_line_, at);
    if (hk > 0) {
      // The title and its two blanks fill the columns up to j = title_length + 1, so a junction
      // there would overwrite them.
      if (j > title_length + 1) RtPrintAt(t, column, hk == 1 ? "\xD1" : "\xCB");
      RtPrintAt(t + 2, column, hk == 1 ? "\xC1" : "\xCF");
    }
    if (dk > 0) {
      if (hk > 0)
        RtPrintAt(t + 2, column, hk == 1 ? "\xC5" : "\xD7");
      else
        RtPrintAt(t + 2, column, dk == 1 ? "\xC2" : "\xD2");
      RtPrintAt(t + shown_ + 3, column, dk == 1 ? "\xCF" : "\xCA");
    }
  }
}

void ZoomWindow::DrawLines() {
  // DrawFrame sets shown_ from loaded_, so it has to run before the lines are counted; it may
  // bring shown_ to 0.
  if (loaded_ != shown_) DrawFrame();
  if (shown_ == 0) return;
  for (int k = 1; k <= shown_; ++k) DrawLine(k);
}

// The blanks on both sides also erase the two arrowheads MarkLine puts there.
void ZoomWindow::DrawLine(int line) {
  RtColourSet4D();
  RtPrintAt(geometry_.top + 2 + line, geometry_.left + 1,
            " " + Shown(lines_[static_cast<std::size_t>(line)].text, geometry_.width - 4) + " ");
}

void ZoomWindow::MarkLine(int line) {
  const int row = geometry_.top + 2 + line;
  RtExt4B();
  RtPrintAt(row, geometry_.left + 1, "\x10");
  RtExt49();
  RtPrintAt(row, geometry_.left + 2, Shown(lines_[static_cast<std::size_t>(line)].text, geometry_.width - 4));
  RtExt4B();
  RtPrintAt(row, geometry_.left + geometry_.width - 2, "\x11");
}

// Closes the file when the list has become empty, since ActOnKey then ends the window and Close
// leaves the file alone.
bool ZoomWindow::Moved() {
  DrawLines();
  if (shown_ != 0) return true;
  ZoomRmCloseFile(file_);
  return false;
}

bool ZoomWindow::ActOnKey(const std::string& key, std::string& result) {
  const std::size_t n = static_cast<std::size_t>(shown_);
  if (key.size() == 2 && key[0] == '\0') {
    const int scan = static_cast<unsigned char>(key[1]);
    switch (scan) {
      case kScanDown:
        typed_.clear();
        RtExt20();
        if (current_ < shown_) {
          ++current_;
        } else if (ReadAgain(shown_) && GetNextRestricted()) {
          std::rotate(lines_.begin() + 1, lines_.begin() + 2, lines_.begin() + static_cast<long>(n) + 1);
          lines_[n] = CurrentRecord();
          DrawLines();
        }
        return true;
      case kScanUp:
        typed_.clear();
        RtExt20();
        if (current_ > 1) {
          --current_;
        } else if (ReadAgain(1) && GetPreviousRestricted()) {
          std::rotate(lines_.begin() + 1, lines_.begin() + static_cast<long>(n), lines_.begin() + static_cast<long>(n) + 1);
          lines_[1] = CurrentRecord();
          DrawLines();
        }
        return true;
      case kScanPgDn:
        typed_.clear();
        RtExt20();
        if (!ReadAgain(shown_)) return true;
        // Reads on from the last line shown. If the records run out part way, LoadLastPage
        // rewrites the half-filled page.
        for (int k = 1; k <= shown_; ++k) {
          if (!GetNextRestricted()) {
            LoadLastPage();
            break;
          }
          lines_[static_cast<std::size_t>(k)] = CurrentRecord();
        }
        return Moved();
      case kScanPgUp:
        typed_.clear();
        RtExt20();
        if (!ReadAgain(1)) return true;
        for (int k = shown_; k >= 1; --k) {
          if (!GetPreviousRestricted()) {
            LoadFirstPage();
            break;
          }
          lines_[static_cast<std::size_t>(k)] = CurrentRecord();
        }
        return Moved();
      case kScanEnd:
        typed_.clear();
        RtExt20();
        // The first press takes the bar to the last line; a press there loads the last page.
        if (current_ == shown_) {
          LoadLastPage();
          if (!Moved()) return false;
        }
        current_ = shown_;
        return true;
      case kScanHome:
        typed_.clear();
        RtExt20();
        if (current_ == 1) {
          LoadFirstPage();
          if (!Moved()) return false;
        }
        current_ = 1;
        return true;
      case kScanRight:
      case kScanCtrlRight:
        RtExt20();
        // The test comes before the step: from 500, Ctrl-Right still gives 505, and the next press
        // beeps.
        if (shift_ > kMaxShift) {
          RtBeep();
          return true;
        }
        shift_ += scan == kScanRight ? 1 : 5;
        DrawHeader();
        DrawLines();
        return true;
      case kScanLeft:
      case kScanCtrlLeft:
        RtExt20();
        if (shift_ == 0) {
          RtBeep();
          return true;
        }
        shift_ = std::max(0, shift_ - (scan == kScanLeft ? 1 : 5));
        DrawHeader();
        DrawLines();
        return true;
      case kScanAltZ: {
        int16_t allowed = 0;
        RtExt17(allowed);
        if (allowed == 0) {
          RtBeep();
          return true;
        }
        ZoomRmCloseFile(file_);
        RtRestoreScreen(saved_screen_);
        int16_t status = 0;
        RtRunCommand(std::string(kAliasProgram) + " /HDL:" + zoom_name_, status);
        return false;
      }
      default:
        RtBeep();
        return true;
    }
  }
  const char c = key.size() == 1 ? key[0] : '\0';
  if (key.size() == 1 && (std::isalnum(static_cast<unsigned char>(c)) || c == ' ')) {
    if (definition_.filter_mode()) {
      RtBeep();
      return true;
    }
    // With a case-blind definition the text is gathered in capitals, so the key used for the
    // search is in capitals too.
    typed_ += FoldCase(std::string(1, c));
    Search();
    return Moved();
  }
  if (key.size() == 1 && c == kBackspace) {
    if (typed_.empty()) {
      RtBeep();
      return true;
    }
    typed_.pop_back();
    Search();
    return Moved();
  }
  if (key.size() == 1 && c == kEnter) {
    // A record deleted since it was shown is not handed back.
    if (!ReadAgain(current_)) {
      RtBeep();
      return true;
    }
    result = BuildFieldListText(definition_.result_list, file_.data, lines_[static_cast<std::size_t>(current_)].position);
    ZoomRmCloseFile(file_);
    return false;
  }
  if (key.size() == 1 && c == kEscape) {
    result.clear();
    ZoomRmCloseFile(file_);
    return false;
  }
  RtBeep();
  return true;
}

}  // namespace

// The window object lives for one call, so search text and shift do not carry over to the next.
void Zoom(const std::string& zoom_name, const std::string& start_value, std::string& result,
          const std::string& options, int16_t& /*unused*/) {
  ZoomWindow window(zoom_name, start_value, options);
  window.Run(result);
}

void GetZoomFile(std::string& name) { RtSharedGetText(kZoomFileNamePlace, 8, name); }

void SetZoomFile(const std::string& name) { RtSharedPutText(kZoomFileNamePlace, 8, name); }

// The suite's help service is the run time's: it holds the current context
// number, which the window reads here and gives back when it closes.
void HelpContextGate(int& context) { RtGetHelpContext(context); }

}  // namespace screen
