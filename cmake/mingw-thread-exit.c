// Runs the destructors of a thread's thread_local objects while their
// storage is still there. Debian 12's mingw-w64 (10.0) runs them from a
// callback at thread exit, after the thread function's return has run
// winpthreads' key destructors, one of which frees GCC's emulated
// thread-local storage: each destructor then reads freed memory, and the
// libdeflate encoder's per-thread compressor crashed the Windows build in
// every few runs with several threads. The build sends every registration
// here instead (-Wl,--wrap=__cxa_thread_atexit): the destructors are held by
// a key made before any thread-local storage is used, and winpthreads runs
// key destructors in the order the keys were made. The main thread's objects
// are left to the end of the process, which frees what they hold.
#include <pthread.h>
#include <stdlib.h>

typedef void (*destructor)(void*);

struct registration {
  destructor destroy;
  void* object;
  struct registration* next;
};

static pthread_key_t registrations;

// The last registered is destroyed first, as the C++ runtime does.
static void destroy_all(void* list) {
  struct registration* entry = list;
  while (entry != NULL) {
    struct registration* next = entry->next;
    entry->destroy(entry->object);
    free(entry);
    entry = next;
  }
}

// Before the C++ runtime's constructors, so before any thread-local
// storage is used.
__attribute__((constructor(101))) static void make_key(void) {
  if (pthread_key_create(&registrations, destroy_all) != 0) abort();
}

int __wrap___cxa_thread_atexit(destructor destroy, void* object, void* dso_handle);

int __wrap___cxa_thread_atexit(destructor destroy, void* object, void* dso_handle) {
  (void)dso_handle;
  struct registration* entry = malloc(sizeof *entry);
  if (entry == NULL) return -1;
  entry->destroy = destroy;
  entry->object = object;
  entry->next = pthread_getspecific(registrations);
  if (pthread_setspecific(registrations, entry) != 0) {
    free(entry);
    return -1;
  }
  return 0;
}
