// The DNS server side of the fault tests: a real dnsmasq started and stopped by
// PID, and a relay on 127.0.0.1:53 in front of it that passes its answers on,
// or drops, delays, fails or rewrites them. Only for use inside scripts/sandbox.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class TServerFault {
  None,           // dnsmasq answers on port 53 itself
  NotListening,   // nothing on port 53
  NeverAnswers,   // the relay takes every query and drops it
  Holds,          // the relay holds every query until healed, then passes it on
  SlowAnswer,     // the relay passes the answer on late, within the time-out
  ServFail,       // the relay turns every answer into SERVFAIL
  Refused,        // the relay turns every answer into REFUSED
  RawLatin1Byte,  // the relay writes byte 0xE9 into a name of the answer
  RawUtf8Bytes,   // the relay writes the UTF-8 bytes of "é" into a name of the answer
};

const char* ServerFaultName(TServerFault fault);

// Passes UDP queries from 127.0.0.1:53 to a server on another loopback port.
class TDnsRelay {
public:
  enum class TMode { PassOn, Drop, Hold, Delay, Rcode, Rewrite };

  TDnsRelay(std::uint16_t listenPort, std::uint16_t upstreamPort);
  ~TDnsRelay();
  TDnsRelay(const TDnsRelay&) = delete;
  TDnsRelay& operator=(const TDnsRelay&) = delete;

  // Passes on the queries held so far too.
  void PassOn();
  void Drop();
  void Hold();
  void Delay(std::chrono::milliseconds delay);
  // Answers with only the header and question, and this response code.
  void Rcode(int code);
  // Replaces each copy of from in an answer by to, a text of the same length.
  void Rewrite(const std::string& from, const std::string& to);

  // Queries that met the fault, not merely passed on.
  int Faulted() const { return FFaulted; }

private:
  void Run();
  void Handle(const std::string& query, const void* client, unsigned clientLength);

  int FSocket = -1;
  std::uint16_t FUpstreamPort;
  std::mutex FLock;
  TMode FMode = TMode::PassOn;
  std::chrono::milliseconds FDelay{0};
  int FRcode = 0;
  std::string FFrom, FTo;
  struct THeld {
    std::string Query;
    std::string Client;  // the client's address, as recvfrom gave it
  };
  std::vector<THeld> FHeld;
  std::atomic<int> FFaulted{0};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// dnsmasq serving the test zone and the fault tests' extra records.
class TDnsmasq {
public:
  explicit TDnsmasq(std::uint16_t port);
  ~TDnsmasq();
  TDnsmasq(const TDnsmasq&) = delete;
  TDnsmasq& operator=(const TDnsmasq&) = delete;

  // The query log, for failure messages.
  std::string Log() const;
  // Queries that came over TCP: dnsmasq answers each TCP connection in a
  // process of its own, so they are logged under another PID.
  int TcpQueries() const;

private:
  std::string FDirectory;
  pid_t FPid = -1;
};

// What a test row asks of the server, and the way back to normal service.
class TDnsServerControl {
public:
  static constexpr std::uint16_t DnsPort = 53;
  static constexpr std::uint16_t UpstreamPort = 5300;
  // Well inside the resolver's one-second time-out.
  static constexpr std::chrono::milliseconds SlowDelay{250};

  TDnsServerControl() = default;
  TDnsServerControl(const TDnsServerControl&) = delete;
  TDnsServerControl& operator=(const TDnsServerControl&) = delete;

  // Brings the server up in the fault's state; what ran before is stopped by PID.
  void Serve(TServerFault fault);
  // Puts plain service back on port 53 after any fault; held queries are answered.
  void Heal();

  // Queries that met the fault at the relay.
  int Faulted() const { return FRelay ? FRelay->Faulted() : 0; }
  // Whether a query reached the server over TCP; waits a little for its log.
  bool SawTcpQuery() const;
  std::string Log() const;

private:
  std::unique_ptr<TDnsmasq> FServer;
  std::unique_ptr<TDnsRelay> FRelay;
};

// Sends one A query for name to 127.0.0.1:port and waits up to timeout for any
// answer; for waiting on a server to come up.
bool DnsAnswers(std::uint16_t port, const std::string& name, std::chrono::milliseconds timeout);
