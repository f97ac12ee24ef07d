// ravika-cli's sub-commands. Each file cmd_*.cpp registers its own commands, so a subsystem
// adds its tools without touching the dispatcher.
#pragma once

#include <string>
#include <vector>

namespace rv::cli {

using Args = std::vector<std::string>;

struct Command {
  const char* name;   // first word on the command line ("lang", "pack", ...)
  const char* usage;  // one line shown by --help
  int (*run)(const Args& args);  // args after the name; returns the exit status
};

// Registers a command at static initialisation.
struct Registrar {
  explicit Registrar(const Command& command);
};

const std::vector<Command>& Commands();

// Prints "ravika-cli: " + message to stderr and returns 1: the common failure path.
int Fail(const std::string& message);

}  // namespace rv::cli
