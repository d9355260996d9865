// The demo's web server. Makes an authority and a certificate for 127.0.0.1 for this run, writes
// the authority's certificate to the given file (the suite's CaFile), prints the web base address
// and the key that signs its packages (the suite's SigKey) on a line each, and serves until SIGINT or
// SIGTERM, or, with --until-eof, until its standard input ends, so that it cannot outlive the script that
// holds the other end.
//
//   qel_demo_server <ca-file> [--until-eof]
#include "DemoServer.h"
#include "DemoSuite.h"

#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    const bool untilEof = argc == 3 && std::strcmp(argv[2], "--until-eof") == 0;
    if (argc != 2 && !untilEof) {
        std::cerr << "usage: qel_demo_server <ca-file> [--until-eof]\n";
        return 2;
    }
    // Blocked before any thread starts, so that every thread leaves them to sigwait below.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    try {
        const qel::test::TTestAuthority authority("QelUpd Demo Authority");
        qel::demo::pFileWrite(argv[1], authority.fCertificatePem());
        qel::demo::TDemoServer server(authority.fServerCertificate({"127.0.0.1", "localhost"}), &std::cerr);
        std::cout << server.fWebBase() << '\n' << server.fSigKey() << std::endl;
        if (untilEof)
            std::thread([] {
                char buffer[256];
                while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
                }
                kill(getpid(), SIGTERM);
            }).detach();
        int received = 0;
        sigwait(&stops, &received);
    } catch (const std::exception& e) {
        std::cerr << "qel_demo_server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
