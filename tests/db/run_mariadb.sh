#!/usr/bin/env bash
# Starts a private MariaDB server (own data folder, a free loopback port, stopped
# on exit), makes a test user with a fresh random password and the test tables,
# and runs the database tests of a build folder: run_mariadb.sh BUILD_DIR [ctest options].
# The tests learn the server from LOM_MARIADB_* and MYSQL_TCP_PORT.
set -euo pipefail
build=$(cd "${1:?usage: run_mariadb.sh BUILD_DIR [ctest options]}" && pwd); shift

for tool in mariadb-install-db mariadbd mariadb-admin mariadb; do
  command -v "$tool" >/dev/null || { echo "run_mariadb.sh: $tool not found (package mariadb-server)" >&2; exit 1; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/lom-mariadb.XXXXXX")
sock="$dir/mysqld.sock"
admin=(--no-defaults --socket="$sock" -uroot)
stop() {
  if [ -S "$sock" ]; then mariadb-admin "${admin[@]}" shutdown >/dev/null 2>&1 || true; fi
  if [ -f "$dir/mysqld.pid" ]; then kill "$(cat "$dir/mysqld.pid")" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap stop EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

# As root the server must be told to run as root; otherwise it runs as the caller.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(--user=root)

mkdir -p "$dir/data"
mariadb-install-db --no-defaults "${as_user[@]}" --datadir="$dir/data" \
  --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 ||
  { cat "$dir/install.log" >&2; exit 1; }

started=""
for attempt in 1 2 3; do
  port=$(free_port)
  mariadbd --no-defaults "${as_user[@]}" --datadir="$dir/data" --socket="$sock" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --skip-name-resolve \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 1 100); do
    if mariadb-admin "${admin[@]}" ping >/dev/null 2>&1; then started=1; break; fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$started" ] && break
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
done
[ -n "$started" ] || { echo "run_mariadb.sh: the server did not start" >&2; cat "$dir/error.log" >&2; exit 1; }

password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
mariadb "${admin[@]}" <<SQL
CREATE DATABASE lomtest;
CREATE USER 'lomtest'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'lomtest'@'localhost' IDENTIFIED BY '$password';
GRANT ALL ON lomtest.* TO 'lomtest'@'127.0.0.1';
GRANT ALL ON lomtest.* TO 'lomtest'@'localhost';
USE lomtest;
CREATE TABLE cells (id INT PRIMARY KEY, a VARCHAR(20) NULL, x DOUBLE NULL, n INT NULL);
INSERT INTO cells VALUES (1, 'p', 1.5, 10), (2, NULL, 2.5, NULL), (3, '', 3.5, 30);
CREATE TABLE big (t TEXT);
INSERT INTO big VALUES (REPEAT('x', 5000));
CREATE TABLE \`order\` (id INT, name VARCHAR(10));
INSERT INTO \`order\` VALUES (1, 'a'), (2, 'b'), (3, 'c');
CREATE TABLE counter (v INT);
INSERT INTO counter VALUES (1), (2);
CREATE TABLE nums (a INT);
CREATE TABLE keep (a INT);
INSERT INTO keep VALUES (7);
SQL

export LOM_MARIADB_HOST=127.0.0.1 LOM_MARIADB_DATABASE=lomtest LOM_MARIADB_USER=lomtest
export LOM_MARIADB_PASSWORD="$password" MYSQL_TCP_PORT="$port"
(cd "$build" && ctest -L mariadb --output-on-failure "$@")
