# Hardened as Debian builds its own packages (dpkg-buildflags with
# hardening=+all): every build but a sanitizer's, so that the tests run the
# program that is installed and packaged. The sanitizers bring checks of
# their own that these would get in the way of (ASan intercepts the very
# calls that _FORTIFY_SOURCE replaces with checked ones).
if(TOMRIX_SANITIZE)
  return()
endif()

add_compile_options(-fstack-protector-strong)
# Checked string and memory calls where the compiler knows a buffer's size;
# glibc makes them only with optimisation, and warns without it.
add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)

if(WIN32)
  # A PE program: ASLR, also above 4 GB, and no code run from data pages.
  # The stack is probed by the system's own rule. The stack protector and
  # the fortified calls live in MinGW's libssp, which the compiler links
  # when told of the protector at the link too; -static (the toolchain
  # file) takes its archive, so tomrix.exe needs no DLL for them.
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
  return()
endif()

add_compile_options(-fstack-clash-protection)
# Intel's control-flow enforcement marks (CET) exist only on x86.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  add_compile_options(-fcf-protection)
endif()
# A position-independent program (ASLR), its relocations read-only and
# resolved at start.
add_compile_options(-fPIE)
add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
