/*
 * Runs openssl as a child process and ties its life to an object. The constructor makes the key
 * and certificate, starts the child and blocks until the log shows its port, so Url() is usable as
 * soon as construction ends. Files are added afterwards into the folder the child works in.
 */
#pragma once
// An https server on 127.0.0.1 for tests: `openssl s_server` serving the
// files of a folder of its own, with a certificate for 127.0.0.1 made for
// this server alone. Only a client told to trust CaFile() accepts it; the
// system's store never holds it. It is killed when destroyed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/test_world.h"

// Handed to posix_spawnp so that the child inherits this process's environment.
extern char** environ;

namespace testing_support {

class TlsServer {
  public:
    // The server exits by itself after this many connections, so count each one the test will
    // open.
    explicit TlsServer(int connections = 1) : dir("tls") {
        std::filesystem::create_directories(dir.Path() / "www");
        // A P-256 key takes no time to make, unlike RSA.
        Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", (dir.Path() / "key.pem").string(), "-out", CaFile(), "-days", "2", "-subj",
             "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        const std::string log = (dir.Path() / "server.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The actions run in the order added: stderr has to be copied from stdout after stdout
        // points at the log.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // With -WWW the server looks files up relative to its working folder; the key, certificate
        // and log lie one level above it.
        posix_spawn_file_actions_addchdir_np(&actions, (dir.Path() / "www").c_str());
        // Port 0 lets the system pick a free one, which the ACCEPT line in the log then reveals.
        pid = Spawn({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", CaFile(), "-key",
                     (dir.Path() / "key.pem").string(), "-WWW", "-naccept", std::to_string(connections)},
                    &actions);
        posix_spawn_file_actions_destroy(&actions);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const std::regex accept("ACCEPT 127\\.0\\.0\\.1:([0-9]+)");
        while (port == 0 && std::chrono::steady_clock::now() < until) {
            std::ifstream in(log);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            std::smatch m;
            if (std::regex_search(text, m, accept))
                port = std::stoi(m[1]);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (port == 0) throw std::runtime_error("openssl s_server did not start");
    }
    ~TlsServer() {
        // Signalling pid 0 would hit the test's own process group. A server that has already
        // exited keeps its pid until waitpid collects it, so the signal cannot reach another
        // process.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // Serves `text` at /<name>.
    void Serve(const std::string& name, const std::string& text) { dir.Write("www/" + name, text); }
    std::string Url(const std::string& name) const {
        return "https://127.0.0.1:" + std::to_string(port) + "/" + name;
    }
    // The certificate is self-signed, so the file the server presents is also the one a client
    // must trust.
    std::string CaFile() const { return (dir.Path() / "cert.pem").string(); }

  private:
    // Taken by value because posix_spawnp wants writable char pointers; argv points into these
    // strings and ends with a null. The first argument is the program, looked up in PATH.
    static pid_t Spawn(std::vector<std::string> args, const posix_spawn_file_actions_t* actions) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawnp(&child, argv[0], actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + args[0]);
        return child;
    }
    // Blocks until the command ends and throws unless it exits with 0; its stderr is discarded.
    void Run(std::vector<std::string> args) {
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const pid_t child = Spawn(std::move(args), &quiet);
        posix_spawn_file_actions_destroy(&quiet);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("openssl could not make the test certificate");
    }

    // Removed after the destructor body has run, when the child has ended.
    TempDir dir;
    pid_t pid = 0;
    int port = 0;
};

}  // namespace testing_support
