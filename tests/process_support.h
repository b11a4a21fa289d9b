// Running a program as a player would: with some environment variables removed or set, from a
// given folder, its output captured.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The child applies the environment changes, folder and redirections before execv, so the calling
// test process keeps its own. Output goes to files in tmp, which the parent reads only after
// waitpid, so a long output cannot fill a pipe and stall the child.
inline ProcessResult runProgram(const std::vector<std::string>& argv, const EnvChanges& env = {},
                                const std::string& workingDir = "") {
  TempDir tmp;
  auto outFile = tmp.path() / "stdout", errFile = tmp.path() / "stderr";
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  // The pointers refer into args, which must not change size before execv; the list has to end in
  // a null pointer.
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  ProcessResult result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    for (auto& [name, value] : env) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    dup2(in, 0);
    // execv does not search PATH, and a relative program path is resolved from workingDir because
    // chdir has already run.
    execv(cargs[0], cargs.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A death by signal becomes 128 plus its number, so SIGKILL (9) reads as 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream o(outFile), e(errFile);
  result.out.assign(std::istreambuf_iterator<char>(o), {});
  result.err.assign(std::istreambuf_iterator<char>(e), {});
  return result;
}
