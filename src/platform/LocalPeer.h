#pragma once
// Who is at the other end of a local (Unix domain) socket connection.

namespace qel {

// True when the process at the other end of the connected local socket runs as this user.
// False when the peer is another user or cannot be told.
bool fPeerIsSameUser(int socketDescriptor);

} // namespace qel
