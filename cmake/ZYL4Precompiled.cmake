# Precompiled standard and GoogleTest headers (ZYL4_PCH), for builds that start without a
# compiler cache, as CI does: parsing those headers is about half of each translation unit's
# compile time. Only system headers go in, so our own headers still have to include what they
# use, and builds without the option (the default, with a warm cache) check that they do.
option(ZYL4_PCH "Precompile the standard and GoogleTest headers (cold builds without a compiler cache)" OFF)

set(ZYL4_PCH_STANDARD <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <set> <string> <thread> <unordered_map> <vector>)

# Each target gets its own precompiled header, or shares the first one made for its group: the
# targets of a group are compiled with the same options, which sharing needs.
function(zyl4_precompile target group)
  if(NOT ZYL4_PCH)
    return()
  endif()
  set(headers ${ZYL4_PCH_STANDARD})
  if(group MATCHES "^(tests|testsupport)$")
    list(PREPEND headers <gtest/gtest.h>)
  endif()
  get_property(host GLOBAL PROPERTY ZYL4_PCH_HOST_${group})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY ZYL4_PCH_HOST_${group} ${target})
  endif()
endfunction()
