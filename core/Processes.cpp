#include "core/Processes.h"

#include <signal.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kinovia {
namespace {

struct ProcessStatus {
  std::string name;  // the kernel's short name of the program
  char state = '?';
};

// /proc/PID/stat: "PID (NAME) STATE ..."; the name may itself hold parentheses and spaces.
std::optional<ProcessStatus> ReadStatus(const std::string& which) {
  std::ifstream file("/proc/" + which + "/stat");
  std::stringstream text;
  text << file.rdbuf();
  const std::string line = text.str();
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  if (!file || open == std::string::npos || close == std::string::npos || close < open ||
      close + 2 >= line.size())
    return std::nullopt;
  return ProcessStatus{line.substr(open + 1, close - open - 1), line[close + 2]};
}

}  // namespace

bool SameProgramRunning(long pid) {
  if (pid <= 0) return false;
  const auto self = ReadStatus("self");
  // Without the process table's files, a signal tells whether the id is in use at all.
  if (!self) return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
  const auto other = ReadStatus(std::to_string(pid));
  return other && other->state != 'Z' && other->state != 'X' && other->name == self->name;
}

}  // namespace kinovia
