# Reads a trace written by `strace -f -yy -e trace=%file,%network` and prints
# every call of the traced process tree that writes to the file system or
# reaches a peer outside what the program may use. Exits 1 if it found any.
#
# Variables (awk -v): exe (the program), ininame (its settings file's name,
# which no call may even name), home, runtime (XDG_RUNTIME_DIR), cwd (the
# program's working directory), xsocket (the X server's socket path).
#
# Allowed writes, each the directory itself or anything below it:
#   $home/.cache (created on the way to the next), $home/.cache/fontconfig and
#   /var/cache/fontconfig: fontconfig's caches;
#   $runtime: the XDG runtime directory the toolkit may use (none when empty);
#   /dev/null: a device, opened read-write by the toolkit's D-Bus client.
# Allowed peers: the X server's socket (path or abstract), 127.0.0.1 port 53
# (the resolver's server, UDP or TCP), and the C library's name-service cache
# socket (/var/run/nscd/socket, /run/nscd/socket), which it asks before the
# resolver. Nothing may bind or listen, and no other program may be started.
# A call that failed changed nothing and is not counted as a write.

function fail(kind, line) {
  findings++
  printf "strace: %s: %s\n", kind, line
}

# The quoted strings of a call, made absolute: a relative one is taken
# against the directory its descriptor is decorated with, or else cwd.
function paths(line, out,    n, rest, s, before, dir) {
  n = 0
  rest = line
  while (match(rest, /"([^"\\]|\\.)*"/)) {
    s = substr(rest, RSTART + 1, RLENGTH - 2)
    before = substr(rest, 1, RSTART - 1)
    rest = substr(rest, RSTART + RLENGTH)
    if (substr(s, 1, 1) != "/") {
      dir = cwd
      if (match(before, /<\/[^<>]*>, $/)) dir = substr(before, RSTART + 1, RLENGTH - 4)
      s = dir "/" s
    }
    out[++n] = s
  }
  return n
}

function under(path, dir) {
  return path == dir || index(path, dir "/") == 1
}

function allowed_write(path) {
  # ".." could climb out of an allowed directory.
  if (path ~ /(^|\/)\.\.(\/|$)/) return 0
  return path == home "/.cache" || under(path, home "/.cache/fontconfig") ||
         under(path, "/var/cache/fontconfig") || (runtime != "" && under(path, runtime)) || path == "/dev/null"
}

function allowed_peer(line) {
  if (line ~ /sa_family=AF_UNSPEC/) return 1
  if (index(line, "sun_path=\"" xsocket "\"") || index(line, "sun_path=@\"" xsocket "\"")) return 1
  if (line ~ /sun_path="(\/var)?\/run\/nscd\/socket"/) return 1
  return line ~ /sa_family=AF_INET, sin_port=htons\(53\), sin_addr=inet_addr\("127\.0\.0\.1"\)/
}

BEGIN {
  writing = "^(creat|mkdir|mkdirat|rmdir|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|" \
            "truncate|chmod|fchmodat|chown|lchown|fchownat|utime|utimes|utimensat|futimesat|mknod|mknodat|" \
            "setxattr|lsetxattr|removexattr|lremovexattr|mount|umount2|chroot|pivot_root|swapon|swapoff|acct)$"
  findings = 0
}

{
  # "PID  call(args) = result"; a call split by another thread keeps its
  # arguments in the first half, so the "resumed" half is skipped.
  if ($0 ~ /<\.\.\. [a-z0-9_]+ resumed>/) next
  if (!match($0, /^[0-9]+ +[a-z0-9_]+\(/)) next
  traced++
  head = substr($0, RSTART, RLENGTH - 1)
  sub(/^[0-9]+ +/, "", head)
  call = head

  if (call == "execve" || call == "execveat") {
    if (match($0, /"([^"\\]|\\.)*"/)) {
      program = substr($0, RSTART + 1, RLENGTH - 2)
      if (program != exe) fail("program started", $0)
    }
    next
  }

  n = paths($0, p)
  for (i = 1; i <= n; i++) if (p[i] == ininame) fail("settings file", $0)

  write = call ~ writing
  if (call ~ /^(open|openat|openat2)$/ && $0 ~ /O_(WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)/) write = 1
  if (write && $0 ~ /\) += -1 E[A-Z]+/) next
  if (write) {
    n = paths($0, p)
    if (n == 0) fail("write without a path", $0)
    bad = 0
    for (i = 1; i <= n; i++) if (!allowed_write(p[i])) bad = 1
    if (bad) fail("write", $0)
    else seen_write[call " " p[1]]++
    next
  }

  if (call == "bind" || call == "listen") {
    fail("listening", $0)
    next
  }
  if (call == "connect" || (call ~ /^(sendto|sendmsg|sendmmsg)$/ && $0 ~ /sa_family=/)) {
    connects++
    if (!allowed_peer($0)) fail("connect", $0)
    else if (match($0, /(sun_path=@?"[^"]*"|sin_port=htons\([0-9]+\), sin_addr=inet_addr\("[0-9.]+"\))/))
      seen_peer[call " " substr($0, RSTART, RLENGTH)]++
  }
}

END {
  for (k in seen_peer) printf "strace: allowed peer, %d times: %s\n", seen_peer[k], k
  for (k in seen_write) printf "strace: allowed write, %d times: %s\n", seen_write[k], k
  printf "strace: %d calls traced, %d connects, %d findings\n", traced, connects, findings
  exit findings > 0
}
