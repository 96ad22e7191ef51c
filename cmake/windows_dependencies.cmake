# The system libraries of a Windows build. libcurl (Schannel) and libsodium are
# our own static builds (scripts/windows/); they take the target names the
# Linux build gets from pkg-config, so the capability folders link them alike.
find_package(CURL CONFIG REQUIRED)
add_library(PkgConfig::CURL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::CURL INTERFACE CURL::libcurl)

find_library(SODIUM_LIBRARY NAMES libsodium.a sodium REQUIRED)
find_path(SODIUM_INCLUDE_DIR sodium.h REQUIRED)
add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SODIUM INTERFACE ${SODIUM_LIBRARY})
target_include_directories(PkgConfig::SODIUM INTERFACE ${SODIUM_INCLUDE_DIR})
target_compile_definitions(PkgConfig::SODIUM INTERFACE SODIUM_STATIC)

# Windows 10 is the oldest system the program is for; wide-character Win32 calls.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX)
