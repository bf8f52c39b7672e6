/*
 * Serves prepared answers on the loopback address from a single thread. The constructor binds,
 * listens and then starts Loop, which passes each connection to Serve and closes it afterwards.
 * Routes and the request log are shared with the calling threads under mutex_, while stopping_ is
 * atomic because the polling loops read it without the lock.
 */
#include "platform/net/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace minihub {

namespace {

// A socket bound to a free port on 127.0.0.1, not yet listening.
int BindOnLoopback(int& port, bool reuseAddress) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  if (reuseAddress) {
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname reads back which one it was.
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error("bind failed");
  }
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
  listener_ = BindOnLoopback(port_, true);
  if (listen(listener_, 16) != 0) {
    // The destructor does not run when a constructor throws, so the socket is closed by hand.
    close(listener_);
    throw std::runtime_error("listen failed");
  }
  thread_ = std::thread([this] { Loop(); });
}

LocalHttpServer::~LocalHttpServer() {
  {
    // The lock matters although the flag is atomic: without it the flag could change between
    // Serve's test and its sleep, the notification would be lost and the join would never return.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  thread_.join();
  close(listener_);
}

LocalHttpServer::Answer LocalHttpServer::Reply(
    int status, std::vector<std::pair<std::string, std::string>> headers, std::string body) {
  std::string raw = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  for (const auto& [name, value] : headers) raw += name + ": " + value + "\r\n";
  // 204 and 1xx carry no body, so no length either.
  if (status != 204) raw += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  raw += "Connection: close\r\n\r\n" + body;
  return {raw, false};
}

int LocalHttpServer::UnusedPort() {
  // The socket stays bound, never listening, until the process ends: a connection to the port
  // is refused, and no other program (another test's server among them) can take the port
  // meanwhile, as it could if the socket were closed.
  int port = 0;
  BindOnLoopback(port, false);
  return port;
}

void LocalHttpServer::Route(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(answer);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LocalHttpServer::Loop() {
  while (!stopping_) {
    pollfd fd{listener_, POLLIN, 0};
    // The 20 ms limit bounds how long an idle loop takes to notice stopping_.
    if (poll(&fd, 1, 20) <= 0) continue;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Serve(connection);
    close(connection);
  }
}

void LocalHttpServer::Serve(int connection) {
  // Read the request head (bounded), then answer by its path.
  std::string head;
  char buffer[4096];
  // The head may arrive in pieces, so the search covers everything read so far and finds an end
  // mark split over two reads.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 64 * 1024 && !stopping_) {
    pollfd fd{connection, POLLIN, 0};
    if (poll(&fd, 1, 20) <= 0) continue;
    ssize_t got = read(connection, buffer, sizeof buffer);
    if (got <= 0) return;
    head.append(buffer, static_cast<size_t>(got));
  }
  std::string requestLine = head.substr(0, head.find("\r\n"));
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a". A query string stays part
  // of the path, so a route must include it to match.
  size_t pathStart = requestLine.find(' ');
  size_t pathEnd = requestLine.find(' ', pathStart + 1);
  std::string path = pathStart == std::string::npos
                         ? ""
                         : requestLine.substr(pathStart + 1, pathEnd - pathStart - 1);
  Answer answer;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(requestLine);
    auto it = routes_.find(path);
    // The answer is copied, so sending needs no lock and Route may replace the entry meanwhile.
    answer = it != routes_.end() ? it->second : Reply(404);
  }
  if (answer.hang) {
    std::unique_lock lock(mutex_);
    // Waiting releases the mutex, so Route and Requests still work during a hang, but no other
    // connection is served until the server stops.
    stopped_.wait(lock, [this] { return stopping_.load(); });
    return;
  }
  size_t sent = 0;
  // send may take only part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL turns a
  // client that has gone into an error return instead of a SIGPIPE, which would end the process by
  // default.
  while (sent < answer.raw.size()) {
    ssize_t wrote =
        send(connection, answer.raw.data() + sent, answer.raw.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return;
    sent += static_cast<size_t>(wrote);
  }
}

}  // namespace minihub
