// ./run.sh on a stand-in tree: its own copy with a stub installer, a stub
// cmake that prints Ninja-like progress, and stub client and stand-in programs
// that record how they were started. Nothing is built for real.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of its statement, so the text is on disk before the mode
// changes. The owner's execute bit is needed because these scripts are started as programs, not
// handed to bash.
void writeScript(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "#!/usr/bin/env bash\n" << text;
  fs::permissions(file, fs::perms::owner_all);
}

class RunScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path repository = vxtest::resourcesDir().parent_path();
    // copy_file does not create missing parent folders, so the root has to exist first.
    fs::create_directories(root());
    fs::copy_file(repository / "run.sh", root() / "run.sh");
    writeScript(root() / "scripts/install-deps.sh", "exit 0\n");
    // The stub cmake "builds" both programs, printing progress as Ninja does.
    const std::string client = (root() / "build/release/main/vexgame").string();
    const std::string standin = (root() / "build/release/tools/standin/vexgame-standin").string();
    // Every call is logged, but only one whose first argument is --build goes on; a configure call
    // exits 0 there. The build prints [1/4] to [4/4], then copies the stubs to the two output
    // paths, so the programs exist in the tree only after a build.
    writeScript(dir_ / "bin/cmake",
                "echo \"cmake $*\" >>\"" + (dir_ / "calls").string() + "\"\n"
                "[[ \"$1\" == --build ]] || exit 0\n"
                "for i in 1 2 3 4; do echo \"[$i/4] Building CXX object x$i.o\"; done\n"
                "mkdir -p \"$(dirname '" + client + "')\" \"$(dirname '" + standin + "')\"\n"
                "cp \"" + (dir_ / "stubs/vexgame").string() + "\" '" + client + "'\n"
                "cp \"" + (dir_ / "stubs/vexgame-standin").string() + "\" '" + standin + "'\n");
    writeScript(dir_ / "stubs/vexgame", "echo \"vexgame $*\" >>\"" + (dir_ / "calls").string() + "\"\n"
                                        "echo 'client options'\n");
    // It stays alive after printing its address until TERM arrives. Bash runs a trap only once the
    // foreground command ends, so the short sleep bounds the delay to about 0.05 s.
    writeScript(dir_ / "stubs/vexgame-standin",
                "echo \"standin $*\" >>\"" + (dir_ / "calls").string() + "\"\n"
                "echo 'game 127.0.0.1:1'\n"
                "trap 'exit 0' TERM\n"
                "while true; do sleep 0.05; done\n");
  }

  fs::path root() const { return dir_ / "tree"; }

  // Runs the script with `args`; the exit code, stdout in out_, stderr in err_.
  int run(const std::string& args) {
    // The stub folder comes first in PATH, so its cmake is found before a real one. `args` is
    // pasted unquoted and the shell splits it into words.
    const std::string command = "cd '" + root().string() + "' && PATH='" + (dir_ / "bin").string() +
                                ":'\"$PATH\" ./run.sh " + args + " >'" + (dir_ / "out").string() + "' 2>'" +
                                (dir_ / "err").string() + "' </dev/null";
    const int status = std::system(command.c_str());
    out_ = vxtest::readFile(dir_ / "out");
    err_ = vxtest::readFile(dir_ / "err");
    // The stubs append, so this holds the calls of every run since the file was last removed.
    calls_ = fs::exists(dir_ / "calls") ? vxtest::readFile(dir_ / "calls") : "";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // GoogleTest makes a new fixture object for each test, so a test that needs a built tree must
  // first run the script itself.
  vxtest::TempDir dir_;
  std::string out_, err_, calls_;
};

TEST_F(RunScriptTest, TheBuildIsAnnouncedWithItsLogAndShowsItsProgress) {
  ASSERT_EQ(run("--frames 1"), 0) << err_;
  const auto announced = err_.find("the first build takes several minutes");
  ASSERT_NE(announced, std::string::npos) << err_;
  EXPECT_NE(err_.find((root() / "build/run-build.log").string()), std::string::npos) << err_;
  // The stub prints no percentage, so this text shows the script reworking the build's output.
  const auto done = err_.find("[4/4] 100%");
  ASSERT_NE(done, std::string::npos) << err_;
  EXPECT_LT(announced, done);
  EXPECT_NE(calls_.find("standin --client-settings"), std::string::npos) << calls_;
  EXPECT_NE(calls_.find("vexgame --settings"), std::string::npos) << calls_;
  EXPECT_NE(calls_.find("--frames 1"), std::string::npos) << calls_;
}

TEST_F(RunScriptTest, HelpAnswersWithoutStartingTheStandIn) {
  ASSERT_EQ(run("--frames 1"), 0) << err_;  // built once
  // Drops the first run's calls, so that calls_ then describes the help run alone.
  fs::remove(dir_ / "calls");
  ASSERT_EQ(run("--help"), 0) << err_;
  EXPECT_NE(out_.find("Usage: ./run.sh"), std::string::npos) << out_;
  EXPECT_NE(out_.find("client options"), std::string::npos) << out_;
  // Equality on the whole log also rules out a cmake call.
  EXPECT_EQ(calls_, "vexgame --help\n");
  EXPECT_NE(out_.find("--day N"), std::string::npos) << out_;
  EXPECT_NE(out_.find("--auto-pay"), std::string::npos) << out_;
}

// --day N and --auto-pay go to the stand-in alone; the rest to the client.
TEST_F(RunScriptTest, TheStandInsOwnOptionsReachItAlone) {
  ASSERT_EQ(run("--frames 1 --auto-pay --day 2 --headless"), 0) << err_;
  const auto standin = calls_.find("standin --client-settings");
  const auto client = calls_.find("vexgame --settings");
  ASSERT_NE(standin, std::string::npos) << calls_;
  ASSERT_NE(client, std::string::npos) << calls_;
  // Cut at the newline, so an option on the other program's line cannot satisfy or spoil the
  // checks below.
  const std::string standinLine = calls_.substr(standin, calls_.find('\n', standin) - standin);
  const std::string clientLine = calls_.substr(client, calls_.find('\n', client) - client);
  EXPECT_NE(standinLine.find(" --day 2"), std::string::npos) << standinLine;
  EXPECT_NE(standinLine.find(" --auto-pay"), std::string::npos) << standinLine;
  EXPECT_EQ(clientLine.find("--day"), std::string::npos) << clientLine;
  EXPECT_EQ(clientLine.find("--auto-pay"), std::string::npos) << clientLine;
  // The two options were given apart, with --auto-pay --day 2 between them; finding them adjacent
  // shows that the value 2 was taken out too and the order kept.
  EXPECT_NE(clientLine.find("--frames 1 --headless"), std::string::npos) << clientLine;
}

}  // namespace
