#include "tests/snapshot/SnapshotFixtures.h"
#include "tests/support/CaseRows.h"
#include "tests/support/CommandLineRows.h"
#include "tests/support/HelperOutput.h"

#include <locale.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Gives this (forked, single-threaded) process a root of its own: a tmpfs in
// a private mount namespace that holds Exe's copy at its top and the host's
// top-level directories bound in, so a copy "in /" never touches the host's
// root, whatever happens to the test. Returns the copy's path there, or a
// reason on failure.
std::string EnterPrivateRoot(const fs::path& Exe, const fs::path& NewRoot, const std::string& Name, fs::path& Copy) {
  // Both ids must be read before unshare: in a new user namespace without a mapping, the process
  // would see the overflow ids instead of its own.
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  // Mounting and chroot need privileges. Root has them already; another user gains them inside a
  // new user namespace.
  if (unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
    return "unshare: " + std::string(std::strerror(errno));
  if (uid != 0) {
    auto write = [](const char* file, const std::string& text) {
      std::ofstream out(file);
      out << text;
      // The text is only buffered until the flush, so a refusal by the kernel shows up here and
      // not at the insertion above.
      return static_cast<bool>(out.flush());
    };
    // The order matters: the kernel lets an unprivileged process write gid_map only after
    // setgroups is denied. A map such as "0 1000 1" makes outer user 1000 the inner user 0, for a
    // range of one id.
    if (!write("/proc/self/setgroups", "deny") || !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "cannot map the user namespace";
  }
  // Without this, mounts made below could propagate back to the host's namespace where "/" is a
  // shared mount.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "cannot make / private";
  if (mount("tmpfs", NewRoot.c_str(), "tmpfs", 0, "mode=0755") != 0) return "cannot mount a tmpfs";
  for (const fs::directory_entry& entry : fs::directory_iterator("/")) {
    const fs::path inside = NewRoot / entry.path().filename();
    if (entry.is_symlink()) {
      // Links are made again with the same target text, so a relative one such as "bin" to
      // "usr/bin" resolves inside the new root.
      fs::create_symlink(fs::read_symlink(entry.path()), inside);
    } else if (entry.is_directory()) {
      fs::create_directory(inside);
      if (mount(entry.path().c_str(), inside.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return "cannot bind " + entry.path().string();
    }
  }
  fs::copy_file(Exe, NewRoot / Name);
  if (chroot(NewRoot.c_str()) != 0) return "chroot: " + std::string(std::strerror(errno));
  // After chroot the copy's path starts at the new root, so NewRoot is no longer part of it.
  Copy = fs::path("/") / Name;
  return "";
}

// "LC_" is compared as a prefix to catch the whole family, while the other two include "=" so that
// a longer name which merely begins with LANG is not taken for a locale variable.
bool IsLocaleVariable(const char* Entry) {
  return std::strncmp(Entry, "LC_", 3) == 0 || std::strncmp(Entry, "LANG=", 5) == 0 ||
         std::strncmp(Entry, "LANGUAGE=", 9) == 0;
}

// Runs Exe in Cwd with Args after a program name unlike its path, so that a
// path taken from argv[0] would show, and returns its lines by key. With a
// RootName, Exe runs as a copy of that name at the top of a private root.
// Locale holds the only locale variables Exe sees.
TOutput RunHelper(const fs::path& Exe, const std::vector<std::string>& Args, const fs::path& Cwd,
                  bool HandOver = true, const std::string& RootName = "",
                  const std::vector<std::string>& Locale = {"LC_ALL=C.UTF-8"}) {
  std::vector<std::string> env = Locale;
  if (!HandOver) env.emplace_back("SNAPSHOT_HELPER_NO_INIT=1");
  // Inherited SNAPSHOT_HELPER_ variables are dropped as well, so only HandOver decides whether the
  // helper sees the NO_INIT one.
  for (char** e = environ; *e; ++e)
    if (!IsLocaleVariable(*e) && std::strncmp(*e, "SNAPSHOT_HELPER_", 16) != 0) env.emplace_back(*e);
  std::vector<char*> envp, argv;
  // The pointers refer into env's strings, so they are taken only once env is complete; a later
  // insertion could move the strings.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string typedName = "typed-name";
  std::vector<std::string> args = Args;
  argv.push_back(typedName.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  pid_t pid = 0;
  int spawned = 0;
  if (RootName.empty()) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, Cwd.c_str());
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    spawned = posix_spawn(&pid, Exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
  } else {
    // The tmpfs is mounted over this directory in the child's namespace only; the parent keeps
    // seeing an empty directory.
    const fs::path newRoot = Cwd / "private-root";
    fs::create_directory(newRoot);
    // A plain fork is used because EnterPrivateRoot has to run in the child between fork and exec.
    pid = fork();
    if (pid == 0) {
      fs::path copy;
      const std::string reason = EnterPrivateRoot(Exe, newRoot, RootName, copy);
      // chroot leaves the working directory where it was. Cwd is reachable by the same path
      // through the bound directories, and entering it again puts the child inside the new root.
      if (!reason.empty() || chdir(Cwd.c_str()) != 0) {
        std::fprintf(stderr, "private root: %s\n", reason.empty() ? "chdir" : reason.c_str());
        // _exit leaves without running the exit handlers and stream flushes inherited from the
        // test process. Status 126 means the root could not be set up, 127 that exec failed.
        _exit(126);
      }
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
      execve(copy.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    // posix_spawn returns its error number while fork sets errno; both end up in spawned, where 0
    // means a child exists.
    spawned = pid < 0 ? errno : 0;
  }
  // The parent's write end must be closed, or the read loop below would never see the end of the
  // output.
  close(pipeFds[1]);
  EXPECT_EQ(spawned, 0) << std::strerror(spawned);

  std::string text;
  char buffer[4096];
  // Reading to the end comes before waitpid: a helper that writes more than the pipe holds would
  // otherwise block and never exit.
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(pipeFds[0]);
  if (spawned == 0) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  return ParseHelperOutput(text);
}

TEST(CommandLine, RecordsTheExecutableAndUpToNineWordsUpperCased) {
  const fs::path helper = fs::canonical(SNAPSHOT_HELPER);
  const TTempDir cwd;
  MakeDir(cwd.Path() / "sub");
  MakeFile(cwd.Path() / "file.txt");
  for (const TCommandLineRow& row : CommandLineRows()) {
    if (!row.Here()) continue;
    SCOPED_TRACE(row.Case);
    const TOutput output = RunHelper(helper, *row.LinuxArgs, cwd.Path(), !row.FromTheSystem);
    EXPECT_EQ(One(output, "ParamCount"), std::to_string(row.Words.Here().size()));
    EXPECT_EQ(All(output, "Word"), row.Words.Here());
    std::vector<std::string> params = {AsciiUpper(helper.string())};
    params.insert(params.end(), row.Upper.Here().begin(), row.Upper.Here().end());
    EXPECT_EQ(All(output, "Param"), params);
    EXPECT_EQ(One(output, "CurDir"), cwd.Path().string());
    EXPECT_EQ(All(output, "Dir"), std::vector<std::string>{"sub"});
    EXPECT_EQ(All(output, "File"), std::vector<std::string>{"file.txt"});
    EXPECT_EQ(One(output, "Home"), "freed");
  }
}

// The words are UTF-8 and upper-cased by Unicode's case mapping in a process
// started in any locale, the Turkish one and a KOI8-R one included.
TEST(CommandLine, UpperCasesTheSameInEveryLocale) {
  struct TLocale {
    const char* Case;
    std::vector<std::string> Variables;
    const char* Name;  // the locale the variables name, which must be there
  };
  const TLocale locales[] = {
      {"no_locale_variables", {}, nullptr},
      {"lang_c", {"LANG=C"}, "C"},
      {"lc_all_c_utf8", {"LC_ALL=C.UTF-8"}, "C.UTF-8"},
      {"lang_ru_utf8", {"LANG=ru_RU.UTF-8"}, "ru_RU.UTF-8"},
      {"lang_ru_koi8r", {"LANG=ru_RU.KOI8-R"}, "ru_RU.KOI8-R"},
      {"lang_and_lc_ctype_tr_utf8", {"LANG=tr_TR.UTF-8", "LC_CTYPE=tr_TR.UTF-8"}, "tr_TR.UTF-8"},
  };
  for (const TLocale& locale : locales) {
    if (!locale.Name) continue;
    // newlocale gives a null locale when the name is not installed, so the test stops here with a
    // clear message before any helper runs.
    const locale_t there = newlocale(LC_ALL_MASK, locale.Name, locale_t{});
    ASSERT_NE(there, locale_t{}) << locale.Name << " is missing: scripts/packages.txt installs locales-all";
    freelocale(there);
  }
  const fs::path helper = fs::canonical(SNAPSHOT_HELPER);
  const TTempDir cwd;
  for (const TLocale& locale : locales) {
    SCOPED_TRACE(locale.Case);
    for (const TCaseRow& row : CaseRows()) {
      // An empty word is no word.
      if (row.Text.empty()) continue;
      SCOPED_TRACE(row.Case);
      const TOutput output = RunHelper(helper, {row.Text}, cwd.Path(), true, "", locale.Variables);
      EXPECT_EQ(All(output, "Param"), (std::vector<std::string>{AsciiUpper(helper.string()), row.Upper.Linux}));
      // The helper's Lower line is checked in the same run, so both directions of the case mapping
      // are covered in each locale.
      EXPECT_EQ(All(output, "Lower"), std::vector<std::string>{row.Lower.Linux});
    }
  }
}

class ExecutableLocation : public testing::TestWithParam<TLocationRow> {};

TEST_P(ExecutableLocation, GivesExeDirAndIniName) {
  const TLocationRow& row = GetParam();
  const TTempDir temp;
  // Unique per process, as tests run side by side.
  const std::string stem = std::string(row.FileName) + "-" + std::to_string(getpid());
  const std::string name = stem + row.Extension.Here();
  TOutput output;
  fs::path dir;
  if (row.AtRoot) {
    // The copy "in /" lives in a private root of the helper's own: nothing of
    // it reaches the host's root, even if the test dies half-way.
    dir = "/";
    output = RunHelper(SNAPSHOT_HELPER, {}, temp.Path(), true, name);
    EXPECT_FALSE(fs::exists(dir / name)) << "the copy reached the host's root";
  } else {
    dir = temp.Path() / "Mixed.Case Dir";
    MakeDir(dir);
    fs::copy_file(SNAPSHOT_HELPER, dir / name);
    output = RunHelper(dir / name, {}, temp.Path());
  }
  const fs::path exe = dir / name;
  EXPECT_EQ(One(output, "ExeDir"), row.AtRoot ? "/" : dir.string());
  EXPECT_EQ(One(output, "IniName"), (dir / (stem + ".INI")).string());
  EXPECT_EQ(All(output, "Param"), std::vector<std::string>{AsciiUpper(exe.string())});
}

INSTANTIATE_TEST_SUITE_P(Snapshot, ExecutableLocation, testing::ValuesIn(RowsHere(LocationRows())),
                         [](const testing::TestParamInfo<TLocationRow>& info) { return std::string(info.param.Case); });

}  // namespace
