#!/bin/sh
# Starts Debian's nginx on 127.0.0.1 as the HTTPS update server of the tests,
# with certificates made for the run (tls_certs.py): one TLS port with a
# certificate of the test authority for 127.0.0.1 (and localhost), one whose
# certificate names another host, one whose authority nobody trusts, one that
# sends that certificate with its whole chain (so that the unknown root is its
# only fault), and one plain HTTP port. All serve the same root. On the good port /tohttp/<path>
# redirects to <path> on the plain port, /tohost/<path> to <path> on
# localhost, /samehost/<path> to <path> on the same port. Runs the command
# with these set, then stops nginx:
#   LUMORA_TEST_TLS_PORT, LUMORA_TEST_TLS_OTHER_NAME_PORT,
#   LUMORA_TEST_TLS_UNTRUSTED_PORT, LUMORA_TEST_TLS_UNKNOWN_ROOT_PORT,
#   LUMORA_TEST_HTTP_PORT (the plain port),
#   LUMORA_TEST_HTTP_ROOT, LUMORA_TEST_NGINX_LOG (access log: port|host|uri|range|status),
#   LUMORA_TEST_TLS_AUTHORITY (the test authority's certificate, DER)
# When LUMORA_TEST_TLS_PORT_FILE names a file holding a port, the good port is
# that one: programs built beforehand for their server's port find it there.
# usage: run_with_tls_nginx.sh <work folder> <command> [args...]
set -u
work=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=nginx_lib.sh
. "$here/nginx_lib.sh"
nginx_prepare "$work"
certs=$work/certs
python3 "$here/tls_certs.py" "$certs" || { echo "the test certificates could not be made" >&2; exit 1; }

wanted=""
if [ -n "${LUMORA_TEST_TLS_PORT_FILE:-}" ] && [ -s "$LUMORA_TEST_TLS_PORT_FILE" ]; then
  wanted=$(cat "$LUMORA_TEST_TLS_PORT_FILE")
fi
started=""
for attempt in 1 2 3 4 5; do
  good=${wanted:-$(free_port)}; other=$(free_port); stranger=$(free_port); root=$(free_port); plain=$(free_port)
  { nginx_conf_head "$work" '$server_port|$host|$uri|$http_range|$status'
    cat <<CONF
  root $work/root;
  server {
    listen 127.0.0.1:$good ssl;
    ssl_certificate $certs/good.pem;
    ssl_certificate_key $certs/good.key;
    location /tohttp/ { rewrite ^/tohttp/(.*)\$ http://127.0.0.1:$plain/\$1 redirect; }
    location /tohost/ { rewrite ^/tohost/(.*)\$ https://localhost:$good/\$1 redirect; }
    location /samehost/ { rewrite ^/samehost/(.*)\$ https://127.0.0.1:$good/\$1 redirect; }
  }
  server {
    listen 127.0.0.1:$other ssl;
    ssl_certificate $certs/other-name.pem;
    ssl_certificate_key $certs/other-name.key;
  }
  server {
    listen 127.0.0.1:$stranger ssl;
    ssl_certificate $certs/untrusted.pem;
    ssl_certificate_key $certs/untrusted.key;
  }
  server {
    listen 127.0.0.1:$root ssl;
    ssl_certificate $certs/untrusted-chain.pem;
    ssl_certificate_key $certs/untrusted.key;
  }
  server {
    listen 127.0.0.1:$plain;
  }
}
CONF
  } >"$work/prefix/nginx.conf"
  nginx_try_start "$work" "http://127.0.0.1:$plain/" && started=1 && break
done
[ -n "$started" ] || nginx_fail "$work"
LUMORA_TEST_TLS_PORT=$good
LUMORA_TEST_TLS_OTHER_NAME_PORT=$other
LUMORA_TEST_TLS_UNTRUSTED_PORT=$stranger
LUMORA_TEST_TLS_UNKNOWN_ROOT_PORT=$root
LUMORA_TEST_HTTP_PORT=$plain
LUMORA_TEST_HTTP_ROOT=$(windows "$work/root")
LUMORA_TEST_NGINX_LOG=$(windows "$work/prefix/logs/access.log")
LUMORA_TEST_TLS_AUTHORITY=$(windows "$certs/trusted-ca.der")
export LUMORA_TEST_TLS_PORT LUMORA_TEST_TLS_OTHER_NAME_PORT LUMORA_TEST_TLS_UNTRUSTED_PORT
export LUMORA_TEST_TLS_UNKNOWN_ROOT_PORT LUMORA_TEST_HTTP_PORT
export LUMORA_TEST_HTTP_ROOT LUMORA_TEST_NGINX_LOG LUMORA_TEST_TLS_AUTHORITY
nginx_run "$@"
