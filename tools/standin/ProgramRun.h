#pragma once
// One run of the stand-in program (vexgame-standin) as ./run.sh runs it, for
// the tests and benchmarks that start it: the program of their build tree
// with VEXGAME_HOME set to a folder of theirs (the rest of the environment
// kept), the lines it prints before it serves read ("data <file>", "login
// <host:port>", "game <host:port>", ...) and the rest read and dropped, so
// that it never waits on a full pipe. It is killed (SIGKILL) when the run
// goes, if not before.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace standin {

class ProgramRun {
 public:
  // Starts `program` with `arguments` and reads what it prints until the
  // line of its game endpoint, `wait` at the most (nothing is read when it
  // does not start).
  ProgramRun(const std::string& program, const std::filesystem::path& home,
             const std::vector<std::string>& arguments,
             std::chrono::milliseconds wait = std::chrono::seconds(30));
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The rest of the line it printed that starts with the word `name`
  // ("data", "login", "game"); nothing when no such line came before the
  // game endpoint's.
  std::optional<std::string> line(const std::string& name) const;
  // The port at the end of that line ("login", "game"); 0 when there is none.
  std::uint16_t port(const std::string& name) const;
  // Its process id; -1 once it is killed, or when it did not start.
  pid_t pid() const { return pid_; }
  // Kills it and waits for it to end.
  void kill();

 private:
  void readLines(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  int out_ = -1;
  std::map<std::string, std::string> lines_;
  std::thread drain_;
};

}  // namespace standin
