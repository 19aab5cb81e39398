/*
 * Runs jobs on threads that stay for later jobs. Run queues a job and starts a thread only when
 * the unfinished jobs outnumber the threads; each thread loops in Work and takes its jobs from
 * NextJob. One mutex guards the queue, the count, the sockets and the stop flag. Between jobs, a
 * waiting thread lets forks through.
 */
#include "suite/workers.h"

#include <sys/socket.h>

#include <csignal>
#include <future>

#include "suite/wire/fork_gate.h"

namespace standin {
namespace {

/// Signals to the process are meant for the program under test.
void BlockSignals() {
  sigset_t all;
  sigfillset(&all);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&all, fault);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

}  // namespace

Workers::Interruptible::Interruptible(Workers& workers, int socket)
    : workers_(workers), socket_(socket) {
  const std::lock_guard lock(workers_.mutex_);
  workers_.sockets_.insert(socket_);
  // The pass over the sockets in ~Workers may already be over, so a late one is shut down here.
  if (workers_.stopping_) shutdown(socket_, SHUT_RDWR);
}

// Must run before the descriptor is closed, or a new socket with the same number could be shut
// down in its place.
Workers::Interruptible::~Interruptible() {
  const std::lock_guard lock(workers_.mutex_);
  workers_.sockets_.erase(socket_);
}

Workers::~Workers() {
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    for (const int socket : sockets_) shutdown(socket, SHUT_RDWR);
    job_done_.wait(lock, [&] { return unfinished_ == 0; });
  }
  job_given_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void Workers::Run(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(job));
  if (++unfinished_ <= threads_.size()) {
    lock.unlock();
    job_given_.notify_one();
    return;
  }

  // A starting thread allocates before it can hold forks off itself, so this one does meanwhile.
  std::promise<void> started;
  const std::future<void> start = started.get_future();
  threads_.emplace_back([this, started = std::move(started)]() mutable {
    BlockSignals();
    const Awake awake;
    started.set_value();
    Work();
  });
  lock.unlock();
  start.wait();
}

bool Workers::AwaitAtMost(size_t jobs, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return job_done_.wait_for(lock, limit, [&] { return unfinished_ <= jobs; });
}

void Workers::Work() {
  while (auto job = NextJob()) {
    job();
    // What the job captured is destroyed before the job counts as finished.
    job = nullptr;
    const std::lock_guard lock(mutex_);
    --unfinished_;
    job_done_.notify_all();
  }
}

std::function<void()> Workers::NextJob() {
  std::unique_lock lock(mutex_);
  {
    const Asleep asleep;
    // Stopping alone is not enough to leave, since a running job may still queue another.
    job_given_.wait(lock, [&] { return !queue_.empty() || (stopping_ && unfinished_ == 0); });
  }
  if (queue_.empty()) return nullptr;
  auto job = std::move(queue_.front());
  queue_.pop_front();
  return job;
}

}  // namespace standin
