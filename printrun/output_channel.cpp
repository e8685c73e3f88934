#include "printrun/output_channel.h"

#include <cctype>

#include "runtime/random_file.h"
#include "runtime/rt.h"

namespace printrun {
namespace {

constexpr int kPrinterChannel = 1;

}  // namespace

bool IsOutputFileName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

std::string ScreenFilePath(const forms::FormsCommon& area) {
  // The screen file is the user's own: it lies beside the user's
  // printed-invoice list, so that users printing to the screen at once
  // never show or delete each other's file.
  const size_t folder_end = area.PrintListPath.rfind('\\');
  if (folder_end == std::string::npos) return "";
  return area.PrintListPath.substr(0, folder_end + 1) + kScreenFileName;
}

std::string ViewedFilePath(const forms::FormsCommon& area) {
  return area.OutputDevice == kScreen ? ScreenFilePath(area) : OutputFilePath(area);
}

std::string OutputFilePath(const forms::FormsCommon& area) {
  switch (area.OutputDevice) {
    case kScreen:
      return area.OutputFile == kScreenFileName ? ScreenFilePath(area) : "";
    case kDisk:
      return IsOutputFileName(area.OutputFile) ? area.OutputDir + area.OutputFile + ".OUT" : "";
    case kDesktop:
      return IsOutputFileName(area.OutputFile) ? area.OutputDir + area.OutputFile + ".TXT" : "";
    default:
      return "";
  }
}

OutputChannel::~OutputChannel() { Close(); }

int OutputChannel::Open(const forms::FormsCommon& area) {
  Close();
  if (area.OutputDevice == kPrinter) {
    const int error = RtOpenPrinter(kPrinterChannel, area.PrinterPort);
    printer_ = error == 0;
    return error;
  }
  const std::string dos = OutputFilePath(area);
  if (dos.empty()) return kErrBadFileName;
  return RtCreateOutputFile(dos, file_);
}

int OutputChannel::Write(std::string_view bytes) {
  if (printer_) return RtPrinterWrite(kPrinterChannel, std::string(bytes));
  if (!file_) return rt::kErrBadFileNumber;
  if (bytes.empty()) return 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() ? 0 : rt::kErrDeviceIo;
}

int OutputChannel::WriteLine(std::string_view text) {
  const int error = Write(text);
  return error != 0 ? error : Write("\r\n");
}

int OutputChannel::Flush() {
  if (printer_) return 0;  // the printer service writes at once
  if (!file_) return rt::kErrBadFileNumber;
  return std::fflush(file_) == 0 ? 0 : rt::kErrDeviceIo;
}

int OutputChannel::Close() {
  if (printer_) {
    printer_ = false;
    return RtClosePrinter(kPrinterChannel);
  }
  if (!file_) return 0;
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok ? 0 : rt::kErrDeviceIo;
}

}  // namespace printrun
