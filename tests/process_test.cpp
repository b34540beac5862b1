// Runs the program as a child process, its standard output a file, a pipe, a
// terminal, closed or failing, and checks what reaches it and how it exits.
//
// usage: process_test [gtest options] [--strace=PATH] [--emulated-console]
//                     PROGRAM [ARGUMENT...]
// PROGRAM may be an emulator followed by the program it runs. The Syscalls
// tests trace it with the strace at PATH. With --emulated-console, the
// emulator draws the terminal itself, with carriage returns and escape
// sequences of its own, so only the text it shows is compared.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <ostream>
#include <poll.h>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace {

const std::string kOutput = "5\n4\n6\n5\n4\n6\n";
const std::vector<std::string> kLines = {"5\\n", "4\\n", "6\\n", "5\\n", "4\\n", "6\\n"};
constexpr auto kDeadline = std::chrono::seconds(60);

std::vector<std::string> program; // the command under test
std::string strace;               // the strace to trace it with
bool emulated_console = false;    // the emulator draws the terminal itself

// The harness could not set up what a test needs: the test fails there.
[[noreturn]] void Fail(const std::string &what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// A descriptor that closes itself.
class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd &operator=(Fd &&other) noexcept {
    reset();
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }

private:
  int fd_;
};

struct Pipe {
  Fd read, write;
};

Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    Fail("pipe2");
  return {Fd(fds[0]), Fd(fds[1])};
}

Fd Open(const char *path, int flags) {
  Fd fd(open(path, flags | O_CLOEXEC));
  if (fd.get() < 0)
    Fail(std::string("open ") + path);
  return fd;
}

std::string TempDir() {
  const char *dir = std::getenv("TMPDIR");
  return dir != nullptr ? dir : "/tmp";
}

// A temporary file, opened for reading and writing; its name is left to
// `path`, or removed at once when none is asked for.
Fd TempFile(std::string *path = nullptr) {
  std::string name = TempDir() + "/switch.XXXXXX";
  Fd fd(mkostemp(name.data(), O_CLOEXEC));
  if (fd.get() < 0)
    Fail("mkostemp " + name);
  if (path != nullptr)
    *path = name;
  else
    unlink(name.c_str());
  return fd;
}

// Everything from `fd` until end of file or, for a terminal's master side,
// until the last writer has gone.
std::string ReadAll(int fd) {
  std::string data;
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "no end of output within the deadline";
      return data;
    }
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) // 0 at end of file; EIO once a terminal has no writer left
      return data;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string ReadFile(int fd) {
  lseek(fd, 0, SEEK_SET);
  return ReadAll(fd);
}

struct Child {
  int out = -1;          // standard output; -1 leaves it closed
  int in = -1;           // standard input; -1 gives /dev/null
  bool terminal = false; // `out` is a terminal to make controlling
  std::vector<std::string> arguments;
  std::vector<std::string> environment; // added to the harness's own
  std::vector<std::string> wrapper;     // a command to run the program under
};

struct Outcome {
  int status = -1;   // as waitpid gives it
  std::string error; // all that reached standard error
};

// The null-terminated array of C strings that exec takes.
std::vector<char *> ExecArray(std::vector<std::string> &strings) {
  std::vector<char *> array;
  array.reserve(strings.size() + 1);
  for (std::string &s : strings)
    array.push_back(s.data());
  array.push_back(nullptr);
  return array;
}

Outcome Spawn(const Child &child) {
  std::vector<std::string> words = child.wrapper;
  words.insert(words.end(), program.begin(), program.end());
  words.insert(words.end(), child.arguments.begin(), child.arguments.end());
  std::vector<std::string> variables;
  for (char **e = environ; *e != nullptr; ++e)
    variables.emplace_back(*e);
  variables.insert(variables.end(), child.environment.begin(), child.environment.end());
  const std::vector<char *> argv = ExecArray(words);
  const std::vector<char *> envp = ExecArray(variables);

  Fd null = Open("/dev/null", O_RDONLY);
  Fd error = TempFile();
  const int in = child.in >= 0 ? child.in : null.get();

  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return {};
  }
  if (pid == 0) {
    // A test runner may hand down SIGPIPE ignored or blocked; the program
    // must meet the default, as it would from a shell.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (child.terminal && (setsid() < 0 || ioctl(child.out, TIOCSCTTY, 0) < 0))
      _exit(126);
    // The descriptors are all above 2 and close on exec; dup2 keeps the copies.
    if (dup2(in, 0) < 0 || dup2(error.get(), 2) < 0)
      _exit(126);
    if (child.out >= 0 ? dup2(child.out, 1) < 0 : close(1) != 0)
      _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  Outcome outcome;
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (waitpid(pid, &outcome.status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &outcome.status, 0);
      ADD_FAILURE() << words[0] << " did not end within the deadline";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  outcome.error = ReadFile(error.get());
  return outcome;
}

// Exited by itself with status 0, and wrote nothing to standard error.
void ExpectCleanExit(const Outcome &outcome) {
  EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0)
      << "wait status " << outcome.status;
  EXPECT_EQ(outcome.error, "");
}

struct Write {
  std::string target;  // what strace says the descriptor is, if anything
  std::string payload; // as strace escapes it
  long length = 0;
  long result = 0;
};

// Following every thread, strace splits a call that another one interrupts
// into "PID call(... <unfinished ...>" and "PID <... call resumed>...": this
// joins each pair into one line.
std::string JoinSplitCalls(const std::string &trace) {
  static const std::regex unfinished(R"re(^((\d+)\s.*) <unfinished \.\.\.>$)re");
  static const std::regex resumed(R"re(^(\d+)\s+<\.\.\. \w+ resumed>(.*)$)re");
  std::map<std::string, std::string> pending; // by thread
  std::istringstream lines(trace);
  std::string joined, line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, m, unfinished)) {
      pending[m[2]] = m[1];
      continue;
    }
    if (std::regex_match(line, m, resumed)) {
      line = pending[m[1]] + m[2].str();
      pending.erase(m[1]);
    }
    joined += line + '\n';
  }
  return joined;
}

// The program's writes of a line, as the system saw them, in order. Other
// writes an emulator makes for itself carry no line.
std::vector<Write> TracedLineWrites(Child child) {
  if (strace.empty())
    throw std::invalid_argument("no --strace=PATH to trace the program with");
  // strace opens its output by name.
  std::string path;
  const Fd trace = TempFile(&path);
  const struct Unlink {
    const std::string &path;
    ~Unlink() { unlink(path.c_str()); }
  } remove_trace{path};
  // Every thread and process: an emulator may run main on any of them.
  child.wrapper = {strace, "-f", "-qq", "-y", "-e", "trace=write", "-e", "signal=none", "-o", path};
  ExpectCleanExit(Spawn(child));
  const std::string text = JoinSplitCalls(ReadFile(trace.get()));

  static const std::regex line(
      R"re(write\(\d+(?:<([^>]*)>)?, "(-?[0-9]+\\n)", (\d+)\)\s+= (-?\d+))re");
  std::vector<Write> writes;
  for (std::sregex_iterator m(text.begin(), text.end(), line), end; m != end; ++m)
    writes.push_back({(*m)[1], (*m)[2], std::stol((*m)[3]), std::stol((*m)[4])});
  return writes;
}

std::vector<std::string> Payloads(const std::vector<Write> &writes) {
  std::vector<std::string> payloads;
  for (const Write &w : writes)
    payloads.push_back(w.payload);
  return payloads;
}

std::string Describe(const std::vector<Write> &writes) {
  std::string text;
  for (const Write &w : writes)
    text += "  \"" + w.payload + "\" to <" + w.target + "> = " + std::to_string(w.result) + '\n';
  return text;
}

// Removes what an emulated console draws around the text: escape sequences
// and carriage returns.
std::string ShownText(const std::string &screen) {
  static const std::regex control("\x1b\\[[0-?]*[ -/]*[@-~]|\x1b\\][^\x07\x1b]*(\x07|\x1b\\\\)|\r");
  return std::regex_replace(screen, control, "");
}

TEST(Output, ToFileIsExactlyTheTwelveBytes) {
  Fd file = TempFile();
  Child child;
  child.out = file.get();
  ExpectCleanExit(Spawn(child));
  EXPECT_EQ(ReadFile(file.get()), kOutput);
}

TEST(Output, ToPipeIsTheTwelveBytes) {
  Pipe pipe = MakePipe();
  Child child;
  child.out = pipe.write.get();
  const Outcome outcome = Spawn(child);
  pipe.write.reset();
  ExpectCleanExit(outcome);
  EXPECT_EQ(ReadAll(pipe.read.get()), kOutput);
}

TEST(Output, ToTerminalShowsSixRows) {
  Fd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  ASSERT_GE(master.get(), 0) << std::strerror(errno);
  ASSERT_EQ(grantpt(master.get()), 0);
  ASSERT_EQ(unlockpt(master.get()), 0);
  Fd slave = Open(ptsname(master.get()), O_RDWR | O_NOCTTY);
  // No output processing, so any carriage return on it is the program's own.
  termios mode{};
  ASSERT_EQ(tcgetattr(slave.get(), &mode), 0) << std::strerror(errno);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ASSERT_EQ(tcsetattr(slave.get(), TCSANOW, &mode), 0) << std::strerror(errno);
  Child child;
  child.out = slave.get();
  child.terminal = true;
  const Outcome outcome = Spawn(child);
  slave.reset();
  ExpectCleanExit(outcome);
  const std::string screen = ReadAll(master.get());
  if (emulated_console)
    EXPECT_EQ(ShownText(screen), kOutput) << "the terminal showed: " << screen;
  else
    EXPECT_EQ(screen, kOutput);
}

// Standard input with data in it, and a pipe with none whose writer stays:
// a program that read it would print something else, or wait past the
// deadline.
TEST(Input, ArgumentsEnvironmentAndStandardInputChangeNothing) {
  Fd file = TempFile();
  const std::string data = "1\n2\n3\n-7 8 9\n";
  ASSERT_EQ(write(file.get(), data.data(), data.size()), static_cast<ssize_t>(data.size()));
  lseek(file.get(), 0, SEEK_SET);
  const Pipe pipe = MakePipe();
  const struct {
    const char *what;
    int fd;
  } inputs[] = {{"a file", file.get()}, {"an empty pipe left open", pipe.read.get()}};

  for (const auto &input : inputs) {
    SCOPED_TRACE(std::string("standard input: ") + input.what);
    Fd out = TempFile();
    Child child;
    child.out = out.get();
    child.in = input.fd;
    child.arguments = {"--help", "-v", "1", "2", "3", "a b", ""};
    child.environment = {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8", "POSIXLY_CORRECT=1", "MINIMUM=0",
                         "MAXIMUM=100"};
    ExpectCleanExit(Spawn(child));
    EXPECT_EQ(ReadFile(out.get()), kOutput);
  }
}

TEST(Syscalls, PipeGetsOneWriteALineInStepOrder) {
  Pipe pipe = MakePipe();
  struct stat info {};
  ASSERT_EQ(fstat(pipe.write.get(), &info), 0);
  Child child;
  child.out = pipe.write.get();
  const std::vector<Write> writes = TracedLineWrites(child);
  pipe.write.reset();
  EXPECT_EQ(ReadAll(pipe.read.get()), kOutput);

  ASSERT_EQ(Payloads(writes), kLines) << Describe(writes);
  const std::string target = "pipe:[" + std::to_string(info.st_ino) + "]";
  for (const Write &w : writes) {
    EXPECT_EQ(w.target, target) << Describe(writes);
    EXPECT_EQ(w.length, 2);
    EXPECT_EQ(w.result, 2);
  }
}

// Standard output where every write fails.
struct Failing {
  const char *name;
  Fd (*open)(); // standard output; none at all when closed
};

Fd Closed() { return Fd(); }

Fd ReaderGone() {
  Pipe pipe = MakePipe();
  return std::move(pipe.write);
}

Fd Full() { return Open("/dev/full", O_WRONLY); }

const Failing kFailing[] = {{"Closed", Closed}, {"ReaderGone", ReaderGone}, {"DevFull", Full}};

std::string FailingName(const testing::TestParamInfo<Failing> &info) { return info.param.name; }
void PrintTo(const Failing &failing, std::ostream *out) { *out << failing.name; }

class FailingOutput : public testing::TestWithParam<Failing> {};

TEST_P(FailingOutput, IsSilentAndExitsZero) {
  const Fd out = GetParam().open();
  Child child;
  child.out = out.get();
  ExpectCleanExit(Spawn(child));
}

INSTANTIATE_TEST_SUITE_P(Output, FailingOutput, testing::ValuesIn(kFailing), FailingName);

class FailingWrites : public testing::TestWithParam<Failing> {};

// A failed write stops nothing: every later line is still tried.
TEST_P(FailingWrites, AllSixLinesAreTried) {
  const Fd out = GetParam().open();
  Child child;
  child.out = out.get();
  const std::vector<Write> writes = TracedLineWrites(child);
  ASSERT_EQ(Payloads(writes), kLines) << Describe(writes);
  for (const Write &w : writes)
    EXPECT_LT(w.result, 0) << Describe(writes);
}

INSTANTIATE_TEST_SUITE_P(Syscalls, FailingWrites, testing::ValuesIn(kFailing), FailingName);

} // namespace

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  int first = 1;
  for (; first < argc; ++first) {
    const std::string option = argv[first];
    if (option.rfind("--strace=", 0) == 0)
      strace = option.substr(std::strlen("--strace="));
    else if (option == "--emulated-console")
      emulated_console = true;
    else
      break;
  }
  if (first == argc) {
    std::fprintf(stderr,
                 "usage: %s [gtest options] [--strace=PATH] [--emulated-console] PROGRAM "
                 "[ARGUMENT...]\n",
                 argv[0]);
    return 2;
  }
  program.assign(argv + first, argv + argc);
  // Descriptors 0 to 2 must be taken, or the harness's own would land there.
  while (true) {
    const int fd = open("/dev/null", O_RDWR);
    if (fd < 0 || fd > 2) {
      if (fd >= 0)
        close(fd);
      break;
    }
  }
  return RUN_ALL_TESTS();
}
