#!/bin/sh
# Restores an installation's data store from a backup taken with SQLite's
# backup interface (see the README, "Backing up and restoring an
# installation"). Usage:
#   restore_home.sh <installation folder> <backup>
# Refused while any user is in the installation: a program of the suite
# may have the store open.
set -eu
[ $# -eq 2 ] || { echo "usage: restore_home.sh <installation folder> <backup>" >&2; exit 2; }
home=$1
backup=$2
[ -f "$home/suite.toml" ] || { echo "$home holds no installation (no suite.toml)" >&2; exit 1; }
[ -r "$backup" ] || { echo "cannot read the backup $backup" >&2; exit 1; }
case $backup in *\'*) echo "a backup's name may not hold a quote: $backup" >&2; exit 1 ;; esac
. "$(dirname "$0")/in_use.sh"
refuse_in_use "$home" "Restoring $backup"
database=$(sed -n 's/^database *= *"\(.*\)"$/\1/p' "$home/suite.toml" | head -n 1)
[ -n "$database" ] || { echo "$home/suite.toml names no [store] database" >&2; exit 1; }
case $database in /*) ;; *) database=$home/$database ;; esac
sqlite3 "$database" ".timeout 10000" ".restore '$backup'"
echo "restored $database from $backup"
