/*
 * Starts a program as a child process and learns from its standard output where it serves. The
 * constructor spawns it with its output on a pipe, readLines collects "name value" lines until the
 * "game" line or the time limit, and then a thread drains the pipe. line and port look up what was
 * collected. The destructor ends the child, the thread and the pipe in that order.
 */
#include "tools/standin/ProgramRun.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace standin {

ProgramRun::ProgramRun(const std::string& program, const std::filesystem::path& home,
                       const std::vector<std::string>& arguments, std::chrono::milliseconds wait) {
  int out[2];
  if (pipe(out) != 0) return;
  // `argv` only points into these strings, so they must stay unchanged until the spawn;
  // `variables` and `envp` work the same way.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables{"VEXGAME_HOME=" + home.string()};
  for (char** variable = environ; *variable; ++variable) {
    // An inherited value is left out so that the child sees only the home given here.
    if (std::string_view(*variable).starts_with("VEXGAME_HOME=")) continue;
    variables.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or reads would never see the end of the output
  // after the child ends.
  close(out[1]);
  out_ = out[0];
  // Runs to its end before the thread starts, so the pipe has one reader at a time.
  readLines(wait);
  // The rest (a line per request) is read and dropped until the program ends.
  drain_ = std::thread([fd = out_] {
    char chunk[4096];
    while (read(fd, chunk, sizeof chunk) > 0) {
    }
  });
}

ProgramRun::~ProgramRun() {
  // Ending the child closes its end of the pipe, which lets the thread's read return so that the
  // join can finish. The descriptor is closed last because the thread still reads from it.
  kill();
  if (drain_.joinable()) drain_.join();
  if (out_ >= 0) close(out_);
}

std::optional<std::string> ProgramRun::line(const std::string& name) const {
  auto found = lines_.find(name);
  return found == lines_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::uint16_t ProgramRun::port(const std::string& name) const {
  const std::optional<std::string> address = line(name);
  if (!address) return 0;
  // "host:8080" gives 8080; without a colon rfind's npos + 1 is 0 and the whole text is taken.
  const std::string digits = address->substr(address->rfind(':') + 1);
  // At most five digits keeps stoi in range; 70000 still gets through and is turned into 0 below.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  const int port = std::stoi(digits);
  return port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

void ProgramRun::kill() {
  // A pid of -1 must not reach the system call, which would take it as every process it may
  // signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // Collects the ended child so that it does not stay behind as a zombie.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void ProgramRun::readLines(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::string text;
  bool served = false;
  while (pid_ > 0 && !served) {
    // The time left is worked out afresh each round, so many small reads cannot stretch the limit.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{out_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return;
    char chunk[512];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return;
    text.append(chunk, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string row = text.substr(start, end - start);
      const std::size_t space = row.find(' ');
      if (space == std::string::npos) continue;
      // A later line of the same name replaces the earlier one.
      lines_[row.substr(0, space)] = row.substr(space + 1);
      if (row.starts_with("game ")) served = true;
    }
    // An unfinished last line stays in `text` and is completed by the next read.
    text.erase(0, start);
  }
}

}  // namespace standin
