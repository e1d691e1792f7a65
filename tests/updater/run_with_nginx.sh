#!/bin/sh
# Starts Debian's nginx on 127.0.0.1 with a configuration, prefix, temporary
# folders and logs of its own (no daemon, one process), serving the given
# root, runs the command with LUMORA_TEST_HTTP_PORT, LUMORA_TEST_HTTP_ROOT and
# LUMORA_TEST_NGINX_LOG (its access log) set, then stops it.
# usage: run_with_nginx.sh <work folder> <command> [args...]
set -u
work=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=nginx_lib.sh
. "$here/nginx_lib.sh"
nginx_prepare "$work"

started=""
for attempt in 1 2 3 4 5; do
  port=$(free_port)
  { nginx_conf_head "$work" '$uri|$http_range|$http_if_range|$status|$body_bytes_sent'
    cat <<CONF
  sendfile on;
  server {
    listen 127.0.0.1:$port;
    root $work/root;
    location /slow/ { alias $work/root/; sendfile off; limit_rate 1m; }
  }
}
CONF
  } >"$work/prefix/nginx.conf"
  nginx_try_start "$work" "http://127.0.0.1:$port/" && started=1 && break
done
[ -n "$started" ] || nginx_fail "$work"
LUMORA_TEST_HTTP_PORT=$port
LUMORA_TEST_HTTP_ROOT=$(windows "$work/root")
LUMORA_TEST_NGINX_LOG=$(windows "$work/prefix/logs/access.log")
export LUMORA_TEST_HTTP_PORT LUMORA_TEST_HTTP_ROOT LUMORA_TEST_NGINX_LOG
nginx_run "$@"
