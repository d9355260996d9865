#pragma once
// File-permission checks do not stop root, and CI runs as root: tests of such checks run their
// body as an unprivileged user in a child process when the test itself is root.
#include <functional>
#include <string>

namespace qel::test {

// Runs body as an unprivileged user, "nobody" (65534) under root, else the test's own user, and returns its
// result (0..125). Under root the body runs in a forked child whose group and user are switched first, so
// nothing it does touches the test's rights; 126 means the switch failed, 127 that the child ended
// abnormally.
int fRunAsUnprivileged(const std::function<int()>& body);

// Lets that user create and replace files in folder (mode 0777 under root; nothing otherwise).
void pOpenFolderToUnprivileged(const std::string& folder);

} // namespace qel::test
