# shellcheck shell=sh
# Sourced by run_with_nginx.sh and run_with_tls_nginx.sh: Debian's nginx on
# 127.0.0.1 with a configuration, prefix, temporary folders and logs of its
# own (no daemon, one process) under <work>/prefix.
#   nginx_prepare WORK        finds nginx; makes WORK/root and WORK/prefix afresh
#   nginx_try_start WORK URL  starts nginx with WORK/prefix/nginx.conf; true once
#                             it holds its ports and URL answers, else nginx is
#                             stopped again (a port taken meanwhile: try others)
#   nginx_fail WORK           says nginx did not start, with its logs; exits
#   nginx_run COMMAND...      runs the command, stops nginx, exits with its status
#   nginx_conf_head WORK FMT  the start of every configuration, up to the http
#                             block's logs (FMT: the access log's format), its
#                             temporary folders and default type
#   free_port                 a loopback port free at the time of asking
#   windows PATH              the Wine path of a host path

windows() { echo "Z:$1" | sed 's|/|\\|g'; }

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

nginx_conf_head() {
  cat <<CONF
daemon off;
master_process off;
worker_processes 1;
error_log $1/prefix/logs/error.log;
pid $1/prefix/nginx.pid;
events { worker_connections 64; }
http {
  log_format lumora escape=none '$2';
  access_log $1/prefix/logs/access.log lumora;
  client_body_temp_path $1/prefix/tmp/body;
  proxy_temp_path $1/prefix/tmp/proxy;
  fastcgi_temp_path $1/prefix/tmp/fastcgi;
  uwsgi_temp_path $1/prefix/tmp/uwsgi;
  scgi_temp_path $1/prefix/tmp/scgi;
  default_type application/octet-stream;
CONF
}

nginx_prepare() {
  nginx=$(command -v nginx || echo /usr/sbin/nginx)
  [ -x "$nginx" ] || { echo "nginx is missing (Debian package nginx-light)" >&2; exit 1; }
  rm -rf "$1"
  mkdir -p "$1/root" "$1/prefix/tmp" "$1/prefix/logs"
}

# nginx writes its pid file only once it holds every port it listens on. A
# port free when asked can be taken by another test's server meanwhile: then
# this nginx retries binding for seconds while the probe would be answered by
# that other server (and land in its log), so nothing is asked before the pid
# file is there.
nginx_try_start() {
  rm -f "$1/prefix/nginx.pid" "$1/prefix/logs/error.log"
  "$nginx" -c "$1/prefix/nginx.conf" -p "$1/prefix" >"$1/prefix/logs/stdout.log" 2>&1 &
  server=$!
  i=0
  while [ $i -lt 100 ]; do
    if ! kill -0 "$server" 2>/dev/null; then break; fi
    if grep -qs 'bind() to' "$1/prefix/logs/error.log" "$1/prefix/logs/stdout.log"; then break; fi
    if [ -s "$1/prefix/nginx.pid" ] && curl -s --noproxy '*' -o /dev/null --max-time 2 "$2"; then return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  return 1
}

nginx_fail() {
  echo "nginx did not start" >&2
  cat "$1/prefix/logs/error.log" "$1/prefix/logs/stdout.log" >&2 2>/dev/null
  exit 1
}

nginx_run() {
  trap 'kill "$server" 2>/dev/null' INT TERM
  "$@"
  status=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  exit $status
}
