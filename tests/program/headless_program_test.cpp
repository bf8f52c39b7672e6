// The minihub program as a user starts it. A headless run maps none of the desktop libraries
// (they cost most of a start); --window hands the run to the window program beside it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace minihub {
namespace {

namespace fs = std::filesystem;

// The program running with pipes on its standard input and output (errors go with the output).
class Child {
 public:
  Child(const fs::path& program, const std::vector<std::string>& args,
        const std::vector<std::string>& unset = {}) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      bool drop = false;
      for (const std::string& name : unset) drop |= entry.starts_with(name + "=");
      if (!drop) env.push_back(*e);
    }
    env.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), env.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Child() {
    CloseInput();
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }
  void Write(const std::string& text) {
    ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }
  // Reads the output until it holds `text` (true) or ends, or a minute passes without a byte.
  bool ReadUntil(const std::string& text) {
    char buffer[4096];
    while (output_.find(text) == std::string::npos) {
      pollfd ready{.fd = out_, .events = POLLIN, .revents = 0};
      if (::poll(&ready, 1, 60000) <= 0) return false;
      ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) return false;
      output_.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }
  // Closes the input, reads the rest and returns the exit status (-1: killed by a signal).
  int Finish() {
    CloseInput();
    ReadUntil(std::string(1, '\0'));  // the program prints no NUL: this reads to the end
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int status_ = -1;
  std::string output_;
};

class HeadlessProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("minihub_program_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const char* content = std::getenv("MINIHUB_CONTENT");
    ASSERT_NE(content, nullptr);
    contentDir = content;
  }
  void TearDown() override { fs::remove_all(root); }

  std::vector<std::string> Options(std::vector<std::string> more) {
    std::vector<std::string> args{
        "--content", contentDir.string(),    "--data", (root / "data").string(),
        "--clock",   "2024-01-15T10:00:00Z", "--seed", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  fs::path root, contentDir;
};

TEST_F(HeadlessProgramTest, AHeadlessRunMapsNoDesktopLibrary) {
  Child child(MINIHUB_PROGRAM, Options({"--script", "-"}));
  ASSERT_GT(child.pid(), 0);
  // The line after the first frame shows the frame has run; the program then waits for more.
  child.Write("frames 1\nhelp quit\n");
  ASSERT_TRUE(child.ReadUntil("ends the session")) << child.output();

  std::ifstream maps("/proc/" + std::to_string(child.pid()) + "/maps");
  std::string mapped{std::istreambuf_iterator<char>(maps), {}};
  // The store's library is there: these are the running program's maps.
  EXPECT_NE(mapped.find("libsqlite3"), std::string::npos) << mapped;
  for (const char* library :
       {"libgtk-4", "libgdk", "libwebkitgtk", "libjavascriptcoregtk", "libgstreamer", "libgst"})
    EXPECT_EQ(mapped.find(library), std::string::npos) << library << " is mapped";
  // Nor the audio library, opened only for a clip the header reader does not know (the
  // shipped clips are all read from their headers).
  EXPECT_EQ(mapped.find("libsndfile"), std::string::npos) << "libsndfile is mapped";

  EXPECT_EQ(child.Finish(), 0) << child.output();
}

#ifdef MINIHUB_HAS_WINDOW_PROGRAM
// The window program is started in minihub's place: with no display it is the one that says so.
TEST_F(HeadlessProgramTest, WindowRunsTheWindowProgramBesideIt) {
  fs::path script = root / "none.session";
  std::ofstream(script) << "frames 1\n";
  Child child(MINIHUB_PROGRAM, Options({"--window", "--script", script.string()}),
              {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_GT(child.pid(), 0);
  EXPECT_EQ(child.Finish(), 2);
  EXPECT_NE(child.output().find("minihub: --window needs a display"), std::string::npos)
      << child.output();
}
#endif

// A minihub without its window program says the build has no window, and runs nothing.
TEST_F(HeadlessProgramTest, WindowWithoutTheWindowProgramIsAClearError) {
  fs::path alone =
      fs::path(MINIHUB_PROGRAM).parent_path() / ("minihub_alone_" + std::to_string(::getpid()));
  fs::create_directories(alone);
  std::error_code error;
  fs::create_hard_link(MINIHUB_PROGRAM, alone / "minihub", error);
  if (error) {
    fs::remove_all(alone);
    GTEST_SKIP() << "cannot link the program into a folder of its own: " << error.message();
  }
  fs::path script = root / "none.session";
  std::ofstream(script) << "frames 1\n";
  Child child(alone / "minihub", Options({"--window", "--script", script.string()}));
  ASSERT_GT(child.pid(), 0);
  int status = child.Finish();
  fs::remove_all(alone);
  EXPECT_EQ(status, 2);
  EXPECT_NE(child.output().find("minihub: this build has no desktop window"), std::string::npos)
      << child.output();
  EXPECT_EQ(child.output().find("frames"), std::string::npos) << child.output();
}

}  // namespace
}  // namespace minihub
