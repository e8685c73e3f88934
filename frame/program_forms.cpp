#include "frame/program_forms.h"

#include <utility>

namespace frame {
namespace {

const char* const kTransferring = "TRANSFERRING CONTROL";
const char* const kReturning = "RETURNING TO MENU";

std::vector<int> EntryFiles() {
  std::vector<int> files;
  for (int n = 13; n <= 23; ++n) files.push_back(n);
  for (int n = 25; n <= 28; ++n) files.push_back(n);
  return files;
}

ProgramForm Form(std::string name, bool reattach, std::vector<int> files) {
  ProgramForm form;
  form.name = std::move(name);
  form.reattach_at_start = reattach;
  form.exit_message = [](const Frame&) { return std::string(kReturning); };
  form.files_to_close = [files = std::move(files)](const Frame&) { return files; };
  return form;
}

}  // namespace

bool NextIsMenu(const Frame& f) {
  return f.NextProgram == "TOLVIN" || f.NextProgram == f.common.FieldKeyTable[20] + "MENU";
}

ProgramForm MivoForm() {
  ProgramForm form = Form("MIVO", true, {});
  form.key_in_area = true;
  form.reset_key_at_hand_over = true;
  form.exit_message = [](const Frame&) { return std::string(kTransferring); };
  // MIVO keeps its files open for MIVOBILL only and closes them on every
  // other way out, whatever name the exit target has.
  form.files_to_close = [](const Frame& f) {
    return f.NextProgram == "MIVOBILL" ? std::vector<int>{} : EntryFiles();
  };
  return form;
}

ProgramForm MivobillForm() {
  ProgramForm form = Form("MIVOBILL", false, EntryFiles());
  form.key_in_area = true;
  return form;
}

ProgramForm MivomntForm() { return Form("MIVOMNT", true, {20, 21}); }

ProgramForm TekamntForm(std::function<std::vector<int>(const Frame&)> files_opened) {
  ProgramForm form = Form("TEKAMNT", false, {});
  form.files_to_close = std::move(files_opened);
  return form;
}

ProgramForm DuraentForm() { return Form("DURAENT", true, {13, 12, 22, 23}); }

ProgramForm MivopostForm(std::function<bool()> posting_completed) {
  ProgramForm form = Form("MIVOPOST", true, {14, 13, 18, 19, 25, 26, 27, 28, 31});
  form.exit_message = [completed = std::move(posting_completed)](const Frame&) {
    return std::string(completed && completed() ? kTransferring : kReturning);
  };
  form.detach_all_after_close = true;
  return form;
}

}  // namespace frame
