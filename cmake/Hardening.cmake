# Hardened release builds: what the toolchain offers of bounds-checked libc
# calls, stack protection, position-independent code and read-only
# relocations. Each flag is used only where the compiler or linker takes it.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(NOT WIN32)
  # Fortified calls need the optimiser; Debian's compiler does not set it.
  add_compile_options(
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  foreach(flag IN ITEMS -fstack-protector-strong -fstack-clash-protection)
    string(MAKE_C_IDENTIFIER "compiler_takes${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      add_compile_options(${flag})
    endif()
  endforeach()
endif()

foreach(flag IN ITEMS -Wl,-z,relro -Wl,-z,now)
  string(MAKE_C_IDENTIFIER "linker_takes${flag}" result)
  check_linker_flag(CXX ${flag} ${result})
  if(${result})
    add_link_options(${flag})
  endif()
endforeach()
