#include "printrun/output_channel.h"

#include <cctype>
#include <cerrno>

#include "runtime/random_file.h"
#include "runtime/rt.h"
#include "runtime/settings.h"

namespace printrun {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

int OpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return rt::kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return rt::kErrPermission;
    default:
      return rt::kErrDeviceIo;
  }
}

}  // namespace

bool IsOutputFileName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

std::string OutputFilePath(const forms::FormsCommon& area) {
  switch (area.OutputDevice) {
    case kScreen:
      return area.OutputFile == kScreenFileName ? area.OutputDir + kScreenFileName : "";
    case kDisk:
      return IsOutputFileName(area.OutputFile) ? area.OutputDir + area.OutputFile + ".OUT" : "";
    case kDesktop:
      return IsOutputFileName(area.OutputFile) ? area.OutputDir + area.OutputFile + ".TXT" : "";
    default:
      return "";
  }
}

std::string PrinterPortFile(const std::string& port) {
  std::string name = Upper(port);
  if (!name.empty() && name.back() == ':') name.pop_back();
  const rt::Settings& settings = rt::CurrentSettings();
  const auto file = settings.printer_ports.find(name);
  if (file == settings.printer_ports.end() || file->second.empty() ||
      file->second.find('/') != std::string::npos || file->second == "." || file->second == "..")
    return "";
  return settings.printer_dir + "/" + file->second;
}

OutputChannel::~OutputChannel() { Close(); }

int OutputChannel::Open(const forms::FormsCommon& area) {
  Close();
  std::string host;
  if (area.OutputDevice == kPrinter) {
    host = PrinterPortFile(area.PrinterPort);
    if (host.empty()) return rt::kErrDeviceIo;
  } else {
    const std::string dos = OutputFilePath(area);
    if (dos.empty()) return kErrBadFileName;
    if (!rt::MapDosPath(dos, host)) return rt::kErrPathNotFound;
  }
  file_ = std::fopen(host.c_str(), "wb");
  return file_ ? 0 : OpenError(errno);
}

int OutputChannel::Write(std::string_view bytes) {
  if (!file_) return rt::kErrBadFileNumber;
  if (bytes.empty()) return 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() ? 0 : rt::kErrDeviceIo;
}

int OutputChannel::WriteLine(std::string_view text) {
  const int error = Write(text);
  return error != 0 ? error : Write("\r\n");
}

int OutputChannel::Flush() {
  if (!file_) return rt::kErrBadFileNumber;
  return std::fflush(file_) == 0 ? 0 : rt::kErrDeviceIo;
}

int OutputChannel::Close() {
  if (!file_) return 0;
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok ? 0 : rt::kErrDeviceIo;
}

}  // namespace printrun
