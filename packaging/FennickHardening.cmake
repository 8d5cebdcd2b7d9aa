# The hardening flags of the distribution, from dpkg-buildflags with every hardening feature on;
# without it, the same flags as Debian gives them. Only for optimised builds without the
# sanitizers: fortified functions need optimisation, and the sanitizers replace those functions.
set(optimised_types Release RelWithDebInfo MinSizeRel)
if(NOT FENNICK_HARDENING OR FENNICK_SANITIZE OR NOT CMAKE_BUILD_TYPE IN_LIST optimised_types)
  return()
endif()

find_program(FENNICK_DPKG_BUILDFLAGS dpkg-buildflags)
function(fennick_buildflags variable result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${FENNICK_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The build type chooses optimisation and debugging information; the map of source paths
  # belongs to a package build's own folder.
  list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

if(FENNICK_DPKG_BUILDFLAGS)
  fennick_buildflags(CPPFLAGS cppflags)
  fennick_buildflags(CXXFLAGS cxxflags)
  fennick_buildflags(LDFLAGS ldflags)
else()
  set(cppflags -D_FORTIFY_SOURCE=2)
  set(cxxflags -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  set(ldflags -Wl,-z,relro -Wl,-z,now)
endif()
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})

# Programs are linked position-independent (the libraries already are).
include(CheckPIESupported)
check_pie_supported()
message(STATUS "Hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
