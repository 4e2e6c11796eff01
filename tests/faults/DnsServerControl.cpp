// A real dnsmasq under the test's control, and the relay that makes it misbehave.
#include "tests/faults/DnsServerControl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Limits how long the constructor of TDnsmasq keeps probing a server that is running but does not
// answer yet.
constexpr auto StartTimeout = 5s;
constexpr auto StopTimeout = 5s;
// Handle waits on the thread that reads the queries, so while one query waits this long for
// dnsmasq, later ones queue in the socket.
constexpr auto UpstreamTimeout = 2s;
constexpr auto LogTimeout = 2s;
constexpr auto PollStep = 50ms;
// The UDP length field has 16 bits, so no datagram can be larger and a receive into this size is
// not cut short.
constexpr std::size_t MaxDatagram = 65535;
// The fixed DNS header, after which the question starts.
constexpr std::size_t HeaderLength = 12;
// Read before main starts the toolkit: without XDG_RUNTIME_DIR the program
// points TMPDIR at /dev/null for the rest of the process.
const std::filesystem::path TempDirectory = std::filesystem::temp_directory_path();

// Takes the port in host order; both port and address are stored in network order, as the socket
// calls expect.
sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Closes the descriptor however the scope is left.
class TDescriptor {
public:
  // Accepts the -1 of a failed socket call, so callers can wrap the result first and test Get()
  // afterwards.
  explicit TDescriptor(int fd) : FFd(fd) {}
  ~TDescriptor() {
    if (FFd >= 0) close(FFd);
  }
  // A copy would close the same number twice, and by the second time it might belong to another
  // open file.
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

// False covers a time-out, a failed poll and an error reported without data. The last two return
// at once, so a false result does not mean that the whole time has passed.
bool WaitReadable(int fd, std::chrono::milliseconds timeout) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, static_cast<int>(timeout.count())) == 1 && (entry.revents & POLLIN);
}

// Writes each label as a length byte and its text, then a zero byte. "veskari-test" becomes 12 and
// its 12 letters, so the packet has 12 + 13 + 1 + 4 = 30 bytes. Labels must be at most 63 bytes
// long, the most DNS allows.
std::string AQuery(std::uint16_t id, const std::string& name) {
  std::string packet(HeaderLength, '\0');
  packet[0] = static_cast<char>(id >> 8);
  packet[1] = static_cast<char>(id & 0xFF);
  packet[2] = 0x01;  // recursion desired
  packet[5] = 1;     // one question
  std::istringstream labels(name);
  for (std::string label; std::getline(labels, label, '.');) {
    packet += static_cast<char>(label.size());
    packet += label;
  }
  packet += '\0';
  // The explicit length matters: the literal starts with a NUL, so as a plain C string it would
  // append nothing.
  packet += std::string("\0\x01\0\x01", 4);  // type A, class IN
  return packet;
}

// Where the question of a message ends, or 0 if it cannot be read.
std::size_t QuestionEnd(const std::string& message) {
  // Steps from label to label by their length bytes. For the query "veskari-test" it goes from 12
  // to 25, finds the zero byte there and returns 25 + 1 + 4 = 30. Only the first question is read.
  std::size_t at = HeaderLength;
  while (at < message.size()) {
    // Plain char may be signed, and a byte of 0x80 or more would then turn negative instead of
    // being recognised below.
    const auto length = static_cast<unsigned char>(message[at]);
    // The four extra bytes are the type and class. If the message ends before them, it counts as
    // unreadable.
    if (length == 0) return at + 1 + 4 <= message.size() ? at + 1 + 4 : 0;
    // A length byte of 0xC0 or more starts a two-byte compression pointer, which ends the name
    // without a zero byte.
    if (length >= 0xC0) return at + 2 + 4 <= message.size() ? at + 2 + 4 : 0;
    at += 1 + length;
  }
  return 0;
}

// Tries PATH first, then the sbin directories, which an ordinary user's PATH often leaves out.
// Empty entries are skipped, as they would turn into "/dnsmasq" in the root directory.
std::string FindDnsmasq() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(std::string(path ? path : "") + ":/usr/sbin:/sbin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    const std::string candidate = directory + "/dnsmasq";
    if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error("dnsmasq not found (Debian package dnsmasq-base)");
}

// A true result also reaps the child, so the pid must not be signalled or waited for again, and a
// second call would return false. Callers therefore stop at the first true.
bool Exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// A file that cannot be opened gives an empty string, so the start-up error can join both logs
// even if one was never created.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// There is no default case, so compilers can warn when a new fault has no name here. The "?" is
// reached only by a value outside the enumeration.
const char* ServerFaultName(TServerFault fault) {
  switch (fault) {
    case TServerFault::None: return "answers";
    case TServerFault::NotListening: return "not listening";
    case TServerFault::NeverAnswers: return "never answers";
    case TServerFault::Holds: return "holds the queries";
    case TServerFault::SlowAnswer: return "answers late";
    case TServerFault::ServFail: return "SERVFAIL";
    case TServerFault::Refused: return "REFUSED";
    case TServerFault::RawLatin1Byte: return "byte 0xE9 in a name";
    case TServerFault::RawUtf8Bytes: return "UTF-8 bytes in a name";
  }
  return "?";
}

// Tells whether a server responds at all, not whether the name exists: any reply with a full
// header and the right id counts, whatever its result code.
bool DnsAnswers(std::uint16_t port, const std::string& name, std::chrono::milliseconds timeout) {
  const TDescriptor probe(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (probe.Get() < 0) return false;
  const sockaddr_in server = Loopback(port);
  // On a UDP socket this sends nothing. It fixes the peer, so datagrams from other senders are not
  // taken for the answer.
  if (connect(probe.Get(), reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) return false;
  const std::string query = AQuery(0x5E5E, name);
  if (send(probe.Get(), query.data(), query.size(), 0) != static_cast<ssize_t>(query.size())) return false;
  if (!WaitReadable(probe.Get(), timeout)) return false;
  char answer[MaxDatagram];
  const ssize_t length = recv(probe.Get(), answer, sizeof answer, 0);
  return length >= static_cast<ssize_t>(HeaderLength) && answer[0] == 0x5E && answer[1] == 0x5E;
}

// The socket is bound before the thread starts, so a query sent right after construction waits in
// the socket instead of being refused. On failure the socket is closed by hand, because a
// constructor that throws gets no destructor call.
TDnsRelay::TDnsRelay(std::uint16_t listenPort, std::uint16_t upstreamPort) : FUpstreamPort(upstreamPort) {
  FSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(listenPort);
  if (FSocket < 0 || bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Taken before close, which may overwrite errno.
    const std::string reason = std::strerror(errno);
    if (FSocket >= 0) close(FSocket);
    throw std::runtime_error("relay cannot bind 127.0.0.1:" + std::to_string(listenPort) + ": " + reason);
  }
  FThread = std::thread(&TDnsRelay::Run, this);
}

// The order matters: the thread must have ended before the socket is closed, or it could poll a
// descriptor number that has since been reused.
TDnsRelay::~TDnsRelay() {
  FStop = true;
  FThread.join();
  close(FSocket);
}

// Answers the held queries on the caller's thread before returning. They are swapped out first
// because Handle takes FLock itself, so calling it with the lock held would deadlock.
void TDnsRelay::PassOn() {
  std::vector<THeld> held;
  {
    std::lock_guard lock(FLock);
    FMode = TMode::PassOn;
    held.swap(FHeld);
  }
  for (const THeld& query : held)
    Handle(query.Query, query.Client.data(), static_cast<unsigned>(query.Client.size()));
}

void TDnsRelay::Hold() {
  std::lock_guard lock(FLock);
  FMode = TMode::Hold;
}

// Affects queries that Handle picks up from now on. Those already held stay held until PassOn.
void TDnsRelay::Drop() {
  std::lock_guard lock(FLock);
  FMode = TMode::Drop;
}

// Mode and delay change under one lock, so Handle cannot see the new mode with the old delay.
void TDnsRelay::Delay(std::chrono::milliseconds delay) {
  std::lock_guard lock(FLock);
  FMode = TMode::Delay;
  FDelay = delay;
}

void TDnsRelay::Rcode(int code) {
  std::lock_guard lock(FLock);
  FMode = TMode::Rcode;
  FRcode = code;
}

// DNS messages hold length bytes and compression pointers that count from the start, so a
// replacement of another size would shift everything behind it. An empty pattern would match at
// every position.
void TDnsRelay::Rewrite(const std::string& from, const std::string& to) {
  if (from.size() != to.size() || from.empty()) throw std::invalid_argument("rewrite must keep the length");
  std::lock_guard lock(FLock);
  FMode = TMode::Rewrite;
  FFrom = from;
  FTo = to;
}

void TDnsRelay::Run() {
  std::vector<char> buffer(MaxDatagram);
  // Stops within one poll step of FStop; each query is bounded by the upstream time-out.
  while (!FStop) {
    if (!WaitReadable(FSocket, PollStep)) continue;
    sockaddr_in client{};
    socklen_t clientLength = sizeof client;
    const ssize_t length =
        recvfrom(FSocket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&client), &clientLength);
    // Also skips the -1 of a failed receive.
    if (length < static_cast<ssize_t>(HeaderLength)) continue;
    Handle(std::string(buffer.data(), static_cast<std::size_t>(length)), &client, clientLength);
  }
}

// Runs on the relay's thread for new queries and on PassOn's caller for held ones. The client
// address is passed as raw bytes so that it can be stored with a held query and used later.
void TDnsRelay::Handle(const std::string& query, const void* client, unsigned clientLength) {
  TMode mode;
  std::chrono::milliseconds delay;
  int rcode;
  std::string from, to;
  {
    std::lock_guard lock(FLock);
    // Held under the lock that PassOn takes them by, so none is left behind.
    if (FMode == TMode::Hold) {
      FHeld.push_back({query, std::string(static_cast<const char*>(client), clientLength)});
      ++FFaulted;
      return;
    }
    // Copies the settings so that the lock is free during the upstream wait, and so that a mode
    // change halfway does not affect this query.
    mode = FMode;
    delay = FDelay;
    rcode = FRcode;
    from = FFrom;
    to = FTo;
  }
  if (mode == TMode::Drop) {
    ++FFaulted;
    return;
  }

  // A fresh socket for each query keeps a late answer to an earlier one from being taken for this
  // one's.
  const TDescriptor upstream(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  const sockaddr_in server = Loopback(FUpstreamPort);
  if (upstream.Get() < 0 ||
      connect(upstream.Get(), reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0 ||
      send(upstream.Get(), query.data(), query.size(), 0) != static_cast<ssize_t>(query.size()) ||
      !WaitReadable(upstream.Get(), UpstreamTimeout))
    return;
  std::string answer(MaxDatagram, '\0');
  const ssize_t length = recv(upstream.Get(), answer.data(), answer.size(), 0);
  if (length < static_cast<ssize_t>(HeaderLength)) return;
  answer.resize(static_cast<std::size_t>(length));

  switch (mode) {
    case TMode::PassOn:
    case TMode::Drop:
    case TMode::Hold: break;
    case TMode::Delay: {
      // The delay starts after dnsmasq has answered, so it adds to the upstream time. Setting
      // FStop cuts it short so that the destructor need not wait it out.
      const auto until = TClock::now() + delay;
      while (!FStop && TClock::now() < until) std::this_thread::sleep_for(5ms);
      ++FFaulted;
      break;
    }
    case TMode::Rcode: {
      // What a failing server sends: the question, no records.
      const std::size_t end = QuestionEnd(answer);
      if (end == 0) return;
      answer.resize(end);
      // The low four bits of this byte are the result code and the high four are flags to keep:
      // 0x80 with code 2 becomes 0x82.
      answer[3] = static_cast<char>((answer[3] & 0xF0) | (rcode & 0x0F));
      // Bytes 6 to 11 count the answer, authority and additional records. Those were just cut off,
      // so the counts must be zero or the client would find the message malformed.
      std::fill(answer.begin() + 6, answer.begin() + HeaderLength, '\0');
      ++FFaulted;
      break;
    }
    case TMode::Rewrite: {
      bool changed = false;
      // Searches the whole message, question included, and goes on behind each replacement so that
      // new text is not matched again.
      for (std::size_t at = answer.find(from); at != std::string::npos; at = answer.find(from, at + to.size())) {
        answer.replace(at, from.size(), to);
        changed = true;
      }
      // Counts a message once however many places changed, and not at all if the pattern was
      // absent.
      if (changed) ++FFaulted;
      break;
    }
  }
  // Sent from the listening socket, so the reply comes from the address and port the client asked.
  sendto(FSocket, answer.data(), answer.size(), 0, static_cast<const sockaddr*>(client), clientLength);
}

TDnsmasq::TDnsmasq(std::uint16_t port) {
  const std::string program = FindDnsmasq();
  // mkdtemp writes the chosen name over the X's, so it needs a string it can modify.
  std::string pattern = (TempDirectory / "veskari-dnsmasq.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory for dnsmasq");
  FDirectory = pattern;

  // Stays root, as in scripts/sandbox: an empty --group skips the switch of
  // ids that a user namespace cannot make.
  const std::vector<std::string> arguments{
      program,
      "--keep-in-foreground",
      "--no-resolv",
      "--no-hosts",
      "--no-round-robin",
      "--listen-address=127.0.0.1",
      "--bind-interfaces",
      "--port=" + std::to_string(port),
      "--conf-file=" VESKARI_ZONE_FILE,
      "--conf-file=" VESKARI_FAULT_RECORDS,
      "--user=root",
      "--group=",
      "--pid-file=" + FDirectory + "/dnsmasq.pid",
      "--log-facility=" + FDirectory + "/dnsmasq.log",
      "--log-queries",
  };
  // These pointers borrow from arguments, which must stay unchanged until execve. Both lists are
  // built before the fork because the child must not allocate memory.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // dnsmasq reads the names of its records in the locale's encoding, and the
  // records hold UTF-8.
  std::vector<std::string> environment{"LC_ALL=C.UTF-8"};
  // Any inherited LC_ALL is left out, since with two entries it would be unclear which one counts.
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "LC_ALL=", 7) != 0) environment.emplace_back(*entry);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const std::string errors = FDirectory + "/dnsmasq.err";

  FPid = fork();
  if (FPid < 0) throw std::runtime_error("cannot fork dnsmasq");
  if (FPid == 0) {
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A session of its own keeps terminal signals such as Ctrl+C from reaching dnsmasq directly.
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in >= 0) dup2(in, 0);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve fails. Unlike exit, it does not run the parent's exit handlers or
    // flush its copied buffers; the parent notices the end through Exited below.
    _exit(127);
  }

  const auto deadline = TClock::now() + StartTimeout;
  while (!DnsAnswers(port, "veskari-test", 100ms)) {
    if (Exited(FPid)) {
      // Exited has already reaped the child. The logs are read before the directory goes, and it
      // is removed here because the destructor does not run after a throw.
      FPid = -1;
      const std::string reason = ReadFile(errors) + ReadFile(FDirectory + "/dnsmasq.log");
      std::filesystem::remove_all(FDirectory);
      throw std::runtime_error("dnsmasq failed to start: " + reason);
    }
    if (TClock::now() > deadline) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
      FPid = -1;
      std::filesystem::remove_all(FDirectory);
      throw std::runtime_error("dnsmasq did not answer on port " + std::to_string(port));
    }
  }
}

// Asks with SIGTERM, polls for up to StopTimeout and only then kills. The child is reaped either
// way, so no zombie remains and its port is free when this returns.
TDnsmasq::~TDnsmasq() {
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    const auto deadline = TClock::now() + StopTimeout;
    bool gone = Exited(FPid);
    while (!gone && TClock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
      gone = Exited(FPid);
    }
    if (!gone) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  // The overload with an error code is used because an exception must not leave a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(FDirectory, ignored);
}

std::string TDnsmasq::Log() const {
  return ReadFile(FDirectory + "/dnsmasq.log");
}

// dnsmasq serves each TCP connection in a forked child, which logs under its own pid. With FPid
// 4100, a query line from "dnsmasq[4100]:" came by UDP and one from "dnsmasq[4107]:" counts as
// TCP.
int TDnsmasq::TcpQueries() const {
  const std::string own = "dnsmasq[" + std::to_string(FPid) + "]:";
  std::istringstream log(Log());
  int count = 0;
  for (std::string line; std::getline(log, line);)
    if (line.find(": query[") != std::string::npos && line.find(own) == std::string::npos) ++count;
  return count;
}

// Without a fault dnsmasq listens on DnsPort itself; for the others it moves to UpstreamPort and
// the relay takes DnsPort. Both old objects go first because assigning a new one would construct
// it while the old one still held the port.
void TDnsServerControl::Serve(TServerFault fault) {
  FRelay.reset();
  FServer.reset();
  switch (fault) {
    case TServerFault::NotListening: return;
    case TServerFault::None: FServer = std::make_unique<TDnsmasq>(DnsPort); return;
    default: break;
  }
  FServer = std::make_unique<TDnsmasq>(UpstreamPort);
  FRelay = std::make_unique<TDnsRelay>(DnsPort, UpstreamPort);
  switch (fault) {
    case TServerFault::NeverAnswers: FRelay->Drop(); break;
    case TServerFault::Holds: FRelay->Hold(); break;
    case TServerFault::SlowAnswer: FRelay->Delay(SlowDelay); break;
    case TServerFault::ServFail: FRelay->Rcode(2); break;
    case TServerFault::Refused: FRelay->Rcode(5); break;
    // dnsmasq will not serve such names itself, so the relay writes the bytes
    // into the label "cafe" or "cafee" of its answer.
    case TServerFault::RawLatin1Byte: FRelay->Rewrite("\x04" "cafe", "\x04" "caf\xE9"); break;
    // The é takes two bytes in UTF-8, so it replaces "ee" and the label length stays 5. The
    // literals are split because "c", "a" and "f" would otherwise be read as more hex digits of
    // \x05.
    case TServerFault::RawUtf8Bytes: FRelay->Rewrite("\x05" "cafee", "\x05" "caf\xC3\xA9"); break;
    default: break;
  }
}

// A relay stays in place and starts passing queries on, the held ones first. Without a relay, a
// server is started only if none is running, so healing a healthy server does nothing.
void TDnsServerControl::Heal() {
  if (FRelay) {
    FRelay->PassOn();
    return;
  }
  if (!FServer) FServer = std::make_unique<TDnsmasq>(DnsPort);
}

// The log is written by another process and may lag behind the query, so this polls it. A false
// answer therefore takes the full LogTimeout, unless no server is running.
bool TDnsServerControl::SawTcpQuery() const {
  if (!FServer) return false;
  const auto deadline = TClock::now() + LogTimeout;
  while (FServer->TcpQueries() == 0) {
    if (TClock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::string TDnsServerControl::Log() const {
  return FServer ? FServer->Log() : "(no server running)";
}
