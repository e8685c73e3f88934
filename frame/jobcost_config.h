// The job-cost configuration as the suite reads it from the control file
// JCONE: record "R2" (up to five job-number levels), "R3" (the cost types)
// and "R9" (the billing level). Each reader takes the record body, the
// record without its two-character code, and fills the tables that MIVO's
// hand-over tail carries for the billing program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/jobcost_area.h"

namespace frame {

inline constexpr int kJobNumberWidth = 20;
inline constexpr int kCostTypeCount = 12;

// The tables, indexed as the hand-over tail indexes them.
struct JobCostConfig {
  // Levels 1-5 from "R2"; element 0 the whole job number (20), element 6
  // the pseudo-level "UNIT" of length 2.
  std::array<int16_t, 7> LevelLength{};
  std::array<std::string, 7> LevelShortCaption{};  // 10 characters
  std::array<std::string, 7> LevelLongCaption{};   // 20 (element 6: 30)
  std::array<int16_t, 6> LevelStart{};             // 1-based, levels 1-5
  int16_t JobKeyLength = 0;
  // The lengths levels 1-5 had in the record, before a level of length 0
  // cut the ones after it.
  std::array<int16_t, 6> LevelLengthRead{};
  // True when the record was all blanks: not there, or never filled in.
  bool LevelsBlank = false;
  // Cost types 1-12: code, 15-character name, class 0-3.
  std::array<std::string, 13> CostTypeCode{};
  std::array<std::string, 13> CostTypeName{};
  std::array<int16_t, 13> CostTypeClass{};
  int16_t BillingLevel = 1;
};

// The body of a control record just read: the record from its third
// character on, or blanks when the read's status was not 0.
std::string GetRecordBody(std::string_view record, int16_t status);

// "R2": lengths and captions of levels 1-5, the pseudo-levels 0 and 6, the
// cut after a level of length 0 (levels 2-4; level 5 keeps its length),
// the starts and the job-key length.
void LoadJobLevels(std::string_view body, JobCostConfig& config);

// Empty when the level structure can build tables: every level length
// read lies in 0-20, level 1 has a length and the levels add up to at most
// 20. Otherwise the message line's text that says what is wrong: a missing
// or blank "R2" is told as missing, a length out of range by its level.
std::string JobLevelsFault(const JobCostConfig& config);

// "R3": the built-in types, then the names, codes and classes the record
// gives types 1-7; a code that is blank or already taken keeps the
// built-in one and makes the class 1.
void LoadCostTypes(std::string_view body, JobCostConfig& config);

// "R9": the billing level (byte 3), 1 when it is no level 1-5 or names a
// level without length. Needs the levels loaded.
void LoadJobCostOptions(std::string_view body, JobCostConfig& config);

// Copies the tables into MIVO's tail (LevelLength ... BillingLevel).
void StoreJobCostConfig(const JobCostConfig& config, MivoTail& tail);

}  // namespace frame
