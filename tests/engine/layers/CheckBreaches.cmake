# Runs the layering check on this tree of breaches: it must fail and name each one.
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_CURRENT_LIST_DIR} -DQT_CORE=${QT_CORE} -DQT_SQL=${QT_SQL}
                        -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree of breaches:\n${text}")
endif()
foreach(expected
        "engine/Posting.h: ui/Grid.h"
        "datalayer/Db.h: engine/documents/DocumentDraft.h"
        "datalayer/Db.h: <QWidget>"
        "datalayer/CMakeLists.txt: links jxc_engine"
        "shell/MainMenu.h: sales/SaleWindow.h"
        "shell/CMakeLists.txt: links jxc_sales")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name \"${expected}\":\n${text}")
  endif()
endforeach()
