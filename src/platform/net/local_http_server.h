// LocalHttpServer: a tiny HTTP server on 127.0.0.1 for tests of the HTTP client and its users.
//
//   LocalHttpServer server;                                   // listens on a free port
//   server.Route("/", LocalHttpServer::Reply(200, {{"Date", "Tue, 15 Nov 1994 08:12:31 GMT"}}));
//   server.Route("/slow", {.hang = true});                    // never answers
//   client.GetBlocking(server.Url("/"));
//
// One thread of its own accepts and answers one connection at a time (each closed after its
// answer). A path without a route gets 404. Destroying the server ends a hanging answer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace minihub {

class LocalHttpServer {
 public:
  struct Answer {
    std::string raw;    // the bytes sent back, status line to body
    bool hang = false;  // read the request, then send nothing until the server stops
  };

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // A whole response: status line, the headers, Content-Length, Connection: close, body.
  static Answer Reply(int status, std::vector<std::pair<std::string, std::string>> headers = {},
                      std::string body = "");
  // A port on 127.0.0.1 that nothing listens on (connections are refused), kept from every
  // other use until the process ends.
  static int UnusedPort();

  void Route(const std::string& path, Answer answer);
  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  // The request lines received ("GET /a HTTP/1.1"), in order.
  std::vector<std::string> Requests() const;

 private:
  void Loop();
  void Serve(int connection);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::map<std::string, Answer> routes_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace minihub
