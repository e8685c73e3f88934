#include "formslib/forms_area.h"

#include "runtime/archive.h"

namespace forms {

std::string FormsCommon::Save() const { return rt::SaveFields(*this); }

bool FormsCommon::Load(const std::string& blob) { return rt::LoadFields(*this, blob); }

}  // namespace forms
