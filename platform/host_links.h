// SPDX-License-Identifier: MIT
// Host files opened as the kernel opens them under fs.protected_symlinks=1,
// whatever the system's own setting: in a sticky world-writable directory
// (such as /tmp) a symbolic link is followed only when its owner is the user
// running the program or the directory's owner. Another user's link planted
// there would otherwise have root write its settings over a file of root's,
// or create a port file in a folder only root may write. The DOS streams and
// the printer ports open every host file through here.
#pragma once

#include <sys/types.h>

#include <string>

// The path host_path stands for once every symbolic link on the way is
// followed, each only where the rule above allows: its last part is no link
// (it may be missing; so may a directory before it, and the rest is kept as
// given). False, with errno EACCES and refused set, when a link may not be
// followed; ELOOP for more than 40 links.
bool ResolveHostLinks(const std::string& host_path, std::string& resolved, bool& refused);

// open(2) on host_path through ResolveHostLinks. The path it resolves to is
// opened with O_NOFOLLOW, so that a link put in its place after the walk is
// not followed either: the walk is made again. -1 with errno set; refused
// as for ResolveHostLinks.
int OpenFollowingAllowedLinks(const std::string& host_path, int flags, mode_t mode, bool& refused);
