# Run as a test: cmake -DSRC=<src dir> -DQT_CORE=<QtCore include dir> -DQT_SQL=<QtSql include dir> -P CheckLayers.cmake
# The layers, from the bottom: datalayer, engine, ui, the feature window folders, shell, and the
# programs (assemblydesk, backoffice) on top. Checked here, by what each folder includes and links:
# - the engine includes only the data layer, itself, the C++ library and Qt's Core and Sql headers;
# - ui includes no window folder and no subsystem's engine headers (only engine/documents and
#   engine/masterdata): what it shows comes from its caller as values;
# - a feature folder includes and links neither shell nor another feature folder (a window opens
#   another folder's window through ui/Openers.h, shared panels live in ui), so statistics reaches
#   no other window folder and no window derives from another folder's window.
set(features masterdata purchasing sales stock pos accounts statistics finance)
set(windows ${features} shell assemblydesk backoffice)
set(subsystems purchasing sales stock pos accounts statistics finance admin assemblydesk)
set(bad "")

function(includes_of file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

# The engine.
file(GLOB_RECURSE engine_files ${SRC}/engine/*.h ${SRC}/engine/*.cpp)
foreach(f IN LISTS engine_files)
  includes_of(${f} includes)
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(h ${CMAKE_MATCH_1})
      if(NOT h MATCHES "^(datalayer|engine)/")
        list(APPEND bad "${f}: ${h} (the engine includes no window or widget header)")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(h ${CMAKE_MATCH_1})
      if(h MATCHES "^Q")
        if(NOT EXISTS ${QT_CORE}/${h} AND NOT EXISTS ${QT_SQL}/${h}
           AND NOT h MATCHES "^(QtCore|QtSql)/")
          list(APPEND bad "${f}: <${h}> (the engine includes no widget or GUI header)")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

# ui and the feature folders: what they include.
list(JOIN windows "|" windows_re)
list(JOIN subsystems "|" subsystems_re)
foreach(dir ui ${features})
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
foreach(dir ui ${features})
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
