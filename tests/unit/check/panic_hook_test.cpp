// The diagnostic panic hook, in a child process: with QUERN_DEBUG=1 a failed assertion reports
// on standard output with a backtrace; with any other value the standard report goes to
// standard error.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/assert.h"

namespace quern::addon {
void install_panic_hook_if_asked();
}

namespace quern {
namespace {

struct ChildOutput {
  std::string out;
  std::string err;
  bool aborted = false;
};

std::string drain(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
  close(fd);
  return s;
}

// Runs a failing assertion in a child with QUERN_DEBUG set to `value` (null: unset).
ChildOutput panic_in_child(const char* value) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  // What this process has buffered must not show up in the child's output.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (value != nullptr)
      setenv("QUERN_DEBUG", value, 1);
    else
      unsetenv("QUERN_DEBUG");
    addon::install_panic_hook_if_asked();
    QN_ASSERT(false, "the invariant of the test");
    _exit(0);
  }
  close(out[1]);
  close(err[1]);
  ChildOutput r;
  r.out = drain(out[0]);
  r.err = drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.aborted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
  return r;
}

TEST(PanicHook, ExactlyOneInstallsTheReportOnStandardOutput) {
  ChildOutput r = panic_in_child("1");
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.out.rfind("Panic: ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("the invariant of the test"), std::string::npos);
  EXPECT_NE(r.out.find("\nBacktrace: "), std::string::npos);
  EXPECT_EQ(r.out.back(), '\n');
  // (an emulator may report the abort on standard error; the standard report is not there)
  EXPECT_EQ(r.err.find("the invariant of the test"), std::string::npos) << r.err;
}

TEST(PanicHook, AnyOtherValueKeepsTheStandardReport) {
  for (const char* value : {static_cast<const char*>(nullptr), "0", "true", " 1", "01", ""}) {
    ChildOutput r = panic_in_child(value);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.out, "") << (value ? value : "(unset)");
    EXPECT_NE(r.err.find("the invariant of the test"), std::string::npos);
  }
}

}  // namespace
}  // namespace quern
