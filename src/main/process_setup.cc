// Process set-up on every platform: memory set aside for running out of it.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "main/process_setup.h"

namespace {

/// What is set aside: far more than a std::bad_alloc takes to be thrown.
constexpr std::size_t RESERVE_SIZE = std::size_t{64} * 1024;

std::atomic<void*> reserve{nullptr};

/// Runs where an allocation fails: gives the reserve back, the first time,
/// and throws std::bad_alloc, which then has memory to be made in. Under a
/// tight limit the C++ runtime may have found none for its own emergency
/// memory as the program started, and a std::bad_alloc that cannot be made
/// ends the process. A large buffer can still be mapped where the heap
/// cannot grow by the few bytes an exception takes, so the reserve is small
/// heap memory.
void give_back_reserve() {
  std::free(reserve.exchange(nullptr));
  throw std::bad_alloc();
}

}  // namespace

bool prepare_process() {
  prepare_platform();
  if (reserve.load() == nullptr) reserve.store(std::malloc(RESERVE_SIZE));
  std::set_new_handler(give_back_reserve);
  return reserve.load() != nullptr;
}
