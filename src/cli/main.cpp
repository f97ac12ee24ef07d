/*
 * Dispatches the first argument to the command registered under that name. Usage is printed when
 * there are no arguments or a help flag is given. Commands add themselves through Registrar
 * objects and report errors through Fail, which returns exit status 1.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/cli_command.h"

namespace rv::cli {

namespace {
std::vector<Command>& Registry() {
  // A function-local static is built on first use, so Registrar objects in other files can add to
  // it during static initialisation in any order.
  static std::vector<Command> commands;
  return commands;
}

void PrintUsage(FILE* to) {
  std::fprintf(to, "usage: ravika-cli COMMAND [ARGS...]\n\ncommands:\n");
  for (const Command& c : Commands()) std::fprintf(to, "  %s\n", c.usage);
}
}  // namespace

Registrar::Registrar(const Command& command) { Registry().push_back(command); }

const std::vector<Command>& Commands() { return Registry(); }

int Fail(const std::string& message) {
  std::fprintf(stderr, "ravika-cli: %s\n", message.c_str());
  return 1;
}

}  // namespace rv::cli

int main(int argc, char** argv) {
  using namespace rv::cli;
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const Command& c : Commands()) {
    if (std::strcmp(c.name, argv[1]) == 0) return c.run(Args(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "ravika-cli: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
