/*
 * Compares the effective user id the system reports for the peer of a connected local socket with
 * this process's own, answering false when the lookup fails.
 */
#include "platform/LocalPeer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace qel {

bool fPeerIsSameUser(int socketDescriptor) {
#if defined(SO_PEERCRED)
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return getpeereid(socketDescriptor, &uid, &gid) == 0 && uid == geteuid();
#endif
}

} // namespace qel
