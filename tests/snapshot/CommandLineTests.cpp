#include "tests/snapshot/SnapshotFixtures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <map>

extern char** environ;

namespace {

using TOutput = std::map<std::string, std::vector<std::string>>;

// Runs Exe in Cwd with Args after a program name unlike its path, so that a
// path taken from argv[0] would show, and returns its lines by key.
TOutput RunHelper(const fs::path& Exe, const std::vector<std::string>& Args, const fs::path& Cwd,
                  bool HandOver = true) {
  std::vector<std::string> env = {"LC_ALL=C.UTF-8"};
  if (!HandOver) env.emplace_back("SNAPSHOT_HELPER_NO_INIT=1");
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0 && std::strncmp(*e, "SNAPSHOT_HELPER_", 16) != 0) env.emplace_back(*e);
  std::vector<char*> envp, argv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string typedName = "typed-name";
  std::vector<std::string> args = Args;
  argv.push_back(typedName.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, Cwd.c_str());
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, Exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  EXPECT_EQ(spawned, 0) << std::strerror(spawned);

  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(pipeFds[0]);
  if (spawned == 0) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  TOutput output;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) output[line.substr(0, equals)].push_back(line.substr(equals + 1));
  }
  return output;
}

std::string AsciiUpper(std::string Text) {
  for (char& c : Text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Text;
}

std::string One(const TOutput& Output, const std::string& Key) {
  const auto found = Output.find(Key);
  return found != Output.end() && found->second.size() == 1 ? found->second.front() : "<missing or repeated>";
}

std::vector<std::string> All(const TOutput& Output, const std::string& Key) {
  const auto found = Output.find(Key);
  return found != Output.end() ? found->second : std::vector<std::string>{};
}

TEST(CommandLine, RecordsTheExecutableAndUpToNineWordsUpperCased) {
  const std::vector<std::string> twelve = {"one", "Two", "THREE", "four", "five", "six",
                                           "seven", "eight", "nine", "ten", "eleven", "twelve"};
  const std::vector<std::string> nine = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
  struct TCase {
    const char* Case;
    std::vector<std::string> Args;
    bool HandOver;
    int Count;
    std::vector<std::string> Words;
  };
  const TCase cases[] = {
      {"no_parameters", {}, true, 0, {}},
      {"twelve_parameters", twelve, true, 12, nine},
      {"twelve_parameters_from_the_system", twelve, false, 12, nine},
      {"empty_words_count_as_none", {"", "alpha", "", "Beta", ""}, true, 2, {"ALPHA", "BETA"}},
      {"empty_words_from_the_system", {"", "alpha", "", "Beta", ""}, false, 2, {"ALPHA", "BETA"}},
      {"cyrillic_upper_cased", {"привет", "Ёлка-2"}, true, 2, {"ПРИВЕТ", "ЁЛКА-2"}},
      {"blanks_stay_inside_a_word", {"two words"}, true, 1, {"TWO WORDS"}},
  };
  const fs::path helper = fs::canonical(SNAPSHOT_HELPER);
  const TTempDir cwd;
  MakeDir(cwd.Path() / "sub");
  MakeFile(cwd.Path() / "file.txt");
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Case);
    const TOutput output = RunHelper(helper, row.Args, cwd.Path(), row.HandOver);
    EXPECT_EQ(One(output, "ParamCount"), std::to_string(row.Count));
    std::vector<std::string> params = {AsciiUpper(helper.string())};
    params.insert(params.end(), row.Words.begin(), row.Words.end());
    EXPECT_EQ(All(output, "Param"), params);
    EXPECT_EQ(One(output, "CurDir"), cwd.Path().string());
    EXPECT_EQ(All(output, "Dir"), std::vector<std::string>{"sub"});
    EXPECT_EQ(All(output, "File"), std::vector<std::string>{"file.txt"});
    EXPECT_EQ(One(output, "Home"), "freed");
  }
}

struct TLocationCase {
  const char* Case;
  bool AtRoot;
  const char* FileName;  // without its extension
  const char* Extension;
};

void PrintTo(const TLocationCase& Row, std::ostream* Out) {
  *Out << Row.Case;
}

class ExecutableLocation : public testing::TestWithParam<TLocationCase> {};

TEST_P(ExecutableLocation, GivesExeDirAndIniName) {
  const TLocationCase& row = GetParam();
  if (row.AtRoot && geteuid() != 0) GTEST_SKIP() << "placing a copy in / needs root";
  const TTempDir temp;
  const fs::path dir = row.AtRoot ? fs::path("/") : temp.Path() / "Mixed.Case Dir";
  if (!row.AtRoot) MakeDir(dir);
  // Unique per process, as tests may run side by side in /.
  const std::string stem = std::string(row.FileName) + "-" + std::to_string(getpid());
  const fs::path exe = dir / (stem + row.Extension);
  fs::copy_file(SNAPSHOT_HELPER, exe);
  struct TRemove {
    fs::path Path;
    ~TRemove() { fs::remove(Path); }
  } const removeExe{exe};

  const TOutput output = RunHelper(exe, {}, temp.Path());
  EXPECT_EQ(One(output, "ExeDir"), row.AtRoot ? "/" : dir.string());
  EXPECT_EQ(One(output, "IniName"), (dir / (stem + ".INI")).string());
  EXPECT_EQ(All(output, "Param"), std::vector<std::string>{AsciiUpper(exe.string())});
}

INSTANTIATE_TEST_SUITE_P(Snapshot, ExecutableLocation,
                         testing::Values(TLocationCase{"in_a_directory_with_extension", false, "Tool", ".Bin"},
                                         TLocationCase{"in_a_directory_without_extension", false, "Tool", ""},
                                         TLocationCase{"in_the_root_with_extension", true, "Veskari-Snap", ".Exe"},
                                         TLocationCase{"in_the_root_without_extension", true, "Veskari-Snap", ""}),
                         [](const testing::TestParamInfo<TLocationCase>& info) {
                           return std::string(info.param.Case);
                         });

}  // namespace
