#include "frame/jobcost_area.h"

#include <memory>

#include "runtime/archive.h"

namespace frame {
namespace {

struct JobCostParts {
  JobCostCommon common;
  MivoTail mivo;
  DuraentTail duraent;
  template <class V>
  void VisitFields(V& v) {
    common.VisitFields(v);
    mivo.VisitFields(v);
    duraent.VisitFields(v);
  }
};

}  // namespace

std::string JobCostArea::Save() const { return rt::SaveFields(common, mivo, duraent); }

bool JobCostArea::Load(const std::string& blob) {
  // The parts are read apart from the area, so that a damaged blob leaves
  // it as it was; on the heap, where the memory they took is used again
  // (each program restores the area at its start).
  auto parts = std::make_unique<JobCostParts>();
  if (!rt::ReadFields(*parts, blob)) return false;
  common = std::move(parts->common);
  mivo = std::move(parts->mivo);
  duraent = std::move(parts->duraent);
  return true;
}

}  // namespace frame
