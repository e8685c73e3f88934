// A payables cost of job RIVR02 SITE 0100 0001 as TEKAMNT's tests add it
// to the demo's holding file: only the entries the billing reads, typed as
// they stand; the keys of its Add and the record the Add stores.
#pragma once

#include <string>

#include "records/jobcost_files.h"

namespace holding_test {

struct HeldCost {
  std::string document;
  std::string cost_type;
  std::string description;
  std::string units;   // as typed, and as an invoice line shows it
  std::string amount;

  // TEKAMNT's Add from its screen's first entry: document, job, cost type,
  // not on hold, description, units and amount, the other entries passed
  // over; F1.
  std::string AddKeys() const {
    return "<Alt-A>" + document + "RIVR02SITE01000001<Enter>" + cost_type + "<Enter>N" + description +
           "<Enter><Tab><Enter>" + units + "<Enter>" + amount + "<F1>";
  }
  records::HoldRecord Record() const {
    records::HoldRecord h;
    h.document = document;
    h.job_number = "RIVR02SITE01000001";
    h.cost_type = cost_type;
    h.on_hold = "N";
    h.description = description;
    h.units = std::stod(units);
    h.amount = std::stod(amount);
    return h;
  }
};

// The material the road's bill of job RIVR02 SITE takes from the holding
// file.
inline const HeldCost kWeldingRods{"AP9001", "M", "WELDING RODS", "12.5", "300.25"};

}  // namespace holding_test
