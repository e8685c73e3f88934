#include "frame/common_functions.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace frame {

double RoundAmount(double x, double m) {
  double t = x * m;
  if (x > 0) t += 0.5;
  if (x < 0) t -= 0.5;
  return std::trunc(t) / m;
}

int CentreOffset(double w, const std::string& s) {
  return static_cast<int>(std::floor(std::fabs(w - static_cast<double>(s.size())) / 2));
}

std::string ZeroPadNumber(const std::string& s, int n) {
  double value = std::strtod(s.c_str(), nullptr) + 10000000000.0;
  char text[64];
  std::snprintf(text, sizeof text, " %.0f", value);
  std::string number = text;
  if (n <= 0) return "";
  size_t take = static_cast<size_t>(n);
  return take >= number.size() ? number : number.substr(number.size() - take);
}

std::string NumberText(long long value) {
  return (value >= 0 ? " " : "") + std::to_string(value);
}

void BusyWait(int count) {
  for (int i = 1; i <= count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace frame
