# Run as a test: cmake -DSRC=<src dir> -DQT_CORE=<QtCore include dir> -DQT_SQL=<QtSql include dir> -P CheckLayers.cmake
# The layers, from the bottom: datalayer, engine, ui, the feature window folders, shell, and the
# programs (assemblydesk, backoffice) on top. Checked here, by what each folder includes and links:
# - the engine includes only the data layer, itself, the C++ library and Qt's Core and Sql headers;
# - ui includes no window folder and no subsystem's engine headers (only engine/documents and
#   engine/masterdata): what it shows comes from its caller as values;
# - a feature folder includes and links neither shell nor another feature folder (a window opens
#   another folder's window through ui/Openers.h, shared panels live in ui), so statistics reaches
#   no other window folder and no window derives from another folder's window;
# - the data layer includes only itself (and Qt's Core and Sql, the C++ and C libraries) and links
#   no folder of ours;
# - shell (the frame) includes and links no feature folder and neither program.
# A folder missing from SRC is skipped (the check's own test runs it on a small tree of breaches).
set(features masterdata purchasing sales stock pos accounts statistics finance)
set(windows ${features} shell assemblydesk backoffice)
set(subsystems purchasing sales stock pos accounts statistics finance admin assemblydesk)
set(bad "")

function(includes_of file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

# The engine and the data layer: their own headers and those below them, Qt's Core and Sql only.
function(check_low_layer dir allowed)
  file(GLOB_RECURSE files ${SRC}/${dir}/*.h ${SRC}/${dir}/*.cpp)
  foreach(f IN LISTS files)
    includes_of(${f} includes)
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(h ${CMAKE_MATCH_1})
        if(NOT h MATCHES "^(${allowed})/")
          list(APPEND bad "${f}: ${h} (${dir} includes no header of a layer above it)")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(h ${CMAKE_MATCH_1})
        if(h MATCHES "^Q")
          if(NOT EXISTS ${QT_CORE}/${h} AND NOT EXISTS ${QT_SQL}/${h}
             AND NOT h MATCHES "^(QtCore|QtSql)/")
            list(APPEND bad "${f}: <${h}> (${dir} includes no widget or GUI header)")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
  set(bad ${bad} PARENT_SCOPE)
endfunction()
check_low_layer(engine "datalayer|engine")
check_low_layer(datalayer "datalayer")
if(EXISTS ${SRC}/datalayer/CMakeLists.txt)
  file(READ ${SRC}/datalayer/CMakeLists.txt text)
  string(REGEX MATCHALL "jxc_[a-z_]+" links "${text}")
  list(REMOVE_ITEM links jxc_datalayer jxc_add_library)
  foreach(l IN LISTS links)
    list(APPEND bad "${SRC}/datalayer/CMakeLists.txt: links ${l} (the data layer links no folder of ours)")
  endforeach()
endif()

# ui and the feature folders: what they include.
list(JOIN windows "|" windows_re)
list(JOIN subsystems "|" subsystems_re)
foreach(dir ui ${features} shell)
  file(GLOB_RECURSE files ${SRC}/${dir}/*.h ${SRC}/${dir}/*.cpp)
  foreach(f IN LISTS files)
    includes_of(${f} includes)
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(h ${CMAKE_MATCH_1})
      if(h MATCHES "^(${windows_re})/" AND NOT h MATCHES "^${dir}/")
        list(APPEND bad "${f}: ${h} (${dir} includes no other window folder)")
      elseif(dir STREQUAL "ui" AND h MATCHES "^engine/(${subsystems_re})/")
        list(APPEND bad "${f}: ${h} (ui takes a subsystem's data as values)")
      endif()
    endforeach()
  endforeach()
endforeach()

# What they link: their LINKS line.
foreach(dir ui ${features} shell)
  if(NOT EXISTS ${SRC}/${dir}/CMakeLists.txt)
    continue()
  endif()
  file(READ ${SRC}/${dir}/CMakeLists.txt text)
  string(REGEX MATCHALL "jxc_(${windows_re})" links "${text}")
  list(REMOVE_ITEM links jxc_${dir})
  foreach(l IN LISTS links)
    list(APPEND bad "${SRC}/${dir}/CMakeLists.txt: links ${l} (${dir} links no window folder)")
  endforeach()
endforeach()

if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
message(STATUS "layering: ${CMAKE_CURRENT_LIST_FILE} checked")
