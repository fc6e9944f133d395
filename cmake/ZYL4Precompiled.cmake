# Precompiled standard and GoogleTest headers (ZYL4_PCH), for builds that start without a
# compiler cache, as CI does: parsing those headers is about half of each translation unit's
# compile time. Only system headers go in, so our own headers still have to include what they
# use, and builds without the option (the default, with a warm cache) check that they do.
option(ZYL4_PCH "Precompile the standard and GoogleTest headers (cold builds without a compiler cache)" OFF)

set(ZYL4_PCH_STANDARD <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <set> <string> <thread> <unordered_map> <vector>)
set(ZYL4_PCH_QT <QApplication> <QColor> <QImage> <QKeyEvent> <QLineEdit> <QMenu> <QMouseEvent>
  <QPainter> <QPointer> <QTimer> <QWidget>)

# Each target gets its own precompiled header, or shares the first one made for its group: the
# targets of a group are compiled with the same options, which sharing needs. A target whose
# options differ from its group's (other definitions) takes a group of its own.
function(zyl4_precompile target group)
  if(NOT ZYL4_PCH)
    return()
  endif()
  set(headers ${ZYL4_PCH_STANDARD})
  if(group MATCHES "^(tests|testsupport|shelltests)$")
    list(PREPEND headers <gtest/gtest.h>)
  endif()
  # The shell's files spend most of their time in the Qt Widgets headers.
  if(group MATCHES "^shell")
    list(APPEND headers ${ZYL4_PCH_QT})
  endif()
  if(group STREQUAL "shelltests")
    list(APPEND headers <QTest>)
  endif()
  get_property(host GLOBAL PROPERTY ZYL4_PCH_HOST_${group})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY ZYL4_PCH_HOST_${group} ${target})
  endif()
endfunction()
