#!/bin/sh
# Prepares an installation for a group of users. Usage:
#   share_home.sh <installation folder> <group>
# Every folder and file the users share gets the group and the rights it
# needs, nothing more:
#   the folder itself, suite.toml   read (the settings)
#   store/ and its files            read and write (the data store, its
#                                   journal and lock files)
#   c/                              read and write (drive C: the data, work
#                                   and utility folders; disk print output)
#   printer/                        read and write (printer port files)
#   log/                            read and write (the failure log)
#   users/                          make a folder in it; each user's own
#                                   folder, made at their first start, stays
#                                   theirs alone (0700) and is not touched
# Folders get the set-group-id bit, so that what users make in them keeps
# the group; users/ also the sticky bit, so that no user removes another's
# folder. [store] group_shared becomes true in suite.toml: the programs
# then make the store's files and what they write in the shared folders
# writable by the group.
set -eu
[ $# -eq 2 ] || { echo "usage: share_home.sh <installation folder> <group>" >&2; exit 2; }
home=$1
group=$2
[ -f "$home/suite.toml" ] || { echo "$home holds no installation (no suite.toml)" >&2; exit 1; }
getent group "$group" >/dev/null || { echo "there is no group $group" >&2; exit 1; }
grep -q '^group_shared = ' "$home/suite.toml" ||
  { echo "$home/suite.toml has no [store] group_shared line to set; add 'group_shared = true' under [store]" >&2
    exit 1; }

# Shared folders and everything below them: the group's to read and write.
for part in store c printer log; do
  mkdir -p "$home/$part"
  chgrp -R "$group" "$home/$part"
  find "$home/$part" -type d -exec chmod u+rwx,g+rwxs,o-rwx {} +
  find "$home/$part" -type f -exec chmod u+rw,g+rw,o-rwx {} +
done
mkdir -p "$home/users"
chgrp "$group" "$home/users"
chmod 3770 "$home/users"
chgrp "$group" "$home" "$home/suite.toml"
chmod g+rx,g-w "$home"
chmod g+r,g-wx,o-rwx "$home/suite.toml"
sed -i 's/^group_shared = .*/group_shared = true/' "$home/suite.toml"
echo "$home is shared by the group $group: the store, c/, printer/ and users/ are the group's; each user's folder in users/ stays their own"
