#include "runtime/archive.h"
#include "runtime/forms_area.h"
#include "runtime/jobcost_area.h"

namespace rt {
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
  ArchiveWriter w;
  const_cast<JobCostCommon&>(common).VisitFields(w);
  const_cast<MivoTail&>(mivo).VisitFields(w);
  const_cast<DuraentTail&>(duraent).VisitFields(w);
  return w.bytes();
}

bool JobCostArea::Load(const std::string& blob) {
  JobCostParts parts;
  if (!LoadFields(parts, blob)) return false;
  common = std::move(parts.common);
  mivo = std::move(parts.mivo);
  duraent = std::move(parts.duraent);
  return true;
}

std::string FormsCommon::Save() const {
  ArchiveWriter w;
  const_cast<FormsCommon*>(this)->VisitFields(w);
  return w.bytes();
}

bool FormsCommon::Load(const std::string& blob) {
  FormsCommon copy;
  ArchiveReader r(blob);
  copy.VisitFields(r);
  if (!r.ok() || !r.at_end()) return false;
  *this = std::move(copy);
  return true;
}

}  // namespace rt
