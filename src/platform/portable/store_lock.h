// StoreLock: one program at a time on a store file. It is an exclusive flock() on
// "<file>.lock", held while the StoreLock lives. In the browser flock() locks nothing between
// tabs of the page, so there the page decides: it asks for a Web Lock named for the store before
// the program starts and holds it for its life (minihub_web.js); a page that cannot lock (no
// Web Locks, or a file it did not lock) leaves the decision to flock() as elsewhere.
#pragma once

#include <string>

namespace minihub {

class StoreLock {
 public:
  StoreLock() = default;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock();

  // Takes the lock of the store file `file`. False only when another holder has it; a lock
  // that cannot be made (a read-only folder) is not a refusal, and opening the store decides.
  bool Take(const std::string& file);

  // Who holds the lock that Take was refused, for the error: "another program (it holds
  // FILE.lock)", or in the browser "another tab of this page (...)".
  const std::string& Holder() const { return holder_; }

 private:
  int fd_ = -1;
  std::string holder_;
};

}  // namespace minihub
