// The zoom look-up window: a pop-up list over a record-manager file from
// which the user picks a record. What it shows comes from the zoom
// definition file (screenlib/zoom_definition.h), found by zoom name.
#pragma once

#include <cstdint>
#include <string>

namespace screen {

// Place of the shared run-time data area that holds the zoom definition
// file's name without extension (8 characters; empty means "FENDRO").
inline constexpr int kZoomFileNamePlace = 224;
// Place of the pop-up state word: 2 while a pop-up window is open.
inline constexpr int kZoomPopUpStatePlace = 502;
// Help context of the zoom window while it is open.
inline constexpr int kZoomHelpContext = 995;

// Opens the window for `zoom_name` and returns when it closes.
// - zoom_name: the alias key (the program's name as 8 characters and three
//   numbers of three digits), or with option D the definition name; used
//   blank-padded or cut to 20 characters.
// - start_value: its text without trailing blanks is the first search text
//   (not used in filter mode).
// - result: written only when the user leaves with Enter (the result text
//   of the chosen record) or Esc (empty); every other ending leaves it as
//   given, so callers empty it before the call.
// - options: letters F, f, R, T, D with their values (see ZoomOptions).
// - unused: not read.
// A zoom name without an alias or definition, or a definition that does not
// fit its record or the screen, starts the zoom-definition program (GALVER,
// or GALVER1 when the alias was found) when the user may, else shows
// "Zoom not defined for ...". The screen, the pop-up state and the help
// context are as before when the call returns.
void Zoom(const std::string& zoom_name, const std::string& start_value, std::string& result,
          const std::string& options, int16_t& unused);

// The 8-character zoom definition file name of the shared data area.
void GetZoomFile(std::string& name);
void SetZoomFile(const std::string& name);

// The help context number the run time's help service holds now.
void HelpContextGate(int& context);

}  // namespace screen
