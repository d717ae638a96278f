// The test program's operator new and delete, over malloc and free, with a
// count of the allocations and a point from which they fail.
#include "failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

/// The allocation from which every one fails, counted from 1; 0 for none.
std::atomic<std::uint64_t> failing_from{0};
std::atomic<std::uint64_t> counted{0};
thread_local int allowed_depth = 0;

/// Whether the allocation now asked for may go ahead.
bool may_allocate() {
  if (allowed_depth > 0) return true;
  const std::uint64_t number = counted.fetch_add(1) + 1;
  const std::uint64_t from = failing_from.load();
  return from == 0 || number < from;
}

void* allocate(std::size_t size) {
  if (!may_allocate()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_or_throw(std::size_t size) {
  void* place = allocate(size);
  if (place == nullptr) throw std::bad_alloc();
  return place;
}

}  // namespace

void fail_allocations_from(std::uint64_t n) {
  counted.store(0);
  failing_from.store(n);
}

std::uint64_t allocations_counted() { return counted.load(); }

AllocationsAllowed::AllocationsAllowed() { ++allowed_depth; }
AllocationsAllowed::~AllocationsAllowed() { --allowed_depth; }

// NOLINTBEGIN(misc-new-delete-overloads): the plain forms, which are all the
// program asks for; the aligned forms stay the library's, new and delete
// alike.
void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return allocate(size);
}
void operator delete(void* place) noexcept { std::free(place); }
void operator delete[](void* place) noexcept { std::free(place); }
void operator delete(void* place, std::size_t /*size*/) noexcept { std::free(place); }
void operator delete[](void* place, std::size_t /*size*/) noexcept { std::free(place); }
void operator delete(void* place, const std::nothrow_t& /*tag*/) noexcept { std::free(place); }
void operator delete[](void* place, const std::nothrow_t& /*tag*/) noexcept { std::free(place); }
// NOLINTEND(misc-new-delete-overloads)
