#!/bin/sh
# A PostgreSQL cluster of its own for the server-store tests, in a private
# folder: trust authentication on a Unix socket in that folder only (no
# TCP), run as a user who is not root (the server refuses root: as root the
# folder is given to nobody and the server runs as nobody).
#   test_server.sh start FOLDER   make the cluster when the folder has none
#                                 (its parent folders open to that user),
#                                 start it and print its connection
#   test_server.sh stop FOLDER [fast|immediate]
#                                 stop it (immediate: as if the machine died)
set -eu
bin=${SUITE_PG_BIN:-/usr/lib/postgresql/15/bin}
command=$1
folder=$2
case $folder in /*) ;; *) folder=$PWD/$folder ;; esac
if [ "$(id -u)" -eq 0 ]; then
  # From the root folder: the caller's folder (a clone in a private
  # folder, say) may be closed to nobody.
  as_server() { (cd / && setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@"); }
else
  as_server() { "$@"; }
fi
case $command in
  start)
    mkdir -p "$folder"
    [ "$(id -u)" -eq 0 ] && chown nobody "$folder"
    chmod 700 "$folder"
    if [ ! -f "$folder/data/PG_VERSION" ]; then
      as_server "$bin/initdb" -D "$folder/data" -U suite -A trust --no-sync -E UTF8 --locale=C \
        > "$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
    fi
    as_server "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -s \
      -o "-c listen_addresses= -c unix_socket_directories=$folder -c fsync=off \
-c max_connections=400 -c full_page_writes=off" start \
      || { cat "$folder/server.log" >&2; exit 1; }
    echo "host=$folder user=suite dbname=postgres"
    ;;
  stop)
    [ -f "$folder/data/postmaster.pid" ] || exit 0
    as_server "$bin/pg_ctl" -D "$folder/data" -w -s -m "${3:-fast}" stop
    ;;
  *)
    echo "usage: test_server.sh start|stop FOLDER [fast|immediate]" >&2
    exit 2
    ;;
esac
