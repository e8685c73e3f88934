// The hand-over area of the print programs (MIVOIVPT, MIVOIVP1, MIVOIVP2,
// MIVOIVP3). The record-manager layer's tables and the action code are
// here now; the form, parameter and printer variables join them with the
// print programs, in the family's order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/handover_area.h"

namespace forms {

struct FormsCommon : rt::HandOverArea {
  // Index 0 is unused: file numbers of the layer run 1-30.
  std::array<std::string, 31> RmData{};
  std::array<std::string, 31> RmKey{};
  std::array<int16_t, 31> RmRecLen{};
  std::array<int16_t, 31> RmOpenFlag{};
  std::array<int16_t, 31> RmKeyNum{};
  int16_t ActionCode = 0;

  template <class V>
  void VisitFields(V& v) {
    v(RmData); v(RmKey); v(RmRecLen); v(RmOpenFlag); v(RmKeyNum); v(ActionCode);
  }

  rt::Family family() const override { return rt::Family::kPrint; }
  std::string Save() const override;
  bool Load(const std::string& blob) override;
};

}  // namespace forms
