// The command-line conventions every tool of the suite keeps (recutil,
// zdfutil, demo_gen, forms_gen, company_load): options may come before or
// after a subcommand, --version says the tool and the suite, --help shows
// the usage on standard output, and a usage error shows what is wrong and
// the usage on standard error with exit status 2.
#pragma once

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace tools {

inline constexpr int kUsageError = 2;

// Parses the command line of `app` (its subcommands added). Returns -1 when
// the tool goes on, otherwise the status to exit with.
inline int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  app.set_version_flag("--version", app.get_name() + " of the job-cost billing suite, version 1");
  for (CLI::App* sub : app.get_subcommands({})) sub->fallthrough();
  try {
    app.parse(argc, argv);
    return -1;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::cerr << app.get_name() << ": " << e.what() << "\n\n" << app.help();
    return kUsageError;
  }
}

// A usage error found after parsing: what is wrong and the usage.
inline int UsageError(const CLI::App& app, const std::string& what) {
  std::cerr << app.get_name() << ": " << what << "\n\n" << app.help();
  return kUsageError;
}

}  // namespace tools
