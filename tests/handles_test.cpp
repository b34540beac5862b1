// Starts the program with no standard output handle, each way Windows gives a
// process none, and checks that it still exits 0 and writes no error.
//
// usage: handles_test [gtest options] PROGRAM
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace {

constexpr DWORD kDeadlineMs = 60'000;

std::string program; // the program under test

// A handle that closes itself.
class Handle {
public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  ~Handle() { reset(); }
  HANDLE get() const { return handle_; }
  void reset() {
    if (handle_ != nullptr)
      CloseHandle(handle_);
    handle_ = nullptr;
  }

private:
  HANDLE handle_;
};

struct Way {
  const char *name;
  DWORD flags;      // creation flags
  bool std_handles; // STARTF_USESTDHANDLES: `out` for output, a pipe for errors
  HANDLE out;
};

void PrintTo(const Way &way, std::ostream *out) { *out << way.name; }

const Way kWays[] = {
    {"NullHandle", 0, true, nullptr},
    {"InvalidHandle", 0, true, INVALID_HANDLE_VALUE},
    {"DetachedProcess", DETACHED_PROCESS, false, nullptr},
};

struct Outcome {
  DWORD exit_code = STILL_ACTIVE;
  std::string error; // all that reached standard error
};

// Starts `path` with `arguments`, as `way` says, and waits for its end.
Outcome Start(const std::string &path, const std::string &arguments, const Way &way) {
  Outcome outcome;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) {
    ADD_FAILURE() << "CreatePipe: error " << GetLastError();
    return outcome;
  }
  const Handle error_read(read_end);
  Handle error_write(write_end);
  SetHandleInformation(error_read.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (way.std_handles) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = way.out;
    startup.hStdError = error_write.get();
  }
  std::string command = '"' + path + "\" " + arguments;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, way.flags, nullptr, nullptr,
                      &startup, &started)) {
    ADD_FAILURE() << "CreateProcess " << command << ": error " << GetLastError();
    return outcome;
  }
  const Handle process(started.hProcess);
  CloseHandle(started.hThread);
  error_write.reset();

  if (WaitForSingleObject(process.get(), kDeadlineMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    ADD_FAILURE() << command << " did not end within the deadline";
  }
  GetExitCodeProcess(process.get(), &outcome.exit_code);
  char buffer[4096];
  DWORD size = 0;
  while (ReadFile(error_read.get(), buffer, sizeof buffer, &size, nullptr) && size > 0)
    outcome.error.append(buffer, size);
  return outcome;
}

std::string ThisProgram() {
  char path[MAX_PATH];
  const DWORD size = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, size);
}

class NoStandardOutput : public testing::TestWithParam<Way> {};

TEST_P(NoStandardOutput, ExitsZeroAndWritesNoError) {
  const Way &way = GetParam();
  // That a process started this way has no output handle is the platform's
  // to keep: this program, asked to, checks it for itself.
  ASSERT_EQ(Start(ThisProgram(), "--has-no-stdout", way).exit_code, 0u)
      << "a process started this way has a standard output handle";

  const Outcome outcome = Start(program, "", way);
  EXPECT_EQ(outcome.exit_code, 0u);
  // Without STARTF_USESTDHANDLES, a detached process has no error handle either.
  if (way.std_handles) {
    EXPECT_EQ(outcome.error, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Program, NoStandardOutput, testing::ValuesIn(kWays),
                         [](const testing::TestParamInfo<Way> &info) { return info.param.name; });

} // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--has-no-stdout") == 0) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    return out == nullptr || out == INVALID_HANDLE_VALUE ? 0 : 1;
  }
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [gtest options] PROGRAM\n", argv[0]);
    return 2;
  }
  program = argv[1];
  return RUN_ALL_TESTS();
}
