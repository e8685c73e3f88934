# Who is using an installation; sourced by the commands that must not run
# while anyone is.
#
# in_use <installation folder>: prints, a line each, the users whose menu
# runs in it (each menu holds a lock on users/<login>/.menu-lock while it
# runs, whatever program of the suite it started), and the users whose
# folder cannot be looked into; prints nothing when none is in.
in_use() {
  for lock in "$1"/users/*/.menu-lock; do
    [ -e "$lock" ] || continue
    user=$(basename "$(dirname "$lock")")
    if [ ! -r "$lock" ]; then
      echo "$user (whose folder this login cannot look into)"
    elif ! flock -n "$lock" true 2>/dev/null; then
      echo "$user"
    fi
  done
}

# refuse_in_use <installation folder> <what would be done>: stops the
# command with the list of users when anyone is in the installation.
refuse_in_use() {
  users=$(in_use "$1")
  [ -z "$users" ] && return 0
  { echo "$2 is refused: the suite is in use in $1 by:"
    echo "$users" | sed 's/^/  /'
    echo "every user must leave the suite first"
  } >&2
  exit 1
}
