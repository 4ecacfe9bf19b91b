# What bench/run and bench/connections share: the tools, the release build, the figures.
# Sourced with the repository as the working folder; sets bench, server and work.

# Installs the program's build dependencies and the Debian packages named, for the commands
# named, when one of those commands is missing: Needtools "curl wget" "curl wget".
Needtools() {
  scripts/install-deps
  local missing=0 tool
  for tool in $1; do command -v "$tool" >/dev/null || missing=1; done
  if [ $missing -eq 1 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # shellcheck disable=SC2086
    $sudo apt-get update -qq && $sudo apt-get install -y -qq $2 >/dev/null
  fi
}

Buildrelease() {
  local build=build-release
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc)" --target orbelin_bench orbelin_sampleserver >/dev/null
  bench=${BENCH:-$build/bench/orbelin_bench} # BENCH: another build's harness, to compare
  server="$build/tools/sampleserver/orbelin_sampleserver"
}

# A work folder and the servers started, both gone when the script ends.
work=$(mktemp -d)
pids=()
Cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap Cleanup EXIT

# Waits until something listens on each port given.
Waitforports() {
  local port
  for port in "$@"; do
    for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
  done
}

largest() { sort -g | tail -n 1; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/^$1=//p" "$2"; }
# Runs a command and prints "wall user sys" in seconds.
timed() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | tail -n 1
}

# Runs a command with its output appended to file $1 and prints "wall user sys" in seconds:
# the program's own start-up counts as the peers' does.
timedkeep() {
  local out=$1 TIMEFORMAT='%R %U %S'
  shift
  { time "$@" >>"$out" 2>/dev/null; } 2>&1 | tail -n 1
}

# Runs a command and prints the most threads its process had at once (sampled every 10 ms).
Peakthreads() {
  "$@" >/dev/null 2>&1 &
  local pid=$! most=0 now
  while kill -0 "$pid" 2>/dev/null; do
    now=$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ -n "$now" ] && [ "$now" -gt "$most" ] && most=$now
    sleep 0.01
  done
  wait "$pid" 2>/dev/null || true
  echo "$most"
}

# A curl configuration making the program's requests for NAC numbers 1 to last at base: HEAD
# for every number, GET (into folder out) for each name listed in the file present.
Curlconfig() {
  local base=$1 last=$2 out=$3 present=$4 config=$5 n name first=1
  : >"$config"
  for n in $(seq 1 "$last"); do
    name=$(printf 'N%08d.jpg' "$n")
    [ $first -eq 1 ] || echo next >>"$config"
    first=0
    printf 'url = "%s%s"\nhead\noutput = "/dev/null"\n' "$base" "$name" >>"$config"
    if grep -qx "$name" "$present"; then
      printf 'next\nurl = "%s%s"\noutput = "%s/%s"\n' "$base" "$name" "$out" "$name" >>"$config"
    fi
  done
}

# The TLS front: nginx with HTTP/2 on port $1 passing each request on to the sample server at
# port $2; its certificate is $work/cert.pem, its access log $work/access.log.
Tlsfront() {
  local tlsport=$1 upstream=$2
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null
  mkdir -p "$work/nginx"
  cat >"$work/nginx.conf" <<CONF
daemon off; master_process off; worker_processes 1;
$([ "$(id -u)" -eq 0 ] && echo "user root;")
pid $work/nginx.pid; error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  log_format short '\$server_protocol \$connection \$request_method \$uri \$status';
  access_log $work/access.log short;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx;
  upstream sample { server 127.0.0.1:$upstream; keepalive 64; }
  server {
    listen 127.0.0.1:$tlsport ssl http2;
    ssl_certificate $work/cert.pem; ssl_certificate_key $work/key.pem;
    location / { proxy_pass http://sample; proxy_http_version 1.1; proxy_set_header Connection ""; }
  }
}
CONF
  nginx -p "$work/nginx" -c "$work/nginx.conf" -e "$work/nginx-error.log" &
  pids+=($!)
  Waitforports "$tlsport"
}

Machine() {
  echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
  echo "machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)"
}
