/*
 * Packs the three parts of the hand-over area into one blob and unpacks it again in the same
 * order. Loading fills separate parts first and moves them in only on success, so a refused blob
 * changes nothing.
 */
#include "frame/jobcost_area.h"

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

std::string JobCostArea::Save() const {
  rt::ArchiveWriter w;
  const_cast<JobCostCommon&>(common).VisitFields(w);
  const_cast<MivoTail&>(mivo).VisitFields(w);
  const_cast<DuraentTail&>(duraent).VisitFields(w);
  return w.bytes();
}

bool JobCostArea::Load(const std::string& blob) {
  JobCostParts parts;
  if (!rt::LoadFields(parts, blob)) return false;
  common = std::move(parts.common);
  mivo = std::move(parts.mivo);
  duraent = std::move(parts.duraent);
  return true;
}

}  // namespace frame
