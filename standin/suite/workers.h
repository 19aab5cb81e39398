#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace standin {

/// The suite's threads: as many as there have been jobs at one time, kept for the next job.
class Workers {
 public:
  /// While it lives, stopping the workers shuts a socket down, which ends every wait on it.
  class Interruptible {
   public:
    Interruptible(Workers& workers, int socket);
    Interruptible(const Interruptible&) = delete;
    ~Interruptible();

   private:
    Workers& workers_;
    const int socket_;
  };

  /// Interrupts the jobs and waits for them.
  ~Workers();

  void Run(std::function<void()> job);

  /// False when more than `jobs` are still running after the time.
  bool AwaitAtMost(size_t jobs, std::chrono::milliseconds limit);

 private:
  void Work();
  std::function<void()> NextJob();

  std::mutex mutex_;
  std::condition_variable job_given_, job_done_;
  std::deque<std::function<void()>> queue_;
  size_t unfinished_ = 0;
  std::set<int> sockets_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace standin
