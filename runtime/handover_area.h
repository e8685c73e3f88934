// What a program hands over to the next: one typed block of variables of
// its family, kept in the session image between programs.
#pragma once

#include <string>

namespace rt {

enum class Family { kNone = 0, kJobCost = 1, kPrint = 2 };

class HandOverArea {
 public:
  virtual ~HandOverArea() = default;
  virtual Family family() const = 0;
  // The variables as bytes, in the family's order.
  virtual std::string Save() const = 0;
  // Replaces the variables from Save's bytes. Returns false, leaving the
  // area as it was, when the bytes are damaged or of another layout.
  virtual bool Load(const std::string& blob) = 0;
};

}  // namespace rt
